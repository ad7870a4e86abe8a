// QuadMesh.cpp: quad-mesh nodes and the sizing of their meshes.
#include "Objects/QuadMesh.h"

#include "Core/Alerts.h"
#include "Core/Memory.h"
#include "Objects/BaseGroup.h"
#include "Objects/ObjNode.h"

#include <cstring>

// Leaves the mesh with no arrays and every count and capacity at 0, while its materials are
// untouched. The pointers are cleared so that a later call does not dispose of them a second time.
static void FreeQuadArrays(VertexArrayGeometry* mesh)
{
    SafeDisposePtr(mesh->points);
    SafeDisposePtr(mesh->uvs[0]);
    SafeDisposePtr(mesh->triangles);
    mesh->points = nullptr;
    mesh->uvs[0] = nullptr;
    mesh->triangles = nullptr;
    mesh->numPoints = mesh->numTriangles = 0;
    mesh->pointCapacity = mesh->triangleCapacity = 0;
}

// Old contents are discarded, not copied. For 3 quads this gives 12 points, 24 uv floats and 18
// indices, and quad 2 gets the triangles (8, 9, 10) and (10, 11, 8).
void SetQuadMeshCapacity(VertexArrayGeometry* mesh, int quads)
{
    FreeQuadArrays(mesh);
    if (quads <= 0)
        return;
    GAME_ASSERT(quads <= 0x1000000); // keeps every array size inside 32 bits

    mesh->points = (Point3D*)AllocPtrClear(quads * 4 * (int32_t)sizeof(Point3D));
    mesh->uvs[0] = (float*)AllocPtrClear(quads * 4 * 2 * (int32_t)sizeof(float));
    // Left uncleared because the loop below writes all 6 indices of every quad.
    mesh->triangles = (uint32_t*)AllocPtr(quads * 2 * 3 * (int32_t)sizeof(uint32_t));
    mesh->numMaterials = 1;
    mesh->pointCapacity = quads * 4;
    mesh->triangleCapacity = quads * 2;
    for (int q = 0; q < quads; q++) {
        uint32_t first = (uint32_t)q * 4;
        uint32_t* t = &mesh->triangles[q * 6];
        t[0] = first;
        t[1] = first + 1;
        t[2] = first + 2;
        t[3] = first + 2;
        t[4] = first + 3;
        t[5] = first;
    }
}

static MetaObject* MakeDefaultMaterial()
{
    MaterialRecord material;
    memset(&material, 0, sizeof(material));
    for (float& channel : material.diffuseColor)
        channel = 1;
    return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &material);
}

ObjNode* MakeQuadMesh(ObjectDefinition* def, int capacity, MetaObject* material)
{
    // A made material's only reference ends up with the mesh; a given one gains the mesh's reference.
    MetaObject* ownMaterial = material ? nullptr : MakeDefaultMaterial();
    if (!def->genre)
        def->genre = QUADMESH_GENRE;
    ObjNode* node = MakeNewObject(def);

    VertexArrayGeometry mesh;
    memset(&mesh, 0, sizeof(mesh));
    mesh.varPool = -1;
    mesh.materials[0] = material ? material : ownMaterial;
    SetQuadMeshCapacity(&mesh, capacity);
    // Set again because SetQuadMeshCapacity returns before it sets this when capacity is 0 or
    // less, as it is for an empty text node.
    mesh.numMaterials = 1;
    MetaObject* geometry = MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &mesh);
    if (ownMaterial)
        MO_DisposeObjectReference(ownMaterial);

    // The geometry becomes the group's second object, the one GetQuadMeshWithin reads at index 1.
    // The reference from its creation is then dropped.
    CreateBaseGroup(node);
    MO_AppendToGroup(node->BaseGroup, geometry);
    MO_DisposeObjectReference(geometry);
    RebuildNodeTransform(node);
    return node;
}

// Relies on the layout that MakeQuadMesh builds. The pointer is the geometry's own data, which
// TextMesh_Update writes in place.
VertexArrayGeometry* GetQuadMeshWithin(ObjNode* theNode)
{
    GAME_ASSERT(theNode->Genre == TEXTMESH_GENRE || theNode->Genre == QUADMESH_GENRE);
    GAME_ASSERT(theNode->BaseGroup);
    GAME_ASSERT(MO_GetGroupData(theNode->BaseGroup)->numObjectsInGroup >= 2);
    MetaObject* metaObjectHeader = MO_GetGroupData(theNode->BaseGroup)->objects[1];
    GAME_ASSERT(metaObjectHeader->type == MO_TYPE_GEOMETRY);
    GAME_ASSERT(metaObjectHeader->subType == MO_GEOMETRY_SUBTYPE_VERTEXARRAY);
    return MO_GetGeometryData(metaObjectHeader);
}
