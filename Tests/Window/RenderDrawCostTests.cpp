// The same picture for less work: culling per pane, the nearest-first order of opaque models, and static
// meshes drawn from buffer objects.
#include "Objects/BaseGroup.h"
#include "Objects/ObjNode.h"
#include "Support/RenderTestScene.h"

namespace {

// A display-group node with a known box, culled like any model: a square 100 wide facing +z at (x, y, z).
ObjNode* MakeSquareNode(float x, float y, float z, float r, float g, float b, float a, int slot)
{
    ObjectDefinition def = {};
    def.genre = DISPLAY_GROUP_GENRE;
    def.position = {x, y, z};
    def.statusFlags = NODEBIT_LIGHTING_OFF | NODEBIT_SHOW_BACKFACES;
    def.slot = int16_t(slot);
    def.scale = 1;
    ObjNode* node = MakeNewObject(&def);
    CreateBaseGroup(node);
    MetaObject* material = MakeColorMaterial(r, g, b, a);
    MetaObject* square = MakeGridMesh(-50, -50, 50, 50, 0, 1, 1, material);
    MO_AppendToGroup(node->BaseGroup, square);
    MO_DisposeObjectReference(square);
    MO_DisposeObjectReference(material);
    node->ModelBounds = {-50, -50, -1, 50, 50, 1, false};
    return node;
}

// A static square in the middle of the view whose vertex colours make its left edge red and its right
// edge green: colours read from the wrong place in a buffer do not give that.
MetaObject* MakeStaticColouredSquare()
{
    MetaObject* square = MakeGridMesh(-100, -100, 100, 100, -300, 1, 1, nullptr); // x 203 .. 437
    VertexArrayGeometry* mesh = MO_GetGeometryData(square);
    mesh->colors = (float*)AllocPtr(mesh->numPoints * 4 * sizeof(float));
    for (int i = 0; i < mesh->numPoints; i++) {
        bool left = mesh->points[i].x < 0;
        float rgba[4] = {left ? 1.0f : 0.0f, left ? 0.0f : 1.0f, 0.0f, 1.0f};
        memcpy(&mesh->colors[i * 4], rgba, sizeof(rgba));
    }
    mesh->isStatic = true;
    return square;
}

MetaObject* gSquare;

void DrawSquare()
{
    if (gCurrentPane == gNumPanes)
        return;
    OGL_DisableLighting();
    MO_DrawObject(gSquare);
}

} // namespace

// Each test makes its own view: some change the panes or cameras first.
class RenderDrawCost : public ObjectSceneTest
{
};

TEST_F(RenderDrawCost, ModelOnlyTheSecondPaneSeesIsStillDrawnInIt)
{
    gNumPanes = 2;
    gPrefs.splitScreenMode = 1; // pane 0 above, pane 1 below
    setup.cameraFrom[0] = {0, 0, 0};
    setup.cameraTo[0] = {0, 0, -1};
    setup.cameraFrom[1] = {0, 0, 0};
    setup.cameraTo[1] = {0, 0, 1};
    MakeView();
    ObjNode* behindPaneZero = MakeSquareNode(0, 0, 200, 1, 0, 0, 1, 100);

    WindowPixels pixels = DrawSceneAndCapture(DrawObjectList);
    EXPECT_GT(pixels.MeanOf(300, 340, 340, 380).r, 200) << "pane 1 looks at the square";
    EXPECT_LT(pixels.MeanOf(300, 100, 340, 140).r, 30) << "pane 0 looks away from it";
    EXPECT_TRUE(behindPaneZero->StatusFlags & NODEBIT_CULLED_PANE0);
    EXPECT_FALSE(IsNodeCulledInAllPanes(behindPaneZero));
}

TEST_F(RenderDrawCost, ModelBehindTheCameraIsNotSubmitted)
{
    MakeView(); // the camera at the origin looks down -z
    MakeSquareNode(0, 0, -200, 1, 1, 1, 1, 100);
    MakeSquareNode(0, 0, 200, 1, 1, 1, 1, 110);
    MakeSquareNode(0, 5000, -200, 1, 1, 1, 1, 120); // far above the view

    OGL_DrawScene(DrawObjectList);
    EXPECT_EQ(gTrianglesDrawn, 2) << "only the square in front";
    EXPECT_EQ(gFrameStats.drawCalls, 1);
}

TEST_F(RenderDrawCost, TranslucentModelStillHidesTheOpaqueModelDrawnAfterItInSlotOrder)
{
    MakeView();
    // Slot order draws the near translucent square first: it writes depth, so the far opaque square
    // behind it is hidden there and the picture is half red over the black clear colour. Moving the
    // opaque model ahead of it would show blue through the red.
    MakeSquareNode(0, 0, -200, 1, 0, 0, 0.5f, 100);
    MakeSquareNode(0, 0, -400, 0, 0, 1, 1, 110);
    // Two opaque squares in the wrong order for depth: the nearer one still covers the farther.
    MakeSquareNode(200, 0, -400, 0, 1, 0, 1, 120);
    MakeSquareNode(200, 0, -500, 1, 1, 1, 1, 130);

    WindowPixels pixels = DrawSceneAndCapture(DrawObjectList);
    Rgba centre = pixels.MeanOf(310, 230, 330, 250);
    EXPECT_NEAR(centre.r, 128, 20);
    EXPECT_LT(centre.b, 30) << "the opaque model was drawn before the translucent one";
    Rgba right = pixels.MeanOf(473, 238, 477, 242); // where the two overlap
    EXPECT_GT(right.g, 200);
    EXPECT_LT(right.r, 30) << "the far white square shows over the near green one";
}

TEST_F(RenderDrawCost, StaticMeshDrawsTheSameFromBuffersFromMemoryAndAfterItWasFreedAndMadeAgain)
{
    MakeView();
    gSquare = MakeStaticColouredSquare();
    WindowPixels buffered = DrawSceneAndCapture(DrawSquare);
    EXPECT_EQ(gLiveStaticMeshBuffers, 2) << "the mesh's arrays and triangles";
    MO_DisposeObjectReference(gSquare);
    EXPECT_EQ(gLiveStaticMeshBuffers, 0) << "freeing the mesh frees its buffers";

    gSquare = MakeStaticColouredSquare();
    WindowPixels again = DrawSceneAndCapture(DrawSquare);
    gStaticMeshBuffersEnabled = false;
    WindowPixels fromMemory = DrawSceneAndCapture(DrawSquare);
    MO_DisposeObjectReference(gSquare);

    for (const WindowPixels* pixels : {&buffered, &again, &fromMemory}) {
        Rgba left = pixels->MeanOf(206, 236, 214, 244);
        Rgba right = pixels->MeanOf(426, 236, 434, 244);
        EXPECT_GT(left.r, 200);
        EXPECT_LT(left.g, 60);
        EXPECT_GT(right.g, 200);
        EXPECT_LT(right.r, 60);
    }
    EXPECT_EQ(gLiveStaticMeshBuffers, 0);
}
