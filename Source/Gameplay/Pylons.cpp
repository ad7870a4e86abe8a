// Pylons and the doors they hold shut. Each pylon and door carries a door index (0..63); destroying
// a pylon opens every door of its index, those already standing and those made later, for the rest
// of the level. A destroyed pylon comes back as its base alone.
//
// Node fields used:
//  - pylon base: Variant door index, Health hit points, ChainNext the turning top (none when spent);
//  - door frame: Variant door index, ChainNext the leaf (turning about Z), then the glow.

#include "Gameplay/HazardsLocal.h"

#include "3D/TQ3D.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Random.h"
#include "Gameplay/ItemsLocal.h"
#include "Gameplay/Player.h"
#include "Objects/DisplayGroups.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"

#include <initializer_list>

#include <cmath>

// Pylons and doors share one table, gDoorOpen, indexed by the door number in each map item's
// parm[0]. Weapon hits on either pylon part, or a player crashing into it, go to DestroyPylon,
// which sets the door's flag, marks the item spent and removes the turning top. MoveDoor reads the
// flag every frame, so a door that already stands opens the moment its pylon falls. AddForestDoor
// reads it once, so a door made later starts open. A spent pylon is rebuilt as a base alone, which
// is neither aimable nor destroyable again.
static constexpr int kPylonModel = 27;
static constexpr int kPylonTopModel = 28;
static constexpr int kPylonSlot = 209;
static constexpr float kPylonScale = 1.85f;
static constexpr uint32_t kPylonCType = 0x30040;
static constexpr uint32_t kPylonTopCType = 0x50000;
static constexpr float kPylonHealth = 0.3f;

static constexpr int kLeafModel = 26;
static constexpr int kGlowModel = 29;
static constexpr int kDoorSlot = 176;
static constexpr float kDoorScale = 1.85f;
static constexpr float kLeafPivotHeight = 129.5f; // in the frame model's units
static constexpr uint32_t kDoorFrameCType = 0x830000;
static constexpr uint32_t kDoorPartCType = 0x30000;
static constexpr int kEverTurningDoorLevel = 2;

// A door index from a map item; the table holds 64.
static int DoorIndexOf(const char* routine, const MapItemType* item)
{
    // An index past the table's end stops the game with a fatal alert instead of writing outside
    // gDoorOpen.
    if (item->parm[0] >= MAX_DOORS)
        ShowFatalAlert("%s: door index %d is beyond the %d doors a level may have", routine, item->parm[0],
                       MAX_DOORS);
    return item->parm[0];
}

// ---------------------------------------------------------------------------------------------------------
// Pylons
// ---------------------------------------------------------------------------------------------------------

static ObjNode* PylonBase(ObjNode* part)
{
    // A hit or crash may land on the top, whose ChainRoot is the base. The base has no root and
    // stands for itself, so health and door state always live on the base.
    return part->ChainRoot ? part->ChainRoot : part;
}

static void DestroyPylon(ObjNode* base)
{
    // A missing top is the sign of a destroyed pylon, so a second hit, or a crash after a hit,
    // neither opens doors again nor replays the explosion.
    ObjNode* top = base->ChainNext;
    if (!top)
        return; // already destroyed
    gDoorOpen[base->Variant] = 1;
    PlayEffectAt(EFFECT_TURRETEXPLOSION, &base->Position);
    // AddPylon builds only the base for an item with ITEM_FLAG_SPENT, so this is what keeps the
    // pylon topless when it is remade.
    MarkMapItemSpent(base);
    base->CType &= ~CTYPE_AIMABLE;
    Point3D sparks = {top->Position.x, top->Position.y + 462.5f, top->Position.z};
    ThrowSparks(&sparks, 200, 200, 500, PARTICLE_SObjType_Sparks, 1.0f);
    // The top is unhooked before it is disposed, so the base's ChainNext no longer reaches it.
    // MovePylon and the check above both rely on that.
    DetachFromChain(top);
    DisposeObject(top);
}

static bool PylonHitByWeapon(ObjNode* weapon, ObjNode* self, const Point3D*, const Vector3D*)
{
    ObjNode* base = PylonBase(self);
    // A hit on the base or the top drains the same pool. With 0.3 health, two hits of 0.2 destroy
    // it (0.3 → 0.1 → -0.1).
    base->Health -= weapon->Damage;
    if (base->Health <= 0)
        DestroyPylon(base);
    return true;
}

static bool CrashIntoPylon(ObjNode* self, ObjNode* playerObj)
{
    ObjNode* base = PylonBase(self);
    // A crash destroys the pylon and opens its doors even though it kills the player.
    DestroyPylon(base);
    CrashPlayer(playerObj, base, PLAYER_DEATH_EXPLODE);
    return true;
}

static void MovePylon(ObjNode* base)
{
    if (IsObjectOutOfRange(base)) {
        DisposeObject(base);
        return;
    }
    if (ObjNode* top = base->ChainNext) {
        top->Rotation.y += 2 * gFrameSeconds;
        RebuildNodeTransform(top);
    }
}

