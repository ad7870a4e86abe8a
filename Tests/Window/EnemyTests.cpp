// Raptors, brachs and ramphors played on the generated levels at a fixed frame time of 1/60 s: the
// chase and the pounce, body contact against shield and health, stun and recovery, item re-arming,
// the enemy limits, easy mode and the ramphor's patrol; and each kind drawn in its level.
// Set QUORVEL_SCREENSHOTS to a folder to keep the pictures (enemy-<kind>.png).

#include "3D/OGL_Support.h"
#include "Core/FrameRate.h"
#include "Core/Prefs.h"
#include "DataForge/Writers/ImageWriter.h"
#include "Gameplay/Camera.h"
#include "Gameplay/Enemies.h"
#include "Gameplay/Player.h"
#include "Input/Input.h"
#include "Objects/ObjNode.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Skeleton/Skeleton.h"
#include "Support/AlertCapture.h"
#include "Support/ScriptedLevelTest.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/SplineObjects.h"
#include "Terrain/Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Level indices passed to StartScriptedLevel. The tests rely on the forest having raptor patrol
// paths and a lake, and on the swamp having ramphor patrol paths.
constexpr int kLevelForest = 0, kLevelDesert = 1, kLevelSwamp = 2;

// Reads the current animation of the node's skeleton. The node must have a skeleton, because the
// pointer is followed without a check.
int AnimOf(const ObjNode* node)
{
    return node->Skeleton->animNum;
}

// Fixture for the behaviour tests. Each test begins with StartLevelAtOpenGround, which fills spot;
// the helpers then place the player and enemies relative to it.
class EnemyTest : public ScriptedLevelTest
{
protected:
    // The level with the player parked over open ground near its start, and the world around cleared
    // of scenery and enemies, so that only what a test makes is there.
    void StartLevelAtOpenGround(int levelIndex)
    {
        StartScriptedLevel(levelIndex, kPlayMode_Adventure, 1);
        // spot receives the dry ground point. Its y is later used as the ground height for
        // hand-made items and for camera targets.
        ASSERT_TRUE(FindDryGroundNearStart({4, 60, 250, 0.99f}, &spot)); // clear of the start's scenery
        // The player hovers over the spot first so that the level's windows load the ground around
        // it.
        HoverPlayerAt(spot.x, spot.z, 120);
        Play(3); // the window settles around the spot and adds its items
        // Clearing comes after those frames, so the items the window has just added are removed as
        // well.
        ClearWorldNear(spot, 7000);
    }

    // The player held still `height` above the ground, facing -z: a target that does not fly off.
    static void HoverPlayerAt(float x, float z, float height)
    {
        // Every part of the chain is frozen, so the player's own movement code cannot carry it
        // away from the set position.
        ObjNode* player = gPlayers[0].objNode;
        for (ObjNode* part = player; part; part = part->ChainNext)
            part->StatusFlags |= NODEBIT_FROZEN;
        player->Position = {x, TerrainHeightAt(x, z) + height, z};
        player->Rotation = {0, 0, 0};
        player->Velocity = {0, 0, 0};
        SetSkeletonAnim(player->Skeleton, PLAYER_ANIM_FLY);
        // The transform is rebuilt after the position and rotation change, so drawing and
        // collision see the new place at once.
        RebuildNodeTransform(player);
        // The per-player coordinate is kept equal to the node's position, and both timers are
        // zeroed so the next hit counts in full.
        gPlayers[0].coord = player->Position;
        gPlayers[0].invincibleTimer = 0;
        gPlayers[0].shieldTimer = 0;
        ResetCamera(0);
    }

    // Scenery and patrols near `where` and every counted enemy go for good (their items stay marked as
    // added).
    static void ClearWorldNear(const Point3D& where, float radius)
    {
        // The next node is read before the current one may be deleted, so the walk survives the
        // removal.
        for (ObjNode* node = gObjectListHead; node;) {
            ObjNode* next = node->NextInList;
            float dx = node->Position.x - where.x, dz = node->Position.z - where.z;
            // An enemy is any skeleton other than the player or a wormhole.
            bool isEnemy = node->Genre == SKELETON_GENRE && node->ArtIndex != SKELETON_TYPE_PLAYER &&
                           node->ArtIndex != SKELETON_TYPE_WORMHOLE;
            bool near = dx * dx + dz * dz < radius * radius;
            bool onPath = (node->StatusFlags & NODEBIT_SPLINE_DRIVEN) != 0;
            // Only world slots are touched. An enemy goes if it is near or is not on a path. Any
            // other item-made node goes only if near, so distant patrols stay and tests can still
            // find them in gSplineObjects.
            if (node->Slot < SLOT_OF_FIRST_NON_WORLD &&
                ((isEnemy && (near || !onPath)) || (node->TerrainItem && near))) {
                node->TerrainItem = nullptr;
                // Enemies go through DeleteEnemy so that the enemy counts drop with them.
                if (isEnemy)
                    DeleteEnemy(node);
                else
                    DisposeObject(node);
            }
            node = next;
        }
    }

