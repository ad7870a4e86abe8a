// MetaObjectOpacity.cpp: whether a tree draws without blending, so that the draw pass may order it by
// distance among other such trees without changing the picture.
#include "3D/MetaObjects.h"

static bool IsMaterialOpaque(MetaObject* materialObject)
{
    if (!materialObject || materialObject->type != MO_TYPE_MATERIAL)
        return false;
    const MaterialRecord* material = MO_GetMaterialData(materialObject);
    if (material->diffuseColor[3] != 1.0f || (material->flags & MO_MATERIAL_FLAG_ALWAYS_BLEND))
        return false;
    // A reflection layer applies its own material, which can turn blending on as well.
    if ((material->flags & MO_MATERIAL_FLAG_MULTITEXTURE) && material->layerMode == 0) {
        if (material->envMapNum >= gNumSpritesInGroupList[SPRITE_GROUP_REFLECTIONS])
            return false;
        return IsMaterialOpaque(
            gSpriteGroupList[SPRITE_GROUP_REFLECTIONS][material->envMapNum].materialObject);
    }
    return true;
}

// *materialApplied says whether a material of this tree was applied before obj: a mesh without its own
// draws with whatever came before, which is only known inside the tree.
static bool IsTreeOpaque(MetaObject* obj, bool* materialApplied)
{
    switch (obj->type) {
    case MO_TYPE_GROUP: {
        MetaObjectGroupData* group = MO_GetGroupData(obj);
        for (int i = 0; i < group->numObjectsInGroup; i++) {
            if (!IsTreeOpaque(group->objects[i], materialApplied))
                return false;
        }
        return true;
    }
    case MO_TYPE_MATERIAL:
        *materialApplied = true;
        return IsMaterialOpaque(obj);
    case MO_TYPE_MATRIX:
        return true;
    case MO_TYPE_GEOMETRY: {
        const VertexArrayGeometry* geometry = MO_GetGeometryData(obj);
        if (geometry->numMaterials <= 0)
            return *materialApplied;
        for (int i = 0; i < geometry->numMaterials; i++) {
            if (!IsMaterialOpaque(geometry->materials[i]))
                return false;
        }
        *materialApplied = true;
        return true;
    }
    default: // pictures and sprites draw in the overlay
        return false;
    }
}

bool MO_IsDrawnOpaque(MetaObject* obj)
{
    if (!obj || obj->cookie != MO_COOKIE)
        return false;
    bool materialApplied = false;
    return IsTreeOpaque(obj, &materialApplied);
}
