// Tower turrets: a tower whose head turns toward the nearest player, pitches its gun and fires
// glowing shots while the player is in range and in its sights. Shot down, the whole tower breaks
// apart and never returns.
//
// Node fields used:
//  - base: Health hit points, FloatSlots[0] the gun's fire timer, IntSlots[0] the muzzle sparkle
//    (-1 none); ChainNext head, then the wheel (part 3), the gun and the glow;
//  - shot: Health lifetime left, Damage, Velocity.

#include "Gameplay/HazardsLocal.h"

#include "3D/Picking.h"
#include "3D/TQ3D.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Core/Random.h"
#include "Gameplay/ItemsLocal.h"
#include "Gameplay/Player.h"
#include "Objects/TurnHelpers.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"

#include <initializer_list>

#include <cmath>

static constexpr float kTurretScale = 2.5f;
static constexpr int kBaseSlot = 331;
static constexpr int kGlowModel = 21;
static constexpr int kShotModel = 22;
static constexpr int kGlowSlot = 3000;
static constexpr int kShotSlot = 2999;
static constexpr float kTurretHealth = 0.8f;
static constexpr uint32_t kPartCType = 0x70000;
static constexpr float kTurnSpeed = 1.5707964f;
static constexpr float kFireInterval = 0.3f;
static constexpr float kShotSpeed = 3000;
static constexpr float kShotDamage = 0.08f;
static constexpr uint32_t kShotHitMask = 0x3043;
static constexpr uint32_t kShotStatus = NODEBIT_ADDITIVE | NODEBIT_FOG_OFF | NODEBIT_DEPTH_WRITE_OFF |
                                        NODEBIT_LIGHTING_OFF | NODEBIT_USE_ROT_MATRIX |
                                        NODEBIT_SHOW_BACKFACES | NODEBIT_CLAMP_UV;

static const Point3D kWheelOnHead = {31.837f, 282.548f, 0};
static const Point3D kGunOnHead = {0, 283.141f, 0};
static const Point3D kMuzzleOnGun = {-61, 0, -115};

// The base's model index for this level; AddTowerTurret takes the head, the wheel and the gun from
// the next three indexes, so each case needs four models in a row.
static int TurretBaseModel()
{
    switch (gItemLevel.levelIndex) {
    case 1:
    case 4:
    case 6:
        return 48;
    case 2:
    case 3:
    case 7:
        return 33;
    default: // the forest levels; indexes past the table were refused by the art check
        return 46;
    }
}

// One tower's five nodes, in the order AddTowerTurret appends them to the base's chain.
struct TurretParts
{
    ObjNode *base, *head, *wheel, *gun, *glow;
};

// Walks ChainNext from the base. A missing link leaves it and every later part null, so a non-null
// glow means all five parts are there.
static TurretParts PartsOf(ObjNode* base)
{
    TurretParts parts = {base, nullptr, nullptr, nullptr, nullptr};
    parts.head = base->ChainNext;
    parts.wheel = parts.head ? parts.head->ChainNext : nullptr;
    parts.gun = parts.wheel ? parts.wheel->ChainNext : nullptr;
    parts.glow = parts.gun ? parts.gun->ChainNext : nullptr;
    return parts;
}

// The wheel, the gun and the glow follow the head.
static void PlaceTurretParts(const TurretParts& parts)
{
    // The head's transform is rebuilt first, because the wheel and gun positions are taken from
    // it; without this they would follow the head's previous pose.
    RebuildNodeTransform(parts.head);
    TransformPoint(&kWheelOnHead, &parts.head->Transform, &parts.wheel->Position);
    // Only the heading is copied: the gun keeps the pitch TurnTowardOnX gives it, and the wheel
    // keeps its spin on z.
    parts.wheel->Rotation.y = parts.head->Rotation.y;
    RebuildNodeTransform(parts.wheel);
    TransformPoint(&kGunOnHead, &parts.head->Transform, &parts.gun->Position);
    parts.gun->Rotation.y = parts.head->Rotation.y;
    RebuildNodeTransform(parts.gun);
    // The glow takes the head's whole position and rotation, so it sits exactly on the head.
    parts.glow->Position = parts.head->Position;
    parts.glow->Rotation = parts.head->Rotation;
    RebuildNodeTransform(parts.glow);
}

// ---------------------------------------------------------------------------------------------------------
// Shots
// ---------------------------------------------------------------------------------------------------------