    // Makes a raptor and also counts it. The later DeleteEnemy decrement then has a matching
    // increment; without one the count-below-zero alert fires, as the limits test shows.
    static ObjNode* CountedRaptorAt(float x, float z)
    {
        ObjNode* raptor = MakeRaptor(x, z, RAPTOR_ANIM_RUN);
        CountEnemy(ENEMY_KIND_RAPTOR);
        return raptor;
    }

    // Calls the enemy's hit routine directly with a stack weapon that carries only Damage.
    // ASSERT_NE returns from this helper only, for example when a dead enemy's routine is already
    // null.
    static void HitWith(ObjNode* enemy, float damage)
    {
        ObjNode weapon = {};
        weapon.Damage = damage;
        ASSERT_NE(enemy->WeaponHitProc, nullptr);
        enemy->WeaponHitProc(&weapon, enemy, &enemy->Position, nullptr);
    }

    // Filled by StartLevelAtOpenGround; it stays zero until then.
    Point3D spot = {};
};

TEST_F(EnemyTest, ARaptorLiesInWaitThenChasesPouncesOnAndHurtsAHoveringPlayer)
{
    StartLevelAtOpenGround(kLevelForest);
    HoverPlayerAt(spot.x, spot.z, 400); // low enough to be leapt at: a pounce peaks about 520 up
    // The raptor starts about 2012 away: 1800 along x and 900 along z.
    ObjNode* raptor = CountedRaptorAt(spot.x + 1800, spot.z + 900);
    bool attacked = false, pounced = false;
    int framesToHurt = -1;
    // Runs for up to 1200 frames, which is 20 s at 1/60 s. The loop stops on the first frame the
    // player's health drops below 1.
    for (int frame = 0; frame < 1200 && framesToHurt < 0; frame++) {
        Play(1);
        // The flags latch: seeing the attack phase or the pounce on any single frame is enough.
        attacked |= raptor->Phase == RAPTOR_MODE_ATTACK;
        pounced |= AnimOf(raptor) == RAPTOR_ANIM_POUNCE;
        if (gPlayers[0].health < 1.0f)
            framesToHurt = frame;
    }
    EXPECT_TRUE(attacked) << "it reached its ambush point and turned on the player";
    EXPECT_TRUE(pounced);
    ASSERT_GE(framesToHurt, 0) << "the pounce never struck the player";
    EXPECT_NEAR(gPlayers[0].health, 1.0f - 0.4f, 1e-5f) << "one raptor's damage";
    EXPECT_FLOAT_EQ(gPlayers[0].invincibleTimer, 1.0f) << "a second's grace after the hit";
    // A fresh raptor has 0.7 health here, so a landed pounce leaves 0.7 - 0.3 = 0.4.
    EXPECT_NEAR(raptor->Health, 0.7f - 0.3f, 1e-5f) << "the pounce that lands costs the raptor 0.3";
    EXPECT_EQ(AnimOf(raptor), RAPTOR_ANIM_STUNNED);
}

// The player flies level, from 500 in front, through a raptor standing still at mid height.
static void FlyPlayerThrough(ObjNode* raptor)
{
    ObjNode* player = gPlayers[0].objNode;
    // Unfreezes the parts that HoverPlayerAt froze, so the player actually moves.
    for (ObjNode* part = player; part; part = part->ChainNext)
        part->StatusFlags &= ~NODEBIT_FROZEN;
    // ModelBounds are relative to the node's position, so this is the middle height of the
    // raptor's box in world space.
    float midY = raptor->Position.y + (raptor->ModelBounds.minY + raptor->ModelBounds.maxY) / 2;
    player->Position = {raptor->Position.x, midY, raptor->Position.z + 500};
    // The previous position is set to the start point as well, so the old hover spot is not taken
    // as the last frame's place.
    player->OldPosition = player->Position;
    player->Rotation = {0, 0, 0};
    player->Speed = 900;
    // The player faces -z at rotation 0, so it flies toward the raptor. At 900 per second the 500
    // gap closes in about 33 frames, well inside the tests' Play(50).
    player->Velocity = {0, 0, -900};
    // Both the cap and its target are set to 900 so the speed limit does not change the flight
    // speed.
    gSpeedCap[0] = gSpeedCapTarget[0] = 900;
    SetSkeletonAnim(player->Skeleton, PLAYER_ANIM_FLY);
    RebuildNodeTransform(player);
    gPlayers[0].invincibleTimer = 0;
}

