// The hazards on the generated levels, met by a player in scripted play or struck by a plain shot
// node: what each does to the player, how each is destroyed, the spent forms they come back as, and
// the full tables that stay silent.

#include "HazardPlayFixture.h"

#include "Gameplay/Items.h"
#include "Skeleton/Skeleton.h"
#include "Support/AlertCapture.h"
#include "Support/FullNodePool.h"
#include "Terrain/SplineObjects.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Item type numbers placed by hand. AddThroughTable indexes gMapItemAddRoutines with them, so each
// must be a row of that table.
constexpr uint16_t kTurret = 5, kAirMine = 17, kDoor = 18, kPylon = 19, kElectrode = 20;
constexpr uint16_t kTreeA = 1, kDesertTree = 27, kGasPlant = 24, kCrystal = 30, kLaserOrb = 32, kBurrow = 46;
constexpr uint16_t kThornBush = 28;

// Adds a placement helper that puts a chosen item at a spot relative to player 0's current
// position and heading.
class HazardTest : public HazardPlayTest
{
protected:
    // Map item `type` `ahead` units in front of player 0, added through the table.
    ObjNode* HazardAhead(uint16_t type, float ahead, float side = 0, uint8_t p0 = 0, uint8_t p1 = 0)
    {
        const ObjNode* player = gPlayers[0].objNode;
        Point3D at = AheadOfPlayer(ahead);
        // The side offset runs across the heading. At heading 0, ahead runs along -z and a
        // positive side moves the item toward +x.
        at.x += std::cos(player->Rotation.y) * side;
        at.z -= std::sin(player->Rotation.y) * side;
        // p0 and p1 go straight to NewItem. The tests use p0 as a door's or pylon's index, a
        // burrow's group, and a tree's or crystal's variant.
        MapItemType* item = NewItem(type, at.x, at.z, p0, p1);
        // EXPECT rather than ASSERT, so a refused add lets the test go on. ObjectOf then yields
        // nullptr, which every caller checks.
        EXPECT_TRUE(AddThroughTable(item));
        return ObjectOf(item);
    }
};

// Set by the hit routine below and cleared before play, so a loop can stop on the frame the weapon
// node was disposed of.
bool gAttackerDeleted = false;
// The weapon's heading as it was just before disposal. The orb test compares it with the orb's
// heading afterwards.
float gAttackerHeadingWhenDeleted = 0;

// A target whose hit routine blows up whatever hit it.
bool DeleteTheAttacker(ObjNode* weapon, ObjNode*, const Point3D*, const Vector3D*)
{
    // Read before DisposeObject, because the node must not be touched once it is disposed of.
    gAttackerHeadingWhenDeleted = weapon->Rotation.y;
    DisposeObject(weapon);
    gAttackerDeleted = true;
    return true;
}

// An orb aims a little off its target at random, and may miss a thin body: the tests take the luck out.
void AimStraightAtTheTarget(ObjNode* orb)
{
    // Called before every Play, so the three offsets are zero for each frame the orb aims in.
    orb->FloatSlots[0] = orb->FloatSlots[1] = orb->FloatSlots[2] = 0;
}

// --- The generated levels ---

// Map item types within `reach` of player 0's start on its way to the middle of the map.
std::vector<int> ItemTypesOnTheWayIn(float reach)
{
    std::vector<int> types;
    const PlayerStartType& start = gPlayerStarts[0];
    // Direction from player 0's start to the map's middle, in world units.
    float fx = gMapWidthUnits * 0.5f - float(start.x), fz = gMapDepthUnits * 0.5f - float(start.z);
    float length = std::sqrt(fx * fx + fz * fz);
    // Now a unit vector, so the dot product below is a distance along the way in and the cross
    // product a distance aside.
    fx /= length, fz /= length; // the players start facing the middle
    for (int i = 0; i < gNumMapItems; i++) {
        const MapItemType& item = gMapItems[i];
        float dx = float(item.x - start.x), dz = float(item.z - start.z);
        // Projection of the item onto the way in. Only items in front of the start and nearer than
        // `reach` count.
        float ahead = dx * fx + dz * fz;
        // The cross product is the distance from the line, so the strip is 4000 units wide. An
        // item 3000 ahead and 1500 aside counts; one 2500 aside does not. Duplicate types are all
        // kept.
        if (ahead > 0 && ahead < reach && std::fabs(dx * fz - dz * fx) < 2000)
            types.push_back(item.type);
    }
    return types;
}

TEST_F(HazardTest, EachAdventureLevelLaysItsScenesHazardsOnTheWayIn)
{
    // One row per adventure level 0, 1 and 2. Order does not matter, and other types may appear as
    // well; each listed type must turn up at least once.
    const std::vector<std::vector<int>> kWanted = {
        {6, 21, 22, 33, 47, 18, 19, 20, 17, 5, 32, 24},     // forest: doors, mines, gas plants
        {6, 21, 22, 33, 47, 18, 19, 20, 17, 5, 32, 30, 16}, // desert: crystals and a dust devil
        {6, 21, 22, 33, 47, 18, 19, 20, 17, 5, 32, 46},     // swamp: worm burrows
    };
    for (int level = 0; level < 3; level++) {
        StartLevel(level);
        std::vector<int> found = ItemTypesOnTheWayIn(9000);
        for (int type : kWanted[size_t(level)])
            EXPECT_NE(std::find(found.begin(), found.end(), type), found.end())
                << "item type " << type << " on the way in on level " << level;
        // The level is ended and levelRunning cleared before the loop starts the next level.
        HarnessEndLevel();
        levelRunning = false;
    }
}

