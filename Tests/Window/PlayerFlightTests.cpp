// The flight model, damage, death and respawn and the chase camera, flown on the generated levels
// with scripted needs at a fixed frame time of 1/60 s.

#include "Core/FrameRate.h"
#include "Core/Prefs.h"
#include "Gameplay/Camera.h"
#include "Gameplay/Player.h"
#include "Input/Input.h"
#include "Objects/ObjNode.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Skeleton/Skeleton.h"
#include "Support/ScriptedLevelTest.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Fixture on ScriptedLevelTest: each test starts a level, places or scripts player 0, then
// advances with Play(n), optionally with a callback run after every frame; the expected values are
// worked from that fixed frame time, kStep.
class PlayerFlightTest : public ScriptedLevelTest
{
protected:
    void StartLevel(int levelIndex, int16_t playMode, int numPanes)
    {
        // Starts the level with the given mode and pane count, then skips the arrival so the
        // player is under the test's control from the first played frame.
        StartScriptedLevel(levelIndex, playMode, numPanes);
        if (playMode == kPlayMode_Race)
            gRaceStartTimer = 0; // steer from the first frame
        HarnessSkipArrival();
    }

    // Puts player 0 high above the ground, level, at `speed`, facing along its heading.
    static void PlaceHigh(float speed)
    {
        // Position, rotation, speed and velocity are written straight into the node, so the
        // transform is rebuilt at the end to match them.
        ObjNode* node = gPlayers[0].objNode;
        node->Position.y = TerrainHeightAt(node->Position.x, node->Position.z) + 1000;
        node->Rotation = {0, node->Rotation.y, 0};
        node->Speed = speed;
        // Velocity points along the heading: rotation y of r gives direction (-sin r, 0, -cos r),
        // so heading 0 at speed 900 is (0, 0, -900), flying toward -z.
        node->Velocity = {-std::sin(node->Rotation.y) * speed, 0, -std::cos(node->Rotation.y) * speed};
        // The speed cap and its target are both set to the placed speed, so the test begins from a
        // settled cap.
        gSpeedCap[0] = gSpeedCapTarget[0] = speed;
        RebuildNodeTransform(node);
    }
};

TEST_F(PlayerFlightTest, FullSteerRollsTo54DegreesTurnsAndBleedsSpeed)
{
    StartLevel(1, kPlayMode_Adventure, 1);
    PlaceHigh(900);
    SetScriptedNeedValue(0, kNeedRight, 1);
    Play(60); // 0.53 s to reach the roll limit
    ObjNode* node = gPlayers[0].objNode;
    EXPECT_NEAR(node->Rotation.z, -PLAYER_MAX_ROLL, 1e-5f) << "full right steer rolls to -54 degrees";

    float heading = node->Rotation.y;
    float speed = node->Speed;
    Play(30);
    // Heading change over 30 frames (0.5 s) gives rad/s; at full roll the expected turn is 1.9
    // times PLAYER_MAX_ROLL.
    float turnRate = (node->Rotation.y - heading) / (30 * kStep);
    EXPECT_NEAR(turnRate, -PLAYER_MAX_ROLL * 1.9f, 0.01f);
    // 54 degrees is about 0.9425 rad, so the expected loss is 0.9425 x 100 = 94.25 units/s, with 3
    // units/s of tolerance.
    float speedLoss = (speed - node->Speed) / (30 * kStep);
    EXPECT_NEAR(speedLoss, 94.25f, 3.0f) << "banking bleeds |roll| x 100 units/s at level pitch";
}

TEST_F(PlayerFlightTest, WithoutInputRollAndPitchSettleBackToLevel)
{
    StartLevel(1, kPlayMode_Adventure, 1);
    PlaceHigh(900);
    ObjNode* node = gPlayers[0].objNode;
    node->Rotation.z = 0.8f;
    node->Rotation.x = 0.5f;
    Play(1);
    // The first step takes 0.4 x kStep off a 0.5 rad pitch, which is 0.8 times the pitch per
    // second.
    EXPECT_NEAR(node->Rotation.x, 0.5f - 0.4f * kStep, 1e-4f)
        << "a 0.5 rad pitch starts settling at 0.4 rad/s";
    Play(59);
    // Decaying at 0.8 per second of its own size, the pitch after 60 frames (1 s) is 0.5 x e^-0.8,
    // about 0.225 rad.
    EXPECT_NEAR(node->Rotation.x, 0.5f * std::exp(-0.8f), 0.01f);
    Play(90);
    // 1 + 59 + 90 = 150 frames in all, 2.5 s.
    EXPECT_FLOAT_EQ(node->Rotation.z, 0.0f) << "a 0.8 rad roll is level again within 2.5 s";
}