static void MoveTurretShot(ObjNode* shot)
{
    // Health is the shot's lifetime in seconds. It starts at 1, so at 3000 per second a shot burns
    // out about 3000 units from the muzzle.
    float dt = gFrameSeconds;

    // 1. Burnt out.
    shot->Health -= dt;
    if (shot->Health <= 0) {
        DisposeObject(shot);
        return;
    }

    // 2. Fly, and test the way flown and a little ahead.
    Point3D old = shot->Position;
    shot->Position.x += shot->Velocity.x * dt;
    shot->Position.y += shot->Velocity.y * dt;
    shot->Position.z += shot->Velocity.z * dt;
    RebuildNodeTransform(shot);
    Vector3D dir;
    Normalize3(&shot->Velocity, &dir);
    // The segment runs from last frame's position to 50 units past the new one, so a surface just
    // ahead is struck now and not on the next frame.
    PickSegment segment = {
        old, {shot->Position.x + dir.x * 50, shot->Position.y + dir.y * 50, shot->Position.z + dir.z * 50}};
    ObjNode* hitNode = nullptr;
    Point3D hitPoint;
    Vector3D hitNormal;
    // The hit mask goes in through kind, and the code below reads kind again after the call: 0
    // with a node for an object, CT_TERRAIN for the ground.
    uint32_t kind = kShotHitMask;
    if (!FindSegmentHit(&segment, &hitNode, &hitPoint, &hitNormal, &kind, true))
        return;

    // 3. The hit: what was struck is hurt, dirt or sparks fly, and the shot is gone.
    if (kind == 0 && hitNode)
        HitWithWeapon(shot, hitNode, &hitPoint, &hitNormal);
    // The ground throws dirt; anything else the shot strikes throws sparks.
    if (kind == CT_TERRAIN)
        ThrowSparks(&hitPoint, 130, 900, 900, PARTICLE_SObjType_Dirt, 1.2f);
    else
        ThrowSparks(&hitPoint, 50, 300, 300, PARTICLE_SObjType_Sparks, 1.0f);
    PlayEffectAt(EFFECT_IMPACTSIZZLE, &hitPoint);
    DisposeObject(shot);
}

static void FireTurret(const TurretParts& parts)
{
    ObjNode* base = parts.base;
    // The fire timer is reset here, so AimAndFire fires again only after at least 0.3 s.
    base->FloatSlots[0] = kFireInterval;
    Point3D muzzle;
    TransformPoint(&kMuzzleOnGun, &parts.gun->Transform, &muzzle);

    // 1. The muzzle flash.
    int16_t flash = base->IntSlots[0];
    RemoveHazardSparkle(parts.gun, &flash);
    base->IntSlots[0] = AddHazardSparkle(parts.gun, GLINT_ALL_DIRECTIONS | GLINT_FLICKER, 200, muzzle,
                                         PARTICLE_SObjType_WhiteGlow);

    // 2. The shot, along the gun.
    ObjNode* shot =
        MakeHazardPart(MODEL_GROUP_GLOBAL, kShotModel, muzzle, kShotSlot, 0, 3, kShotStatus, MoveTurretShot);
    // The shot takes the gun's pitch and heading, with no roll. Turning the model's forward axis
    // (-z) through that matrix gives the direction, which is then scaled to 3000 per second.
    MatrixRotateXYZ(&shot->RotMatrix, parts.gun->Rotation.x, parts.gun->Rotation.y, 0);
    RebuildNodeTransform(shot);
    const Vector3D forward = {0, 0, -1};
    Vector3D dir;
    TransformVector(&forward, &shot->RotMatrix, &dir);
    shot->Velocity = {dir.x * kShotSpeed, dir.y * kShotSpeed, dir.z * kShotSpeed};
    shot->Variant = 0;
    shot->Tint.a = 0.99f;
    shot->Health = 1.0f;
    shot->Damage = kShotDamage;
    AddHazardSparkle(shot, GLINT_ALL_DIRECTIONS | GLINT_OWNER_SPACE, 350, {0, 0, 0},
                     PARTICLE_SObjType_WhiteGlow);
    PlayEffectAt(EFFECT_TURRETFIRE, &muzzle);
}

// ---------------------------------------------------------------------------------------------------------
// The turret
// ---------------------------------------------------------------------------------------------------------

static void AimAndFire(const TurretParts& parts, float dt)
{
    // The fire timer runs down even with no target, so a turret that has waited can fire as soon
    // as a player comes in reach.
    ObjNode* base = parts.base;
    base->FloatSlots[0] -= dt;
    float distance;
    int player = NearestPlayerTo(base->Position, &distance);
    // The reach is 2000 on level index 0 and 3000 elsewhere. Past 1.2 times the reach, or with no
    // player, the head only turns idly. Between the reach and 1.2 times it the turret tracks but
    // holds fire: with a reach of 3000, a player at 3300 is followed and not shot at.
    float range = gLevelIndex == 0 ? 2000.0f : 3000.0f;
    if (player < 0 || distance >= 1.2f * range) {
        parts.head->Rotation.y += dt;
        return;
    }
    // The turret aims at a point 150 units ahead of the player's node, in that node's own space,
    // rather than at the node itself.
    const Point3D inFront = {0, 0, -150};
    Point3D aim, muzzle;
    TransformPoint(&inFront, &gPlayers[player].objNode->Transform, &aim);
    TransformPoint(&kMuzzleOnGun, &parts.gun->Transform, &muzzle);
    float headingError = TurnTowardOnY(parts.head, &muzzle, aim.x, aim.z, kTurnSpeed, false, nullptr);
    float pitchError = TurnTowardOnX(parts.gun, nullptr, &aim, kTurnSpeed);
    PlaceTurretParts(parts);
    // A shot needs all four: heading error under π/4, pitch error under about π/3, the player
    // within the reach, and the timer run out.
    if (std::fabs(headingError) < PI / 4 && std::fabs(pitchError) < 1.0471976f && distance < range &&
        base->FloatSlots[0] <= 0)
        FireTurret(parts);
}