// --- Electrodes and zaps ---

TEST_F(HazardTest, AShotDownElectrodeGoesDimAndComesBackSpent)
{
    StartLevel(0);
    ObjNode* electrode = HazardAhead(kElectrode, 1500);
    ASSERT_NE(electrode, nullptr);
    MapItemType* item = electrode->TerrainItem;
    EXPECT_EQ(electrode->ItemTag, ITEMTAG_ACTIVE_ELECTRODE);
    EXPECT_TRUE(electrode->CType & CTYPE_AIMABLE);

    ObjNode weak = Attacker(0.5f);
    // The hit lands on the chained part, yet Health is read from the main node: damage to any part
    // goes to one pool. Damage 0.5 × 0.8 = 0.4 takes 1.0 to 0.6.
    electrode->ChainNext->WeaponHitProc(&weak, electrode->ChainNext, nullptr, nullptr);
    EXPECT_FLOAT_EQ(electrode->Health, 0.6f) << "a hit on any part costs the base 0.8 x damage";
    EXPECT_FLOAT_EQ(electrode->FloatSlots[0], 0.6f * PI) << "it spins slower";
    // Two more hits of 0.4 each: 0.6 → 0.2 → -0.2. The expected 0 shows health stops at zero.
    electrode->WeaponHitProc(&weak, electrode, nullptr, nullptr);
    electrode->WeaponHitProc(&weak, electrode, nullptr, nullptr);
    EXPECT_FLOAT_EQ(electrode->Health, 0);
    EXPECT_EQ(electrode->ItemTag, 0) << "no longer zaps or is zapped";
    EXPECT_FALSE(electrode->CType & CTYPE_AIMABLE);
    EXPECT_TRUE(item->flags & ITEM_FLAG_SPENT);

    // Disposing, clearing ITEM_FLAG_ADDED and adding again copies a window scan bringing the item
    // back. ITEM_FLAG_SPENT stays on the item, so the add routine makes the spent form.
    DisposeObject(electrode); // its window moves away; the item comes back with it
    item->flags &= ~ITEM_FLAG_ADDED;
    ASSERT_TRUE(AddThroughTable(item));
    ObjNode* again = ObjectOf(item);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->Health, 0);
    EXPECT_FLOAT_EQ(again->Tint.r, 0.3f) << "dimmed";
    EXPECT_EQ(again->CType, CTYPE_ELECTRODE_SPENT);
    EXPECT_EQ(again->ItemTag, 0);
}

TEST_F(HazardTest, NeighbouringElectrodesZapEachOtherUnlessNoPaneSeesThem)
{
    StartLevel(0);
    // Frozen, the player keeps facing the pair for all 90 frames instead of flying off.
    ParkPlayerAt(gPlayers[0].objNode->Position); // looking at them
    // The two electrodes stand about 1200 units apart across the heading.
    ObjNode* a = HazardAhead(kElectrode, 2000, -600);
    ObjNode* b = HazardAhead(kElectrode, 2000, 600);
    ASSERT_TRUE(a && b);

    // Pane 0 is the only pane, so with both ends culled there no pane sees either.
    a->StatusFlags |= NODEBIT_CULLED_PANE0;
    b->StatusFlags |= NODEBIT_CULLED_PANE0;
    EXPECT_EQ(MakeZap(a, b), -1) << "nobody would see it";

    // The zap timers start below a second and restart below 0.35 s: a zap comes within 1.5 s.
    bool zapped = false;
    // The loop stops on the first frame a matching zap is found.
    for (int frame = 0; frame < 90 && !zapped; frame++) {
        Play(1);
        // Cleared after each frame, because the frame's culling may set it again. With a counted
        // as seen, a zap can be made during the next Play.
        a->StatusFlags &= ~NODEBIT_CULLED_PANE0;
        // A live record counts when its first point is within 100 units of either electrode,
        // measured flat. Squared distances avoid a square root.
        for (const ZapRecord& record : gZaps) {
            for (const ObjNode* end : {a, b}) {
                float dx = record.points[0].x - end->Position.x, dz = record.points[0].z - end->Position.z;
                zapped = zapped || (record.inUse && dx * dx + dz * dz < 100 * 100);
            }
        }
    }
    EXPECT_TRUE(zapped) << "a zap leaves one of them";
    int zap = MakeZap(a, b);
    ASSERT_GE(zap, 0);
    const ZapRecord& record = gZaps[zap];
    // The point count is the distance × 0.015, truncated. Ends about 1200 apart give about 18
    // points.
    EXPECT_EQ(record.numPoints, int(Distance3D(&a->Position, &b->Position) * 0.015f));
    EXPECT_FLOAT_EQ(record.life, ZAP_START_LIFE);

    Play(10);
    // Ten frames of fading take 10 × 1.2 × kStep off the starting life.
    EXPECT_NEAR(gZaps[zap].life, ZAP_START_LIFE - 10 * 1.2f * kStep, 1e-4f) << "fading 1.2 a second";
}

