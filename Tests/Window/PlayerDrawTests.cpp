// The player drawn for real on the first generated level, seen from the side: the jet pack's flames
// show while the jet burns, grow as the jet pushes the player up to its top speed, and are gone
// with the jet off. Set QUORVEL_SCREENSHOTS to a folder to keep the pictures (player-<name>.png).

#include "3D/OGL_Support.h"
#include "Core/FrameRate.h"
#include "Gameplay/Player.h"
#include "Interface/Infobar.h"
#include "Objects/ObjNode.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"
#include "Terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Pixels a flame lit up: brighter than before, with more red added than blue (over the sky the blue
// is already near full, so an additive flame there adds mostly red and green).
int CountFlamePixels(const WindowPixels& before, const WindowPixels& after)
{
    int count = 0;
    for (int y = 0; y < after.height; y++) {
        for (int x = 0; x < after.width; x++) {
            Rgba p = after.At(x, y), q = before.At(x, y);
            int addedR = p.r - q.r, addedG = p.g - q.g, addedB = p.b - q.b;
            if (addedR + addedG + addedB > 60 && addedR > addedB + 40)
                count++;
        }
    }
    return count;
}

} // namespace

class PlayerDrawTest : public LevelOnePictureTest
{
protected:
    void SetUp() override
    {
        LevelOnePictureTest::SetUp();
        if (!StartLevelOne(240)) // past the fade-in; the start wormhole has closed
            return;

        // High over the ground, flying level, with the shield bubble gone.
        PlayerRecord& record = gPlayers[0];
        ObjNode* node = record.objNode;
        float x = node->Position.x, z = node->Position.z;
        node->Position = {x, TerrainHeightAt(x, z) + 1200, z};
        node->Rotation = {0, 0, 0};
        record.shieldTimer = 0;
        RebuildNodeTransform(node);
        HarnessPlayFrames(1, nullptr, nullptr); // the skin and the jet pack follow
    }

    // The player from behind, a little to the side and below, where the flames hang under the jet
    // pack, with the jet as given. Nothing moves between pictures: only the flames can differ.
    WindowPixels DrawWithJet(bool jetOn, float speed)
    {
        ObjNode* node = gPlayers[0].objNode;
        gPlayers[0].jetOn = jetOn;
        node->Speed = speed;
        Point3D target = {node->Position.x, node->Position.y - 40, node->Position.z};
        Point3D from = {target.x + 60, target.y - 40, target.z + 260};
        OGL_UpdateCameraFromTo(&from, &target, 0);
        DrawSceneAndCapture(DrawLevel); // two frames: the skin of the same parity in every picture
        return DrawSceneAndCapture(DrawLevel);
    }
};

TEST_F(PlayerDrawTest, JetFlamesShowWhileTheJetBurnsAndGrowWithItsPush)
{
    WindowPixels off = DrawWithJet(false, PLAYER_NORMAL_SPEED_CAP);
    WindowPixels lit = DrawWithJet(true, PLAYER_NORMAL_SPEED_CAP);
    WindowPixels full = DrawWithJet(true, PLAYER_JET_SPEED_CAP);
    WindowPixels offAgain = DrawWithJet(false, PLAYER_JET_SPEED_CAP);
    KeepScreenshot(off, "player-jet-off.png");
    KeepScreenshot(full, "player-jet-full.png");

    int litFlames = CountFlamePixels(off, lit);
    int fullFlames = CountFlamePixels(off, full);
    EXPECT_GT(litFlames, 150) << "flames at the nozzles as soon as the jet is lit";
    EXPECT_GT(fullFlames, litFlames * 3 / 2) << "longer flames once the jet has pushed the player to its cap";
    EXPECT_LT(CountFlamePixels(off, offAgain), 10) << "no flames with the jet off, whatever the speed";
}
