// The raptor: a fast biped that lies in wait ahead of the player, runs at it and pounces. It is stunned
// by hits it survives, runs home when it meets a fence, and dies from weapons or the player's body blows.

#include "Gameplay/Enemies.h"

#include "3D/Math3D.h"
#include "Core/FrameRate.h"
#include "Core/Random.h"
#include "Gameplay/Player.h"
#include "Objects/TurnHelpers.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"
#include "Terrain/Shadows.h"
#include "Terrain/SplineObjects.h"

#include <algorithm>
#include <cmath>

// The raptor picks a per-frame handler from a table indexed by its current animation. MoveRaptor
// first copies the node into the gWorkPos and gWorkVel work values with BeginNodeUpdate. The
// handler moves those values, calls EnemyCollide, and ends with UpdateEnemy, unless the collision
// call returns true. Phase holds the chase mode: ambush, attack or retreat. ChooseTarget turns
// each mode into a goal point and advances from one mode to the next. The timer slot serves both
// the retreat countdown and the stun countdown. A raptor made on a spline follows it under
// MoveRaptorOnSpline until a hit detaches it, and MoveRaptor takes over from then on.
static constexpr float kScale = 2.5f;
static constexpr float kHealth = 0.7f;
static constexpr float kDamage = 0.4f;
static constexpr float kTurnSpeed = 4.2f;
static constexpr float kAmbushLead = 2600;   // how far ahead of the player it lies in wait
static constexpr float kAmbushReached = 400; // then it attacks
static constexpr float kRetreatTime = 3;
static constexpr float kRetreatGiveUp = 500; // a player this close ends the retreat
static constexpr float kLoseInterest = 5000; // a player farther away makes it wait
static constexpr float kPounceReach = 1100;
static constexpr float kPounceAim = 0.3926991f; // pi / 8
static constexpr float kPounceLift = 2800;
static constexpr float kPounceHealthCost = 0.3f;
static constexpr float kTouchHealthCost = 0.5f;
static constexpr float kStunTime = 5;
static constexpr float kBumpSpeed = 460;
static constexpr float kAnimPerSpeed = 0.0009f;
static constexpr float kSplineSpeed = 350;
static constexpr float kDeadLingerDistance = 1000;
static constexpr int kPounceJointA = 3;  // the head
static constexpr int kPounceJointB = 22; // the sickle claw
static constexpr uint32_t kSidesPushedBack =
    SIDE_BITS_LEFT | SIDE_BITS_RIGHT | SIDE_BITS_FRONT | SIDE_BITS_BACK;

// One slot serves two countdowns: retreat in RAPTOR_MODE_RETREAT and the stun time while stunned.
// Starting one overwrites the other.
static float& Timer(ObjNode* raptor)
{
    return raptor->FloatSlots[ENEMY_SLOT_TIMER];
}

static float& RunSpeed(ObjNode* raptor)
{
    return raptor->FloatSlots[ENEMY_SLOT_RUN_SPEED];
}

static void SetAnimSpeed(ObjNode* raptor, float speed)
{
    // This guards against a node without a skeleton.
    if (raptor->Skeleton)
        raptor->Skeleton->animSpeed = speed;
}

static bool IsDeadOrStunned(const ObjNode* raptor)
{
    int anim = CurrentEnemyAnim(raptor);
    return anim == RAPTOR_ANIM_DEAD || anim == RAPTOR_ANIM_STUNNED;
}

static void Gravity()
{
    // This acts on the work velocity, so it is only valid between BeginNodeUpdate and UpdateEnemy.
    gWorkVel.y -= ENEMY_GRAVITY * gFrameSeconds;
}

static void MoveByVelocity()
{
    gWorkPos.x += gWorkVel.x * gFrameSeconds;
    gWorkPos.y += gWorkVel.y * gFrameSeconds;
    gWorkPos.z += gWorkVel.z * gFrameSeconds;
}

// --- Death and stun ---