TEST_F(HazardTest, AZapThroughAPlayerKillsUnlessShielded)
{
    StartLevel(0);
    ObjNode* a = HazardAhead(kElectrode, 2500, -700);
    ObjNode* b = HazardAhead(kElectrode, 2500, 700);
    ASSERT_TRUE(a && b);
    // With ItemTag cleared, as on a spent electrode, neither makes zaps of its own during Play.
    a->ItemTag = b->ItemTag = 0; // only the test's zap

    auto zapThroughPlayer = [&]() {
        a->StatusFlags &= ~NODEBIT_CULLED_PANE0; // seen, whatever the camera looked at last
        int zap = MakeZap(a, b);
        EXPECT_GE(zap, 0);
        if (zap < 0)
            return;
        const ZapRecord& record = gZaps[zap];
        const Point3D& p = record.points[0];
        const Point3D& q = record.points[record.numPoints - 1];
        // Parks the player at the midpoint of the zap's first and last points, where the bolt
        // passes.
        ParkPlayerAt({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
        // One frame for the zap to meet the player.
        Play(1);
        // Freed after each use, so the second call makes a fresh zap from an unused slot.
        FreeZap(zap);
    };

    // Only the timer is set; no bubble object is made for this check.
    gPlayers[0].shieldTimer = 2;
    zapThroughPlayer();
    EXPECT_FALSE(gPlayerDead[0]) << "the shield stops a zap";
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f);
    EXPECT_FLOAT_EQ(gPlayers[0].shieldTimer, 2.0f) << "and is not drained by it";

    gPlayers[0].shieldTimer = 0;
    zapThroughPlayer();
    EXPECT_TRUE(gPlayerDead[0]) << "1.0 of damage a frame";
}

TEST_F(HazardTest, AFullZapTableIsSilentAndAFreedZapCannotBeFreedAgain)
{
    StartLevel(0);
    ObjNode* a = HazardAhead(kElectrode, 1500, -500);
    ObjNode* b = HazardAhead(kElectrode, 1500, 500);
    ASSERT_TRUE(a && b);
    a->ItemTag = b->ItemTag = 0;
    // Captures alerts from here to the end of the test. Both the silent full table and the fatal
    // message of the double free are read through it.
    ScopedAlertCapture alerts;
    // The ASSERT inside the loop ends the test if a make fails, so the loop cannot spin on -1.
    while (CountLiveZaps() < MAX_ZAPS)
        ASSERT_GE(MakeZap(a, b), 0);
    EXPECT_EQ(MakeZap(a, b), -1);
    EXPECT_TRUE(alerts.Alerts().empty());

    // Slot 7 lies inside the full table. The first free succeeds; the second must raise a fatal
    // alert, whose text FatalAlertMessageOf returns.
    FreeZap(7);
    std::string message = FatalAlertMessageOf([] { FreeZap(7); });
    EXPECT_NE(message.find("FreeZap:"), std::string::npos);
    EXPECT_NE(message.find(": Zap already freed"), std::string::npos);
    // Frees whatever is still live, leaving no zap behind for later frames.
    FreeAllZaps();
    EXPECT_EQ(CountLiveZaps(), 0);
}

// --- Pylons and doors ---

TEST_F(HazardTest, DestroyingAPylonOpensEveryDoorOfItsIndexEvenOnesNotYetMade)
{
    StartLevel(0);
    // Doors of index 5 and 6 and a pylon of index 5, set through p0.
    ObjNode* door = HazardAhead(kDoor, 3000, 0, 5);
    ObjNode* other = HazardAhead(kDoor, 3000, 2000, 6);
    ObjNode* pylon = HazardAhead(kPylon, 2000, 800, 5);
    ASSERT_TRUE(door && other && pylon);
    MapItemType* pylonItem = pylon->TerrainItem;
    // The leaf is the door's chained part that turns as the door opens.
    ObjNode* leaf = door->ChainNext;
    ASSERT_NE(pylon->ChainNext, nullptr) << "a whole pylon has its top";

    ObjNode weak = Attacker(0.2f);
    // A hit on the pylon's top, then one on its base, each 0.2. The door stays shut after the
    // first but opens after the second: both parts share 0.3 hit points, and 0.4 exceeds them.
    pylon->ChainNext->WeaponHitProc(&weak, pylon->ChainNext, nullptr, nullptr);
    EXPECT_EQ(gDoorOpen[5], 0) << "0.3 hit points take more than 0.2";
    pylon->WeaponHitProc(&weak, pylon, nullptr, nullptr);
    EXPECT_EQ(gDoorOpen[5], 1);
    EXPECT_EQ(pylon->ChainNext, nullptr) << "its top is blown off";
    EXPECT_TRUE(pylonItem->flags & ITEM_FLAG_SPENT);
    EXPECT_FALSE(pylon->CType & CTYPE_AIMABLE);

    // A frame time of 0.1 s makes the turn rate easy to read.
    gFixedFrameSeconds = 0.1f;
    Play(1); // the frame time takes effect from the next frame
    float turned = leaf->Rotation.z;
    // 10 frames × 0.1 s = 1 s, so the leaf turns one radian.
    Play(10);
    EXPECT_NEAR(leaf->Rotation.z - turned, -1.0f, 0.01f) << "the leaf turns down at a radian a second";
    EXPECT_FLOAT_EQ(other->ChainNext->Rotation.z, 0) << "a door of another index stays shut";
    // 30 more frames bring the total to 4 s, beyond the π radians of travel, so the leaf must have
    // stopped at -π.
    Play(30);
    EXPECT_FLOAT_EQ(leaf->Rotation.z, -PI) << "and stops upside down";

    // Made after gDoorOpen[5] was set, this door reads it at creation.
    ObjNode* later = HazardAhead(kDoor, 3000, -2000, 5);
    ASSERT_NE(later, nullptr);
    EXPECT_FLOAT_EQ(later->ChainNext->Rotation.z, -PI) << "made already open";

    // The spent pylon is brought back the way a window scan would.
    DisposeObject(pylon);
    pylonItem->flags &= ~ITEM_FLAG_ADDED;
    ASSERT_TRUE(AddThroughTable(pylonItem));
    ObjNode* base = ObjectOf(pylonItem);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->ChainNext, nullptr) << "a destroyed pylon comes back as its base";
}

