// AtlasLoad.cpp: atlases from the data folder into the slots of gAtlases.
#include "3D/Atlas.h"

#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/DataFiles.h"
#include "Core/Memory.h"
#include "Core/ProgramState.h"
#include "Tarnet/Files/Files.h"

#include <cstdio>
#include <cstring>

// Each slot holds one loaded atlas or null; LoadSpriteAtlas fills a slot and DisposeAtlas empties
// it.
Atlas* gAtlases[MAX_ATLASES];

static MetaObject* MakeSheetMaterial(GLuint textureName, int width, int height)
{
    return MO_NewTextureMaterial(textureName, width, height,
                                 MO_MATERIAL_FLAG_ALWAYS_BLEND | MO_MATERIAL_FLAG_CLAMP_U |
                                     MO_MATERIAL_FLAG_CLAMP_V);
}

Atlas* Atlas_Load(const char* name, int flags)
{
    Atlas* atlas = Atlas_NewRecord(name, flags);

    char path[256];
    // With ATLAS_ALT_TEXTURE only the image comes from "name.alt1"; metrics and kerning are still
    // read from "name.txt" and "name.kerning.txt".
    snprintf(path, sizeof(path), (flags & ATLAS_ALT_TEXTURE) ? "%s.alt1" : "%s", name);
    int width = 0, height = 0;
    GLuint texture = OGL_TextureMap_LoadImageFile(path, &width, &height, nullptr);
    atlas->textureWidth = width;
    atlas->textureHeight = height;
    GAME_ASSERT(atlas->textureWidth != 0);
    GAME_ASSERT(atlas->textureHeight != 0);
    // A material already on the record stops the game with a fatal alert instead of being
    // replaced.
    if (atlas->material)
        ShowFatalAlert("atlas material already created");
    atlas->material = MakeSheetMaterial(texture, width, height);

    // A single-image atlas reads no metrics file and returns with only the texture set.
    if (flags & ATLAS_SINGLE_IMAGE) {
        Atlas_SetSingleImageGlyph(atlas);
        return atlas;
    }

    snprintf(path, sizeof(path), "%s.txt", name);
    char* data = LoadDataFile(path, nullptr);
    // Missing metrics are fatal, but a missing kerning file is skipped.
    if (!data)
        ShowFatalAlert("%s:%d: %s (%s)", __func__, __LINE__, "data", path);
    Atlas_ParseMetrics(atlas, data, path);
    SafeDisposePtr(data);

    if (atlas->isFont) {
        snprintf(path, sizeof(path), "%s.kerning.txt", name);
        data = LoadDataFile(path, nullptr);
        if (data) {
            Atlas_ParseKerning(atlas, data, path);
            SafeDisposePtr(data);
        }
    }
    return atlas;
}

static void CheckSlot(int slot)
{
    // The unsigned cast makes a negative slot fail the same bound as a too-large one: -1 becomes a
    // huge size_t.
    GAME_ASSERT((size_t)slot < (size_t)MAX_ATLASES);
}

void LoadSpriteAtlas(int slot, const char* name, int flags)
{
    CheckSlot(slot);
    // Only the name is compared, not the flags, so asking for the same name again keeps the loaded
    // atlas.
    if (gAtlases[slot] && !strncmp(gAtlases[slot]->name, name, ATLAS_NAME_LENGTH))
        return;
    DisposeAtlas(slot);
    gAtlases[slot] = Atlas_Load(name, flags);
}

void DisposeAtlas(int slot)
{
    CheckSlot(slot);
    Atlas_Free(gAtlases[slot]);
    // Clearing the slot makes a later load of the same name load afresh.
    gAtlases[slot] = nullptr;
}

void DisposeAllAtlases()
{
    for (int i = 0; i < MAX_ATLASES; i++)
        DisposeAtlas(i);
}
