// What every enemy shares: the counts, making and deleting, leaving a spline, the collision step with
// the ground and water, and the player's side of an enemy's touch.

#include "Gameplay/Enemies.h"

#include "3D/Picking.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Core/ProgramState.h"
#include "Core/Random.h"
#include "Gameplay/Effects.h"
#include "Gameplay/Eggs.h"
#include "Gameplay/Player.h"
#include "Objects/ObjectPicking.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"
#include "Terrain/Shadows.h"
#include "Terrain/SplineObjects.h"
#include "Terrain/Water.h"

#include <algorithm>
#include <cmath>

int gNumEnemies = 0;
int gNumEnemiesOfKind[NUM_ENEMY_KINDS] = {};
int gMaxEnemies = MAX_ENEMIES;

static constexpr int kFirstEnemySlot = 60; // plus the skeleton type
// Only the four sides are in this mask; top and bottom are left out, and EnemyCollide does its own
// ground test in step 3.
static constexpr uint32_t kSidesSolid = SIDE_BITS_LEFT | SIDE_BITS_RIGHT | SIDE_BITS_FRONT | SIDE_BITS_BACK;
static constexpr float kFloorPush = -0.9f;
// Seconds between ripple rings while an enemy stays in the water.
static constexpr float kRippleInterval = 0.1f;
// Seconds after a touch during which EnemyHurtsPlayer leaves the same player alone, because it
// returns early while invincibleTimer is above zero.
static constexpr float kTouchInvincibility = 1.0f;
static constexpr float kShieldTouchFactor = 3.0f; // a shield takes three times the enemy's damage
static constexpr float kBodyHitVolume = 1.1f;

// Zeroes the counts so totals from an earlier level do not carry over, and puts the cap back to
// MAX_ENEMIES.
void InitEnemyManager()
{
    gNumEnemies = 0;
    std::fill(std::begin(gNumEnemiesOfKind), std::end(gNumEnemiesOfKind), 0);
    gMaxEnemies = MAX_ENEMIES;
}

bool IsEasyMode()
{
    return gPrefs.easyMode != 0;
}

int CurrentEnemyAnim(const ObjNode* enemy)
{
    // A node without a skeleton reads as anim 0.
    return enemy->Skeleton ? int(enemy->Skeleton->animNum) : 0;
}

void MorphEnemyTo(ObjNode* enemy, int anim, float rate)
{
    // No morph is started when the skeleton is already in that anim, so calling this every frame
    // with the same anim does not call MorphToSkeletonAnim again.
    if (enemy->Skeleton && enemy->Skeleton->animNum != anim)
        MorphToSkeletonAnim(enemy->Skeleton, anim, rate);
}

// Makes an enemy but does not count it; the caller counts it with CountEnemy. The slot is
// kFirstEnemySlot plus the skeleton type, so each skeleton type gets its own slot.
ObjNode* MakeEnemy(int skeletonType, int startAnim, float x, float z, float scale, float heading,
                   ObjNodeProc moveProc, float halfWidth, float height)
{
    ObjectDefinition def = {};
    def.artIndex = uint8_t(skeletonType);
    def.startAnim = uint8_t(startAnim);
    def.position = {x, TerrainHeightAt(x, z), z};
    def.statusFlags = gDistanceFadeBits;
    def.slot = int16_t(kFirstEnemySlot + skeletonType);
    def.moveProc = moveProc;
    def.rotationY = heading;
    def.scale = scale;
    ObjNode* enemy = MakeNewSkeletonBaseData(&def);

    enemy->CType = CTYPE_ENEMY;
    enemy->SolidSides = kSidesSolid;
    // A pack of enemies made together does not move in step.
    SkeletonInstance* skeleton = enemy->Skeleton;
    // Starts the anim at a random point in its length.
    skeleton->animTime = RandomUnit() * skeleton->animLength;

    // A box from the posed model, square on x/z, standing on the ground.
    BoxFromModelBounds(enemy, halfWidth, height);
    // Copying the right offset to front, and its negative to back, makes the box square; for
    // example, right 40 gives front 40 and back -40.
    enemy->CollisionOffsets.front = enemy->CollisionOffsets.right;
    enemy->CollisionOffsets.back = -enemy->CollisionOffsets.right;
    float bottom = enemy->CollisionOffsets.bottom;
    // Kept so that EnemyCollide can use this bottom when useBottomOffset is false, even after the
    // box offsets change.
    enemy->FloatSlots[ENEMY_SLOT_BOTTOM] = bottom;
    // Lifts the enemy by the box's depth below its origin; for example, a bottom of -20 raises y
    // by 20, so the box's bottom sits on the terrain.
    enemy->Position.y -= bottom;
    enemy->InitPosition = enemy->Position;
    RebuildNodeTransform(enemy);
    RefreshBoxFromPosition(enemy);
    // Stores the fresh boxes as the old ones, so the first collision step does not start from
    // boxes left at the pre-lift position.
    StoreOldBoxes(enemy);
    return enemy;
}