TEST_F(EnemyTest, BodyContactDrainsAShieldFirstAndAStunnedRaptorStillHurtsButLosesNothing)
{
    StartLevelAtOpenGround(kLevelForest);
    ObjNode* raptor = CountedRaptorAt(spot.x, spot.z);
    // Frozen, the raptor cannot chase or pounce, and only body contact is measured.
    raptor->StatusFlags |= NODEBIT_FROZEN; // stands where it is

    gPlayers[0].shieldTimer = 3;
    FlyPlayerThrough(raptor);
    Play(50);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "the shield takes the blow";
    // The shield absorbs three times the damage: 3 - 3 * 0.4 = 1.8 remains.
    EXPECT_NEAR(gPlayers[0].shieldTimer, 3.0f - 3 * 0.4f, 1e-5f) << "three times the raptor's damage";
    // 0.7 - 0.5 = 0.2.
    EXPECT_NEAR(raptor->Health, 0.2f, 1e-5f) << "the body blow costs the raptor 0.5";
    EXPECT_EQ(AnimOf(raptor), RAPTOR_ANIM_STUNNED);

    // The raptor is still stunned for this second pass, because 50 frames is well under its
    // five-second stun.
    gPlayers[0].shieldTimer = 0;
    FlyPlayerThrough(raptor);
    Play(50);
    // With no shield the full 0.4 comes off health: 1.0 - 0.4 = 0.6.
    EXPECT_NEAR(gPlayers[0].health, 0.6f, 1e-5f) << "without a shield the player is hurt";
    EXPECT_NEAR(raptor->Health, 0.2f, 1e-5f) << "a stunned raptor loses nothing to the touch";
}

TEST_F(EnemyTest, AStunnedRaptorRecoversAfterFiveSecondsAndAKilledSplineRaptorIsCountedDead)
{
    StartLevelAtOpenGround(kLevelForest);
    ObjNode* raptor = CountedRaptorAt(spot.x + 1500, spot.z);
    Play(2);
    HitWith(raptor, 0.3f);
    EXPECT_EQ(AnimOf(raptor), RAPTOR_ANIM_STUNNED);
    // At 1/60 s this is about 294 frames. The following 0.2 s adds about 12 more, taking the total
    // past 5 s.
    Play(int(4.9f / kStep));
    EXPECT_EQ(AnimOf(raptor), RAPTOR_ANIM_STUNNED) << "still stunned at 4.9 s";
    Play(int(0.2f / kStep));
    EXPECT_NE(AnimOf(raptor), RAPTOR_ANIM_STUNNED) << "up again after 5 s";
    // The earlier 0.3 hit left 0.7 - 0.3 = 0.4, and the stun does not restore health.
    EXPECT_NEAR(raptor->Health, 0.4f, 1e-5f);

    // 1.0 is more than the 0.4 left, so this hit kills.
    HitWith(raptor, 1.0f);
    EXPECT_EQ(AnimOf(raptor), RAPTOR_ANIM_DEAD);
    EXPECT_EQ(raptor->WeaponHitProc, nullptr) << "the dead are not shot again";
    EXPECT_EQ(raptor->CType & CTYPE_AIMABLE, 0u) << "nor aimed at";

    // ClearWorldNear keeps patrolling enemies outside its radius, so a path raptor is still listed
    // here.
    ObjNode* onSpline = nullptr;
    for (int i = 0; i < gNumSplineObjects && !onSpline; i++) {
        ObjNode* node = gSplineObjects[i];
        if (node && node->Genre == SKELETON_GENRE && node->ArtIndex == SKELETON_TYPE_RAPTOR)
            onSpline = node;
    }
    ASSERT_NE(onSpline, nullptr) << "level1 has raptors on patrol paths";
    int counted = gNumEnemies;
    HitWith(onSpline, 1.0f);
    EXPECT_FALSE(onSpline->StatusFlags & NODEBIT_SPLINE_DRIVEN);
    EXPECT_EQ(onSpline->MoveProc, MoveRaptor);
    EXPECT_EQ(AnimOf(onSpline), RAPTOR_ANIM_DEAD);
    // A raptor on its path was not in gNumEnemies; knocking it off the path adds exactly one.
    EXPECT_EQ(gNumEnemies, counted + 1) << "off its path it counts";
}