TEST_F(PlayerFlightTest, HoldingClimbNeverPassesTheCeiling)
{
    StartLevel(1, kPlayMode_Adventure, 1); // the second level: the ceiling is 2080 everywhere
    PlaceHigh(900);
    SetScriptedNeedValue(0, kNeedDown, 1); // pull back: climb
    SetScriptedNeedValue(0, kNeedBoost, 1);
    float highest = -1e9f;
    // The callback records the highest player y over 900 frames (15 s) of full climb with boost.
    Play(900, [&] { highest = std::max(highest, gPlayers[0].coord.y); });
    EXPECT_LE(highest, PLAYER_CEILING);
    EXPECT_GT(highest, PLAYER_CEILING - 300) << "the climb reached the band below the ceiling";
    EXPECT_FALSE(gPlayerDead[0]);
}

// A spot of nearly flat ground near the start of the level.
static bool FindFlatGround(float* outX, float* outZ)
{
    Point3D spot;
    // Gives up when no such spot is found, leaving the outputs untouched; callers assert on the
    // result.
    if (!ScriptedLevelTest::FindDryGroundNearStart({0, 40, 200, 0.995f}, &spot))
        return false;
    *outX = spot.x;
    *outZ = spot.z;
    return true;
}

// Player 0 just above flat ground, gliding down at `sinkRate` units/s along its heading.
static void GlideOnto(float x, float z, float sinkRate)
{
    ObjNode* node = gPlayers[0].objNode;
    float speed = 900;
    // A nose-down pitch whose sine gives the wanted sink: 150 at speed 900 is asin(-1/6), about
    // -0.167 rad.
    float pitch = std::asin(-sinkRate / speed);
    node->Rotation = {pitch, 0, 0};
    node->Speed = speed;
    node->Velocity = {0, -sinkRate, -std::cos(pitch) * speed};
    float ground = TerrainHeightAt(x, z);
    // The collision box's bottom is set 1 unit above the ground; a sink of 150 units/s moves 2.5
    // units in one frame, so the next frame reaches the ground.
    node->Position = {x, ground - node->CollisionOffsets.bottom + 1.0f, z};
    // Invincibility is cleared so the touch's damage is not blocked, as the shield test below
    // shows it would be.
    gPlayers[0].invincibleTimer = 0;
    RebuildNodeTransform(node);
}

TEST_F(PlayerFlightTest, GroundTouchesBounceAndOnlyHardOnesHurt)
{
    StartLevel(1, kPlayMode_Adventure, 1);
    float x, z;
    ASSERT_TRUE(FindFlatGround(&x, &z));

    GlideOnto(x, z, 150);
    Play(1);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "a touch at -150 only bounces";
    EXPECT_GT(gPlayers[0].objNode->Velocity.y, 0.0f);
    EXPECT_FALSE(gPlayerDead[0]);

    // Same spot again: GlideOnto resets position, velocity and invincibility, so the first touch
    // has no effect on the second.
    GlideOnto(x, z, 250);
    Play(1);
    EXPECT_NEAR(gPlayers[0].health, 1.0f - 0.1f * kStep, 1e-5f) << "a touch at -250 costs 0.1 x dt";
    EXPECT_NEAR(gPlayers[0].objNode->Velocity.y, 25.0f, 3.0f) << "the bounce keeps a tenth, upward";
    EXPECT_FALSE(gPlayerDead[0]);
}

TEST_F(PlayerFlightTest, DivingStraightIntoTheGroundKillsExceptInEasyMode)
{
    StartLevel(1, kPlayMode_Adventure, 1);
    float x, z;
    ASSERT_TRUE(FindFlatGround(&x, &z));

    gPrefs.easyMode = 1;
    GlideOnto(x, z, 850);
    Play(1);
    EXPECT_FALSE(gPlayerDead[0]) << "easy mode forgives flying into the ground";

    gPrefs.easyMode = 0;
    GlideOnto(x, z, 850);
    Play(1);
    EXPECT_TRUE(gPlayerDead[0]);
    EXPECT_TRUE(gPlayers[0].objNode->StatusFlags & NODEBIT_INVISIBLE) << "the crash explodes the player";
    // The crash happened inside the one played frame, so a 3 s timer has already lost one step.
    EXPECT_FLOAT_EQ(gRespawnTimer[0], 3.0f - kStep);
}

