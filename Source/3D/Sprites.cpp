// Sprites.cpp: loading and disposing of sprite groups, and blending their materials.
#include "3D/Sprites.h"

#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/Memory.h"

#include <cstdio>

// This must run before the first allocation, since AllocSpriteGroup treats any non-null slot as
// already taken.
void InitSpriteManager()
{
    for (int i = 0; i < MAX_SPRITE_GROUPS; i++) {
        gSpriteGroupList[i] = nullptr;
        gNumSpritesInGroupList[i] = 0;
    }
}

static void CheckGroupNumber(int groupNum)
{
    if (groupNum < 0 || groupNum >= MAX_SPRITE_GROUPS)
        ShowFatalAlert("Sprite group %d does not exist", groupNum);
}

void AllocSpriteGroup(int groupNum, int count)
{
    CheckGroupNumber(groupNum);
    if (gSpriteGroupList[groupNum])
        ShowFatalAlert("Sprite group already allocated");
    GAME_ASSERT(gNumSpritesInGroupList[groupNum] == 0);
    GAME_ASSERT(count > 0);

    gNumSpritesInGroupList[groupNum] = count;
    // The entries are zeroed, so each materialObject is null until loaded; DisposeSpriteGroup
    // relies on this to skip entries that were never filled.
    gSpriteGroupList[groupNum] = (SpriteGroupEntry*)AllocPtrClear(count * (int32_t)sizeof(SpriteGroupEntry));
    GAME_ASSERT(gSpriteGroupList[groupNum]);
}

SpriteGroupEntry LoadSpriteFromDualImage(const char* path)
{
    int width = 0, height = 0;
    bool hasAlpha = false;
    // The entry's width and height are those of the loaded image. An image with alpha gets a
    // material that always blends.
    GLuint textureName = OGL_TextureMap_LoadImageFile(path, &width, &height, &hasAlpha);
    GAME_ASSERT(textureName);

    SpriteGroupEntry entry;
    entry.width = width;
    entry.height = height;
    entry.materialObject =
        MO_NewTextureMaterial(textureName, width, height, hasAlpha ? MO_MATERIAL_FLAG_ALWAYS_BLEND : 0);
    return entry;
}

void LoadSpriteGroupFromFile(int groupNum, const char* path)
{
    // This gives a group of exactly one entry, filled at index 0.
    AllocSpriteGroup(groupNum, 1);
    gSpriteGroupList[groupNum][0] = LoadSpriteFromDualImage(path);
    GAME_ASSERT(gSpriteGroupList[groupNum][0].materialObject);
}

void LoadSpriteGroupFromFiles(int groupNum, int count, const char* const* paths)
{
    AllocSpriteGroup(groupNum, count);
    for (int i = 0; i < count; i++) {
        gSpriteGroupList[groupNum][i] = LoadSpriteFromDualImage(paths[i]);
        GAME_ASSERT(gSpriteGroupList[groupNum][i].materialObject);
    }
}

void LoadSpriteGroupFromSeries(int groupNum, int count, const char* seriesName)
{
    AllocSpriteGroup(groupNum, count);
    for (int i = 0; i < count; i++) {
        char path[256];
        // Series "fire" at i = 7 gives ":sprites:fire:fire007"; from 1000 on, the number takes
        // four digits.
        snprintf(path, sizeof(path), ":sprites:%s:%s%03d", seriesName, seriesName, i);
        gSpriteGroupList[groupNum][i] = LoadSpriteFromDualImage(path);
        GAME_ASSERT(gSpriteGroupList[groupNum][i].materialObject);
    }
}

// This may be called on an empty slot: it resets the count either way, which lets
// DisposeAllSpriteGroups sweep every slot.
void DisposeSpriteGroup(int groupNum)
{
    CheckGroupNumber(groupNum);
    SpriteGroupEntry* entries = gSpriteGroupList[groupNum];
    if (entries) {
        for (int i = 0; i < gNumSpritesInGroupList[groupNum]; i++) {
            if (entries[i].materialObject)
                MO_DisposeObjectReference(entries[i].materialObject);
        }
        SafeDisposePtr(entries);
    }
    gSpriteGroupList[groupNum] = nullptr;
    gNumSpritesInGroupList[groupNum] = 0;
}

void DisposeAllSpriteGroups()
{
    for (int i = 0; i < MAX_SPRITE_GROUPS; i++)
        DisposeSpriteGroup(i);
}

static void BlendMaterial(MetaObject* material)
{
    // The flag is set on the shared material data, so it affects every user of that material, not
    // just this sprite entry.
    MO_GetMaterialData(material)->flags |= MO_MATERIAL_FLAG_ALWAYS_BLEND;
}

void BlendASprite(int groupNum, int type)
{
    CheckGroupNumber(groupNum);
    // The type must index a loaded entry of the group, from 0 up to the count minus one.
    if (type < 0 || type >= gNumSpritesInGroupList[groupNum])
        ShowFatalAlert("BlendASprite: illegal type");
    MetaObject* material = gSpriteGroupList[groupNum][type].materialObject;
    if (!material)
        ShowFatalAlert("BlendASprite: material == nil");
    BlendMaterial(material);
}

void BlendAllSpritesInGroup(int groupNum)
{
    CheckGroupNumber(groupNum);
    int count = gNumSpritesInGroupList[groupNum];
    // Both a zero count and a missing list are fatal, so this is never called on a group that has
    // not been loaded.
    if (count <= 0 || !gSpriteGroupList[groupNum])
        ShowFatalAlert("BlendAllSpritesInGroup: this group is empty");
    for (int i = 0; i < count; i++) {
        MetaObject* material = gSpriteGroupList[groupNum][i].materialObject;
        if (!material)
            ShowFatalAlert("BlendAllSpritesInGroup: material == nil");
        BlendMaterial(material);
    }
}
