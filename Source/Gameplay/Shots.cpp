// The flying shots of the stun gun, flare gun, missile launcher and bombs: each moves itself, tests the
// segment it swept this frame and calls the WeaponHitProc of what it struck.

#include "Gameplay/ShotsLocal.h"

#include "3D/Picking.h"
#include "3D/TQ3D.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Random.h"
#include "Gameplay/Player.h"
#include "Gameplay/Weapons.h"
#include "Input/Input.h"
#include "Objects/DisplayGroups.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"
#include "Terrain/Shadows.h"
#include "Terrain/Terrain.h"
#include "Terrain/Water.h"

#include <algorithm>
#include <cmath>

// Creates and moves the projectiles of four weapons. Each fire or drop function builds a node with
// MakeShotNode and sets its velocity, heading, Damage and a lifetime held in Health, and installs
// a move callback. Each callback counts the lifetime down, then steps gWorkPos and gWorkVel
// between BeginNodeUpdate and CommitNodeUpdate. It then tests the swept segment with
// ShotSegmentHits. On a hit the callback makes an impact or explosion and deletes the shot without
// committing. Extra per-shot state such as the missile lock and the trail emitter lives in the
// node's GeneralBlock as a ShotState.
static constexpr uint32_t kShotWorldMask = 0x13100; // stopping objects, terrain, fences, water
// How far past the new position the test segment reaches along the shot's direction, so something
// just ahead is caught this frame.
static constexpr float kShotReach = 40;
static constexpr float kMissileReach = 50;
// The shadow kind passed to MakeShadowNode for flares, missiles and bombs.
static constexpr int kShadowKind = 0;

// Stun gun.
static constexpr float kStunSpeed = 4000;
// Seconds. At 4000 units per second a stun shot that hits nothing travels 8000 units before it is
// deleted.
static constexpr float kStunLifetime = 2;
static constexpr uint32_t kStunStatus = NODEBIT_ADDITIVE | NODEBIT_FOG_OFF | NODEBIT_DEPTH_WRITE_OFF |
                                        NODEBIT_LIGHTING_OFF | NODEBIT_USE_ROT_MATRIX |
                                        NODEBIT_SHOW_BACKFACES | NODEBIT_CLAMP_UV;

// Flares.
static constexpr float kFlareSpeed = 2500;
static constexpr float kFlareGravity = 500;
// A first-phase flare bursts 0.6 s after firing. Its lifetime of at least 1.3 s means it always
// bursts first unless it hits something.
static constexpr float kFlareBurstDelay = 0.6f;
static constexpr float kFlareDamage = 0.4f;
static constexpr float kBurstFlareDamage = 0.34f;
static constexpr float kBurstSpread = 0.4f; // radians either way about Y and Z

// Missiles.
static constexpr float kMissileLaunchBoost = 300;
static constexpr float kMissileAcceleration = 1000;
// At 1000 units per second squared, a missile launched at 800 reaches 2300 after 1.5 s.
static constexpr float kMissileTopSpeed = 2300;
// Multiplied by dt to give LerpNormalized's blend fraction: about 0.063 per frame at 60 frames a
// second.
static constexpr float kMissileTurnRate = 3.8f;
static constexpr float kMissileLockCone = 0.5235988f; // 30 degrees
static constexpr float kMissileLifetime = 4;

// Bombs.
static constexpr float kBombLaunchBoost = 200;
static constexpr float kBombGravity = 800;
// Passed to DampVectorXZ each frame to slow the bomb's horizontal motion.
static constexpr float kBombFriction = 500;
static constexpr float kBombLongestFall = 20; // seconds: a bomb that found nothing to hit goes away

// Valid only for nodes built by MakeShotNode, which zeroes this block before use.
ShotState* ShotStateOf(ObjNode* shot)
{
    return reinterpret_cast<ShotState*>(shot->GeneralBlock);
}