TEST_F(EnemyTest, AGrazingBrachPlaysAnIdleNowAndThenAndTakesTwoGoodHitsToKill)
{
    StartLevelAtOpenGround(kLevelDesert);
    ObjNode* brach = MakeBrach(spot.x + 1500, spot.z, BRACH_ANIM_GRAZE);
    CountEnemy(ENEMY_KIND_BRACH);
    const Point3D home = brach->Position;
    // The timer is set to half a second, so the idle is due between the 0.4 s and 0.6 s checks.
    brach->FloatSlots[ENEMY_SLOT_TIMER] = 0.5f;
    Play(int(0.4f / kStep));
    EXPECT_EQ(AnimOf(brach), BRACH_ANIM_GRAZE);
    Play(int(0.2f / kStep));
    int idle = AnimOf(brach);
    EXPECT_TRUE(idle == BRACH_ANIM_LOOK || idle == BRACH_ANIM_SWISH) << "anim " << idle;
    bool grazing = false;
    // Waits up to 900 frames, which is 15 s, for the idle to return to grazing.
    for (int frame = 0; frame < 900 && !grazing; frame++) {
        Play(1);
        grazing = AnimOf(brach) == BRACH_ANIM_GRAZE;
    }
    EXPECT_TRUE(grazing) << "the idle ends in grazing";
    EXPECT_NEAR(brach->Position.x, home.x, 1.0f) << "a grazing brach stays where it is";
    EXPECT_NEAR(brach->Position.z, home.z, 1.0f);

    HitWith(brach, 0.5f);
    // After the first hit 0.6 is left, so the second 0.6 hit brings it to the dead animation.
    EXPECT_NEAR(brach->Health, 0.6f, 1e-5f);
    EXPECT_NE(AnimOf(brach), BRACH_ANIM_DEAD);
    HitWith(brach, 0.6f);
    EXPECT_EQ(AnimOf(brach), BRACH_ANIM_DEAD);
    EXPECT_EQ(brach->WeaponHitProc, nullptr);
}

TEST_F(EnemyTest, ARaptorLeftBehindComesBackWhenItsGroundIsScannedAgainButAKilledOneDoesNot)
{
    StartLevelAtOpenGround(kLevelForest);
    // The far corner has its own enemies, and a higher cap keeps them from blocking the raptor
    // this test re-adds.
    gMaxEnemies = 100; // the far side's enemies must not take the places this test needs
    MapItemType* item = nullptr;
    // Type 15 is the raptor item, the same type the limits test below adds through its add
    // routine.
    for (int i = 0; i < gNumMapItems && !item; i++) {
        if (gMapItems[i].type == 15)
            item = &gMapItems[i];
    }
    ASSERT_NE(item, nullptr);
    // Bit 0 of parm[3] lets the item ignore the per-kind limit, as the limits test shows.
    item->parm[3] |= 1;
    // Clearing the added flag makes the item eligible again, even if an earlier clear left it
    // marked as spent.
    item->flags &= ~ITEM_FLAG_ADDED;

    auto findRaptorOf = [&]() -> ObjNode* {
        for (ObjNode* node = gObjectListHead; node; node = node->NextInList) {
            if (node->TerrainItem == item)
                return node;
        }
        return nullptr;
    };
    // Each visit hovers 600 up and plays 30 frames, so the windows around the new spot are
    // scanned.
    auto visit = [&](float x, float z) {
        HoverPlayerAt(x, z, 600);
        Play(30);
    };
    float nearX = float(item->x) + 300, nearZ = float(item->z) + 300;
    // Picks the opposite side of the map, 500 in from its edge. With an item at x 1000 on a map
    // 20000 wide, farX is 19500.
    float farX = float(item->x) < gMapWidthUnits / 2 ? gMapWidthUnits - 500.0f : 500.0f;
    float farZ = float(item->z) < gMapDepthUnits / 2 ? gMapDepthUnits - 500.0f : 500.0f;

    visit(nearX, nearZ);
    ASSERT_NE(findRaptorOf(), nullptr) << "the raptor is made when its ground comes into view";
    visit(farX, farZ);
    EXPECT_EQ(findRaptorOf(), nullptr) << "out of range it is deleted";
    EXPECT_FALSE(item->flags & ITEM_FLAG_ADDED) << "and its item re-armed";
    visit(nearX, nearZ);
    ObjNode* raptor = findRaptorOf();
    ASSERT_NE(raptor, nullptr) << "back in range it is made again";

    HitWith(raptor, 1.0f);
    visit(farX, farZ);
    visit(nearX, nearZ);
    EXPECT_EQ(findRaptorOf(), nullptr) << "a killed raptor stays dead";
    EXPECT_TRUE(item->flags & ITEM_FLAG_ADDED) << "its item is spent";
}