// A point inside a patch of ooze (water types 2 to 10) of the level; false when it has none.
static bool FindOoze(float* outX, float* outZ)
{
    // A point counts only if it is ooze and the point 400 units toward -z is the same type, so a
    // player heading -z stays over ooze.
    auto ooze = [](float x, float z, int type) {
        return ScriptedLevelTest::IsOozeType(type) && WaterTypeAt(x, z - 400) == type;
    };
    return ScriptedLevelTest::FindWaterPoint(ooze, outX, outZ);
}

TEST_F(PlayerFlightTest, OozeBurnsAndLevelsThePlayerWithoutRipples)
{
    StartLevel(2, kPlayMode_Adventure, 1); // the swamp
    float x, z;
    ASSERT_TRUE(FindOoze(&x, &z)) << "the swamp has ooze";
    float surface = 0;
    ASSERT_TRUE(WaterHeightAt(x, z, &surface));

    ObjNode* node = gPlayers[0].objNode;
    // Collision bottom 1 unit above the ooze surface, so the first frame touches it.
    node->Position = {x, surface - node->CollisionOffsets.bottom + 1.0f, z};
    node->Rotation = {-0.3f, 0, 0.5f}; // nose down, banked, heading -z along the ooze
    node->Speed = 300;
    node->Velocity = {0, -50, -300};
    gSpeedCap[0] = gSpeedCapTarget[0] = 300;
    gPlayers[0].invincibleTimer = 0;
    RebuildNodeTransform(node);
    int ripples = GetActiveRippleCount();

    // At 2 pi rad/s a 0.5 rad roll levels in about 0.08 s, well inside these 12 frames (0.2 s).
    Play(12); // a fifth of a second
    EXPECT_FLOAT_EQ(node->Rotation.z, 0.0f) << "the ooze levels the wings at 2 pi rad/s";
    EXPECT_FLOAT_EQ(node->Rotation.x, 0.0f) << "and lifts the lowered head";
    EXPECT_NEAR(gPlayers[0].health, 1.0f - 12 * kStep, 0.02f) << "it burns 1 health a second";
    EXPECT_EQ(GetActiveRippleCount(), ripples) << "ooze does not ripple";
    EXPECT_FALSE(gPlayerDead[0]);
}

// Gliding down onto a lake, the player is over the water for many frames before it touches it: the
// touch still splashes, once, and from then on the player only ripples and sprays.
TEST_F(PlayerFlightTest, AGentleLandingOnWaterSplashesOnceThenSkims)
{
    StartLevel(0, kPlayMode_Adventure, 1);
    Point3D water;
    ASSERT_TRUE(FindOpenWater(1200, 0, &water)) << "the forest has a lake";

    ObjNode* node = gPlayers[0].objNode;
    float speed = 600, sinkRate = 150;
    // asin(-150 / 600) is about -0.253 rad, nose down.
    float pitch = std::asin(-sinkRate / speed);
    node->Rotation = {pitch, 0, 0}; // heading -z, along the lake
    node->Speed = speed;
    node->Velocity = {0, -sinkRate, -std::cos(pitch) * speed};
    // Starting 40 units above the water at 150 units/s (2.5 per frame), the touch comes after
    // about 16 frames.
    node->Position = {water.x, water.y - node->CollisionOffsets.bottom + 40, water.z};
    gSpeedCap[0] = gSpeedCapTarget[0] = speed;
    gPlayers[0].invincibleTimer = 0;
    RebuildNodeTransform(node);
    int ripples = GetActiveRippleCount();

    int framesOverWater = 0, splashes = 0;
    Play(40, [&] {
        // Touching means the collision bottom is within 0.5 units of the surface found by
        // FindOpenWater.
        bool touching = gPlayers[0].coord.y + node->CollisionOffsets.bottom <= water.y + 0.5f;
        framesOverWater += touching ? 0 : 1;
        // The maximum over all frames is kept, so a splash that is later removed is still counted.
        splashes = std::max(splashes, CountSplashes());
    });
    EXPECT_GT(framesOverWater, 3) << "the glide came down over the water";
    EXPECT_FALSE(gPlayerDead[0]) << "a gentle touch is no crash";
    EXPECT_EQ(splashes, 1) << "the first touch splashes, and only the first";
    EXPECT_GT(GetActiveRippleCount(), ripples + 1) << "skimming on, it ripples";
}