static void KillRaptor(ObjNode* raptor)
{
    PlayEffectAt(EFFECT_RAPTORDEATH, &raptor->Position);
    // Detaching hands a spline raptor over to MoveRaptor, so the dead handler runs next frame.
    DetachEnemyFromSpline(raptor, MoveRaptor);
    MorphEnemyTo(raptor, RAPTOR_ANIM_DEAD, 2);
    raptor->WeaponHitProc = nullptr;
    raptor->CType &= ~CTYPE_AIMABLE;
    // With no map item left on it, the raptor is not brought back when its area reloads.
    raptor->TerrainItem = nullptr; // a killed raptor does not come back
}

static void StunRaptor(ObjNode* raptor)
{
    // A stunned spline raptor also leaves its path for good. When it recovers it chases under
    // MoveRaptor.
    DetachEnemyFromSpline(raptor, MoveRaptor);
    MorphEnemyTo(raptor, RAPTOR_ANIM_STUNNED, 2);
    Timer(raptor) = kStunTime;
}

// Health lost: death at 0 or below, else a stun.
static void HurtRaptor(ObjNode* raptor, float amount)
{
    // Starting at 0.7, one touch of 0.5 leaves 0.2 and stuns it. A second costly hit (touch 0.5 or
    // pounce 0.3) kills it.
    raptor->Health -= amount;
    if (raptor->Health <= 0)
        KillRaptor(raptor);
    else
        StunRaptor(raptor);
}

bool RaptorHitByWeapon(ObjNode* weapon, ObjNode* raptor, const Point3D*, const Vector3D*)
{
    HurtRaptor(raptor, weapon->Damage);
    return true;
}

bool RaptorTouchesPlayer(ObjNode* raptor, ObjNode* player)
{
    EnemyHurtsPlayer(raptor, player);
    // A raptor that is already dead or stunned still hurts the player but loses no more health.
    // Without this check it would be killed during its own stun.
    if (!IsDeadOrStunned(raptor))
        HurtRaptor(raptor, kTouchHealthCost);
    return false;
}

// --- Handlers ---

// The point the raptor runs toward in its current mode; modes change as it gets there.
static void ChooseTarget(ObjNode* raptor, const ObjNode* player, float playerDistance, float* x, float* z)
{
    switch (raptor->Phase) {
    case RAPTOR_MODE_RETREAT:
        *x = raptor->InitPosition.x;
        *z = raptor->InitPosition.z;
        // The countdown only runs in frames where this mode is chosen, so it pauses while the
        // raptor waits or is stunned.
        Timer(raptor) -= gFrameSeconds;
        if (playerDistance < kRetreatGiveUp || Timer(raptor) <= 0)
            raptor->Phase = RAPTOR_MODE_AMBUSH;
        break;
    case RAPTOR_MODE_AMBUSH: {
        // The raptor's own motion uses forward = (-sin, -cos). Subtracting sin and cos times 2600
        // therefore puts the goal 2600 ahead of the player along the player's heading.
        float heading = player->Rotation.y;
        *x = player->Position.x - std::sin(heading) * kAmbushLead;
        *z = player->Position.z - std::cos(heading) * kAmbushLead;
        // This tests against gWorkPos, the work position, and not Position.
        if (QuickDistance2D(gWorkPos.x, gWorkPos.z, *x, *z) < kAmbushReached)
            raptor->Phase = RAPTOR_MODE_ATTACK;
        break;
    }
    // This case covers attack mode: it runs straight at the player.
    default:
        *x = player->Position.x;
        *z = player->Position.z;
        break;
    }
}