TEST_F(EnemyTest, TheSeventeenthEnemyIsNotMadeAndKindLimitsGiveWayToParm3)
{
    StartLevelAtOpenGround(kLevelDesert);
    ASSERT_EQ(gNumEnemies, 0) << "the area was cleared";
    // The items live in this vector and are destroyed at the end of the test. The loop at the end
    // detaches them first.
    std::vector<MapItemType> items(20);
    auto add = [&](int i, uint16_t type, uint8_t parm3) {
        items[i] = {int32_t(spot.x) + i * 40, int32_t(spot.z), type, {0, 0, 0, parm3}, 0, spot.y};
        // Calls the add routine registered for the type directly, the same entry the level uses
        // for its map items.
        return gMapItemAddRoutines[type](&items[i], float(items[i].x), float(items[i].z));
    };
    for (int i = 0; i < 7; i++)
        EXPECT_TRUE(add(i, 15, 0));
    // Seven raptors fill the per-kind limit, so without the parm[3] flag the eighth is refused.
    EXPECT_FALSE(add(7, 15, 0)) << "an eighth raptor waits";
    EXPECT_TRUE(add(7, 15, 1)) << "unless its item says to ignore the kind limit";
    for (int i = 8; i < 15; i++)
        EXPECT_TRUE(add(i, 26, 0));
    EXPECT_FALSE(add(15, 26, 0)) << "an eighth brach waits";
    EXPECT_TRUE(add(15, 26, 1));
    // 8 raptors and 8 brachs give 16 enemies, which is MAX_ENEMIES. From here even the override
    // flag cannot add another.
    EXPECT_EQ(gNumEnemies, MAX_ENEMIES);
    EXPECT_FALSE(add(16, 26, 1)) << "the 17th enemy is not made";
    EXPECT_FALSE(add(16, 15, 1));
    EXPECT_EQ(gNumEnemies, MAX_ENEMIES);

    // One goes, and there is room again.
    ObjNode* brach = nullptr;
    for (ObjNode* node = gObjectListHead; node && !brach; node = node->NextInList) {
        if (node->TerrainItem == &items[15])
            brach = node;
    }
    ASSERT_NE(brach, nullptr);
    // DeleteEnemy lowers the total, so the 17th item fits on the next try.
    DeleteEnemy(brach);
    EXPECT_EQ(gNumEnemies, MAX_ENEMIES - 1);
    EXPECT_TRUE(add(16, 26, 1));

    // A count that would go negative is reported and repaired.
    ScopedAlertCapture alerts;
    // The stray raptor was never counted, and it is relabelled as a ramphor whose count is zero.
    // Deleting it would take that count below zero.
    gNumEnemiesOfKind[ENEMY_KIND_RAMPHOR] = 0;
    ObjNode* stray = MakeRaptor(spot.x, spot.z, RAPTOR_ANIM_RUN);
    stray->Variant = ENEMY_KIND_RAMPHOR;
    DeleteEnemy(stray);
    // The alert is not fatal and the count is clamped at zero.
    EXPECT_EQ(alerts.LastMessage(), "DeleteEnemy: < 0");
    EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_RAMPHOR], 0);
    ASSERT_EQ(alerts.Alerts().size(), 1u);
    EXPECT_FALSE(alerts.Alerts()[0].isFatal);

    // The items die with the test: their enemies must not hold on to them.
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList) {
        // A pointer comparison against the vector's storage finds every node made from these
        // items.
        if (node->TerrainItem >= items.data() && node->TerrainItem < items.data() + items.size())
            node->TerrainItem = nullptr;
    }
}

