// Wormholes drawn for real on the first generated level, close up over the sky: the exit wormhole
// (a model) and an egg wormhole (a skeleton). Both are drawn additively with a reflection layer
// added on top; their swirl must still show its violet, the reflection only lighting it up here and
// there. Set QUORVEL_SCREENSHOTS to a folder to keep the pictures (wormhole-<name>.png).

#include "3D/OGL_Support.h"
#include "Core/FrameRate.h"
#include "Gameplay/Eggs.h"
#include "Interface/Infobar.h"
#include "Objects/ObjNode.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"
#include "Terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The pixels the wormhole changed, and how many of them show the swirl's violet (red and blue both
// well above green) or are burnt out to white.
struct WormholeLook
{
    int pixels = 0, violet = 0, white = 0;
};

WormholeLook LookAtChange(const WindowPixels& before, const WindowPixels& after)
{
    WormholeLook look;
    for (int y = 0; y < after.height; y++) {
        for (int x = 0; x < after.width; x++) {
            Rgba p = after.At(x, y), q = before.At(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 40)
                continue;
            look.pixels++;
            if (p.r >= 248 && p.g >= 248 && p.b >= 248)
                look.white++;
            else if (p.r > p.g + 25 && p.b > p.g + 25)
                look.violet++;
        }
    }
    return look;
}

} // namespace

class WormholeDrawTest : public LevelOnePictureTest
{
protected:
    void SetUp() override
    {
        LevelOnePictureTest::SetUp();
        if (!StartLevelOne(240)) // the start wormhole has closed behind the player
            return;
        HarnessParkPlayers(); // far from the spot: the exit takes nobody in

        spot = {gMapWidthUnits * 0.5f, 0, gMapDepthUnits * 0.5f};
        ClearItemObjectsNear(spot, 2500);
    }

    // From `distance` away and above, so the wormhole stands against the forest (over white clouds
    // anything added is white).
    WindowPixels DrawLookingAt(const Point3D& target, float distance)
    {
        Point3D from = {target.x, target.y + distance * 0.6f, target.z + distance};
        OGL_UpdateCameraFromTo(&from, &target, 0);
        UpdateSuperTileWindows();
        DrawSceneAndCapture(DrawLevel); // supertiles that just came into range show from the next frame
        UpdateSuperTileWindows();
        return DrawSceneAndCapture(DrawLevel);
    }

    // The view of the wormhole from `distance` without it and with it, the second kept as `screenshot`:
    // what it adds must be its swirl.
    void ExpectSwirlShows(ObjNode* wormhole, float distance, const char* screenshot)
    {
        SetNodeVisible(wormhole, false);
        WindowPixels before = DrawLookingAt(wormhole->Position, distance);
        SetNodeVisible(wormhole, true);
        WindowPixels after = DrawLookingAt(wormhole->Position, distance);
        KeepScreenshot(after, screenshot);

        WormholeLook look = LookAtChange(before, after);
        int area = after.width * after.height;
        ASSERT_GT(look.pixels, area / 10) << "the wormhole fills a good part of the view";
        EXPECT_GT(look.violet, look.pixels * 6 / 10)
            << "most of it shows the swirl's violet (" << look.violet << " of " << look.pixels << ")";
        EXPECT_LT(look.white, look.pixels / 10)
            << "at most a highlight is burnt out to white (" << look.white << " of " << look.pixels << ")";
    }

    Point3D spot;
};

TEST_F(WormholeDrawTest, TheExitWormholeShowsItsSwirlNotAWhiteShape)
{
    ObjNode* exit = MakeExitWormhole(spot.x, spot.z);
    exit->Scale = {4, 4, 4}; // grown
    exit->Rotation = {0, 0, 0};
    RebuildNodeTransform(exit);
    ExpectSwirlShows(exit, 800, "wormhole-exit.png");
}

TEST_F(WormholeDrawTest, AnEggWormholeShowsItsSwirlNotAWhiteShape)
{
    static MapItemType item = {};
    item.x = int32_t(spot.x);
    item.z = int32_t(spot.z);
    item.type = 4;
    item.terrainY = TerrainHeightAt(spot.x, spot.z);
    ASSERT_TRUE(AddEggWormhole(&item, spot.x, spot.z));
    ObjNode* wormhole = nullptr;
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        if (node->TerrainItem == &item)
            wormhole = node;
    ASSERT_NE(wormhole, nullptr);
    wormhole->StatusFlags |= NODEBIT_ALWAYS_IN_RANGE; // it stays while the level's camera is elsewhere
    HarnessPlayFrames(2, nullptr, nullptr);           // its skin is built by the move pass

    ExpectSwirlShows(wormhole, 900, "wormhole-egg.png");
}