static void RunAtPlayer(ObjNode* raptor)
{
    float dt = gFrameSeconds;
    float playerDistance;
    ObjNode* player = FindNearestPlayer(gWorkPos.x, gWorkPos.z, &playerDistance);
    // With no player to chase it morphs to waiting. The wait handler then keeps checking for one.
    if (!player) {
        MorphEnemyTo(raptor, RAPTOR_ANIM_WAIT, 2);
        UpdateEnemy(raptor);
        return;
    }
    // The heading is saved before the turn, so step 4 can measure how fast it turned this frame.
    float startHeading = raptor->Rotation.y;

    // 1. Turn toward the target of the chase mode.
    float targetX, targetZ;
    ChooseTarget(raptor, player, playerDistance, &targetX, &targetZ);
    // The angle still left to turn drives both the speed cap and the pounce aim test below.
    float angleLeft = TurnTowardOnY(raptor, &gWorkPos, targetX, targetZ, kTurnSpeed, false, nullptr);

    // 2. Faster on the straight than in the turns.
    float topSpeed = std::max(575.0f, 2300.0f - std::fabs(angleLeft) * 200.0f);
    float& runSpeed = RunSpeed(raptor);
    // The raptor accelerates at 30% of the cap per second, so from a standstill it reaches 2300 in
    // about 3.3 s. When the cap drops in a turn, the speed is clamped down to it at once.
    runSpeed = std::min(runSpeed + topSpeed * 0.3f * dt, topSpeed);
    SetAnimSpeed(raptor, runSpeed * kAnimPerSpeed);

    // 3. Run along the heading, falling when off the ground.
    float heading = raptor->Rotation.y;
    gWorkVel.x = -std::sin(heading) * runSpeed;
    gWorkVel.z = -std::cos(heading) * runSpeed;
    Gravity();
    MoveByVelocity();

    // 4. Lean into sharp turns.
    float turnRate = (heading - startHeading) * gFrameRate;
    // The turn rate is the heading change times frame rate, in radians per second. Above 1.5 it
    // leans, left for a positive change and right for a negative one.
    if (std::fabs(turnRate) > 1.5f)
        MorphEnemyTo(raptor, turnRate > 0 ? RAPTOR_ANIM_TURN_LEFT : RAPTOR_ANIM_TURN_RIGHT, 5);
    else
        MorphEnemyTo(raptor, RAPTOR_ANIM_RUN, 5);

    // 5. A player far away is not worth the run.
    if (raptor->Phase != RAPTOR_MODE_RETREAT && playerDistance > kLoseInterest)
        MorphEnemyTo(raptor, RAPTOR_ANIM_WAIT, 2);

    // 6. Collide; a fence turns it back home for a while, anything in the way slows it.
    if (EnemyCollide(raptor, ENEMY_MASK_RUNNING, true))
        return;
    if (gSidesHit & kSidesPushedBack) {
        // A side push with no counted collision sends it home for 3 s. Any side push at all drops
        // it to 460 and it speeds up again from there.
        if (gNumCollisions == 0) {
            raptor->Phase = RAPTOR_MODE_RETREAT;
            Timer(raptor) = kRetreatTime;
        }
        runSpeed = kBumpSpeed;
    }

    // 7. Close and facing the player: pounce.
    if (!IsEasyMode() && raptor->Phase == RAPTOR_MODE_ATTACK && playerDistance < kPounceReach &&
        std::fabs(angleLeft) < kPounceAim) {
        // It pounces only in attack mode, within 1100, and facing within PI/8 of the player. It
        // then leaps up at 2800 and keeps 70% of its ground speed.
        gWorkVel.y = kPounceLift;
        gWorkVel.x *= 0.7f;
        gWorkVel.z *= 0.7f;
        MorphEnemyTo(raptor, RAPTOR_ANIM_POUNCE, 5);
        PlayEffectAt(EFFECT_RAPTORATTACK, &raptor->Position);
    }

    // 8. Done.
    UpdateEnemy(raptor);
}

