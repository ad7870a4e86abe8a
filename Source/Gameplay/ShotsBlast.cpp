// The sonic scream, a charged box flying along the player's motion, and the blast ring of missile and
// bomb explosions, which hurts every player and stopping object inside it, whoever fired.

#include "Gameplay/ShotsLocal.h"

#include "3D/TQ3D.h"
#include "Core/FrameRate.h"
#include "Core/Random.h"
#include "Gameplay/Player.h"
#include "Gameplay/Weapons.h"
#include "Input/Input.h"
#include "Objects/DisplayGroups.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"
#include "Terrain/Fences.h"
#include "Terrain/Terrain.h"

#include <cmath>

static constexpr uint32_t kScreamWorldMask = 0x18040; // solid ground objects and stopping objects
// Launch multiplies the player's MotionDir by this, so the scream moves exactly this many units
// per second only when MotionDir has length 1.
static constexpr float kScreamSpeed = 1800;
// The same half size builds the collision box at launch and the box tested around gWorkPos each
// frame, so both are one cube 200 units across.
static constexpr float kScreamHalfSize = 100;
// The timer adds this interval instead of being reset, so a frame that overshoots carries its
// remainder and rings stay evenly spaced.
static constexpr float kScreamRingInterval = 0.09f;
static constexpr uint32_t kBlastMask = 0x18003; // both players and stopping objects, whoever fired
// Over the ring's 0.4 second life, scale grows from 1 to about 1 + 140 × 0.4 = 57.
static constexpr float kBlastGrowth = 140;      // scale per second
static constexpr float kBlastFade = 2;          // opacity per second
// Reach is 10 × scale, so it widens from 10 units at the start to about 570 at the end.
static constexpr float kBlastReachPerScale = 10;
// With depth writes off, the translucent ring does not hide things drawn after it.
static constexpr uint32_t kBlastStatus = NODEBIT_LIGHTING_OFF | NODEBIT_FOG_OFF | NODEBIT_DEPTH_WRITE_OFF;

// ---------------------------------------------------------------------------------------------------------
// Sonic scream
// ---------------------------------------------------------------------------------------------------------

// One ring particle of the scream's own group, drifting along with it.
static void LeaveScreamRing(ObjNode* scream, ShotState* state)
{
    // An existing group is reused only while IsParticleGroupCurrent accepts the stamp saved with
    // it. Otherwise a new group is made with a fresh random stamp, so a group index that has gone
    // stale is replaced.
    if (state->ringGroup == -1 || !IsParticleGroupCurrent(state->ringGroup, state->ringStamp)) {
        ParticleGroupSpec def = {};
        def.stamp = RandomU32();
        def.flags = PGROUP_IGNORE_GROUND;
        def.baseSize = 20;
        def.fadeSpeed = 1.2f;
        def.spriteIndex = PARTICLE_SObjType_ShockRing;
        def.blendSource = EFFECT_BLEND_SRC_ALPHA;
        def.blendDest = EFFECT_BLEND_ONE;
        state->ringGroup = CreateParticleGroup(&def);
        state->ringStamp = def.stamp;
        // When no group can be made, ringGroup stays -1 and this ring is skipped. The next
        // interval tries again.
        if (state->ringGroup == -1)
            return;
    }
    // Each ring drifts at a quarter of the scream's velocity, so it falls behind: at 1800 units
    // per second a ring drifts at 450.
    Vector3D drift = {scream->Velocity.x * 0.25f, scream->Velocity.y * 0.25f, scream->Velocity.z * 0.25f};
    ParticleSpec particle = {};
    particle.group = state->ringGroup;
    particle.position = &scream->Position;
    particle.velocity = &drift;
    // MoveSonicScream grows SHOT_RING_SIZE by 10% before each ring, so successive rings draw at
    // 1.1, 1.21, 1.331 and so on.
    particle.scale = scream->FloatSlots[SHOT_RING_SIZE];
    particle.alpha = 1;
    AddParticleToGroup(&particle);
}

static void MoveSonicScream(ObjNode* scream)
{
    float dt = gFrameSeconds;
    // Health is the remaining lifetime in seconds. A charge of 1 gives 1.5 s, about 2700 units at
    // full speed.
    scream->Health -= dt;
    if (scream->Health <= 0) {
        DisposeObject(scream);
        return;
    }
    // Movement works on gWorkPos between BeginNodeUpdate and CommitNodeUpdate. Every early return
    // below disposes the scream without committing.
    BeginNodeUpdate(scream);
    gWorkPos.x += gWorkVel.x * dt;
    gWorkPos.y += gWorkVel.y * dt;
    gWorkPos.z += gWorkVel.z * dt;

    // 1. The first thing the box touches takes the scream.
    uint32_t mask = OtherPlayerBit(scream->PaneIndex) | kScreamWorldMask;
    const Point3D& p = gWorkPos;
    // The box sides go in as y high and low, x low and high, then z high and low. This is the same
    // order as the offsets given to SetSingleCollisionBox at launch.
    if (BoxTouchesAnything(p.y + kScreamHalfSize, p.y - kScreamHalfSize, p.x - kScreamHalfSize,
                           p.x + kScreamHalfSize, p.z + kScreamHalfSize, p.z - kScreamHalfSize, mask)) {
        // Only the first collision record is used, so a box touching several nodes strikes one. A
        // node without a WeaponHitProc still ends the scream.
        ObjNode* struck = gCollisionRecords[0].node;
        if (struck && struck->WeaponHitProc)
            struck->WeaponHitProc(scream, struck, nullptr, nullptr);
        DisposeObject(scream);
        return;
    }

    // 2. The ground and fences stop it without effect.
    if (gWorkPos.y < TerrainHeightAt(gWorkPos.x, gWorkPos.z) || CollideWithFences(scream)) {
        DisposeObject(scream);
        return;
    }
    CommitNodeUpdate(scream);

    // 3. A widening ring every 0.09 s, and the shooter's pad shakes.
    ShotState* state = ShotStateOf(scream);
    // The slot is taken by reference, so the decrement and the added interval are written back to
    // the node.
    float& ringTimer = scream->FloatSlots[SHOT_RING_TIMER];
    ringTimer -= dt;
    if (ringTimer <= 0) {
        ringTimer += kScreamRingInterval;
        scream->FloatSlots[SHOT_RING_SIZE] *= 1.1f;
        LeaveScreamRing(scream, state);
        Rumble(0, 1, 25, scream->PaneIndex);
    }
}