TEST_F(HazardTest, DoorsOnlyWhereTheLevelHasTheArtAndIndexesWithinTheTable)
{
    // Level 5 in battle mode with two panes is a level without door art.
    StartLevel(5, kPlayMode_Battle, 2);
    // NewItem places the items by hand, so neither comes from the level's own map.
    MapItemType* door = NewItem(kDoor, 5000, 5000, 1);
    EXPECT_NE(FatalAlertMessageOf([&] { AddThroughTable(door); }).find("has no door models"),
              std::string::npos);
    // Pylon index 64 is refused with a fatal alert that names the index.
    MapItemType* pylon = NewItem(kPylon, 5000, 5000, 64);
    EXPECT_NE(FatalAlertMessageOf([&] { AddThroughTable(pylon); }).find("door index 64"), std::string::npos);
}

// --- Air mines ---

TEST_F(HazardTest, AMineTouchedByAShieldedPlayerEmptiesTheShieldAndStillExplodes)
{
    StartLevel(0);
    ObjNode* anchor = HazardAhead(kAirMine, 1500);
    ASSERT_NE(anchor, nullptr);
    // Two links down: anchor, then the chain, then the mine.
    ObjNode* mine = anchor->ChainNext->ChainNext;
    MapItemType* item = anchor->TerrainItem;
    // 2.5 of shield against a cost of 3 ends at 0, not below, and the player lives.
    gPlayers[0].shieldTimer = 2.5f;
    // Makes the bubble object, so the shield is in the same state as in play.
    MakeShieldBubble(0);
    mine->TriggerProc(mine, gPlayers[0].objNode);
    EXPECT_FLOAT_EQ(gPlayers[0].shieldTimer, 0) << "a mine costs 3 of shield";
    EXPECT_FALSE(gPlayerDead[0]);
    EXPECT_EQ(anchor->ChainNext, nullptr) << "the chain and mine are gone";
    // The anchor drops its item while the item keeps ITEM_FLAG_ADDED, so no scan adds it again.
    EXPECT_EQ(anchor->TerrainItem, nullptr) << "it never returns";
    EXPECT_TRUE(item->flags & ITEM_FLAG_ADDED);
    // Two frames let the explosion spawn its pieces.
    Play(2);
    EXPECT_EQ(CountNodesInSlot(3020), 10) << "ten fireballs fly";
}

// Removes the items a player could touch within `radius` of `keep` (on the ground), but not `keep`
// and what hangs from it.
static void ClearItemsAround(ObjNode* keep, float radius)
{
    // Stops at the first node whose slot is SLOT_OF_FIRST_NON_WORLD or higher, so it relies on the
    // list being sorted by slot.
    for (ObjNode* node = gObjectListHead; node && node->Slot < SLOT_OF_FIRST_NON_WORLD;) {
        // The next node is taken before the current one may be disposed of.
        ObjNode* next = node->NextInList;
        bool kept = false;
        // Anything chained from `keep` is spared, not just `keep` itself.
        for (ObjNode* link = keep; link; link = link->ChainNext)
            kept = kept || link == node;
        float dx = node->Position.x - keep->Position.x, dz = node->Position.z - keep->Position.z;
        // Only map-item nodes not already marked invalid, with a touch-only or crown collision
        // type, inside the radius measured flat.
        if (!kept && node->TerrainItem && node->CType != INVALID_NODE_FLAG &&
            (node->CType & (CTYPE_ITEM_TOUCH_ONLY | CTYPE_ITEM_CROWN)) && dx * dx + dz * dz < radius * radius)
            DisposeObject(node);
        node = next;
    }
}

TEST_F(HazardTest, FlyingIntoAMineCrashesThePlayerExceptInEasyMode)
{
    StartLevel(0);
    // Easy mode is on for the direct trigger only, and off again before the flown pass.
    gPrefs.easyMode = 1;
    ObjNode* anchor = HazardAhead(kAirMine, 1500);
    ObjNode* mine = anchor->ChainNext->ChainNext;
    mine->TriggerProc(mine, gPlayers[0].objNode);
    EXPECT_FALSE(gPlayerDead[0]) << "easy mode forgives it";
    gPrefs.easyMode = 0;

    // Flown into: the player comes at the mine level and head on, from close by and with the
    // scenery around cleared, so that no tree or rock takes the blow first.
    anchor = HazardAhead(kAirMine, 2500);
    mine = anchor->ChainNext->ChainNext;
    ClearItemsAround(anchor, 600);
    ObjNode* player = gPlayers[0].objNode;
    // The start is the mine plus 120 × (sin, cos) of the heading. FlyFrom moves along (-sin,
    // -cos), so the player reaches the mine after 120 units at the mine's height.
    Point3D from = {mine->Position.x + std::sin(player->Rotation.y) * 120, mine->Position.y,
                    mine->Position.z + std::cos(player->Rotation.y) * 120};
    FlyFrom(from, 900);
    // At most 40 frames, stopping on the frame the player dies.
    for (int i = 0; i < 40 && !gPlayerDead[0]; i++)
        Play(1);
    EXPECT_TRUE(gPlayerDead[0]) << "the mine blows the player out of the sky";
    EXPECT_EQ(anchor->ChainNext, nullptr);
}

