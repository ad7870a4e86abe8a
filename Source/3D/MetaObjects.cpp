// MetaObjects.cpp: creation, reference counting, groups and disposal of MetaObjects, and the list of
// every live object (kept for consistency checks; it is never walked to draw).
#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/Alerts.h"

#include <cstring>

// The live list is doubly linked through each header's prevNode and nextNode.
// AllocateEmptyMetaObject appends at gLastMetaObject and DetachFromLinkedList unlinks, and both
// keep gNumMetaObjects equal to the list's length.
MetaObject* gFirstMetaObject = nullptr;
MetaObject* gLastMetaObject = nullptr;
int gNumMetaObjects = 0;

// gSpriteGroupList[g] points to gNumSpritesInGroupList[g] entries. SetMetaObjectToSprite checks a
// sprite's group and type against these counts before indexing.
SpriteGroupEntry* gSpriteGroupList[MAX_SPRITE_GROUPS];
int32_t gNumSpritesInGroupList[MAX_SPRITE_GROUPS];

// Only the three list globals are reset; no object is visited or freed, so this belongs before any
// object is created.
void MO_InitMetaObjectList()
{
    gFirstMetaObject = nullptr;
    gLastMetaObject = nullptr;
    gNumMetaObjects = 0;
}

// Gives the byte size of the record that follows the header for each type. Geometry accepts only
// the vertex-array subtype; any other subtype, or an unknown type, ends the program with a fatal
// alert.
static size_t RecordSizeOfType(uint32_t type, uint64_t subType)
{
    switch (type) {
    case MO_TYPE_GEOMETRY:
        if (subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
            ShowFatalAlert("AllocateEmptyMetaObject: object subtype not recognized");
        return sizeof(VertexArrayGeometry);
    case MO_TYPE_GROUP:
        return sizeof(MetaObjectGroupData);
    case MO_TYPE_MATERIAL:
        return sizeof(MaterialRecord);
    case MO_TYPE_MATRIX:
        return sizeof(Matrix4x4);
    case MO_TYPE_PICTURE:
        return sizeof(MetaObjectPictureData);
    case MO_TYPE_SPRITE:
        return sizeof(SpriteRecord);
    default:
        ShowFatalAlert("AllocateEmptyMetaObject: object type not recognized");
    }
}

// A zeroed object of the type with its header filled, appended to the live list.
static MetaObject* AllocateEmptyMetaObject(uint32_t type, uint64_t subType)
{
    // The record sits directly after the header in one block, which is what the MO_Get...Data
    // accessors rely on (obj + 1). For example, a group takes sizeof(MetaObject) plus one count
    // and 70 pointers.
    size_t size = sizeof(MetaObject) + RecordSizeOfType(type, subType);
    // The block is cleared, so prevNode, nextNode and the whole record start at zero; the new tail
    // therefore already has a null nextNode.
    MetaObject* obj = (MetaObject*)AllocPtrClear((int32_t)size);
    if (!obj)
        ShowFatalAlert("AllocateEmptyMetaObject: AllocPtr failed!");

    obj->cookie = MO_COOKIE;
    obj->refCount = 1;
    obj->type = type;
    obj->subType = subType;

    // An empty list must have both ends null. For the first object the count is set to 1 rather
    // than incremented.
    if (!gFirstMetaObject) {
        if (gLastMetaObject)
            ShowFatalAlert("AllocateEmptyMetaObject: gFirstMetaObject & gLastMetaObject should be nil");
        gFirstMetaObject = obj;
        gNumMetaObjects = 1;
    } else {
        // The object is linked after the current tail, so the list runs from oldest first to
        // newest last.
        obj->prevNode = gLastMetaObject;
        gLastMetaObject->nextNode = obj;
        gNumMetaObjects++;
    }
    gLastMetaObject = obj;
    return obj;
}

// The whole record is copied, so the object takes over the points, normals, uvs, colours and
// triangles arrays the caller made; DisposeVertexArrayContents frees them later through the
// record's varPool.
static void SetMetaObjectToGeometry(MetaObject* obj, const VertexArrayGeometry* data)
{
    if (obj->subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        ShowFatalAlert("SetMetaObjectToGeometry: unknown subType");
    VertexArrayGeometry* geometry = MO_GetGeometryData(obj);
    *geometry = *data;
    // Buffer names are owned by the record that uploaded them; this object uploads its own.
    geometry->arrayBuffer = geometry->elementBuffer = geometry->bufferGeneration = 0;
    // Each non-null material gains one reference held by this geometry, and
    // DisposeVertexArrayContents drops exactly these. The caller keeps whatever references it
    // already had.
    for (int i = 0; i < geometry->numMaterials; i++) {
        if (geometry->materials[i])
            MO_AddReference(geometry->materials[i]);
    }
}

// Loads the image of a colon path and wraps it in a clamped, textured material.
static void SetMetaObjectToPicture(MetaObject* obj, const char* path)
{
    int width = 0, height = 0;
    GLuint textureName = OGL_TextureMap_LoadImageFile(path, &width, &height, nullptr);
    // The new material starts at refCount 1, and that reference belongs to the picture record;
    // DisposeObjectContents drops it when the picture dies.
    MO_GetPictureData(obj)->material = MO_NewTextureMaterial(
        textureName, width, height, MO_MATERIAL_FLAG_CLAMP_U | MO_MATERIAL_FLAG_CLAMP_V);
}

static void SetMetaObjectToSprite(MetaObject* obj, const SpriteSetupRecord* inData)
{
    // Sprites can only come from sprite groups already loaded; a setup that asks to load a file
    // fails the assertion.
    if (inData->loadFile)
        FatalAssertion("SetMetaObjectToSprite", __LINE__, "!inData->loadFile");
    int group = inData->group, type = inData->type;
    // Both indices are bounds-checked before indexing. For example, with gNumSpritesInGroupList[4]
    // == 12, group 4 accepts types 0 to 11 and type 12 is fatal.
    if (group < 0 || group >= MAX_SPRITE_GROUPS || type < 0 || type >= gNumSpritesInGroupList[group])
        ShowFatalAlert("SetMetaObjectToSprite: illegal type");

    const SpriteGroupEntry* entry = &gSpriteGroupList[group][type];
    SpriteRecord* sprite = MO_GetSpriteData(obj);
    // The sprite takes its own reference, so the group table and the sprite can each drop theirs
    // in any order.
    sprite->material = MO_AddReference(entry->materialObject);
    sprite->width = (float)entry->width;
    sprite->height = (float)entry->height;
    sprite->centered = inData->centered;
    sprite->position = {-1, 1, 0};
    sprite->scaleX = sprite->scaleY = 1;
    sprite->rotation = 0;
}

// The record is built on the stack and then copied into a new object by MO_CreateNewObjectOfType.
// The texture name is adopted: disposal deletes numMipmaps names from textureName.
MetaObject* MO_NewTextureMaterial(uint32_t textureName, int32_t width, int32_t height, uint32_t flags)
{
    MaterialRecord material;
    // Zeroing leaves the unused texture slots, layer settings and envMapNum at 0, so with
    // numMipmaps 1 only textureName[0] is deleted at disposal.
    memset(&material, 0, sizeof(material));
    material.flags = MO_MATERIAL_FLAG_TEXTURED | flags;
    for (float& channel : material.diffuseColor)
        channel = 1;
    material.numMipmaps = 1;
    material.width = width;
    material.height = height;
    material.textureName[0] = textureName;
    return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &material);
}

// The object is allocated and appended to the live list before its record is filled; data must
// point to the record the header lists for the type. A group starts empty because the cleared
// block gives it a count of 0.
MetaObject* MO_CreateNewObjectOfType(uint32_t type, uint64_t subType, const void* data)
{
    MetaObject* obj = AllocateEmptyMetaObject(type, subType);
    switch (type) {
    case MO_TYPE_GEOMETRY:
        SetMetaObjectToGeometry(obj, (const VertexArrayGeometry*)data);
        break;
    case MO_TYPE_GROUP:
        break;
    case MO_TYPE_MATERIAL:
        *MO_GetMaterialData(obj) = *(const MaterialRecord*)data;
        break;
    case MO_TYPE_MATRIX:
        *MO_GetMatrixData(obj) = *(const Matrix4x4*)data;
        break;
    case MO_TYPE_PICTURE:
        SetMetaObjectToPicture(obj, (const char*)data);
        break;
    case MO_TYPE_SPRITE:
        SetMetaObjectToSprite(obj, (const SpriteSetupRecord*)data);
        break;
    default:
        ShowFatalAlert("MO_CreateNewObjectOfType: object type not recognized");
    }
    return obj;
}

// Returns its argument, so callers can take a reference and store the pointer in one expression,
// as the group and sprite code do.
MetaObject* MO_AddReference(MetaObject* obj)
{
    obj->refCount++;
    return obj;
}

void MO_AppendToGroup(MetaObject* group, MetaObject* obj)
{
    if (group->cookie != MO_COOKIE || obj->cookie != MO_COOKIE)
        ShowFatalAlert("MO_AppendToGroup: cookie is invalid!");
    MetaObjectGroupData* data = MO_GetGroupData(group);
    // The group is full at MO_MAX_ITEMS_IN_GROUP (70); a 71st insert is fatal.
    if (data->numObjectsInGroup >= MO_MAX_ITEMS_IN_GROUP)
        ShowFatalAlert("MO_AppendToGroup: too many objects in group!");
    data->objects[data->numObjectsInGroup++] = MO_AddReference(obj);
}

void MO_AttachToGroupStart(MetaObject* group, MetaObject* obj)
{
    if (group->cookie != MO_COOKIE || obj->cookie != MO_COOKIE)
        ShowFatalAlert("MO_AttachToGroupStart: cookie is invalid!");
    MetaObjectGroupData* data = MO_GetGroupData(group);
    if (data->numObjectsInGroup >= MO_MAX_ITEMS_IN_GROUP)
        ShowFatalAlert("MO_AttachToGroupStart: too many objects in group!");
    // Existing pointers shift up one slot; memmove copes with the overlap. For example, 3 objects
    // move from slots 0–2 to 1–3, then slot 0 takes obj and the count becomes 4.
    memmove(&data->objects[1], &data->objects[0], data->numObjectsInGroup * sizeof(MetaObject*));
    data->objects[0] = MO_AddReference(obj);
    data->numObjectsInGroup++;
}

// A varPool of -1 means the array came from the heap; any other value names the pool it goes back
// to. Null arrays, such as absent normals, are skipped.
void MO_FreeVertexArray(void* array, int16_t varPool)
{
    if (!array)
        return;
    if (varPool == -1)
        SafeDisposePtr(array);
    else
        OGL_FreeVertexArrayMemory(array, varPool);
}

static void DisposeVertexArrayContents(VertexArrayGeometry* data)
{
    // The mesh's buffer objects are released first, while the record still holds its buffer names;
    // the materials and arrays follow.
    OGL_ReleaseStaticMesh(data);
    for (int i = 0; i < data->numMaterials; i++) {
        if (data->materials[i])
            MO_DisposeObjectReference(data->materials[i]);
        // The slot is cleared even when it is already null, so the record keeps no pointer to a
        // material that may have been freed.
        data->materials[i] = nullptr;
    }
    // Every array of the mesh goes back to the one pool named by varPool.
    MO_FreeVertexArray(data->points, data->varPool);
    MO_FreeVertexArray(data->normals, data->varPool);
    MO_FreeVertexArray(data->uvs[0], data->varPool);
    MO_FreeVertexArray(data->uvs[1], data->varPool);
    MO_FreeVertexArray(data->colors, data->varPool);
    MO_FreeVertexArray(data->triangles, data->varPool);
}

// Releases what the record owns. Matrix records own nothing and fall through to the default case.
static void DisposeObjectContents(MetaObject* obj)
{
    switch (obj->type) {
    case MO_TYPE_GEOMETRY:
        if (obj->subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
            ShowFatalAlert("MO_DisposeObject: unknown sub-type");
        DisposeVertexArrayContents(MO_GetGeometryData(obj));
        break;
    case MO_TYPE_GROUP: {
        MetaObjectGroupData* data = MO_GetGroupData(obj);
        // Each child loses this group's reference. A child whose only owner was this group is
        // disposed in turn, which frees whole subtrees recursively; children with other owners
        // survive.
        for (int i = 0; i < data->numObjectsInGroup; i++)
            MO_DisposeObjectReference(data->objects[i]);
        data->numObjectsInGroup = 0;
        break;
    }
    case MO_TYPE_MATERIAL: {
        MaterialRecord* data = MO_GetMaterialData(obj);
        // Deletes numMipmaps names starting at textureName[0]; a material with 0 mipmaps owns no
        // texture.
        if (data->numMipmaps > 0)
            OGL_DeleteTextures(data->numMipmaps, data->textureName);
        break;
    }
    case MO_TYPE_PICTURE:
        MO_DisposeObjectReference(MO_GetPictureData(obj)->material);
        break;
    case MO_TYPE_SPRITE:
        MO_DisposeObjectReference(MO_GetSpriteData(obj)->material);
        break;
    default:
        break;
    }
}

static void DetachFromLinkedList(MetaObject* obj)
{
    if (obj->cookie != MO_COOKIE)
        ShowFatalAlert("MO_DetachFromLinkedList: cookie is invalid!");

    MetaObject* prev = obj->prevNode;
    MetaObject* next = obj->nextNode;
    if (prev)
        prev->nextNode = next;
    else
        gFirstMetaObject = next;
    if (next)
        next->prevNode = prev;
    else
        gLastMetaObject = prev;

    // Once the count reaches zero, both ends and the removed node's links must be null; the checks
    // catch a list and counter out of step.
    gNumMetaObjects--;
    if (gNumMetaObjects < 0)
        ShowFatalAlert("MO_DetachFromLinkedList: counter mismatch");
    if (gNumMetaObjects == 0) {
        if (prev || next)
            ShowFatalAlert("MO_DetachFromLinkedList: prev/next should be nil!");
        if (gFirstMetaObject)
            ShowFatalAlert("MO_DetachFromLinkedList: gFirstMetaObject should be nil!");
        if (gLastMetaObject)
            ShowFatalAlert("MO_DetachFromLinkedList: gLastMetaObject should be nil!");
    }
}

// A null pointer, or a header not marked MO_COOKIE (including one already marked MO_DEAD_COOKIE),
// is fatal.
void MO_DisposeObjectReference(MetaObject* obj)
{
    if (!obj)
        ShowFatalAlert("MO_DisposeObjectReference: obj == nil");
    if (obj->cookie != MO_COOKIE)
        ShowFatalAlert("MO_DisposeObjectReference: bad cookie!");

    obj->refCount--;
    if (obj->refCount < 0)
        ShowFatalAlert("MO_DisposeObjectReference: refcount < 0!");
    if (obj->refCount > 0)
        return;

    // The contents go first: disposing children makes them unlink themselves. Only then is this
    // object unlinked, marked dead and freed.
    DisposeObjectContents(obj);
    DetachFromLinkedList(obj);
    obj->cookie = MO_DEAD_COOKIE;
    SafeDisposePtr(obj);
}