ObjNode* LaunchSonicScream(int player, float charge)
{
    ObjNode* owner = gPlayers[player].objNode;
    Point3D mouthLocal = {0, 0, -10};
    Point3D mouth;
    TransformPointByJoint(owner, PLAYER_HEAD_JOINT, &mouthLocal, &mouth);

    ObjectDefinition def = {};
    def.genre = INVISIBLE_GENRE;
    def.position = mouth;
    def.slot = int16_t(SONIC_SCREAM_SLOT);
    def.moveProc = MoveSonicScream;
    def.scale = 1;
    ObjNode* scream = MakeNewObject(&def);
    scream->Variant = WEAPON_SONIC_SCREAM;
    scream->PaneIndex = uint8_t(player);
    scream->CType = CTYPE_SHOT;
    scream->BoundingRadius = 100;
    // The velocity is set once from the owner's heading at launch, and nothing in this file turns
    // it afterwards.
    scream->Velocity = {owner->MotionDir.x * kScreamSpeed, owner->MotionDir.y * kScreamSpeed,
                        owner->MotionDir.z * kScreamSpeed};
    scream->MotionDir = owner->MotionDir;
    // Lifetime and Damage both follow charge. The extra half second gives even a zero charge 900
    // units of flight.
    scream->Health = charge + 0.5f;
    scream->Damage = charge;
    SetSingleCollisionBox(scream, kScreamHalfSize, -kScreamHalfSize, -kScreamHalfSize, kScreamHalfSize,
                          kScreamHalfSize, -kScreamHalfSize);
    ShotState* state = ShotStateOf(scream);
    *state = {};
    InitEffectEmitter(&state->trail);
    scream->FloatSlots[SHOT_RING_SIZE] = 1;
    // This is set after the reset, so the first ring creates its group without consulting
    // IsParticleGroupCurrent.
    state->ringGroup = -1;
    PlayEffectAtRate(EFFECT_SONICSCREAM, &mouth, kNormalRate, 0.9f);
    return scream;
}

// ---------------------------------------------------------------------------------------------------------
// Blast ring
// ---------------------------------------------------------------------------------------------------------

static void MoveBlastRing(ObjNode* ring)
{
    float dt = gFrameSeconds;
    // Tint.a is both the look and the lifetime: starting at 0.8 and falling 2 per second, the ring
    // lasts 0.4 s.
    ring->Tint.a -= kBlastFade * dt;
    if (ring->Tint.a <= 0) {
        DisposeObject(ring);
        return;
    }
    // Only Scale.x is read, so all three axes are kept equal.
    float scale = ring->Scale.x + kBlastGrowth * dt;
    ring->Scale = {scale, scale, scale};
    RebuildNodeTransform(ring);

    // Everything inside takes the ring's damage per second for this frame.
    float reach = kBlastReachPerScale * scale;
    float perSecond = ring->Damage;
    // Damage holds a per-second rate. During the hit calls it is scaled down to this frame's
    // share, for example 1.0 × 1/60 ≈ 0.017. Afterwards it is restored, so the next frame starts
    // from the rate again.
    ring->Damage = perSecond * dt;
    for (ObjNode* node = gObjectListHead; node && node->Slot < SLOT_OF_FIRST_NON_WORLD;) {
        // The next node is taken before the hit call, because a WeaponHitProc may dispose the node
        // it hits.
        ObjNode* next = node->NextInList;
        // Distance is measured between positions with no bounding radius. A node is hit on every
        // frame its Position lies within reach, so over the whole ring a node takes at most about
        // 0.4.
        if (node->CType != INVALID_NODE_FLAG && (node->CType & kBlastMask) && node->WeaponHitProc &&
            Distance3D(&node->Position, &ring->Position) < reach)
            node->WeaponHitProc(ring, node, nullptr, nullptr);
        node = next;
    }
    ring->Damage = perSecond;
}

ObjNode* MakeBlastRing(const Point3D* point)
{
    ObjectDefinition def = {};
    def.artGroup = MODEL_GROUP_WEAPONS;
    def.artIndex = 4;
    def.position = *point;
    def.statusFlags = kBlastStatus;
    def.slot = int16_t(BLAST_RING_SLOT);
    def.moveProc = MoveBlastRing;
    def.scale = 1;
    ObjNode* ring = MakeNewDisplayGroupObject(&def);
    ring->Tint.a = 0.8f;
    ring->Damage = 1.0f;
    ring->Variant = 0; // does not drain shields
    return ring;
}