// --- Tower turrets ---

TEST_F(HazardTest, ATurretTurnsToThePlayerInRangeFiresAndGoesDownForGood)
{
    StartLevel(1);
    ObjNode* base = HazardAhead(kTurret, 1800);
    ASSERT_NE(base, nullptr);
    // The player's own spot, 700 above the turret base, frozen there so the turret has a still
    // target in range.
    Point3D at = AheadOfPlayer(0);
    ParkPlayerAt({at.x, base->Position.y + 700, at.z});

    float lowest = 1;
    int shots = 0;
    // Over 240 frames, tracks the lowest health and the most nodes ever alive in slot 2999 at
    // once.
    for (int frame = 0; frame < 240; frame++) {
        Play(1);
        lowest = std::min(lowest, gPlayers[0].health);
        shots = std::max(shots, CountNodesInSlot(2999));
    }
    EXPECT_GT(shots, 0) << "it fired";
    EXPECT_LT(lowest, 1.0f) << "and hit";
    // The health lost must be a whole number of 0.08 steps. The 1e-4 keeps a loss of 0.16 computed
    // as 0.15999 from wrapping to about 0.08; with lowest 0.84, the remainder is about 1e-4.
    EXPECT_NEAR(std::fmod(1.0f - lowest + 1e-4f, 0.08f), 0, 1e-3f) << "0.08 a shot";

    MapItemType* item = base->TerrainItem;
    ObjNode strong = Attacker(0.8f);
    // One 0.8 hit on the upper part removes the base node from the list at once.
    base->ChainNext->WeaponHitProc(&strong, base->ChainNext, nullptr, nullptr);
    EXPECT_FALSE(IsInList(base));
    EXPECT_TRUE(item->flags & ITEM_FLAG_ADDED) << "a destroyed turret never returns";
}

// --- Laser orbs ---

TEST_F(HazardTest, ALaserOrbBurnsAPlayerInSightButNeverFiresSteeply)
{
    StartLevel(0);
    ObjNode* orb = HazardAhead(kLaserOrb, 1500);
    ASSERT_NE(orb, nullptr);
    Point3D at = AheadOfPlayer(0);
    // 268 above the orb, at the player's own x and z.
    ParkPlayerAt({at.x, orb->Position.y + 268, at.z});
    int frames = 0;
    // Runs until the first burn or 120 frames; `frames` ends as the count of frames played.
    for (; frames < 120 && gPlayers[0].health >= 1.0f; frames++) {
        AimStraightAtTheTarget(orb);
        Play(1);
    }
    EXPECT_LT(gPlayers[0].health, 1.0f) << "the beam burns";
    // A lower bound: no more than 0.15 a second over the frames played. A first burn after 30
    // frames keeps health above 1 - 30 × 0.15 × kStep.
    EXPECT_GT(gPlayers[0].health, 1.0f - frames * 0.15f * kStep - 1e-4f) << "0.15 a second at most";

    // Straight above the orb, the beam would point up more than 30 degrees.
    ParkPlayerAt({orb->Position.x + 200, orb->Position.y + 1500, orb->Position.z});
    Play(1);
    // One frame later the orb is back in phase 0, and 30 more frames bring no burn.
    EXPECT_EQ(orb->Phase, 0);
    float health = gPlayers[0].health;
    Play(30);
    EXPECT_FLOAT_EQ(gPlayers[0].health, health);
}

TEST_F(HazardTest, AnOrbDeletedByWhatItsBeamHitEndsItsFrameWithoutTouchingItself)
{
    StartLevel(0);
    ObjNode* orb = HazardAhead(kLaserOrb, 1500);
    ASSERT_NE(orb, nullptr);
    Point3D at = AheadOfPlayer(0);
    ParkPlayerAt({at.x, orb->Position.y + 268, at.z});
    // When the beam hits, the player's hit routine disposes of the weapon node, which is the orb,
    // from inside the orb's own routine.
    gPlayers[0].objNode->WeaponHitProc = DeleteTheAttacker;
    gAttackerDeleted = false;

    // The heading read after the loop is taken from the freed orb, so it depends on this being a
    // pool node.
    ASSERT_GE(orb->PoolIndex, 0) << "a pool node: its record can be looked at after it is freed";

    ScopedAlertCapture alerts;
    for (int frame = 0; frame < 60 && !gAttackerDeleted; frame++) {
        AimStraightAtTheTarget(orb);
        Play(1);
    }
    ASSERT_TRUE(gAttackerDeleted) << "the beam reached the player";
    EXPECT_TRUE(alerts.Alerts().empty()) << "no alert, no crash";
    EXPECT_FALSE(IsInList(orb));
    // The same heading shows the orb's routine made no further change to it after the hit routine
    // returned.
    EXPECT_FLOAT_EQ(orb->Rotation.y, gAttackerHeadingWhenDeleted) << "the orb's routine stopped at once";
    // Five more frames run with the orb gone.
    Play(5);
}