// Each frame: leave with the window, aim or idle, place the parts, then fade the muzzle flash.
static void MoveTurret(ObjNode* base)
{
    // 1. Gone with its window.
    if (IsObjectOutOfRange(base)) {
        DisposeObject(base);
        return;
    }
    TurretParts parts = PartsOf(base);
    // A tower whose chain is incomplete is left untouched.
    if (!parts.glow)
        return;
    float dt = gFrameSeconds;

    // 2. Turn idly, or track the nearest player and fire.
    if (gPrefs.easyMode)
        parts.head->Rotation.y += dt;
    else
        AimAndFire(parts, dt);

    // 3. The parts follow the head; the wheel spins.
    parts.wheel->Rotation.z += PI2 * dt;
    // The parts are placed again, because the wheel's spin changed after AimAndFire's own
    // placement.
    PlaceTurretParts(parts);

    // 4. The muzzle flash fades.
    int16_t flash = int16_t(base->IntSlots[0]);
    // -1 means no flash. The alpha falls by 4 per second, so an alpha of 1 is gone in 0.25 s, and
    // then the sparkle is removed.
    if (flash >= 0) {
        SparkleRecord& sparkle = gSparkleTable[flash];
        sparkle.color[3] -= 4 * dt;
        if (sparkle.color[3] <= 0) {
            RemoveHazardSparkle(parts.gun, &flash);
            base->IntSlots[0] = -1;
        }
    }
}

// Set only on the head, but damage goes to the base through ChainRoot, because the base holds the
// tower's hit points. It returns true whether or not the tower survives.
static bool TurretHitByWeapon(ObjNode* weapon, ObjNode* self, const Point3D*, const Vector3D*)
{
    ObjNode* base = self->ChainRoot ? self->ChainRoot : self;
    base->Health -= weapon->Damage;
    if (base->Health > 0)
        return true;
    // The position is copied before the base is shattered and disposed, because the fire and the
    // ring are placed after that.
    Point3D where = base->Position;
    PlayEffectAtRate(EFFECT_TURRETEXPLOSION, &where, kNormalRate, 2);
    ShatterObject(base, 240 + RandomUnit() * 50, SHATTER_RADIAL, 1, 0.6f);
    MakeRisingFire(&where, 150, 1000, 1000.0f / 3);
    Point3D ring = {where.x, where.y + 550, where.z};
    MakeParticleRing(&ring, 200, 600, PARTICLE_SObjType_Fire);
    // Forgetting the map item keeps the tower from being made again when its window comes back.
    ForgetMapItem(base);
    DisposeObject(base);
    return true;
}

bool AddTowerTurret(MapItemType* item, float x, float z)
{
    int model = TurretBaseModel();
    // All four models the tower uses must be loaded before any part is made.
    for (int part = 0; part < 4; part++)
        RequireLevelModel("AddTowerTurret", model + part);
    float y = LowestTerrainUnderModel(x, z, MODEL_GROUP_LEVELSPECIFIC, model, kTurretScale);
    Point3D where = {x, y, z};
    float heading = RandomItemHeading();

    ObjNode* base = MakeHazardPart(MODEL_GROUP_LEVELSPECIFIC, model, where, kBaseSlot, heading, kTurretScale,
                                   0, MoveTurret);
    base->TerrainItem = item;
    base->CType = 0x40;
    base->SolidSides = ALL_SOLID_SIDES;
    BoxFromModelBounds(base, 1, 1);
    base->Health = kTurretHealth;
    // -1: no muzzle flash yet, which MoveTurret and FireTurret test.
    base->IntSlots[0] = -1;

    TurretParts parts = {base, nullptr, nullptr, nullptr, nullptr};
    parts.head = AppendHazardPart(base, MODEL_GROUP_LEVELSPECIFIC, model + 1, where, kBaseSlot + 1, heading,
                                  kTurretScale, 0);
    parts.head->WeaponHitProc = TurretHitByWeapon;
    parts.head->HomingOffset = {0, 300, 0};
    parts.wheel = AppendHazardPart(base, MODEL_GROUP_LEVELSPECIFIC, model + 2, where, kBaseSlot + 2, heading,
                                   kTurretScale, NODEBIT_ROT_ZXY);
    parts.gun = AppendHazardPart(base, MODEL_GROUP_LEVELSPECIFIC, model + 3, where, kBaseSlot + 3, heading,
                                 kTurretScale, 0);
    for (ObjNode* part : {parts.head, parts.wheel, parts.gun}) {
        part->CType = kPartCType;
        part->SolidSides = ALL_SOLID_SIDES;
    }
    parts.glow = AppendHazardPart(base, MODEL_GROUP_GLOBAL, kGlowModel, where, kGlowSlot, heading,
                                  kTurretScale, NODEBIT_ADDITIVE);
    // The parts are placed once here, so they sit on the head before its first move.
    PlaceTurretParts(parts);
    return true;
}
