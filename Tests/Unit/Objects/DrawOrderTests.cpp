// Nearest-first order of opaque models: which nodes may move, and that nothing else does.
#include "3D/MetaObjects.h"
#include "Objects/BaseGroup.h"
#include "Objects/ObjectsLocal.h"
#include "Unit/Objects/ObjectTestSupport.h"

#include <cstring>

static MetaObject* MakeMaterial(float alpha, uint32_t flags = 0)
{
    MaterialRecord material;
    memset(&material, 0, sizeof(material));
    material.flags = flags;
    material.diffuseColor[0] = material.diffuseColor[1] = material.diffuseColor[2] = 1;
    material.diffuseColor[3] = alpha;
    return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &material);
}

// A one-triangle mesh; material may be null (the mesh draws with whatever came before).
static MetaObject* MakeTriangle(MetaObject* material)
{
    VertexArrayGeometry mesh = {};
    mesh.varPool = -1;
    mesh.numMaterials = material ? 1 : 0;
    mesh.materials[0] = material;
    mesh.numPoints = 3;
    mesh.numTriangles = 1;
    mesh.points = (Point3D*)AllocPtrClear(3 * sizeof(Point3D));
    mesh.triangles = (uint32_t*)AllocPtrClear(3 * sizeof(uint32_t));
    return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &mesh);
}

class DrawOrder : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        MO_InitMetaObjectList();
    }

    // A display-group node whose model is one triangle of material (null: no material of its own).
    static ObjNode* MakeModelNode(MetaObject* material, uint32_t flags = 0)
    {
        ObjNode* node = MakeNode(100, nullptr, flags, DISPLAY_GROUP_GENRE);
        CreateBaseGroup(node);
        MetaObject* triangle = MakeTriangle(material);
        MO_AppendToGroup(node->BaseGroup, triangle);
        MO_DisposeObjectReference(triangle);
        if (material)
            MO_DisposeObjectReference(material);
        return node;
    }
};

TEST_F(DrawOrder, OnlyFullyOpaqueModelsWithDepthMayMove)
{
    EXPECT_TRUE(IsNodeReorderable(MakeModelNode(MakeMaterial(1)), 1.0f));

    EXPECT_FALSE(IsNodeReorderable(MakeModelNode(MakeMaterial(0.5f)), 1.0f)) << "a translucent material";
    EXPECT_FALSE(IsNodeReorderable(MakeModelNode(MakeMaterial(1, MO_MATERIAL_FLAG_ALWAYS_BLEND)), 1.0f))
        << "a material that always blends";
    EXPECT_FALSE(IsNodeReorderable(MakeModelNode(MakeMaterial(1)), 0.7f)) << "a node fading with distance";
    EXPECT_FALSE(IsNodeReorderable(MakeModelNode(nullptr), 1.0f))
        << "a mesh that draws with the material of whatever came before it";
    for (uint32_t flag : {NODEBIT_ADDITIVE, NODEBIT_DEPTH_WRITE_OFF, NODEBIT_DEPTH_TEST_OFF})
        EXPECT_FALSE(IsNodeReorderable(MakeModelNode(MakeMaterial(1), flag), 1.0f)) << "status " << flag;

    ObjNode* ownDraw = MakeModelNode(MakeMaterial(1));
    ownDraw->DrawProc = [](ObjNode*) {};
    EXPECT_FALSE(IsNodeReorderable(ownDraw, 1.0f)) << "a node drawn by its own routine";
}

TEST_F(DrawOrder, OpaqueRunsGoNearestFirstAndEveryOtherNodeKeepsItsPlace)
{
    ObjNode nodes[8] = {};
    // Slot order: two opaque, one blended, three opaque, one blended, one opaque.
    const bool reorderable[8] = {true, true, false, true, true, true, false, true};
    const float distance[8] = {50, 10, 1, 30, 20, 30, 100, 5};
    DrawListEntry entries[8];
    for (int i = 0; i < 8; i++)
        entries[i] = {&nodes[i], 1.0f, distance[i], reorderable[i]};

    OrderOpaqueRuns(entries, 8);

    // Within each run nearest first, equal distances in slot order; the blended nodes still come after
    // exactly the nodes they came after in slot order.
    const int expected[8] = {1, 0, 2, 4, 3, 5, 6, 7};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(entries[i].node, &nodes[expected[i]]) << "position " << i;
}