// --- Crystals ---

TEST_F(HazardTest, AShotCrystalShattersItsShockRingBreaksItsNeighbourAndItComesBackAsABase)
{
    StartLevel(1);
    // Variants 0 and 1, 400 apart across the heading, within the shock ring's reach.
    ObjNode* base = HazardAhead(kCrystal, 2000, 0, 0);
    ObjNode* neighbour = HazardAhead(kCrystal, 2000, 400, 1);
    ASSERT_TRUE(base && neighbour && base->ChainNext && neighbour->ChainNext);
    MapItemType* item = base->TerrainItem;
    MapItemType* neighbourItem = neighbour->TerrainItem;

    // Even 0.01 of damage is enough to shatter a crystal.
    ObjNode shot = Attacker(0.01f);
    ObjNode* crystal = base->ChainNext;
    crystal->WeaponHitProc(&shot, crystal, nullptr, nullptr);
    EXPECT_EQ(base->ChainNext, nullptr);
    EXPECT_TRUE(item->flags & ITEM_FLAG_SPENT);
    EXPECT_EQ(CountNodesInSlot(3040), 1) << "a shock ring";

    // Sixty frames for the ring to spread the 400 units to the neighbour.
    Play(60);
    EXPECT_TRUE(neighbourItem->flags & ITEM_FLAG_SPENT) << "the ring reached the next crystal";

    DisposeObject(base);
    item->flags &= ~ITEM_FLAG_ADDED;
    ASSERT_TRUE(AddThroughTable(item));
    EXPECT_EQ(ObjectOf(item)->ChainNext, nullptr) << "only the base comes back";
}

// Crystals grow to different sizes and stand with the ground they grow from, the shatterable top
// sharing its base's place and lean.
TEST_F(HazardTest, CrystalsComeInSizesLeanWithTheSlopeAndTheirTopSharesTheBase)
{
    StartLevel(1);
    float smallest = 10, largest = 0, steepest = 1;
    // Twelve crystals from 1500 to 4250 ahead, with sides cycling -500, 0 and 500 and variants
    // alternating. For example, i = 4 gives 2500 ahead, side 0, variant 0.
    for (int i = 0; i < 12; i++) {
        ObjNode* base =
            HazardAhead(kCrystal, 1500 + 250 * float(i), float(i % 3) * 500 - 500, uint8_t(i % 2));
        ASSERT_TRUE(base && base->ChainNext);
        ObjNode* top = base->ChainNext;
        smallest = std::min(smallest, base->Scale.x);
        largest = std::max(largest, base->Scale.x);
        EXPECT_EQ(top->Slot, 2997);
        EXPECT_EQ(top->Scale.x, base->Scale.x);
        // All sixteen matrix entries must match, so the top shares the base's place, lean and
        // scale.
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(top->Transform.value[k], base->Transform.value[k], 1e-3f) << k;

        Vector3D normal, up;
        GetTerrainNormalAt(base->Position.x, base->Position.z, &normal);
        const float* m = base->Transform.value;
        // Entries 4 to 6 are the transform's up axis. A dot product above 0.999 with the ground
        // normal means within about 2.6 degrees of it.
        Normalize3XYZ(m[4], m[5], m[6], &up);
        EXPECT_GT(up.x * normal.x + up.y * normal.y + up.z * normal.z, 0.999f) << "crystal " << i;
        // Each base sits 2 units below the ground under it.
        EXPECT_NEAR(base->Position.y, GroundAt(base->Position.x, base->Position.z) - 2, 0.01f);
        // Tracks the smallest normal.y. Staying under 0.995 means at least one crystal stood on a
        // slope steeper than about 5.7 degrees.
        steepest = std::min(steepest, normal.y);
    }
    EXPECT_GE(smallest, 1.0f);
    EXPECT_LE(largest, 2.0f);
    EXPECT_GT(largest - smallest, 0.2f) << "twelve crystals all of one size";
    EXPECT_LT(steepest, 0.995f) << "no crystal stood on a slope: the lean went untested";
}

// --- Touches that hurt ---

// A crash is the touch's whole effect: a player just respawned, invincible, flies on through the tree.
TEST_F(HazardTest, AnInvinciblePlayerFliesThroughATreeInsteadOfBouncingOff)
{
    StartLevel(0);
    ObjNode* tree = HazardAhead(kTreeA, 1500);
    ASSERT_NE(tree, nullptr);
    // Clears other touchable items within 800, so only the tree lies on the path.
    ClearItemsAround(tree, 800);
    ObjNode* player = gPlayers[0].objNode;
    float heading = player->Rotation.y;
    // 300 back along the heading and 250 above the tree's base, so the flight runs through the
    // tree.
    Point3D from = {tree->Position.x + std::sin(heading) * 300, tree->Position.y + 250,
                    tree->Position.z + std::cos(heading) * 300};
    FlyFrom(from, 900);
    gPlayers[0].invincibleTimer = 1;
    Play(40);
    // The player's distance past the tree along the heading. The start is -300, so passing 200
    // needs a 500-unit run through the trunk.
    float beyond = -(player->Position.x - tree->Position.x) * std::sin(heading) -
                   (player->Position.z - tree->Position.z) * std::cos(heading);
    EXPECT_FALSE(gPlayerDead[0]);
    EXPECT_GT(beyond, 200.0f) << "the trunk stopped the player";
}