TEST_F(EnemyTest, EasyModeHasNoRaptorsAndTheirPounceAndTouchDoNoHarm)
{
    // Set before the level starts, so easy mode applies from the first frame.
    gPrefs.easyMode = 1;
    StartLevelAtOpenGround(kLevelForest);
    // Even with the kind-limit override flag, AddRaptor refuses in easy mode.
    MapItemType item = {int32_t(spot.x), int32_t(spot.z), 15, {0, 0, 0, 1}, 0, spot.y};
    EXPECT_FALSE(AddRaptor(&item, spot.x, spot.z)) << "no map-item raptors in easy mode";
    EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_RAPTOR], 0);

    ObjNode* raptor = CountedRaptorAt(spot.x + 700, spot.z); // a spline raptor knocked off its path
    // The raptor is put straight into attack. Over the 300 frames, 5 s, it must still never
    // pounce.
    raptor->Phase = RAPTOR_MODE_ATTACK;
    bool pounced = false;
    Play(300, [&] { pounced |= AnimOf(raptor) == RAPTOR_ANIM_POUNCE; });
    EXPECT_FALSE(pounced);

    RaptorTouchesPlayer(raptor, gPlayers[0].objNode);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "the touch does no damage";
}

// Only the player splashes into water: a raptor running into a lake wades in quietly and ripples.
TEST_F(EnemyTest, ARaptorEnteringWaterRipplesWithoutAPlayersSplash)
{
    StartLevelAtOpenGround(kLevelForest);
    Point3D water;
    ASSERT_TRUE(FindOpenWater(400, 150, &water)) << "the forest has a lake";
    // The player hovers 1500 away and 800 up, out of the raptor's reach and clear of the lake.
    HoverPlayerAt(water.x + 1500, water.z, 800);
    Play(3);
    ClearWorldNear(water, 3000);
    // Baselines taken before the raptor exists, so only its effect on the water is counted.
    int splashes = CountSplashes(), ripples = GetActiveRippleCount();

    ObjNode* raptor = CountedRaptorAt(water.x, water.z);
    // The bottom of its collision box lies below the water surface.
    ASSERT_LT(raptor->Position.y + raptor->CollisionOffsets.bottom, water.y) << "it stands in the lake";
    int mostSplashes = splashes;
    // The maximum is tracked on every frame, so a splash that appears and ends within the 30
    // frames is still caught.
    Play(30, [&] { mostSplashes = std::max(mostSplashes, CountSplashes()); });
    EXPECT_EQ(mostSplashes, splashes) << "no splash for a raptor";
    EXPECT_GT(GetActiveRippleCount(), ripples) << "but ripples while it wades";
}