TEST_F(PlayerFlightTest, ShieldAndInvincibilityBlockDamage)
{
    StartLevel(5, kPlayMode_Battle, 2);
    // A zeroed stack node stands for the shot; only its damage and variant are set below.
    ObjNode shot = {};
    shot.Damage = 0.4f;

    gPlayers[0].invincibleTimer = 0.5f;
    // DamagePlayer returns false when the damage is refused, and health stays full.
    EXPECT_FALSE(DamagePlayer(0, 0.5f, PLAYER_DEATH_FALL, nullptr, false));
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "invincible";

    gPlayers[0].invincibleTimer = 0;
    gPlayers[0].shieldTimer = 3;
    shot.Variant = 0;
    PlayerHitByWeapon(&shot, gPlayers[0].objNode, nullptr, nullptr);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "the shield stops a stun shot";
    EXPECT_FLOAT_EQ(gPlayers[0].shieldTimer, 3.0f) << "and only the scream drains it";
    shot.Variant = 3;
    PlayerHitByWeapon(&shot, gPlayers[0].objNode, nullptr, nullptr);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f);
    // Variant 3 drains the shield by the shot's damage: 3 - 0.4 = 2.6.
    EXPECT_FLOAT_EQ(gPlayers[0].shieldTimer, 2.6f);

    gPlayers[0].shieldTimer = 0;
    PlayerHitByWeapon(&shot, gPlayers[0].objNode, nullptr, nullptr);
    // 1 - 0.4 = 0.6.
    EXPECT_FLOAT_EQ(gPlayers[0].health, 0.6f) << "without a shield the shot hurts";
}

TEST_F(PlayerFlightTest, AnExplodedPlayerRespawnsAfterThreeSecondsAtTheRespawnPoint)
{
    StartLevel(0, kPlayMode_Adventure, 1);
    // The respawn point is 500 units along x from the player, far enough that the 200-unit check
    // tells it from where the player died.
    gRespawnPoint[0] = {gPlayers[0].coord.x + 500, 0, gPlayers[0].coord.z};
    KillPlayer(0, PLAYER_DEATH_EXPLODE, nullptr);
    ASSERT_TRUE(gPlayerDead[0]);

    // int(3.0 / kStep) frames run the 3 s respawn timer out; the player is still dead until the
    // extra 0.3 s.
    Play(int(3.0f / kStep)); // the timer runs out: still dead, the pane fades
    EXPECT_TRUE(gPlayerDead[0]);
    Play(int(0.3f / kStep));
    ASSERT_FALSE(gPlayerDead[0]);
    const PlayerRecord& record = gPlayers[0];
    EXPECT_EQ(record.lives, 2);
    EXPECT_FLOAT_EQ(record.health, 1.0f);
    EXPECT_NEAR(record.coord.x, gRespawnPoint[0].x, 200.0f);
    EXPECT_FALSE(record.objNode->StatusFlags & NODEBIT_INVISIBLE);
}

TEST_F(PlayerFlightTest, LivesRunOutPerMode)
{
    // Adventure: the last death loses the level.
    StartLevel(0, kPlayMode_Adventure, 1);
    gPlayers[0].lives = 0;
    KillPlayer(0, PLAYER_DEATH_EXPLODE, nullptr);
    // With no lives left the respawn wait is 6 s instead of 3, so 6.3 s of frames are played
    // before checking the loss.
    EXPECT_FLOAT_EQ(gRespawnTimer[0], 6.0f) << "no lives: a longer wait";
    Play(int(6.3f / kStep));
    EXPECT_TRUE(gLevelLost);
    // The level is ended and the fixture's running flag cleared before another level is started in
    // the same test.
    HarnessEndLevel();
    levelRunning = false;

    // Battle: out of lives stays out, and the match is decided.
    StartLevel(5, kPlayMode_Battle, 2);
    EXPECT_EQ(gPlayers[1].lives, 5);
    gPlayers[1].lives = 0;
    KillPlayer(1, PLAYER_DEATH_EXPLODE, nullptr);
    EXPECT_TRUE(gLevelEnding);
    // 3 s is shorter than the 5 s before the decided battle ends, so the dead player is still in a
    // running level.
    Play(int(3.0f / kStep)); // the level ends 5 s after: still playing
    EXPECT_TRUE(gPlayerDead[1]);
    HarnessEndLevel();
    levelRunning = false;

    // Race: respawns never cost a life.
    StartLevel(3, kPlayMode_Race, 2);
    KillPlayer(0, PLAYER_DEATH_EXPLODE, nullptr);
    Play(int(3.3f / kStep));
    EXPECT_FALSE(gPlayerDead[0]);
    EXPECT_EQ(gPlayers[0].lives, 3);
}