bool AddPylon(MapItemType* item, float x, float z)
{
    int door = DoorIndexOf("AddPylon", item);
    Point3D where = {x, item->terrainY, z};
    // parm[1] counts heading steps. The top is given the same heading, so the two parts line up.
    float heading = float(item->parm[1]) * ITEM_HEADING_STEP;
    ObjNode* base = MakeHazardPart(MODEL_GROUP_GLOBAL, kPylonModel, where, kPylonSlot, heading, kPylonScale,
                                   0, MovePylon);
    base->TerrainItem = item;
    base->Variant = door;
    base->CType = kPylonCType;
    base->SolidSides = ALL_SOLID_SIDES;
    base->Health = kPylonHealth;
    base->TriggerProc = CrashIntoPylon;
    base->WeaponHitProc = PylonHitByWeapon;
    base->HomingOffset = {0, 220, 0};
    // A spent pylon keeps its solid base and crash trigger, but it gets no top and no aimable bit.
    if (item->flags & ITEM_FLAG_SPENT)
        return true;

    base->CType |= CTYPE_AIMABLE;
    ObjNode* top = AppendHazardPart(base, MODEL_GROUP_GLOBAL, kPylonTopModel, where, kPylonSlot + 1, heading,
                                    kPylonScale, 0);
    top->CType = kPylonTopCType;
    top->WeaponHitProc = PylonHitByWeapon;
    top->HomingOffset = {0, 220, 0};
    // Three flickering glints sit on a circle of radius 20 at height 190, in the top's own space,
    // so they turn with it.
    for (float angle : {0.0f, 2.092301f, 4.184602f}) {
        Point3D glint = {20 * std::sin(angle), 190, 20 * std::cos(angle)};
        AddHazardSparkle(top, GLINT_ALL_DIRECTIONS | GLINT_OWNER_SPACE | GLINT_FLICKER, 60, glint,
                         PARTICLE_SObjType_WhiteGlow);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Doors
// ---------------------------------------------------------------------------------------------------------

static int DoorFrameModel()
{
    // Only these level indices have a door frame. Any other level stops with a fatal alert.
    switch (gItemLevel.levelIndex) {
    case 0:
        return 42;
    case 1:
        return 47;
    case 2:
    case 3:
    case 7:
        return 32;
    default:
        ShowFatalAlert("AddForestDoor: level \"%s\" has no door models", gItemLevel.name);
    }
}

static void MoveDoor(ObjNode* frame)
{
    if (IsObjectOutOfRange(frame)) {
        DisposeObject(frame);
        return;
    }
    ObjNode* leaf = frame->ChainNext;
    ObjNode* glow = leaf ? leaf->ChainNext : nullptr;
    // The leaf is appended first and the glow second, so the glow is found as the leaf's
    // ChainNext. MoveDoor depends on that order.
    if (!leaf)
        return;

    // 1. An open door's leaf turns down out of the way (on one level it never stops).
    if (gDoorOpen[frame->Variant]) {
        // The leaf turns at one radian a second and stops at -PI after about 3.14 s. On level 2
        // the clamp is skipped and it keeps turning.
        leaf->Rotation.z -= gFrameSeconds;
        if (leaf->Rotation.z < -PI && gItemLevel.levelIndex != kEverTurningDoorLevel)
            leaf->Rotation.z = -PI;
        RebuildNodeTransform(leaf);
    }

    // 2. The glow rides the leaf's rim, flickering and scrolling.
    if (glow) {
        // The glow copies the leaf's whole transform each frame, so it stays on the leaf as it
        // turns.
        glow->Position = leaf->Position;
        glow->Rotation = leaf->Rotation;
        glow->Scale = leaf->Scale;
        RebuildNodeTransform(glow);
        // The opacity is redrawn every frame from 0.7 plus up to 0.3 of RandomUnit, which gives
        // the flicker.
        glow->Tint.a = 0.7f + 0.3f * RandomUnit();
        glow->TextureOffset.u -= 3 * gFrameSeconds;
    }
}

static bool CrashIntoDoor(ObjNode* frame, ObjNode* playerObj)
{
    CrashPlayer(playerObj, frame, PLAYER_DEATH_EXPLODE);
    return true;
}

bool AddForestDoor(MapItemType* item, float x, float z)
{
    int model = DoorFrameModel();
    RequireLevelModel("AddForestDoor", model);
    int door = DoorIndexOf("AddForestDoor", item);
    // Door headings come in quarter turns, unlike the finer steps pylons use.
    float heading = float(item->parm[1]) * (PI / 2);
    Point3D where = {x, item->terrainY, z};
    ObjNode* frame =
        MakeHazardPart(MODEL_GROUP_LEVELSPECIFIC, model, where, kDoorSlot, heading, kDoorScale, 0, MoveDoor);
    frame->TerrainItem = item;
    frame->Variant = door;
    frame->CType = kDoorFrameCType;
    frame->SolidSides = ALL_SOLID_SIDES;
    frame->TriggerProc = CrashIntoDoor;
    BoxFromRotatedModelBounds(frame, 1, 1);

    // The leaf pivots at 129.5 model units scaled by 1.85, which is about 239.6 above the terrain.
    Point3D pivot = {x, item->terrainY + kLeafPivotHeight * kDoorScale, z};
    ObjNode* leaf = AppendHazardPart(frame, MODEL_GROUP_GLOBAL, kLeafModel, pivot, kDoorSlot + 1, heading,
                                     kDoorScale, NODEBIT_ROT_ZXY);
    leaf->CType = kDoorPartCType;
    // The pylon for this door fell before the door was made, so the leaf starts fully down.
    if (gDoorOpen[door]) {
        leaf->Rotation.z = -PI;
        RebuildNodeTransform(leaf);
    }

    ObjNode* glow = AppendHazardPart(frame, MODEL_GROUP_GLOBAL, kGlowModel, pivot, 2999, heading, kDoorScale,
                                     NODEBIT_ROT_ZXY | NODEBIT_TEXTURE_SCROLL | NODEBIT_ADDITIVE |
                                         NODEBIT_FOG_OFF | NODEBIT_LIGHTING_OFF);
    glow->CType = kDoorPartCType;
    // The glow takes the leaf's rotation at once, so an already-open door shows no glow in the
    // closed position.
    glow->Rotation = leaf->Rotation;
    RebuildNodeTransform(glow);
    return true;
}