static void Wait(ObjNode* raptor)
{
    float playerDistance;
    ObjNode* player = FindNearestPlayer(gWorkPos.x, gWorkPos.z, &playerDistance);
    if (player) {
        TurnTowardOnY(raptor, &gWorkPos, player->Position.x, player->Position.z, kTurnSpeed, false, nullptr);
        // This uses the same 5000 threshold that step 5 of RunAtPlayer uses to send it to waiting,
        // so it switches back as soon as a player comes inside.
        if (playerDistance < kLoseInterest) {
            raptor->Phase = RAPTOR_MODE_AMBUSH;
            // Speed is reset to zero, so it picks up again from a standstill.
            RunSpeed(raptor) = 0;
            MorphEnemyTo(raptor, RAPTOR_ANIM_RUN, 3);
        }
    }
    // Standing still, it only falls, so it stays on the ground.
    gWorkVel.x = gWorkVel.z = 0; // standing
    Gravity();
    MoveByVelocity();
    if (EnemyCollide(raptor, ENEMY_MASK_STANDING, true))
        return;
    UpdateEnemy(raptor);
}

// In the air: the segment from its head to its claw strikes the first unshielded player it meets.
static void Pounce(ObjNode* raptor)
{
    DampVector3(&gWorkVel, 400);
    Gravity();
    MoveByVelocity();
    if (EnemyCollide(raptor, ENEMY_MASK_RUNNING, true))
        return;

    if (!IsEasyMode()) {
        for (int who = 0; who < MAX_PLAYERS; who++) {
            ObjNode* player = gPlayers[who].objNode;
            if (!player || gPlayerDead[who] || gPlayers[who].shieldTimer != 0 ||
                !EnemyJointsStrikePlayer(raptor, kPounceJointA, kPounceJointB, player))
                continue;
            EnemyHurtsPlayer(raptor, player);
            if (!IsDeadOrStunned(raptor))
                HurtRaptor(raptor, kPounceHealthCost);
            // At most one player is struck per frame, even when two are inside the segment.
            break; // one hit per frame
        }
    }

    // The pounce animation is checked because a strike above may have stunned or killed it, and
    // that morph must not be overwritten.
    if ((raptor->StatusFlags & NODEBIT_ON_GROUND) && CurrentEnemyAnim(raptor) == RAPTOR_ANIM_POUNCE) {
        // It lands keeping its stored Speed and goes back to ambush, so it picks a new point ahead
        // of the player before attacking again.
        RunSpeed(raptor) = raptor->Speed;
        raptor->Phase = RAPTOR_MODE_AMBUSH;
        MorphEnemyTo(raptor, RAPTOR_ANIM_RUN, 7);
    }
    UpdateEnemy(raptor);
}

static void Stunned(ObjNode* raptor)
{
    DampVector3(&gWorkVel, 700);
    Gravity();
    MoveByVelocity();
    Timer(raptor) -= gFrameSeconds;
    // After 5 s it waits. The wait handler then resumes the chase once a player is within 5000.
    if (Timer(raptor) <= 0)
        MorphEnemyTo(raptor, RAPTOR_ANIM_WAIT, 2);
    if (EnemyCollide(raptor, ENEMY_MASK_STANDING, true))
        return;
    UpdateEnemy(raptor);
}

static void Dead(ObjNode* raptor)
{
    float playerDistance;
    FindNearestPlayer(gWorkPos.x, gWorkPos.z, &playerDistance);
    // The body stays until no pane can see it and the nearest player is over 1000 away.
    if (IsNodeCulledInAllPanes(raptor) && playerDistance > kDeadLingerDistance) {
        DeleteEnemy(raptor);
        return;
    }
    if (raptor->StatusFlags & NODEBIT_ON_GROUND)
        DampVectorXZ(&gWorkVel, 2000);
    Gravity();
    MoveByVelocity();
    if (EnemyCollide(raptor, ENEMY_MASK_DEAD, true))
        return;
    UpdateEnemy(raptor);
}

static const ObjNodeProc kRaptorHandlers[NUM_RAPTOR_ANIMS] = {
    RunAtPlayer, // run
    Wait,        // wait
    Dead,        // dead
    Stunned,     // stunned
    Pounce,      // pounce
    RunAtPlayer, // run variants
    RunAtPlayer,
    RunAtPlayer, // turning left
    RunAtPlayer, // turning right
};