// The weapon goes into Variant and the owning player into PaneIndex; ShotSegmentHits uses
// PaneIndex so a shot cannot strike its own player.
ObjNode* MakeShotNode(int player, int weapon, int model, float scale, uint16_t slot, const Point3D* at,
                      ObjNodeProc move, uint32_t extraStatus)
{
    ObjectDefinition def = {};
    def.artGroup = MODEL_GROUP_WEAPONS;
    def.artIndex = uint8_t(model);
    def.position = *at;
    def.statusFlags = extraStatus;
    def.slot = int16_t(slot);
    def.moveProc = move;
    def.scale = scale;
    ObjNode* shot = MakeNewDisplayGroupObject(&def);
    shot->Variant = weapon;
    shot->PaneIndex = uint8_t(player);
    shot->CType = CTYPE_SHOT;
    SquareBoxFromModelBounds(shot, 1);
    // Zeroing leaves locked false and lockTarget empty; ringGroup −1 is set explicitly after the
    // trail emitter is initialised.
    ShotState* state = ShotStateOf(shot);
    *state = {};
    InitEffectEmitter(&state->trail);
    state->ringGroup = -1;
    return shot;
}

void AddShotSparkle(ObjNode* shot, uint32_t flags, Point3D localPoint, float size)
{
    int16_t index = AttachSparkleToObject(shot);
    if (index == -1)
        return; // a full table only costs the glint
    SparkleRecord& sparkle = gSparkleTable[index];
    sparkle.flags = flags;
    // With GLINT_OWNER_SPACE, which every caller here passes, this point is in the shot's local
    // space and moves with it.
    sparkle.position = localPoint;
    sparkle.facing = {0, 0, -1};
    sparkle.halfSize = size;
    sparkle.spriteIndex = PARTICLE_SObjType_WhiteGlow;
}

static void FaceAlong(ObjNode* shot, const Vector3D* direction)
{
    // Sets RotMatrix; stun shots and missiles are made with NODEBIT_USE_ROT_MATRIX so that this
    // matrix is the one used.
    MatrixOrientAlong(&shot->RotMatrix, direction);
}