TEST_F(PlayerFlightTest, TheChaseCameraStaysAboveTheGroundAndTheCameraNeedTogglesBack)
{
    StartLevel(0, kPlayMode_Adventure, 1);
    SetScriptedNeedValue(0, kNeedUp, 0.3f); // a slow dive toward the hills
    float lowestClearance = 1e9f;
    Play(300, [&] {
        const Point3D& from = gPlayers[0].cameraFrom;
        // Clearance is the camera's height over the terrain directly below it, kept at its lowest
        // over 300 frames (5 s).
        lowestClearance = std::min(lowestClearance, from.y - TerrainHeightAt(from.x, from.z));
    });
    EXPECT_GE(lowestClearance, 80.0f - 0.01f);

    SetScriptedNeedValue(0, kNeedUp, 0);
    SetScriptedNeedValue(0, kNeedCameraMode, 1);
    Play(1);
    EXPECT_EQ(gCameraMode[0], CAMERA_MODE_COCKPIT);
    EXPECT_TRUE(PointsEqual(&gPlayers[0].cameraFrom, &gPlayers[0].coord)) << "the cockpit is at the player";
    // The camera need is released for a frame between presses, so the second press is a new one
    // and switches back to the chase camera.
    SetScriptedNeedValue(0, kNeedCameraMode, 0);
    Play(1);
    SetScriptedNeedValue(0, kNeedCameraMode, 1);
    Play(1);
    EXPECT_EQ(gCameraMode[0], CAMERA_MODE_CHASE);
}

TEST_F(PlayerFlightTest, AFallingDeathCirclesTheCameraAroundThePlayerAndLiftsIt)
{
    StartLevel(1, kPlayMode_Adventure, 1);
    PlaceHigh(900);
    Play(30);
    // 2.0 damage is more than the full 1.0 health, so this single call kills with a fall.
    DamagePlayer(0, 2.0f, PLAYER_DEATH_FALL, nullptr, false);
    ASSERT_TRUE(gPlayerDead[0]);
    EXPECT_TRUE(gCameraOrbit[0]);
    EXPECT_EQ(gPlayers[0].objNode->Skeleton->animNum, PLAYER_ANIM_FALL);

    const Point3D before = gPlayers[0].cameraFrom;
    Play(30);
    const Point3D after = gPlayers[0].cameraFrom;
    // 30 frames are 0.5 s, so the orbit should climb 50 units.
    EXPECT_NEAR(after.y - before.y, 100 * 30 * kStep, 1.0f) << "the orbit climbs at 100 units/s";
    EXPECT_NEAR(gRespawnTimer[0], 8 - 30 * kStep, 1e-4f) << "a fall waits 8 s unless the ground comes first";

    // The fall ends in the ground: the wreck explodes, and the camera goes on circling it.
    ObjNode* node = gPlayers[0].objNode;
    // At most 400 frames (about 6.7 s), less than the 7.5 s left on the fall timer, so the loop
    // ends at the ground crash rather than the timer.
    for (int frame = 0; frame < 400 && !(node->StatusFlags & NODEBIT_INVISIBLE); frame++)
        Play(1);
    ASSERT_TRUE(node->StatusFlags & NODEBIT_INVISIBLE) << "the fall never reached the ground";
    EXPECT_TRUE(gCameraOrbit[0]) << "the crash stopped the orbit";
    const Point3D crashed = gPlayers[0].cameraFrom;
    Play(30);
    // Another 0.5 s at 100 units/s is 50 units; more than 40 shows the climb goes on.
    EXPECT_GT(gPlayers[0].cameraFrom.y, crashed.y + 40) << "the camera still climbs round the wreck";
}

} // namespace
