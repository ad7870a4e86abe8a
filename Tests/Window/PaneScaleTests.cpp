// The players' panes drawn off-screen at a lower resolution: the world is stretched over the window,
// and the flat HUD drawn over a pane keeps the window's own pixels.
#include "Objects/ObjNode.h"
#include "Support/RenderTestScene.h"

// The HUD stand-in: a red box in window pixels, its edges on odd pixels that a half-resolution
// buffer could not place.
static constexpr int kBoxLeft = 11, kBoxTop = 7, kBoxRight = 73, kBoxBottom = 29;

static void DrawHudBox(ObjNode*)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE); // the box winds the other way in a projection with y down
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, gWindowWidth, gWindowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glRectf(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

class PaneScale : public ObjectViewTest
{
protected:
    void SetUp() override
    {
        ObjectViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A white wall in front of the camera, lighting off: at full resolution its edges are hard.
        MakeFlatSquareNode({3, 0, -200}, 50, 1, 1, 1);
        ObjectDefinition def = {};
        def.genre = CUSTOM_DRAW_GENRE;
        def.slot = FIRST_FLAT_SLOT + 1000;
        def.statusFlags = NODEBIT_NO_CULLING;
        def.drawProc = DrawHudBox;
        def.scale = 1;
        MakeNewObject(&def);
    }
};

// Pixels of row y, from x0 to x1, neither black nor white: what stretching a smaller picture leaves.
static int CountInBetweenPixels(const WindowPixels& pixels, int y, int x0, int x1)
{
    int count = 0;
    for (int x = x0; x < x1; x++) {
        int brightness = Brightness(pixels.At(x, y));
        count += brightness > 30 && brightness < 225 ? 1 : 0;
    }
    return count;
}

TEST_F(PaneScale, AtTheFloorTheWorldIsStretchedButTheHudKeepsEveryPixel)
{
    WindowPixels full = DrawSceneAndCapture(DrawObjectList);
    WindowPixels half = DrawSceneAndCapture(DrawObjectList, 0.5f);
    KeepScreenshot(full, "pane-scale-full.png");
    KeepScreenshot(half, "pane-scale-half.png");

    int paneWidth, paneHeight;
    OGL_GetLastPaneResolution(&paneWidth, &paneHeight);
    ASSERT_EQ(paneWidth, 320) << "the panes must have gone through the off-screen buffer";
    ASSERT_EQ(paneHeight, 240);

    // The world: hard edges at full resolution, a ramp where the half-size picture was stretched.
    ASSERT_GT(Brightness(full.At(320, 240)), 225);
    EXPECT_EQ(CountInBetweenPixels(full, 240, 0, 640), 0);
    EXPECT_GT(CountInBetweenPixels(half, 240, 0, 640), 0);
    EXPECT_GT(Brightness(half.At(320, 240)), 225) << "the stretched wall is still where it was";

    // The HUD box: the same pixels as the full picture, one pixel around it included.
    ASSERT_EQ(full.At(kBoxLeft, kBoxTop).r, 255);
    ASSERT_LT(Brightness(full.At(kBoxLeft - 1, kBoxTop)), 30);
    for (int y = kBoxTop - 1; y <= kBoxBottom; y++) {
        for (int x = kBoxLeft - 1; x <= kBoxRight; x++) {
            Rgba a = full.At(x, y), b = half.At(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                << "HUD pixel " << x << "," << y << " differs";
        }
    }
}