static Vector3D Scaled(const Vector3D& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// Must run after MoveWork and before CommitNodeUpdate, while gWorkPos holds the new position and
// OldPosition the old one. The segment runs from the old position to reach units past the new one.
bool ShotSegmentHits(ObjNode* shot, const Vector3D* direction, float reach, Point3D* hitPoint,
                     bool* hitTerrain)
{
    PickSegment segment;
    segment.start = shot->OldPosition;
    segment.end = {gWorkPos.x + direction->x * reach, gWorkPos.y + direction->y * reach,
                   gWorkPos.z + direction->z * reach};
    ObjNode* hitNode = nullptr;
    Vector3D hitNormal = {0, 1, 0};
    // The mask holds the other player's bit plus the world mask, and FindSegmentHit writes back
    // into it what was struck.
    uint32_t kind = OtherPlayerBit(shot->PaneIndex) | kShotWorldMask;
    // On a miss hitPoint and hitTerrain are left untouched, which is why callers start terrain at
    // false.
    if (!FindSegmentHit(&segment, &hitNode, hitPoint, &hitNormal, &kind, true))
        return false;

    // The struck node's WeaponHitProc is called only when the returned kind is 0 and that node has
    // one.
    if (kind == 0 && hitNode && hitNode->WeaponHitProc)
        hitNode->WeaponHitProc(shot, hitNode, hitPoint, &hitNormal);
    // A water hit also spawns ripples at the hit point's x and z.
    if (kind == CT_WATER)
        SpawnWaterRipples(hitPoint->x, hitPoint->z, 10, 40, 0.5f, 3);
    *hitTerrain = kind == CT_TERRAIN;
    return true;
}

void MakeShotImpact(const Point3D* where, bool hitTerrain)
{
    // Terrain throws dirt, and anything else throws sparks; the sizzle sound plays either way.
    if (hitTerrain)
        ThrowSparks(where, 130, 70, 970, PARTICLE_SObjType_Dirt, 1.2f);
    else
        ThrowSparks(where, 50, 30, 330, PARTICLE_SObjType_Sparks, 1.5f);
    PlayEffectAtRate(EFFECT_IMPACTSIZZLE, where, kNormalRate, 0.8f);
}

// The lifetime in Health runs out; true when the shot was deleted.
static bool ShotExpired(ObjNode* shot)
{
    // Health counts the seconds left. After a true result the node is gone, so callers must return
    // at once.
    shot->Health -= gFrameSeconds;
    if (shot->Health > 0)
        return false;
    DisposeObject(shot);
    return true;
}

static void MoveWork(float dt)
{
    // One Euler step of the working position by the working velocity.
    gWorkPos.x += gWorkVel.x * dt;
    gWorkPos.y += gWorkVel.y * dt;
    gWorkPos.z += gWorkVel.z * dt;
}

// ---------------------------------------------------------------------------------------------------------
// Stun gun
// ---------------------------------------------------------------------------------------------------------

static void MoveStunShot(ObjNode* shot)
{
    // The lifetime is checked before anything else, so an expired shot is neither moved nor
    // tested.
    if (ShotExpired(shot))
        return;
    BeginNodeUpdate(shot);
    MoveWork(gFrameSeconds);
    Point3D hit;
    bool terrain = false;
    // The stun shot feels no gravity, so its fixed MotionDir is its direction of travel.
    if (ShotSegmentHits(shot, &shot->MotionDir, kShotReach, &hit, &terrain)) {
        MakeShotImpact(&hit, terrain);
        // Deleted on a hit without CommitNodeUpdate, so the update begun above is never committed.
        DisposeObject(shot);
        return;
    }
    CommitNodeUpdate(shot);
}

ObjNode* FireStunShot(int player, const Point3D* muzzle, const Vector3D* aim)
{
    ObjNode* shot =
        MakeShotNode(player, WEAPON_STUN_GUN, 0, 4, STUN_SHOT_SLOT, muzzle, MoveStunShot, kStunStatus);
    shot->Tint.a = 0.99f;
    shot->Velocity = Scaled(*aim, kStunSpeed);
    shot->MotionDir = *aim;
    shot->Health = kStunLifetime;
    // Adventure mode uses 0.2 damage and other modes 0.35.
    shot->Damage = gPlayMode == kPlayMode_Adventure ? 0.2f : 0.35f;
    FaceAlong(shot, aim);
    RebuildNodeTransform(shot);
    AddShotSparkle(shot, GLINT_ALL_DIRECTIONS | GLINT_OWNER_SPACE, {0, 0, -12}, 100);
    PlayEffectAtRate(EFFECT_STUNGUN, muzzle, kNormalRate, 0.7f);
    RumbleForEffect(EFFECT_STUNGUN, player);
    return shot;
}

// ---------------------------------------------------------------------------------------------------------
// Flares
// ---------------------------------------------------------------------------------------------------------

static void MoveFlare(ObjNode* shot);

static ObjNode* MakeFlare(int player, const Point3D* at, const Vector3D* direction, int phase, float damage,
                          float lifetime)
{
    ObjNode* shot = MakeShotNode(player, WEAPON_FLARE_GUN, 1, 0.9f, FLARE_SLOT, at, MoveFlare, 0);
    // Each flare starts with a random orientation and spins about x and y at random rates, in
    // flight only for looks.
    shot->Rotation = {RandomUnit() * PI2, RandomUnit() * PI2, RandomUnit() * PI2};
    // Phase 0 marks a flare that will burst; phase 1 marks a burst child, which never bursts
    // again.
    shot->Phase = phase;
    shot->Velocity = Scaled(*direction, kFlareSpeed);
    shot->MotionDir = *direction;
    shot->Damage = damage;
    shot->Health = lifetime;
    shot->SpinRate = {RandomSigned() * 10, RandomSigned() * 20, 0};
    // Read only while Phase is 0.
    shot->FloatSlots[SHOT_BURST_TIMER] = kFlareBurstDelay;
    RebuildNodeTransform(shot);
    MakeShadowNode(shot, kShadowKind, 1, 1, false);
    return shot;
}

// Four flares fan out along the old direction, turned at random about Y and about Z.
static void BurstFlare(ObjNode* flare)
{
    // Each of the four children starts at the parent's position with its MotionDir turned by a
    // random angle about Y and then about Z. Each deals 0.34 damage and lives 1.9 to 2.1 s.
    for (int i = 0; i < 4; i++) {
        Matrix4x4 turnY, turnZ, turn;
        MatrixRotateY(&turnY, RandomSigned() * kBurstSpread);
        MatrixRotateZ(&turnZ, RandomSigned() * kBurstSpread);
        MatrixMultiply(&turnY, &turnZ, &turn);
        Vector3D direction;
        TransformVector(&flare->MotionDir, &turn, &direction);
        MakeFlare(flare->PaneIndex, &flare->Position, &direction, 1, kBurstFlareDamage,
                  1.9f + RandomUnit() * 0.2f);
    }
    PlayEffectAtRate(EFFECT_FLARESHOOT, &flare->Position, kNormalRate * 3 / 2, 0.7f);
}

static void MoveFlare(ObjNode* shot)
{
    float dt = gFrameSeconds;
    if (ShotExpired(shot))
        return;
    ShotState* state = ShotStateOf(shot);
    // A first-phase flare is replaced by its four children once its timer runs out.
    if (shot->Phase == 0) {
        shot->FloatSlots[SHOT_BURST_TIMER] -= dt;
        if (shot->FloatSlots[SHOT_BURST_TIMER] <= 0) {
            BurstFlare(shot);
            DisposeObject(shot);
            return;
        }
    }

    BeginNodeUpdate(shot);
    shot->Rotation.x += shot->SpinRate.x * dt;
    shot->Rotation.y += shot->SpinRate.y * dt;
    // Gravity bends the flare's path, so the test direction below is taken from the velocity
    // rather than MotionDir.
    gWorkVel.y -= kFlareGravity * dt;
    MoveWork(dt);
    Vector3D direction;
    Normalize3(&gWorkVel, &direction);
    Point3D hit;
    bool terrain = false;
    if (ShotSegmentHits(shot, &direction, kShotReach, &hit, &terrain)) {
        MakeShotImpact(&hit, terrain);
        DisposeObject(shot);
        return;
    }
    CommitNodeUpdate(shot);
    // The trail is emitted after the commit, so it starts at this frame's position.
    EmitExhaust(&shot->Position, &state->trail);
}

ObjNode* FireFlare(int player, const Point3D* muzzle, const Vector3D* aim)
{
    // The first flare lives 1.3 to 1.5 s, always longer than the burst delay.
    ObjNode* shot = MakeFlare(player, muzzle, aim, 0, kFlareDamage, 1.3f + RandomUnit() * 0.2f);
    PlayEffectAtRate(EFFECT_FLARESHOOT, muzzle, kNormalRate, 0.7f);
    RumbleForEffect(EFFECT_FLARESHOOT, player);
    return shot;
}

// ---------------------------------------------------------------------------------------------------------
// Missiles
// ---------------------------------------------------------------------------------------------------------

static void ExplodeMissile(const Point3D* where)
{
    MakeFireExplosion(where, 50, 700);
    MakeSmokeBurst(where, 60, 270);
    ObjNode* ring = MakeBlastRing(where);
    // The blast ring is drawn additively with a bluish tint at 0.6 opacity.
    ring->StatusFlags |= NODEBIT_ADDITIVE;
    ring->Tint = {0.3f, 0.3f, 1.0f, 0.6f};
    PlayEffectAtRate(EFFECT_TURRETEXPLOSION, where, kNormalRate * 3 / 2, 0.7f);
}

// The nearest world node that can be aimed at within 30 degrees of the missile's heading.
static void SearchForLock(ObjNode* missile, ShotState* state)
{
    // Candidates are the other player's nodes and aimable world nodes.
    uint32_t mask = OtherPlayerBit(missile->PaneIndex) | CTYPE_AIMABLE;
    float nearest = 0;
    ObjNode* best = nullptr;
    // The walk stops at the first node whose slot reaches SLOT_OF_FIRST_NON_WORLD.
    for (ObjNode* node = gObjectListHead; node && node->Slot < SLOT_OF_FIRST_NON_WORLD;
         node = node->NextInList) {
        if (node->CType == INVALID_NODE_FLAG || !(node->CType & mask))
            continue;
        Vector3D toNode;
        Normalize3XYZ(node->Position.x - gWorkPos.x, node->Position.y - gWorkPos.y,
                      node->Position.z - gWorkPos.z, &toNode);
        // The angle comes from the clamped dot product of the two headings. A dot of 0.9 gives
        // about 26 degrees and is kept; a dot of 0.8 gives about 37 degrees and is skipped.
        if (std::acos(DotClamped(&toNode, &missile->MotionDir)) > kMissileLockCone)
            continue;
        float distance = Distance3D(&node->Position, &gWorkPos);
        // The initial nearest of 0 never matters, because the first candidate is taken while best
        // is still null.
        if (!best || distance < nearest) {
            best = node;
            nearest = distance;
        }
    }
    if (best) {
        state->locked = true;
        // A reference is stored rather than the pointer, so NodeFromRef can tell later that the
        // target was deleted.
        state->lockTarget = RefToNode(best);
    }
}

static void MoveMissile(ObjNode* missile)
{
    float dt = gFrameSeconds;
    if (ShotExpired(missile))
        return;
    ShotState* state = ShotStateOf(missile);
    BeginNodeUpdate(missile);

    // 1. Home on the locked target's homing point; a deleted or reused target breaks the lock.
    ObjNode* target = state->locked ? NodeFromRef(state->lockTarget) : nullptr;
    // When the reference no longer resolves, the lock is dropped and this frame searches again.
    state->locked = target != nullptr;
    if (target) {
        Point3D goal;
        // The goal is the target's HomingOffset carried into world space by the target's own
        // transform.
        TransformPoint(&target->HomingOffset, &target->Transform, &goal);
        Vector3D toGoal;
        Normalize3XYZ(goal.x - gWorkPos.x, goal.y - gWorkPos.y, goal.z - gWorkPos.z, &toGoal);
        Vector3D turned;
        // The heading turns a fraction turnRate × dt of the way toward the goal each frame rather
        // than snapping to it.
        LerpNormalized(&missile->MotionDir, &toGoal, kMissileTurnRate * dt, &turned);
        missile->MotionDir = turned;
    } else {
        // 2. Look for something to lock on to ahead.
        SearchForLock(missile, state);
    }

    // 3. Accelerate along the heading.
    missile->Speed = std::min(kMissileTopSpeed, missile->Speed + kMissileAcceleration * dt);
    // The working velocity is replaced outright by heading times speed, so missiles fall under no
    // gravity.
    gWorkVel = Scaled(missile->MotionDir, missile->Speed);
    MoveWork(dt);

    // 4. The swept segment.
    Vector3D direction = missile->MotionDir;
    Point3D hit;
    bool terrain = false;
    // Missiles test a longer reach of 50 against the same targets as the other shots.
    if (ShotSegmentHits(missile, &direction, kMissileReach, &hit, &terrain)) {
        ExplodeMissile(&hit);
        DisposeObject(missile);
        return;
    }
    // The missile is turned to face its heading before the commit, so the transform used for the
    // exhaust below already matches it.
    FaceAlong(missile, &direction);
    CommitNodeUpdate(missile);
    missile->MotionDir = direction; // keeps the homing heading exact
    Point3D exhaust;
    // The exhaust and its glint sit at local z 50.
    Point3D local = {0, 0, 50};
    TransformPoint(&local, &missile->Transform, &exhaust);
    EmitExhaust(&exhaust, &state->trail);
    // A LoopChannel of −1 means the engine sound has not started yet. After the first frame, the
    // playing channel is moved with the missile.
    if (missile->LoopChannel == -1)
        missile->LoopChannel = PlayEffectAt(EFFECT_MISSILEENGINE, &missile->Position);
    else
        FollowEffectChannel(EFFECT_MISSILEENGINE, &missile->LoopChannel, &missile->Position);
}

ObjNode* FireMissile(int player, const Point3D* muzzle, const Vector3D* aim)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* missile = MakeShotNode(player, WEAPON_MISSILE, 2, 0.7f, MISSILE_SLOT, muzzle, MoveMissile,
                                    NODEBIT_USE_ROT_MATRIX);
    // The launch speed includes the firing player's current speed.
    missile->Speed = record.objNode->Speed + kMissileLaunchBoost;
    missile->Velocity = Scaled(*aim, missile->Speed);
    missile->MotionDir = *aim;
    missile->Health = kMissileLifetime;
    missile->Damage = gPlayMode == kPlayMode_Adventure ? 0.8f : 0.4f;
    // Starts at −1 so the first MoveMissile call starts the engine loop.
    missile->LoopChannel = -1;
    FaceAlong(missile, aim);
    RebuildNodeTransform(missile);
    MakeShadowNode(missile, kShadowKind, 2, 2, false);
    AddShotSparkle(missile, GLINT_ALL_DIRECTIONS | GLINT_OWNER_SPACE | GLINT_FLICKER, {0, 0, 50}, 100);

    ShotState* state = ShotStateOf(missile);
    // If the player's aim target still exists, the missile is locked on from launch without a
    // search.
    if (NodeFromRef(record.aimTarget)) {
        state->locked = true;
        state->lockTarget = record.aimTarget;
    }
    PlayEffectAtRate(EFFECT_LAUNCHMISSILE, muzzle, kNormalRate, 0.8f);
    RumbleForEffect(EFFECT_LAUNCHMISSILE, player);
    return missile;
}