void MoveRaptor(ObjNode* raptor)
{
    if (IsObjectOutOfRange(raptor)) {
        DeleteEnemy(raptor);
        return;
    }
    BeginNodeUpdate(raptor);
    int anim = CurrentEnemyAnim(raptor);
    // An animation past the table's end runs the run handler instead of indexing out of bounds.
    kRaptorHandlers[anim < NUM_RAPTOR_ANIMS ? anim : RAPTOR_ANIM_RUN](raptor);
}

// --- Making ---

ObjNode* MakeRaptor(float x, float z, int startAnim)
{
    ObjNode* raptor =
        MakeEnemy(SKELETON_TYPE_RAPTOR, startAnim, x, z, kScale, RandomUnit() * PI2, MoveRaptor, 0.5f, 0.9f);
    raptor->Variant = ENEMY_KIND_RAPTOR;
    raptor->Phase = RAPTOR_MODE_AMBUSH;
    raptor->Health = kHealth;
    raptor->Damage = IsEasyMode() ? 0.0f : kDamage;
    raptor->HomingOffset = {0, 0, -20};
    raptor->WeaponHitProc = RaptorHitByWeapon;
    raptor->TriggerProc = RaptorTouchesPlayer;
    MakeShadowNode(raptor, 0, 6, 10, false);
    return raptor;
}

bool AddRaptor(MapItemType* item, float x, float z)
{
    // It returns false without making a raptor in easy mode or when the level's enemy cap is
    // reached.
    if (IsEasyMode() || gNumEnemies >= gMaxEnemies)
        return false;
    // Bit 0 of parm[3] lets this item skip the per-kind raptor limit, but not the overall cap.
    if (!(item->parm[3] & 1) && gNumEnemiesOfKind[ENEMY_KIND_RAPTOR] >= MAX_ENEMIES_OF_KIND)
        return false;
    ObjNode* raptor = MakeRaptor(x, z, RAPTOR_ANIM_RUN);
    raptor->TerrainItem = item;
    CountEnemy(ENEMY_KIND_RAPTOR);
    return true;
}

// --- On a spline ---

static void MoveRaptorOnSpline(ObjNode* raptor)
{
    if (!IsSplineObjectInRange(raptor))
        return;
    Point3D old = raptor->Position;
    IncreaseSplinePlacement(raptor, kSplineSpeed);
    SetPositionFromSpline(raptor);
    // The ground speed comes from the velocity the spline step produces, so the leg animation
    // matches the path speed.
    raptor->Speed = VectorLength(&raptor->Velocity);
    SetAnimSpeed(raptor, raptor->Speed * kAnimPerSpeed);
    raptor->Rotation.y =
        HeadingFromTo(raptor->Rotation.y, old.x, old.z, raptor->Position.x, raptor->Position.z);
    // The raptor is pinned to the terrain by its bottom offset slot, with no gravity while it
    // stays on the spline.
    raptor->Position.y =
        TerrainHeightAt(raptor->Position.x, raptor->Position.z) - raptor->FloatSlots[ENEMY_SLOT_BOTTOM];

    // Position is set before BeginNodeUpdate, so the work copies start from the spline point.
    BeginNodeUpdate(raptor);
    if (EnemyCollide(raptor, ENEMY_MASK_SPLINE, true))
        return;
    UpdateEnemy(raptor);
}

bool AddRaptorOnSpline(int splineIndex, SplineItemType* item)
{
    float x, z;
    SplinePoint(splineIndex, item->placement, &x, &z);
    ObjNode* raptor = MakeRaptor(x, z, RAPTOR_ANIM_RUN);
    raptor->StatusFlags |= NODEBIT_SPLINE_DRIVEN;
    raptor->SplinePos = item->placement;
    raptor->SplineItem = item;
    raptor->SplineIndex = uint8_t(splineIndex);
    raptor->SplineMoveProc = MoveRaptorOnSpline;
    // It leaves the normal object list for the spline list. SplineMoveProc drives it there, and
    // MoveRaptor is only used after a hit detaches it.
    UnlinkObject(raptor, true);
    AddToSplineObjectList(raptor, true);
    return true;
}