// Easy mode takes the thorns' damage away, not their sting: the sound, the rumble and the half second
// of invincibility stay.
TEST_F(HazardTest, ThornsStingInEasyModeWithoutHurting)
{
    StartLevel(1);
    // A thorn bush of variant 2, touched directly through its trigger routine.
    ObjNode* bush = HazardAhead(kThornBush, 1500, 0, 2);
    ASSERT_TRUE(bush && bush->TriggerProc);
    ObjNode* player = gPlayers[0].objNode;

    gPrefs.easyMode = 1;
    EXPECT_FALSE(bush->TriggerProc(bush, player)) << "thorns never block";
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f);
    EXPECT_FLOAT_EQ(gPlayers[0].invincibleTimer, 0.5f) << "easy mode still gives the half second";

    // No Play runs between the touches, so the timer has not counted down; this touch lands while
    // the player is invincible.
    bush->TriggerProc(bush, player);
    EXPECT_FLOAT_EQ(gPlayers[0].invincibleTimer, 0.5f);
    gPrefs.easyMode = 0;
    bush->TriggerProc(bush, player);
    EXPECT_FLOAT_EQ(gPlayers[0].health, 1.0f) << "nothing while invincible";

    // With the timer cleared, the touch takes the bush's own Damage and sets the half second
    // again.
    gPlayers[0].invincibleTimer = 0;
    bush->TriggerProc(bush, player);
    EXPECT_NEAR(gPlayers[0].health, 1.0f - bush->Damage, 1e-5f);
    EXPECT_FLOAT_EQ(gPlayers[0].invincibleTimer, 0.5f);
}

// --- Dust devils ---

TEST_F(HazardTest, ADustDevilCatchesAPlayerOverItAndSpinsItRound)
{
    StartLevel(1);
    ObjNode* player = gPlayers[0].objNode;
    Point3D at = AheadOfPlayer(300);
    // Made directly, not through the item table, 300 ahead of the player.
    ObjNode* devil = MakeDustDevil(at.x, at.z);
    ASSERT_NE(devil, nullptr);
    // 100 off the funnel's centre and 600 up, flying at 900.
    FlyFrom({devil->Position.x + 100, devil->Position.y + 600, devil->Position.z}, 900);
    Play(2);
    EXPECT_EQ(player->Skeleton->animNum, PLAYER_ANIM_SPIN);
    EXPECT_EQ(NodeFromRef(gPlayers[0].dustDevil), devil);
    // The hold timer was set on the catch and has run at most two frames.
    EXPECT_GT(gPlayers[0].dustDevilTimer, 3.9f);

    Play(60);
    float dx = player->Position.x - devil->Position.x, dz = player->Position.z - devil->Position.z;
    // After 60 frames the flat distance to the devil stays within 5 of the stored spin radius.
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), gPlayers[0].spinRadius, 5) << "round the funnel";
}

// The caught player and its camera keep the devil across frames; a devil on the heap (the pool full)
// is freed soon after it is deleted, and neither may look at it then.
TEST_F(HazardTest, ADevilDeletedWhileItHoldsAPlayerIsNeverReadAgain)
{
    StartLevel(1);
    // With every pool entry taken, MakeDustDevil still succeeds from the heap.
    TakeEveryPoolEntry();
    Point3D at = AheadOfPlayer(300);
    ObjNode* devil = MakeDustDevil(at.x, at.z);
    ASSERT_NE(devil, nullptr);
    ASSERT_EQ(devil->PoolIndex, -1) << "the devil should live on the heap";
    FlyFrom({devil->Position.x + 100, devil->Position.y + 600, devil->Position.z}, 900);
    Play(2);
    ASSERT_EQ(gPlayers[0].objNode->Skeleton->animNum, PLAYER_ANIM_SPIN);

    ScopedAlertCapture alerts;
    // Disposed of while it still holds the player. Thirty frames follow, in which the player and
    // camera must drop it without an alert.
    DisposeObject(devil);
    Play(30);
    EXPECT_TRUE(gPlayers[0].spinReleased) << "let go when the devil went";
    EXPECT_TRUE(alerts.Alerts().empty());
}

TEST_F(HazardTest, TwentyDustDevilsFillTheTableSilently)
{
    StartLevel(1);
    ScopedAlertCapture alerts;
    Point3D at = AheadOfPlayer(3000);
    std::vector<ObjNode*> made;
    // All at the same spot, until the count reaches MAX_DUST_DEVILS.
    while (gNumDustDevils < MAX_DUST_DEVILS)
        made.push_back(MakeDustDevil(at.x, at.z));
    // One more returns nullptr and raises no alert.
    EXPECT_EQ(MakeDustDevil(at.x, at.z), nullptr);
    EXPECT_TRUE(alerts.Alerts().empty());
    DisposeObject(made.back());
    EXPECT_EQ(gNumDustDevils, MAX_DUST_DEVILS - 1) << "a deleted devil frees its slot";
    EXPECT_NE(MakeDustDevil(at.x, at.z), nullptr);
}