// ---------------------------------------------------------------------------------------------------------
// Bombs
// ---------------------------------------------------------------------------------------------------------

static void ExplodeBomb(const Point3D* where)
{
    MakeRisingFire(where, 30, 900, 700);
    MakeSmokeBurst(where, 70, 270);
    MakeBlastRing(where);
    PlayEffectAtRate(EFFECT_TURRETEXPLOSION, where, kNormalRate * 3 / 2, 0.7f);
}

static void MoveBomb(ObjNode* bomb)
{
    float dt = gFrameSeconds;
    if (ShotExpired(bomb))
        return;
    BeginNodeUpdate(bomb);
    gWorkVel.y -= kBombGravity * dt;
    DampVectorXZ(&gWorkVel, kBombFriction);
    MoveWork(dt);
    // The nose tips down at 1.1 radians per second, stopping at −π/2. From level flight it gets
    // there after about 1.43 s.
    bomb->Rotation.x = std::max(-PI / 2, bomb->Rotation.x - 1.1f * dt);

    Vector3D direction;
    // The test direction follows the falling velocity, so the segment tracks the bomb's arc.
    Normalize3(&gWorkVel, &direction);
    Point3D hit;
    bool terrain = false;
    if (ShotSegmentHits(bomb, &direction, kShotReach, &hit, &terrain)) {
        ExplodeBomb(&hit);
        DisposeObject(bomb);
        return;
    }
    CommitNodeUpdate(bomb);
    EmitSmokeTrail(&bomb->Position, &ShotStateOf(bomb)->trail);
}

ObjNode* DropBomb(int player, const Point3D* muzzle, const Vector3D* aim)
{
    ObjNode* owner = gPlayers[player].objNode;
    ObjNode* bomb = MakeShotNode(player, WEAPON_BOMB, 3, 0.3f, BOMB_SLOT, muzzle, MoveBomb, 0);
    // The bomb copies the owner's pitch and yaw with no roll.
    bomb->Rotation = {owner->Rotation.x, owner->Rotation.y, 0};
    // Launch speed is the owner's speed plus 200, along the aim.
    bomb->Velocity = Scaled(*aim, owner->Speed + kBombLaunchBoost);
    bomb->MotionDir = *aim;
    bomb->Damage = 1.0f;
    // Health acts as the 20-second limit on an unbroken fall.
    bomb->Health = kBombLongestFall;
    RebuildNodeTransform(bomb);
    MakeShadowNode(bomb, kShadowKind, 2, 2, false);
    PlayEffectAtRate(EFFECT_BOMBDROP, muzzle, kNormalRate, 0.8f);
    RumbleForEffect(EFFECT_BOMBDROP, player);
    return bomb;
}