TEST_F(EnemyTest, ARamphorFollowsItsSplineAtItsHeightAndStrikesAPlayerInItsWay)
{
    StartLevelAtOpenGround(kLevelSwamp);
    ObjNode* ramphor = nullptr;
    for (int i = 0; i < gNumSplineObjects && !ramphor; i++) {
        ObjNode* node = gSplineObjects[i];
        if (node && node->Genre == SKELETON_GENRE && node->ArtIndex == SKELETON_TYPE_RAMPHOR)
            ramphor = node;
    }
    ASSERT_NE(ramphor, nullptr) << "level3 has ramphors on patrol";

    // Watch it from below without getting in its way.
    HoverPlayerAt(ramphor->Position.x + 1500, ramphor->Position.z, 100);
    Play(2);
    float startPos = ramphor->SplinePos;
    float base = ramphor->FloatSlots[ENEMY_SLOT_BASE_HEIGHT];
    float maxOffPath = 0, lowest = 1e9f, highest = -1e9f;
    Play(120, [&] {
        float x, z;
        // SplinePoint gives the path's x,z at the ramphor's current path position. The distance to
        // it is measured on the ground plane only.
        SplinePoint(ramphor->SplineIndex, ramphor->SplinePos, &x, &z);
        maxOffPath = std::max(maxOffPath, std::hypot(ramphor->Position.x - x, ramphor->Position.z - z));
        lowest = std::min(lowest, ramphor->Position.y);
        highest = std::max(highest, ramphor->Position.y);
    });
    EXPECT_NE(ramphor->SplinePos, startPos) << "it moves along its path";
    EXPECT_LT(maxOffPath, 1.0f) << "and stays on it";
    // The ramphor must stay within 270 of its base height, with half a unit of tolerance.
    EXPECT_GE(lowest, base - 270 - 0.5f);
    EXPECT_LE(highest, base + 270 + 0.5f);
    EXPECT_GT(highest - lowest, 50.0f) << "it rises and sinks";

    // A player hanging in its way is struck.
    for (int frame = 0; frame < 60 && gPlayers[0].health == 1.0f; frame++) {
        Point3D beak, talons;
        FindJointPosition(ramphor, 3, &beak);
        FindJointPosition(ramphor, 31, &talons);
        ObjNode* player = gPlayers[0].objNode;
        player->Position = {(beak.x + talons.x) / 2, (beak.y + talons.y) / 2, (beak.z + talons.z) / 2};
        RebuildNodeTransform(player);
        Play(1);
    }
    EXPECT_NEAR(gPlayers[0].health, 0.6f, 1e-5f) << "struck: the ramphor's damage";
    // A single strike takes 0.2 and leaves 0.6.
    EXPECT_NEAR(ramphor->Health, 0.6f, 1e-5f) << "the strike costs it 0.2";
    EXPECT_EQ(AnimOf(ramphor), RAMPHOR_ANIM_HURT);

    // Hurt, its talons still in the player: the next frame's strike costs it again, and the player,
    // invincible for a second, nothing.
    Point3D beak, talons;
    FindJointPosition(ramphor, 3, &beak);
    FindJointPosition(ramphor, 31, &talons);
    gPlayers[0].objNode->Position = {(beak.x + talons.x) / 2, (beak.y + talons.y) / 2,
                                     (beak.z + talons.z) / 2};
    RebuildNodeTransform(gPlayers[0].objNode);
    // The player is still invincible from the first strike, so only the ramphor pays: 0.6 - 0.2 =
    // 0.4.
    Play(1);
    EXPECT_NEAR(ramphor->Health, 0.4f, 1e-5f) << "a hurt ramphor still strikes, and pays for it";
    EXPECT_NEAR(gPlayers[0].health, 0.6f, 1e-5f);

    HitWith(ramphor, 1.0f);
    EXPECT_EQ(AnimOf(ramphor), RAMPHOR_ANIM_FALL);
    // A falling ramphor still holds its place in the kind count until it has crashed.
    EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_RAMPHOR], 1) << "falling, it counts";
    // 240 frames gives it 4 s to fall and be removed.
    Play(240);
    EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_RAMPHOR], 0) << "it crashed and is gone";
}

// The generated levels: raptors in packs on the adventure maps, no enemies on the race courses.
TEST_F(EnemyTest, AdventureRaptorsComeInPacksAndRaceLevelsHoldNoEnemies)
{
    // 15 is the raptor item and 26 the brach item, as the limits test adds them.
    auto isEnemyItem = [](int type) { return type == 15 || type == 26; };
    StartScriptedLevel(3, kPlayMode_Race, 2);
    for (int i = 0; i < gNumMapItems; i++)
        EXPECT_FALSE(isEnemyItem(gMapItems[i].type)) << "race1 item " << i;
    for (int i = 0; i < gNumSplines; i++) {
        for (int j = 0; j < gSplines[i].numItems; j++) {
            int type = gSplines[i].items[j].type;
            EXPECT_FALSE(isEnemyItem(type) || type == 48) << "race1 spline " << i;
        }
    }
    // The race level is ended before the forest level starts in the same test.
    HarnessEndLevel();
    levelRunning = false;

    StartLevelAtOpenGround(kLevelForest);
    int raptors = 0, inPacks = 0;
    for (int i = 0; i < gNumMapItems; i++) {
        const MapItemType& a = gMapItems[i];
        if (a.type != 15)
            continue;
        raptors++;
        for (int j = 0; j < gNumMapItems; j++) {
            const MapItemType& b = gMapItems[j];
            // A raptor counts as in a pack if another raptor item lies within 900 on the ground
            // plane. Each raptor counts at most once because of the break.
            if (j != i && b.type == 15 && std::hypot(float(a.x - b.x), float(a.z - b.z)) < 900) {
                inPacks++;
                break;
            }
        }
    }
    EXPECT_GE(raptors, 10);
    // With 10 raptors, at least 9 must have a neighbour.
    EXPECT_GE(inPacks, raptors * 9 / 10) << "a raptor alone is rare";
}