void CountEnemy(int kind)
{
    gNumEnemies++;
    // The kind is not range-checked here, unlike in DeleteEnemy.
    gNumEnemiesOfKind[kind]++;
}

void DeleteEnemy(ObjNode* enemy)
{
    // A node that is already deleted is ignored, so deleting it twice does not decrement the
    // counts twice.
    if (!enemy || enemy->CType == INVALID_NODE_FLAG)
        return;
    // An enemy on a spline is counted only when DetachEnemyFromSpline takes it off, so it is not
    // decremented here.
    if (!(enemy->StatusFlags & NODEBIT_SPLINE_DRIVEN)) {
        int kind = std::clamp(int(enemy->Variant), 0, NUM_ENEMY_KINDS - 1);
        gNumEnemiesOfKind[kind]--;
        // An underflow shows an alert and is held at zero rather than going negative.
        if (gNumEnemiesOfKind[kind] < 0) {
            ShowAlert("DeleteEnemy: < 0");
            gNumEnemiesOfKind[kind] = 0;
        }
        gNumEnemies = std::max(0, gNumEnemies - 1);
    }
    DisposeObject(enemy);
}

void DetachEnemyFromSpline(ObjNode* enemy, ObjNodeProc moveProc)
{
    // Does nothing for an enemy that is not on a spline, so a second call does not count the enemy
    // twice.
    if (!(enemy->StatusFlags & NODEBIT_SPLINE_DRIVEN))
        return;
    DetachFromSpline(enemy, moveProc);
    CountEnemy(int(enemy->Variant));
}

// The enemy wades: it stands on the lake bed, and ripples ring it while it stays in the water. Only
// the player splashes; a creature walks in quietly.
static void WadeInWater(ObjNode* enemy)
{
    // A rising enemy is left alone, and its in-water flag is not touched.
    if (gWorkVel.y > 0)
        return;
    bool wasInWater = (enemy->StatusFlags & NODEBIT_IN_WATER) != 0;
    float surface;
    if (!IsNodeInWater(enemy, gWorkPos.x, gWorkPos.z, &surface))
        return;
    // The test uses the box bottom, not the origin: the enemy counts as in the water only once its
    // feet are at or below the surface.
    if (gWorkPos.y + enemy->CollisionOffsets.bottom > surface) { // above the surface, not in it
        enemy->StatusFlags &= ~NODEBIT_IN_WATER;
        return;
    }
    float& timer = enemy->FloatSlots[ENEMY_SLOT_RIPPLE_TIMER];
    // On the first frame in the water the timer only resets, so the first ring comes 0.1 s later
    // and then one every 0.1 s after that.
    if (wasInWater) {
        timer -= gFrameSeconds;
        if (timer <= 0) {
            timer = kRippleInterval;
            SpawnWaterRipples(gWorkPos.x, gWorkPos.z, 30, 50, 0.7f, 1);
        }
    } else {
        timer = kRippleInterval;
    }
    // Cancels any downward speed, so the enemy stays at its wading height instead of sinking.
    gWorkVel.y = 0;
}

