/*
 * Checks how object nodes are drawn through the ObjectViewTest fixture. Nodes come from
 * MakeNewObject or MakeFlatSquareNode, each frame is drawn with DrawObjectList, and the tests
 * check pixel brightness or the text of a fatal alert. The fade tests change gFadeLevel, so the
 * fixture's TearDown resets it before the base teardown runs.
 */
#include "Interface/Fades.h"
#include "Support/RenderTestScene.h"

// Written by the custom draw proc during the overlay pass. The test seeds it with all bits set, so
// a proc that never ran also fails the check.
static uint32_t gOverrideSeenAfterFade;

static void RecordMaterialFlagsOverride(ObjNode*)
{
    gOverrideSeenAfterFade = gMaterialFlagsOverride;
}

class RenderObjects : public ObjectViewTest
{
protected:
    void TearDown() override
    {
        // Back to full brightness, so a test that fades cannot darken the tests that follow it.
        gFadeLevel = 1;
        ObjectViewTest::TearDown();
    }
};

TEST_F(RenderObjects, DisplayGroupNodeDrawsItsModelWhereItsTransformPutsIt)
{
    MakeFlatSquareNode({60, 0, -200}, 50, 1, 1, 1); // right of the view's centre
    WindowPixels pixels = DrawSceneAndCapture(DrawObjectList);
    EXPECT_GT(Brightness(pixels.MeanOf(420, 220, 460, 260)), 200) << "the wall, moved right by its node";
    EXPECT_LT(Brightness(pixels.MeanOf(160, 220, 200, 260)), 30) << "nothing on the left";
    EXPECT_EQ(OGL_GetStateStackDepth(), 0);
}

TEST_F(RenderObjects, ZeroScaleNodeCannotGetABaseGroup)
{
    ObjectDefinition def = {};
    def.genre = DISPLAY_GROUP_GENRE;
    def.slot = 100;
    def.scale = 1;
    ObjNode* node = MakeNewObject(&def);
    // Zeroed after MakeNewObject has built the node, so that only CreateBaseGroup meets the zero
    // scale.
    node->Scale.y = 0;
    EXPECT_EQ(FatalAlertMessageOf([node] { CreateBaseGroup(node); }),
              "CreateBaseGroup: A scale component == 0");
}

TEST_F(RenderObjects, FadeOverlayDarkensThePicture)
{
    MakeFlatSquareNode({0, 0, -200}, 50, 1, 1, 1);
    WindowPixels bright = DrawSceneAndCapture(DrawObjectList);
    int before = Brightness(bright.MeanOf(300, 220, 340, 260));
    ASSERT_GT(before, 200);

    StartFade(0, 1); // fading out: the overlay pass draws black over everything
    gFadeLevel = 0.3f;
    WindowPixels dark = DrawSceneAndCapture(DrawObjectList);
    int after = Brightness(dark.MeanOf(300, 220, 340, 260));
    // At fade level 0.3 the square should come out at about 30% of its unfaded brightness, within
    // 25.
    EXPECT_NEAR(after, before * 0.3f, 25);
}

TEST_F(RenderObjects, FadeLeavesNoForcedMaterialFlagsToTheNodesDrawnAfterIt)
{
    StartFade(0, 1);
    gFadeLevel = 0.5f;
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = 7001; // right after the fade, in the same overlay pass
    // Turns culling off, so the draw proc is reached even though the node has no geometry to test
    // against the view.
    def.statusFlags = NODEBIT_NO_CULLING;
    def.drawProc = RecordMaterialFlagsOverride;
    def.scale = 1;
    MakeOverlayOnly(MakeNewObject(&def));

    gOverrideSeenAfterFade = 0xFFFFFFFF;
    DrawSceneAndCapture(DrawObjectList);
    EXPECT_EQ(gOverrideSeenAfterFade, 0u) << "the overlay's clamping and blending leaked out of the fade";
}