// --- Pictures ---

// Draws the level from `from` toward `target` and returns what it showed.
WindowPixels DrawFromTo(const Point3D& from, const Point3D& target)
{
    OGL_UpdateCameraFromTo(&from, &target, 0);
    UpdateSuperTileWindows();
    // Supertiles that come into range are drawn only from the next frame, so the first capture is
    // discarded.
    DrawSceneAndCapture(DrawLevel);
    UpdateSuperTileWindows();
    return DrawSceneAndCapture(DrawLevel);
}

// Pixels of the middle of the picture that changed by more than 40 in some channel.
int ChangedInCentre(const WindowPixels& before, const WindowPixels& after)
{
    int changed = 0;
    // Scans the middle half in each direction, which is a quarter of the picture's pixels.
    for (int y = after.height / 4; y < after.height * 3 / 4; y++) {
        for (int x = after.width / 4; x < after.width * 3 / 4; x++) {
            Rgba p = after.At(x, y), q = before.At(x, y);
            if (std::abs(p.r - q.r) > 40 || std::abs(p.g - q.g) > 40 || std::abs(p.b - q.b) > 40)
                changed++;
        }
    }
    return changed;
}

// One enemy picture: the level, the enemy kind, and where the camera sits relative to the spot.
struct PictureCase
{
    const char* name;
    int level;
    int kind;
    float distance, height; // of the camera from the creature
};

class EnemyPictureTest : public EnemyTest, public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(EnemyPictureTest, EachKindStandsOutInItsLevel)
{
    const PictureCase& c = GetParam();
    StartLevelAtOpenGround(c.level);
    Play(60); // past the fade-in
    // The player is hidden so that only the new creature can change the centre of the picture.
    for (ObjNode* part = gPlayers[0].objNode; part; part = part->ChainNext)
        part->StatusFlags |= NODEBIT_INVISIBLE;
    Point3D target = spot;
    // The ramphor is aimed at 300 up, where it is placed to fly; the ground kinds are aimed at
    // 150.
    target.y += c.kind == ENEMY_KIND_RAMPHOR ? 300 : 150;
    Point3D from = {spot.x, spot.y + c.height, spot.z + c.distance};
    WindowPixels before = DrawFromTo(from, target);

    ObjNode* enemy = nullptr;
    if (c.kind == ENEMY_KIND_RAPTOR) {
        enemy = MakeRaptor(spot.x, spot.z, RAPTOR_ANIM_RUN);
    } else if (c.kind == ENEMY_KIND_BRACH) {
        enemy = MakeBrach(spot.x, spot.z, BRACH_ANIM_WALK);
    } else {
        enemy =
            MakeEnemy(SKELETON_TYPE_RAMPHOR, RAMPHOR_ANIM_FLY, spot.x, spot.z, 2.2f, 0, nullptr, 0.8f, 0.9f);
        // The ramphor is lifted to the camera's target height so that it sits in the middle of the
        // view.
        enemy->Position.y = target.y;
    }
    // Freezing holds the creature's pose and place while the frames play.
    enemy->StatusFlags |= NODEBIT_FROZEN;
    enemy->Rotation.y = 1.2f; // a three-quarter view
    RebuildNodeTransform(enemy);
    HarnessPlayFrames(3, nullptr, nullptr);
    WindowPixels after = DrawFromTo(from, target);
    KeepScreenshot(after, "enemy-" + std::string(c.name) + ".png");

    // The size of the scanned middle region. For an 800 by 600 picture this is 120000, so between
    // 1200 and 90000 pixels must change.
    int centre = (after.width / 2) * (after.height / 2);
    EXPECT_GT(ChangedInCentre(before, after), centre / 100) << "the creature fills part of the view";
    EXPECT_LT(ChangedInCentre(before, after), centre * 3 / 4) << "and not all of it";
}

// The test names come from each case's name, such as
// Kinds/EnemyPictureTest.EachKindStandsOutInItsLevel/raptor.
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyPictureTest,
                         ::testing::Values(PictureCase{"raptor", kLevelForest, ENEMY_KIND_RAPTOR, 550, 120},
                                           PictureCase{"brach", kLevelDesert, ENEMY_KIND_BRACH, 2000, 500},
                                           PictureCase{"ramphor", kLevelSwamp, ENEMY_KIND_RAMPHOR, 600, 150}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

} // namespace