// Returns true only when a HurtProc reports true for a harmful object touched; the ground and
// water steps are then skipped. Otherwise it returns false.
bool EnemyCollide(ObjNode* enemy, uint32_t collisionMask, bool useBottomOffset)
{
    // 1. Objects and fences; water is this routine's own step, since enemies wade instead of floating.
    ResolveCollisions(enemy, collisionMask & ~CT_WATER, kFloorPush);

    // 2. Harmful objects touched.
    for (int i = 0; i < gNumCollisions; i++) {
        const ObjNode* other = gCollisionRecords[i].node;
        if (!other || other->CType == INVALID_NODE_FLAG || !(other->CType & CTYPE_HARMFUL))
            continue;
        // The first HurtProc that returns true ends the routine; records after it are not checked.
        if (enemy->HurtProc && enemy->HurtProc(enemy, other->Damage))
            return true;
    }

    // 3. The ground.
    float bottom = useBottomOffset ? enemy->CollisionOffsets.bottom : enemy->FloatSlots[ENEMY_SLOT_BOTTOM];
    float ground = TerrainHeightAt(gWorkPos.x, gWorkPos.z);
    // For example, with bottom -20, ground 100 and y 110: 110 - 20 = 90 ≤ 100, so y becomes 120
    // and the enemy is marked on the ground.
    if (gWorkPos.y + bottom <= ground) {
        gWorkPos.y = ground - bottom;
        gWorkVel.y = 0;
        enemy->StatusFlags |= NODEBIT_ON_GROUND;
    }

    // 4. Water.
    if (collisionMask & CT_WATER)
        WadeInWater(enemy);
    return false;
}

void UpdateEnemy(ObjNode* enemy)
{
    // Speed is taken from the working velocity before CommitNodeUpdate stores it.
    enemy->Speed = VectorLength(&gWorkVel);
    CommitNodeUpdate(enemy);
}

float QuickDistance2D(float x1, float z1, float x2, float z2)
{
    float dx = std::fabs(x2 - x1), dz = std::fabs(z2 - z1);
    // Approximates the 2D distance as the larger delta plus 0.375 times the smaller; for example,
    // dx 3 and dz 4 give 4 + 1.125 = 5.125, where the true distance is 5.
    return std::max(dx, dz) + 0.375f * std::min(dx, dz);
}

ObjNode* FindNearestPlayer(float x, float z, float* distance)
{
    ObjNode* nearest = nullptr;
    // With no valid player, this returns null and writes 1e30 to the distance.
    float best = 1e30f;
    for (int player = 0; player < std::min(gNumPanes, MAX_PLAYERS); player++) {
        ObjNode* node = gPlayers[player].objNode;
        if (!node || node->CType == INVALID_NODE_FLAG)
            continue;
        float d = QuickDistance2D(x, z, node->Position.x, node->Position.z);
        if (d < best) {
            best = d;
            nearest = node;
        }
    }
    if (distance)
        *distance = best;
    return nearest;
}

void EnemyHurtsPlayer(ObjNode* enemy, ObjNode* player)
{
    int who = PlayerIndexOf(player);
    PlayerRecord& record = gPlayers[who];
    // While the player is invincible the touch does nothing at all: no damage, no egg drop, no
    // sound.
    if (record.invincibleTimer > 0)
        return;
    if (record.shieldTimer > 0)
        ShieldHit(who, kShieldTouchFactor * enemy->Damage, 1.0f, true);
    else if (!IsEasyMode())
        DamagePlayer(who, enemy->Damage, PLAYER_DEATH_FALL, &enemy->Position, true);
    // The player becomes invincible after any touch, including one the shield took or one spared
    // in easy mode.
    record.invincibleTimer = kTouchInvincibility;
    DropEgg(who); // even in easy mode, where the touch does no harm
    PlayBodyHit(who, kBodyHitVolume);
}

bool EnemyJointsStrikePlayer(ObjNode* enemy, int jointA, int jointB, ObjNode* player)
{
    if (!enemy->Skeleton || !player->Skeleton || player->CType == INVALID_NODE_FLAG)
        return false;
    int joints = enemy->Skeleton->info->numJoints;
    // A joint index past the skeleton's count gives no hit rather than a bad lookup.
    if (jointA >= joints || jointB >= joints)
        return false;
    PickSegment segment;
    FindJointPosition(enemy, jointA, &segment.start);
    FindJointPosition(enemy, jointB, &segment.end);
    // The two-sided picking flag is global, so it is set only around this one test and cleared
    // before returning.
    gPickBothSides = true;
    bool hit = SegmentHitsSkinnedMeshes(&segment, player, nullptr, nullptr, nullptr);
    gPickBothSides = false;
    return hit;
}
