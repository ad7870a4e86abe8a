// The player's move routine: one handler per animation state, the flight step with its ground,
// water, fence and body-segment contacts, and the update every handler ends with.

#include "Gameplay/Player.h"

#include "3D/Picking.h"
#include "Core/Detail.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Core/ProgramState.h"
#include "Core/Random.h"
#include "Gameplay/Camera.h"
#include "Gameplay/Eggs.h"
#include "Gameplay/Weapons.h"
#include "Input/Input.h"
#include "Objects/ObjectPicking.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"
#include "Terrain/Fences.h"
#include "Terrain/Water.h"

#include <algorithm>
#include <cmath>

static constexpr uint32_t kReachTargetBits = 0x100200; // objects the player reaches toward
static constexpr uint32_t kBodySegmentBits = 0x20000;  // objects the body segments strike
static constexpr uint32_t kContactBits = 0x1000410;    // objects the player collides with
static constexpr uint32_t kBlocksXZSide = 0x100;       // SolidSides: a side touch undoes the x/z move
// This is the radius of the reach search and the starting bound of FindReachTarget's nearest
// distance.
static constexpr float kReachDistance = 900;

int PlayerIndexOf(const ObjNode* node)
{
    // A PaneIndex outside the player range counts as player 0.
    return node->PaneIndex < MAX_PLAYERS ? node->PaneIndex : 0;
}

static float BottomOffset(const ObjNode* node)
{
    // Added to a height to give the player's underside, for the ground and water tests and the
    // height above ground.
    return node->CollisionOffsets.bottom;
}

static void SetAnimSpeed(ObjNode* node, float speed)
{
    if (node->Skeleton)
        node->Skeleton->animSpeed = speed;
}

static void MorphTo(ObjNode* node, int anim, float rate)
{
    // Morphs only when the animation changes, so the choosers can call this every frame without
    // restarting a morph in progress.
    if (node->Skeleton && node->Skeleton->animNum != anim)
        MorphToSkeletonAnim(node->Skeleton, anim, rate);
}

static int CurrentAnim(const ObjNode* node)
{
    // Without a skeleton the player counts as flying, so MovePlayer sends it to FlyHandler.
    return node->Skeleton ? int(node->Skeleton->animNum) : int(PLAYER_ANIM_FLY);
}

static bool RaceCountdownRunning()
{
    return gPlayMode == kPlayMode_Race && gRaceStartTimer > 0;
}

// --- Animation choice ---