// --- Worm burrows ---

TEST_F(HazardTest, AWormLeapsBetweenBurrowsOfAGroupAndALoneBurrowStaysQuiet)
{
    StartLevel(2);
    // Held 800 units above its start for the whole test.
    ParkPlayerAt({gPlayers[0].objNode->Position.x, gPlayers[0].objNode->Position.y + 800,
                  gPlayers[0].objNode->Position.z});
    // One burrow alone in group 20 and two in group 21, 1200 apart, set through p0.
    ObjNode* lone = HazardAhead(kBurrow, 1500, -1500, 20);
    ObjNode* from = HazardAhead(kBurrow, 1500, 0, 21);
    ObjNode* to = HazardAhead(kBurrow, 1500, 1200, 21);
    ASSERT_TRUE(lone && from && to);
    // The lone burrow and the first burrow of the pair get the same value here; only the one with
    // a partner starts a worm.
    lone->FloatSlots[0] = 0;
    from->FloatSlots[0] = 0;
    to->FloatSlots[0] = 5;

    Play(2);
    EXPECT_EQ(lone->Phase, 0) << "no partner, no worm";
    EXPECT_EQ(from->Phase, 1);
    EXPECT_EQ(to->Phase, 2);
    EXPECT_GE(CountNodesInSlot(491), 1) << "a worm";

    // Frames of 0.05 s, so the 110-frame limit is 5.5 s of play.
    gFixedFrameSeconds = 0.05f;
    bool erupted = false;
    for (int i = 0; i < 110 && from->Phase != 0; i++) {
        Play(1);
        // Latches on the first frame the far burrow's IntSlots[0] is set.
        erupted = erupted || to->IntSlots[0];
    }
    EXPECT_TRUE(erupted) << "it burst out of the far burrow";
    EXPECT_EQ(from->Phase, 0) << "home: both burrows idle again";
    EXPECT_EQ(to->Phase, 0);
}

// --- Gas plants and trees ---

TEST_F(HazardTest, GasHurtsAPlayerLowOverThePlantAndMakesItFlinch)
{
    StartLevel(0);
    ObjNode* plant = HazardAhead(kGasPlant, 1500, 0, 1);
    ASSERT_NE(plant, nullptr);
    // Frozen 60 aside and 400 above the plant, inside the gas.
    ParkPlayerAt({plant->Position.x + 60, plant->Position.y + 400, plant->Position.z});
    Play(30);
    // Thirty frames at 0.1 a second, with a 1e-3 tolerance.
    EXPECT_NEAR(gPlayers[0].health, 1 - 30 * 0.1f * kStep, 1e-3f) << "0.1 a second";
    EXPECT_EQ(gPlayers[0].objNode->Skeleton->animNum, PLAYER_ANIM_RECOVER);

    ParkPlayerAt({plant->Position.x + 60, plant->Position.y + 800, plant->Position.z});
    float health = gPlayers[0].health;
    Play(10);
    EXPECT_FLOAT_EQ(gPlayers[0].health, health) << "700 up the gas is thin";
}

TEST_F(HazardTest, ShotTreesCatchFireAndCharButTheScreamOnlyShakesLeaves)
{
    StartLevel(0);
    ObjNode* tree = HazardAhead(kTreeA, 1500);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->WeaponHitProc, nullptr);
    // Every hit lands 300 above the tree's base.
    Point3D hit = {tree->Position.x, tree->Position.y + 300, tree->Position.z};

    // Variant 3 on the shot node; twenty hits must leave FloatSlots[1] at 0 or below.
    ObjNode scream = Attacker(0.1f, 3);
    for (int i = 0; i < 20; i++)
        tree->WeaponHitProc(&scream, tree, &hit, nullptr);
    EXPECT_LE(tree->FloatSlots[1], 0) << "the scream never sets a tree alight";

    ObjNode flare = Attacker(0.1f, 1);
    // Up to 40 variant-1 hits, stopping once the tree burns. At one chance in two per hit, all 40
    // failing has odds of 2^-40.
    for (int i = 0; i < 40 && tree->FloatSlots[1] <= 0; i++)
        tree->WeaponHitProc(&flare, tree, &hit, nullptr);
    ASSERT_GT(tree->FloatSlots[1], 0) << "one hit in two sets it alight";
    Play(60);
    // The expected char and flame height assume the 60 frames span one second of play.
    EXPECT_NEAR(tree->Tint.r, 0.9f, 0.02f) << "charring 0.1 a second";
    // The flames start at the hit's height and sink 30 in that second.
    EXPECT_NEAR(tree->FloatSlots[0], hit.y - 30, 1) << "the flames sink 30 a second";
}

TEST_F(HazardTest, TheFirstDesertTreeNeverBurns)
{
    StartLevel(1);
    // Variant 0 and variant 1 desert trees.
    ObjNode* plain = HazardAhead(kDesertTree, 1500, 0, 0);
    ObjNode* burning = HazardAhead(kDesertTree, 1500, 800, 1);
    ASSERT_TRUE(plain && burning);
    // Variant 0 gets no hit routine at all, while variant 1 does.
    EXPECT_EQ(plain->WeaponHitProc, nullptr);
    EXPECT_NE(burning->WeaponHitProc, nullptr);
}

} // namespace