// The whole list is searched: eggs live above the world nodes' slots, and they are what the
// player most wants to reach for.
static ObjNode* FindReachTarget(const ObjNode* node)
{
    ObjNode* nearest = nullptr;
    float nearestDistance = kReachDistance;
    // Keeps the nearest object within reach whose direction has a dot product above -0.1 with the
    // motion. An object straight to the side gives 0 and qualifies; one behind does not. Each
    // accepted object shrinks the bound for the rest of the list.
    for (ObjNode* other = gObjectListHead; other; other = other->NextInList) {
        if (!(other->CType & kReachTargetBits) || other->CType == INVALID_NODE_FLAG)
            continue;
        float distance = Distance3D(&other->Position, &node->Position);
        if (distance >= nearestDistance)
            continue;
        Vector3D toward;
        Normalize3XYZ(other->Position.x - node->Position.x, other->Position.y - node->Position.y,
                      other->Position.z - node->Position.z, &toward);
        float facing =
            toward.x * node->MotionDir.x + toward.y * node->MotionDir.y + toward.z * node->MotionDir.z;
        if (facing > -0.1f) {
            nearest = other;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void ChoosePlayerAnim(ObjNode* node)
{
    PlayerRecord& record = gPlayers[PlayerIndexOf(node)];
    float roll = node->Rotation.z;

    // Reaching wins over banking, and banking wins over level flight. The bank animations start
    // beyond 0.449 radians of roll either way.
    if (FindReachTarget(node)) {
        MorphTo(node, PLAYER_ANIM_REACH, 4);
        return;
    }
    if (roll < -PLAYER_BANK_ANIM_ROLL) {
        MorphTo(node, PLAYER_ANIM_BANK_LEFT, 4);
        return;
    }
    if (roll > PLAYER_BANK_ANIM_ROLL) {
        MorphTo(node, PLAYER_ANIM_BANK_RIGHT, 4);
        return;
    }

    // Level flight alternates between its two animations.
    int anim = CurrentAnim(node);
    // The timer runs down only in the two level-flight animations. From any other animation, such
    // as bank, reach or recover, the else branch morphs straight to PLAYER_ANIM_FLY with a 1 + 3 *
    // RandomUnit() second timer. From FLY it switches to the variant for 2 + 3 * RandomUnit()
    // seconds.
    if (anim == PLAYER_ANIM_FLY || anim == PLAYER_ANIM_FLY_VARIANT) {
        record.flyAnimTimer -= gFrameSeconds;
        if (record.flyAnimTimer > 0)
            return;
    }
    if (anim == PLAYER_ANIM_FLY) {
        MorphTo(node, PLAYER_ANIM_FLY_VARIANT, 4);
        record.flyAnimTimer = 2 + 3 * RandomUnit();
    } else {
        MorphTo(node, PLAYER_ANIM_FLY, 4);
        record.flyAnimTimer = 1 + 3 * RandomUnit();
    }
}

static void ChooseEggAnim(ObjNode* node)
{
    // With an egg there is no reaching and no alternation, only the egg animations chosen by the
    // same roll limits.
    float roll = node->Rotation.z;
    if (roll < -PLAYER_BANK_ANIM_ROLL)
        MorphTo(node, PLAYER_ANIM_EGG_BANK_LEFT, 4);
    else if (roll > PLAYER_BANK_ANIM_ROLL)
        MorphTo(node, PLAYER_ANIM_EGG_BANK_RIGHT, 4);
    else
        MorphTo(node, PLAYER_ANIM_EGG_FLY, 4);
}

// --- Controls ---

static void SteerPlayer(ObjNode* node, int player)
{
    if (RaceCountdownRunning())
        return;
    const PlayerRecord& record = gPlayers[player];
    float dt = gFrameSeconds;
    Vector3D& rotation = node->Rotation;

    // 1. Roll: settles toward level without steer, then the steer rolls the body.
    if (std::fabs(record.steer) < 0.1f)
        rotation.z = DecayTowardZero(rotation.z, std::max(0.1f, std::fabs(rotation.z) * 1.5f) * dt);
    // Full steer moves the roll by 1.8 rad/s, with positive steer toward negative roll.
    rotation.z -= record.steer * dt * 1.8f;
    rotation.z = std::clamp(rotation.z, -PLAYER_MAX_ROLL, PLAYER_MAX_ROLL);

    // 2. Pitch: no climbing input near the ceiling; settles toward level without input.
    float pitchInput = record.pitch;
    // Within 150 units below MaxFlightAltitude, climbing input is dropped; diving input still
    // acts.
    if (pitchInput > 0 && gWorkPos.y > MaxFlightAltitude(gWorkPos.x, gWorkPos.z) - 150)
        pitchInput = 0;
    if (std::fabs(pitchInput) < 0.1f)
        rotation.x = DecayTowardZero(rotation.x, std::fabs(rotation.x) * 0.8f * dt);
    rotation.x += pitchInput * dt * 1.4f;
    rotation.x = std::clamp(rotation.x, PLAYER_MAX_DIVE, PLAYER_MAX_CLIMB);

    // 3. The bank turns the heading.
    rotation.y += rotation.z * dt * 1.9f;
    RebuildNodeTransform(node);
}

static void StopJetPack(int player)
{
    PlayerRecord& record = gPlayers[player];
    if (record.objNode)
        StopEffectChannelIfPlaying(&record.objNode->LoopChannel, EFFECT_JETPACKHUM);
    record.jetOn = false;
    // Runs every frame the boost is not held and resets the cap target to normal. In a race,
    // UpdatePlayerCommon may then raise it to the catch-up cap.
    gSpeedCapTarget[player] = PLAYER_NORMAL_SPEED_CAP;
}

static void RunJetPack(ObjNode* node, int player)
{
    PlayerRecord& record = gPlayers[player];
    if (record.jetFuel <= 0) {
        StopJetPack(player);
        return;
    }
    // The ignition sound marks only the change from off to on.
    if (!record.jetOn)
        PlayEffectAtRate(EFFECT_JETPACKIGNITE, &node->Position, kNormalRate, 0.7f);
    record.jetOn = true;
    float dt = gFrameSeconds;
    // Fuel drains at 0.05 per second, so a full tank burns for 20 seconds.
    record.jetFuel = std::max(0.0f, record.jetFuel - 0.05f * dt);
    gSpeedCapTarget[player] = PLAYER_JET_SPEED_CAP;
    // FlightStep still cuts the speed to gSpeedCap, which climbs toward 2000 at 800 per second:
    // about 1.4 seconds from 900.
    node->Speed += 1000 * dt;
    // The hum is started once and kept in the loop channel; the rumble repeats every 0.1 seconds.
    if (node->LoopChannel == -1)
        node->LoopChannel = PlayEffectAt(EFFECT_JETPACKHUM, &node->Position);
    record.jetHumTimer -= dt;
    if (record.jetHumTimer <= 0) {
        record.jetHumTimer = 0.1f;
        RumbleForEffect(EFFECT_JETPACKHUM, player);
    }
}

static void PlayerControls(ObjNode* node, int player)
{
    if (RaceCountdownRunning())
        return;
    if (GetNeedState(kNeedNextWeapon, player) == KEYSTATE_PRESSED)
        SelectNextWeapon(player);
    if (GetNeedState(kNeedPrevWeapon, player) == KEYSTATE_PRESSED)
        SelectPreviousWeapon(player);
    // A press fires with true, a hold repeats with false, a release calls ReleaseWeapon, and no
    // input resets the repeat.
    switch (GetNeedState(kNeedFire, player)) {
    case KEYSTATE_PRESSED:
        FireWeapon(player, true);
        break;
    case KEYSTATE_HELD:
        FireWeapon(player, false);
        break;
    case KEYSTATE_RELEASED:
        ReleaseWeapon(player);
        break;
    default:
        ResetFireRepeat(player);
        break;
    }
    uint8_t jet = GetNeedState(kNeedBoost, player);
    if (jet == KEYSTATE_HELD || jet == KEYSTATE_PRESSED)
        RunJetPack(node, player);
    else
        StopJetPack(player);
}

// --- Contacts ---

static void RumbleGroundScrape(int player)
{
    PlayerRecord& record = gPlayers[player];
    record.groundRumbleTimer -= gFrameSeconds;
    if (record.groundRumbleTimer <= 0) {
        record.groundRumbleTimer = 0.1f;
        Rumble(0.8f, 0.5f, 100, player);
    }
}

static void TouchGround(ObjNode* node, int player, const Vector3D* flightDir)
{
    float ground = TerrainHeightAt(gWorkPos.x, gWorkPos.z);
    float bottom = BottomOffset(node);
    // An underside anywhere above the terrain counts as airborne and clears the ground flag.
    if (gWorkPos.y + bottom > ground) {
        node->StatusFlags &= ~NODEBIT_ON_GROUND;
        return;
    }

    gWorkPos.y = ground - bottom;
    node->StatusFlags |= NODEBIT_ON_GROUND;

    // Flying into a slope, or touching down above the ceiling, is a crash.
    float intoSlope = flightDir->x * gLastTerrainNormal.x + flightDir->y * gLastTerrainNormal.y +
                      flightDir->z * gLastTerrainNormal.z;
    // intoSlope is the dot product of the flight direction and the terrain normal read after
    // TerrainHeightAt; below -0.6 the player is flying steeply into the slope. Damage 1.1 exceeds
    // full health, so either case kills unless the player is invincible. Easy mode spares only the
    // slope case.
    if (gWorkPos.y > PLAYER_CEILING || (intoSlope < -0.6f && !gPrefs.easyMode)) {
        DamagePlayer(player, 1.1f, PLAYER_DEATH_EXPLODE, nullptr, false);
        return;
    }

    // Pressing into the ground faster than 200 units/s downward wears health away at 0.1 per
    // second.
    if (gWorkVel.y < -200)
        DamagePlayer(player, 0.1f * gFrameSeconds, PLAYER_DEATH_EXPLODE, nullptr, false);
    KickUpGroundDust(node, &gPlayers[player].dustEmitter);
    RumbleGroundScrape(player);
    // The vertical velocity reverses to a tenth, so -300 becomes 30, and TouchWater then skips
    // this frame.
    gWorkVel.y *= -0.1f; // a small bounce
}

static void TouchWater(ObjNode* node, int player)
{
    if (gPlayerDead[player] || gWorkVel.y > 0)
        return;
    // Read before the water test, so the first frame in the water splashes while later frames
    // ripple and spray.
    bool wasInWater = (node->StatusFlags & NODEBIT_IN_WATER) != 0;
    float surface;
    if (!IsNodeInWater(node, gWorkPos.x, gWorkPos.z, &surface))
        return;
    // Over the water but above it is not in it, so that the first touch after a glide down splashes.
    float bottom = BottomOffset(node);
    if (gWorkPos.y + bottom > surface) {
        node->StatusFlags &= ~NODEBIT_IN_WATER;
        return;
    }

    gWorkPos.y = surface - bottom;
    // Entering faster than 400 units/s downward is a crash, with the larger splash.
    if (gWorkVel.y < -400) {
        DamagePlayer(player, 1.1f, PLAYER_DEATH_EXPLODE, nullptr, false);
        Point3D splash = {gWorkPos.x, surface, gWorkPos.z};
        SplashIntoWater(&splash, 1.2f);
        gWorkVel.y = 0;
        return;
    }

    // Ooze burns the player on it, and its drag levels the wings and lifts a lowered head; it
    // neither ripples nor splashes.
    int type = WaterTypeAt(gWorkPos.x, gWorkPos.z);
    // Ooze costs 1 health per second. Roll and any dive move toward 0 at PI2 rad/s without passing
    // it.
    if (type >= FIRST_OOZE_WATER_TYPE && type <= LAST_OOZE_WATER_TYPE) {
        float dt = gFrameSeconds;
        DamagePlayer(player, dt, PLAYER_DEATH_EXPLODE, nullptr, false);
        float level = PI2 * dt;
        node->Rotation.z = node->Rotation.z > 0 ? std::max(0.0f, node->Rotation.z - level)
                                                : std::min(0.0f, node->Rotation.z + level);
        if (node->Rotation.x < 0)
            node->Rotation.x = std::min(0.0f, node->Rotation.x + level);
        gWorkVel.y = 0;
        return;
    }

    PlayerRecord& record = gPlayers[player];
    // While the player stays in the water, ripples come every 0.05 seconds along with spray.
    // Zeroing the vertical velocity holds the player on the surface.
    if (wasInWater) {
        record.waterEffectTimer -= gFrameSeconds;
        if (record.waterEffectTimer <= 0) {
            record.waterEffectTimer = 0.05f;
            SpawnWaterRipples(gWorkPos.x, gWorkPos.z, 12, 40, 1, 1);
        }
        SkimWaterSpray(node, &record.sprayEmitter, gWorkPos.x, surface, gWorkPos.z);
    } else {
        Point3D splash = {gWorkPos.x, surface, gWorkPos.z};
        SplashIntoWater(&splash, 1.0f);
    }
    gWorkVel.y = 0;
}

static void CollideWithObjects(ObjNode* node, int player)
{
    // The other player's bit, 1 << (1 - player), joins the contact mask: 2 for player 0 and 1 for
    // player 1.
    uint32_t otherPlayerBit = 1u << (1 - player);
    ResolveCollisions(node, otherPlayerBit | kContactBits, -0.2f);
    for (int i = 0; i < gNumCollisions; i++) {
        const CollisionRecord& hit = gCollisionRecords[i];
        // A side contact with an object whose SolidSides include kBlocksXZSide restores the old x
        // and z but keeps the new height. Bottom contacts do not block.
        if (hit.type == 0 && hit.node && (hit.node->SolidSides & kBlocksXZSide) &&
            !(hit.sides & SIDE_BITS_BOTTOM)) {
            gWorkPos.x = node->OldPosition.x;
            gWorkPos.z = node->OldPosition.z;
        }
    }
}

static void CheckBodySegments(ObjNode* node, int player)
{
    // Requires a skeleton with more joints than the head's index.
    if (!node->Skeleton || node->Skeleton->info->numJoints <= PLAYER_HEAD_JOINT)
        return;
    static const int kSegmentJoints[2][2] = {{PLAYER_HEAD_JOINT, PLAYER_TAIL_TIP_JOINT},
                                             {PLAYER_RIGHT_WING_TIP_JOINT, PLAYER_LEFT_WING_TIP_JOINT}};
    for (const auto& joints : kSegmentJoints) {
        PickSegment segment;
        FindJointPosition(node, joints[0], &segment.start);
        FindJointPosition(node, joints[1], &segment.end);
        // Both-sided picking is switched on only for this test.
        gPickBothSides = true;
        ObjNode* hit = OGL_DoLineSegmentCollision(&segment, NODEBIT_INVISIBLE, kBodySegmentBits, nullptr,
                                                  nullptr, nullptr, true);
        gPickBothSides = false;
        if (!hit)
            continue;
        // The first hit ends the check. Its TriggerProc handles the contact when it has one;
        // otherwise the player dies unless invincible.
        if (hit->TriggerProc)
            hit->TriggerProc(hit, node);
        else if (gPlayers[player].invincibleTimer <= 0)
            KillPlayer(player, PLAYER_DEATH_EXPLODE, &node->Position);
        return;
    }
}

// --- The flight step ---

static void FlightStep(ObjNode* node, int player)
{
    float dt = gFrameSeconds;

    // 1. The nose, and where the player was going.
    const Vector3D localNose = {0, 0, -1};
    Vector3D nose, old;
    TransformVector(&localNose, &node->Transform, &nose);
    // old is the current direction of gWorkVel; the nose is the body's local -Z turned into world
    // space.
    Normalize3(&gWorkVel, &old);

    // 2. Banking bleeds speed.
    node->Speed = DecayTowardZero(node->Speed, std::fabs(node->Rotation.z) * dt * 100);

    // 3. The motion swings toward the nose.
    float t = std::min(1.0f, dt * 15);
    Vector3D dir = {old.x * (1 - t) + nose.x * t, old.y * (1 - t) + nose.y * t, old.z * (1 - t) + nose.z * t};

    // 4. Climbing slows, diving speeds up, within the minimum and the cap.
    node->Speed -= dir.y * 300 * dt;
    // Climbing loses and diving gains 300 units/s per second, scaled by dir.y. The minimum is
    // applied after the cap, so the minimum wins when the cap is lower.
    if (node->Speed > gSpeedCap[player])
        node->Speed = gSpeedCap[player];
    if (node->Speed < PLAYER_MIN_SPEED)
        node->Speed = PLAYER_MIN_SPEED;

    // 5. The velocity.
    gWorkVel = {dir.x * node->Speed, dir.y * node->Speed, dir.z * node->Speed};

    // 6. The climb fades out under the ceiling and never passes it.
    if (gWorkVel.y > 0) {
        // Only a climb is limited. The height is clamped to MaxFlightAltitude, and within 300
        // units below it the climb is cut by 30/below of itself: a tenth at 300, half at 60, all
        // of it at 30 or less.
        float top = MaxFlightAltitude(gWorkPos.x, gWorkPos.z);
        if (gWorkPos.y > top)
            gWorkPos.y = top;
        float below = top - gWorkPos.y;
        if (below < 300) {
            if (below <= 0)
                gWorkVel.y = 0;
            else
                gWorkVel.y = std::max(0.0f, gWorkVel.y - 30 / below * gWorkVel.y);
        }
    }

    // 7. Move.
    gWorkPos.x += gWorkVel.x * dt;
    gWorkPos.y += gWorkVel.y * dt;
    gWorkPos.z += gWorkVel.z * dt;

    // 8. Objects, ground, water and fences.
    Vector3D flightDir;
    // The direction is taken after the ceiling limit, so TouchGround's slope test uses the motion
    // actually made.
    Normalize3(&gWorkVel, &flightDir);
    CollideWithObjects(node, player);
    TouchGround(node, player, &flightDir);
    TouchWater(node, player);
    // Fences and body segments are tested only while the player is alive, since the contacts above
    // may already have killed it.
    if (!gPlayerDead[player] && CollideWithFences(node))
        KillPlayer(player, PLAYER_DEATH_EXPLODE, nullptr);

    // 9. The body against solid scenery.
    if (!gPlayerDead[player])
        CheckBodySegments(node, player);

    // 10. Height above the ground.
    gPlayers[player].heightAboveGround =
        gWorkPos.y + BottomOffset(node) - TerrainHeightAt(gWorkPos.x, gWorkPos.z);
}

// --- The update after every handler ---

static float DistanceBetweenPlayers()
{
    const Point3D& a = gPlayers[0].coord;
    const Point3D& b = gPlayers[1].coord;
    // coord is written at each commit, so the other player's value may still be from the previous
    // frame.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z) + (a.y - b.y) * (a.y - b.y));
}

static void CrossLineMarkers(ObjNode* node, int player)
{
    // In a race every frame goes to UpdateRaceProgress, with -1 when no marker was crossed.
    // Elsewhere a crossed marker becomes the respawn point: its midpoint, 1330 above the terrain,
    // facing the current heading.
    int marker = CrossedLineMarker(node);
    if (gPlayMode == kPlayMode_Race) {
        UpdateRaceProgress(player, marker);
        return;
    }
    if (marker < 0)
        return;
    const LineMarkerType& line = gLineMarkers[marker];
    float x = (line.x1 + line.x2) * 0.5f;
    float z = (line.z1 + line.z2) * 0.5f;
    gRespawnPoint[player] = {x, TerrainHeightAt(x, z) + 1330, z};
    gRespawnRotY[player] = node->Rotation.y;
}

static void UpdatePlayerCommon(ObjNode* node, int player)
{
    PlayerRecord& record = gPlayers[player];
    float dt = gFrameSeconds;

    // 1. In a race the player behind and far away may go faster, and nobody falls below the cap.
    if (gPlayMode == kPlayMode_Race) {
        // While the jet burns its cap target is left alone. place 1 is second, so only the
        // trailing player more than 2000 units away gets 1125.
        if (!record.jetOn) {
            bool catchUp = gNumPanes > 1 && DistanceBetweenPlayers() > 2000 && record.place == 1;
            gSpeedCapTarget[player] = catchUp ? PLAYER_CATCH_UP_SPEED_CAP : PLAYER_NORMAL_SPEED_CAP;
        }
        // In a race the speed is held at or above the cap.
        node->Speed = std::max(node->Speed, gSpeedCap[player]);
    }

    // 2. The cap eases toward its target.
    float& cap = gSpeedCap[player];
    float target = gSpeedCapTarget[player];
    // The cap falls at 600 and rises at 800 units/s per second without passing the target, about
    // 1.8 seconds from 2000 down to 900.
    if (cap > target)
        cap = std::max(target, cap - 600 * dt);
    else if (cap < target)
        cap = std::min(target, cap + 800 * dt);

    // 3. Commit the move.
    CommitNodeUpdate(node);
    record.coord = gWorkPos;
    // The invincibility timer counts down every frame and keeps falling below 0.
    record.invincibleTimer -= dt;

    // 4. Line markers: the race, or the respawn point.
    CrossLineMarkers(node, player);

    // 5. What follows the player.
    TrailWingContrails(node, record.steer, record.pitch, record.contrailLastPoint);
    UpdateWeaponAim(player);
    UpdateShieldBubble(player);
    // Damage smoke appears below a third of health, unless reduced detail is chosen.
    if (!IsReducedDetailChosen() && record.health < 0.33f)
        PuffDamageSmoke(&node->Position, &record.smokeEmitter);
    if (node->LoopChannel != -1)
        FollowEffectChannel(EFFECT_JETPACKHUM, &node->LoopChannel, &node->Position);
}

// --- Handlers ---

static void MoveWorkPosition(float dt)
{
    gWorkPos.x += gWorkVel.x * dt;
    gWorkPos.y += gWorkVel.y * dt;
    gWorkPos.z += gWorkVel.z * dt;
}

static void FlyHandler(ObjNode* node, int player)
{
    int anim = CurrentAnim(node);
    bool banking = anim == PLAYER_ANIM_BANK_RIGHT || anim == PLAYER_ANIM_BANK_LEFT ||
                   anim == PLAYER_ANIM_EGG_BANK_RIGHT || anim == PLAYER_ANIM_EGG_BANK_LEFT;
    // Bank animations play at 1.5, reach at 1.7, and the rest at normal speed.
    SetAnimSpeed(node, banking ? 1.5f : anim == PLAYER_ANIM_REACH ? 1.7f : 1.0f);

    // Steering runs first, so FlightStep reads this frame's rotation. Controls come next, so the
    // jet's speed and cap target are set before the step.
    SteerPlayer(node, player);
    PlayerControls(node, player);
    if (gPlayers[player].carriedEgg)
        ChooseEggAnim(node);
    else
        ChoosePlayerAnim(node);
    FlightStep(node, player);
    UpdatePlayerCommon(node, player);
}

static void FallHandler(ObjNode* node, int player)
{
    float dt = gFrameSeconds;
    // Gravity is 800 units/s², horizontal motion is damped, and roll eases out. The ground test
    // compares the position itself, without the bottom offset.
    gWorkVel.y -= 800 * dt;
    DampVectorXZ(&gWorkVel, 300);
    MoveWorkPosition(dt);
    node->Rotation.z = DecayTowardZero(node->Rotation.z, 0.5f * dt);
    RebuildNodeTransform(node);
    if (TerrainHeightAt(gWorkPos.x, gWorkPos.z) > gWorkPos.y)
        ExplodePlayer(player, nullptr);
    UpdatePlayerCommon(node, player);
}

static void ArriveHandler(ObjNode* node, int player)
{
    float dt = gFrameSeconds;
    // The player slows by 500 per second down to PLAYER_MIN_SPEED along its current direction, and
    // fades in at 0.4 per second.
    node->Speed = std::max(PLAYER_MIN_SPEED, node->Speed - 500 * dt);
    Vector3D dir;
    Normalize3(&gWorkVel, &dir);
    gWorkVel = {dir.x * node->Speed, dir.y * node->Speed, dir.z * node->Speed};
    MoveWorkPosition(dt);
    // The arrival ends within 1400 units above the terrain. The cap starts from the descent rate
    // (700 when falling at 700 units/s), and full opacity is set at once.
    if (gWorkPos.y < TerrainHeightAt(gWorkPos.x, gWorkPos.z) + 1400) {
        gSpeedCap[player] = -gWorkVel.y;
        MorphTo(node, PLAYER_ANIM_FLY, 2);
        ChangePlayerOpacity(player, 1.0f);
    }
    ChangePlayerOpacity(player, 0.4f * dt);
    UpdatePlayerCommon(node, player);
}

static void ExitHandler(ObjNode* node, int player)
{
    float dt = gFrameSeconds;
    // Speeds up by 200 per second. Within 50 units of the exit wormhole, the direction becomes the
    // wormhole's local up axis.
    node->Speed += 200 * dt;
    Vector3D dir;
    Normalize3(&gWorkVel, &dir);
    if (gExitWormhole && Distance3D(&gWorkPos, &gExitWormhole->Position) < 50) {
        Vector3D up = {0, 1, 0};
        TransformVector(&up, &gExitWormhole->Transform, &dir); // down the tunnel
    }
    gWorkVel = {dir.x * node->Speed, dir.y * node->Speed, dir.z * node->Speed};
    MoveWorkPosition(dt);
    // Pitch rises at 2 rad/s up to 1.428, and roll eases out at PI rad/s.
    node->Rotation.x = std::min(node->Rotation.x + 2 * dt, 1.4279968f);
    node->Rotation.z = DecayTowardZero(node->Rotation.z, PI * dt);

    // Fading and shrinking into the wormhole; either ending decides the level.
    ChangePlayerOpacity(player, -0.3f * dt);
    // Opacity falls by 0.3 and scale by 0.5 per second, so from 1 the scale runs out after 2
    // seconds, before the opacity does at about 3.3.
    if (node->Tint.a <= 0)
        BeginLevelEnd(2);
    float scale = std::max(0.0f, node->Scale.x - 0.5f * dt);
    node->Scale = {scale, scale, scale};
    if (scale <= 0) {
        node->Scale = {0.001f, 0.001f, 0.001f}; // a scale is never 0
        BeginLevelEnd(2);
    }
    UpdatePlayerCommon(node, player);
}

static void SpinHandler(ObjNode* node, int player)
{
    PlayerRecord& record = gPlayers[player];
    float dt = gFrameSeconds;
    ObjNode* devil = NodeFromRef(record.dustDevil); // null once the devil has gone
    bool devilAlive = devil != nullptr;

    // The grip lasts while time remains and the devil exists; once either ends, the else branch
    // flings the player at most once.
    if (record.dustDevilTimer > 0 && devilAlive) {
        record.dustDevilTimer -= dt;
        // The grip costs 0.04 health per second. On death the handler returns without the common
        // update.
        if (DamagePlayer(player, 0.04f * dt, PLAYER_DEATH_EXPLODE, nullptr, false))
            return;
        float radius = std::max(record.spinRadius, 1.0f);
        // Angular speed gains PI2 rad/s each second, up to 4000/radius, a rim speed of 4000
        // units/s; radius 200 caps it at 20 rad/s. The radius is at least 1.
        record.spinSpeed = std::min(record.spinSpeed + PI2 * dt, 4000 / radius);
        record.spinAngle += record.spinSpeed * dt;
        gWorkPos.x = devil->Position.x - std::sin(record.spinAngle) * radius;
        gWorkPos.z = devil->Position.z - std::cos(record.spinAngle) * radius;
        node->Rotation.y += 9 * dt;
    } else {
        if (!record.spinReleased && devilAlive) {
            // Flung out along the tangent of the spin.
            record.spinReleased = true;
            Vector3D out, tangent;
            Normalize3XYZ(gWorkPos.x - devil->Position.x, 0, gWorkPos.z - devil->Position.z, &out);
            const Vector3D up = {0, 1, 0};
            // The tangent is the outward direction crossed with up. The player leaves along it at
            // 3000, with the cap also at 3000, turned so its -Z nose points along it.
            CrossNormalized(&out, &up, &tangent);
            gWorkVel = {tangent.x * 3000, 0, tangent.z * 3000};
            node->Speed = gSpeedCap[player] = 3000;
            node->Rotation.y = std::atan2(-tangent.x, -tangent.z);
        }
        // The flag is set even with the devil gone, so a devil that vanishes mid-grip gives no
        // fling and the player keeps its velocity.
        record.spinReleased = true;
        MoveWorkPosition(dt);
        record.dustDevilTimer -= dt;
        // The timer keeps falling after release; 0.3 seconds on, the flinch starts and hands the
        // player to RecoverHandler.
        if (record.dustDevilTimer < -0.3f)
            StartPlayerFlinch(player);
    }
    UpdatePlayerCommon(node, player);
}

static void RecoverHandler(ObjNode* node, int player)
{
    // Once the flinch animation stops, ChoosePlayerAnim picks reach, a bank or PLAYER_ANIM_FLY.
    // Until then the player flies as in FlyHandler, without the egg animations.
    if (node->Skeleton && node->Skeleton->animStopped)
        ChoosePlayerAnim(node);
    SteerPlayer(node, player);
    PlayerControls(node, player);
    FlightStep(node, player);
    UpdatePlayerCommon(node, player);
}

void MovePlayer(ObjNode* node)
{
    // In the time demo the demo's path node moves the player.
    if (gTimeDemoMode)
        return;

    int player = PlayerIndexOf(node);
    // BeginNodeUpdate precedes every handler, and each handler normally ends with
    // UpdatePlayerCommon and its CommitNodeUpdate.
    BeginNodeUpdate(node);
    switch (CurrentAnim(node)) {
    case PLAYER_ANIM_FALL:
        FallHandler(node, player);
        break;
    case PLAYER_ANIM_ARRIVE:
        ArriveHandler(node, player);
        break;
    case PLAYER_ANIM_EXIT:
        ExitHandler(node, player);
        break;
    case PLAYER_ANIM_RECOVER:
        RecoverHandler(node, player);
        break;
    case PLAYER_ANIM_SPIN:
        SpinHandler(node, player);
        break;
    // Fly, bank, reach, egg and variant animations all fly under FlyHandler.
    default:
        FlyHandler(node, player);
        break;
    }
}
