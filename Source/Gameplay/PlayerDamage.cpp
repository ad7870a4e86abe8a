// What hurts the player: damage and death, crashes into hazards, the explosion, the shield bubble,
// weapon hits and the touch of the other player.

#include "Gameplay/Player.h"

#include "3D/TQ3D.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Core/Random.h"
#include "Gameplay/Camera.h"
#include "Gameplay/Effects.h"
#include "Gameplay/Eggs.h"
#include "Gameplay/Weapons.h"
#include "Input/Input.h"
#include "Objects/DisplayGroups.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Terrain/Collision.h"

#include <algorithm>
#include <cmath>

static constexpr int kShieldModel = 5; // of the weapons model group
static constexpr int kShieldSlot = 2999;
static constexpr uint32_t kShieldCType = 0x10044;
static constexpr int kScreamWeapon = 3; // the only weapon that drains a shield

static bool IsInAnim(const ObjNode* node, int anim)
{
    return node->Skeleton && node->Skeleton->animNum == anim;
}

static void DropCarriedEgg(int player)
{
    // Easy mode lets a hurt player keep its egg. DamagePlayer's death path calls DropEgg directly,
    // so a dead player loses it in every mode.
    if (gPlayers[player].carriedEgg && !gPrefs.easyMode) {
        DropEgg(player);
    }
}

void StartPlayerFlinch(int player)
{
    ObjNode* node = gPlayers[player].objNode;
    if (!node)
        return;
    DropCarriedEgg(player);
    // The morph starts only when the player is not already in the flinch, so a burst of hits does
    // not restart it. The egg still drops on every call.
    if (!IsInAnim(node, PLAYER_ANIM_RECOVER) && node->Skeleton)
        MorphToSkeletonAnim(node->Skeleton, PLAYER_ANIM_RECOVER, 3);
}

// In battle mode a player out of lives decides the match.
static void CheckBattleDecided(int player)
{
    // Acts only in battle mode, and only once the player has no lives left; 1 - player is the
    // other of the two players.
    if (gPlayMode != kPlayMode_Battle || gPlayers[player].lives > 0)
        return;
    ShowWinLoseSprite(player, WINLOSE_LOSE);
    ShowWinLoseSprite(1 - player, WINLOSE_WIN);
    BeginLevelEnd(5);
}

bool DamagePlayer(int player, float amount, int deathKind, const Point3D* where, bool flinch)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* node = record.objNode;

    // 1. Untouchable, or already dead.
    if (record.invincibleTimer > 0)
        return false;
    if (record.health < 0)
        return true;

    // 2. Hurt but alive.
    record.health -= amount;
    if (record.health > 0) {
        if (flinch)
            StartPlayerFlinch(player);
        RumbleForEffect(EFFECT_BODYHIT, player);
        return false;
    }

    // 3. Dead: everything the player was doing stops.
    record.health = 0;
    StopWeaponCharge(player);
    record.jetOn = false;
    if (node)
        StopEffectChannelIfPlaying(&node->LoopChannel, EFFECT_JETPACKHUM);
    DropEgg(player); // easy mode spares a hurt player its egg, never a dead one
    // A player already marked dead still has its jet, charge and egg stopped. Its death effects,
    // timers and the battle check run only once.
    if (gPlayerDead[player])
        return true;
    gPlayerDead[player] = true;

    // ExplodePlayer ignores the point passed to it. A falling death instead morphs to the fall
    // animation, which MovePlayer runs through FallHandler until the ground is reached; that
    // handler's ExplodePlayer call then replaces the 8-second timers.
    if (deathKind == PLAYER_DEATH_EXPLODE) {
        ExplodePlayer(player, where ? where : (node ? &node->Position : nullptr));
    } else if (node) {
        if (node->Skeleton)
            MorphToSkeletonAnim(node->Skeleton, PLAYER_ANIM_FALL, 3);
        record.invincibleTimer = 8;
        gRespawnTimer[player] = 8;
        gCameraOrbit[player] = true;
        PlayEffectAt(EFFECT_BODYHIT, &node->Position);
        RumbleForEffect(EFFECT_BODYHIT, player);
    }

    CheckBattleDecided(player);
    return true;
}

void KillPlayer(int player, int deathKind, const Point3D* where)
{
    PlayerRecord& record = gPlayers[player];
    // DamagePlayer returns at once while the player is invincible, so the timer is zeroed for the
    // call. An amount of health + 1 leaves health at -1: 0.7 hit for 1.7, for example. The old
    // timer is put back only when the player still is not marked dead, as after the early return
    // for negative health.
    float savedTimer = record.invincibleTimer;
    record.invincibleTimer = 0; // immediate: a kill is not blocked by invincibility
    DamagePlayer(player, record.health + 1, deathKind, where, false);
    if (!gPlayerDead[player])
        record.invincibleTimer = savedTimer;
}

bool CrashPlayer(ObjNode* playerObj, ObjNode* hazard, int deathKind)
{
    int player = PlayerIndexOf(playerObj);
    // side is the dot product of the heading (sin and cos of the yaw) with the offset to the
    // hazard. Its sign picks which way the 0.349-radian turn goes, and the pitch is then scaled by
    // a random factor.
    if (deathKind == PLAYER_DEATH_FALL) {
        // Turn 20 degrees away from the side the hazard lies on.
        float facingX = std::sin(playerObj->Rotation.y);
        float facingZ = std::cos(playerObj->Rotation.y);
        float side = facingX * (hazard->Position.x - playerObj->Position.x) +
                     facingZ * (hazard->Position.z - playerObj->Position.z);
        playerObj->Rotation.y += side > 0 ? 0.34906587f : -0.34906587f;
        playerObj->Rotation.x *= 1 + 0.2f * RandomSigned();
        BurstSparks(&playerObj->Position, 200, 1, PARTICLE_SObjType_Sparks, 100, 1.0f);
    }
    // The turn and sparks happen even to an invincible player; only the kill is skipped.
    if (gPlayers[player].invincibleTimer <= 0)
        KillPlayer(player, deathKind, &playerObj->Position);
    return true;
}

void ExplodePlayer(int player, const Point3D*)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* node = record.objNode;
    if (!node)
        return;
    MakeFireExplosion(&node->Position, 70, 400);
    MakeSmokeBurst(&node->Position, 30, 250);
    BurstSparks(&node->Position, 400, 1, PARTICLE_SObjType_Sparks, 100, 1.0f);
    // Every part of the chain is hidden and frozen, and the root loses its collision type, so
    // nothing strikes the wreck while it waits.
    for (ObjNode* part = node; part; part = part->ChainNext)
        part->StatusFlags |= NODEBIT_INVISIBLE | NODEBIT_FROZEN;
    node->CType = 0;
    // The wait is 3 seconds with lives left or in race and capture-the-flag modes, and 6
    // otherwise. The same value serves as both the invincibility and the respawn wait.
    float wait = record.lives > 0 || gPlayMode == kPlayMode_Race || gPlayMode == kPlayMode_CaptureTheFlag
                     ? 3.0f
                     : 6.0f;
    record.invincibleTimer = wait;
    gRespawnTimer[player] = wait;
    gPlayerDead[player] = true; // a falling death's camera keeps circling the wreck
    PlayEffectAtRate(EFFECT_PLANECRASH, &node->Position, kNormalRate, 0.5f);
    RumbleForEffect(EFFECT_PLANECRASH, player);
}

// --- The shield ---

static bool ShieldBubbleHit(ObjNode* weapon, ObjNode* self, const Point3D*, const Vector3D*)
{
    // Variant holds the player index set in MakeShieldBubble. The hit drains the shield and
    // flashes the bubble, never the player's health.
    ShieldHit(int(self->Variant), weapon->Damage, 1.0f, false);
    return true;
}

void MakeShieldBubble(int player)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* node = record.objNode;
    if (!node || record.shieldObj)
        return;
    ObjectDefinition def = {};
    def.artGroup = MODEL_GROUP_WEAPONS;
    def.artIndex = kShieldModel;
    def.position = node->Position;
    def.statusFlags = NODEBIT_TEXTURE_SCROLL | NODEBIT_ADDITIVE | NODEBIT_FOG_OFF | NODEBIT_DEPTH_WRITE_OFF |
                      NODEBIT_ROT_XZY | NODEBIT_SHOW_BACKFACES;
    def.slot = kShieldSlot;
    // The bubble is 1.1 times the player's bounding radius, and a second call does nothing while
    // it exists.
    def.scale = node->BoundingRadius * 1.1f;
    def.drawProc = DrawWithScrolledSecondLayer;
    ObjNode* bubble = MakeNewDisplayGroupObject(&def);
    bubble->Variant = player;
    bubble->CType = kShieldCType;
    bubble->Tint.a = 0; // seen only while it flashes
    bubble->WeaponHitProc = ShieldBubbleHit;
    record.shieldObj = bubble;
}

void UpdateShieldBubble(int player)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* bubble = record.shieldObj;
    ObjNode* node = record.objNode;
    if (!bubble || !node)
        return;
    float dt = gFrameSeconds;
    // Alpha falls by 3 per second, so a flash of 1 fades in about a third of a second.
    bubble->Tint.a -= 3 * dt;
    if (bubble->Tint.a <= 0) {
        bubble->Tint.a = 0;
        // The bubble outlives an empty shield until its last flash has faded; only then is it
        // disposed and forgotten.
        if (record.shieldTimer <= 0) {
            DisposeObject(bubble);
            record.shieldObj = nullptr;
            return;
        }
    }
    // Each frame the bubble copies the player's visibility, position and rotation, so it hides
    // along with a dead or faded player.
    SetNodeVisible(bubble, !(node->StatusFlags & NODEBIT_INVISIBLE));
    bubble->TextureOffset.u += 0.8f * dt;
    bubble->TextureOffset.v += 0.3f * dt;
    bubble->ExtraFloats[0] -= 0.4f * dt; // the second layer's offsets
    bubble->ExtraFloats[1] -= 0.5f * dt;
    bubble->Position = node->Position;
    bubble->Rotation = node->Rotation;
    RebuildNodeTransform(bubble);
}

void ShieldHit(int player, float amount, float flash, bool flinch)
{
    PlayerRecord& record = gPlayers[player];
    if (record.invincibleTimer > 0)
        return;
    // An invincible player's shield is left untouched. Otherwise it drops by amount but never
    // below 0: 0.4 left, hit for 1, ends at 0.
    record.shieldTimer = std::max(0.0f, record.shieldTimer - amount);
    if (record.shieldObj) {
        // The sound and rumble play only when the bubble has nearly faded, so hits in quick
        // succession do not pile them up. The flash itself is reset on every hit.
        if (record.shieldObj->Tint.a < 0.2f) {
            if (record.objNode)
                PlayEffectAtRate(EFFECT_SHIELD, &record.objNode->Position, kNormalRate, 0.3f);
            RumbleForEffect(EFFECT_SHIELD, player);
        }
        record.shieldObj->Tint.a = flash;
    }
    if (flinch)
        StartPlayerFlinch(player);
}

bool PlayerHitByWeapon(ObjNode* weapon, ObjNode* self, const Point3D*, const Vector3D*)
{
    int player = PlayerIndexOf(self);
    // With no shield left, the hit damages the player with a falling death and a flinch. With
    // shield left, only kScreamWeapon has any effect, and every other weapon's hit is absorbed.
    if (gPlayers[player].shieldTimer <= 0)
        DamagePlayer(player, weapon->Damage, PLAYER_DEATH_FALL, nullptr, true);
    else if (weapon->Variant == kScreamWeapon)
        ShieldHit(player, weapon->Damage, 1.0f, false);
    return true;
}

void PlayBodyHit(int player, float volume)
{
    const ObjNode* node = gPlayers[player].objNode;
    if (node)
        PlayEffectAtRate(EFFECT_BODYHIT, &node->Position, kNormalRate, volume);
    RumbleForEffect(EFFECT_BODYHIT, player);
}

bool PlayerTouchesPlayer(ObjNode* self, ObjNode* other)
{
    // The touch ignores itself, objects without a skeleton, and objects whose CType has neither of
    // its two low bits set.
    if (other->Skeleton == nullptr || (other->CType & 0x3) == 0 || other == self)
        return false;
    int a = PlayerIndexOf(self);
    int b = PlayerIndexOf(other);
    // An invincible pair still reports the touch but takes no damage.
    if (gPlayers[a].invincibleTimer > 0 || gPlayers[b].invincibleTimer > 0)
        return true;
    PlayEffectAt(EFFECT_BODYHIT, &self->Position);
    float angle = std::acos(DotClamped(&self->MotionDir, &other->MotionDir));
    // Damage grows with the angle between the two motion directions, with a minimum of 0.5.
    // Parallel flight gives 0.5, a right angle gives 1, and head-on gives 2.
    float damage = std::max(0.5f, angle / (PI / 2));
    bool aDead = DamagePlayer(a, damage, PLAYER_DEATH_FALL, nullptr, true);
    bool bDead = DamagePlayer(b, damage, PLAYER_DEATH_FALL, nullptr, true);
    // Both players get half a second of invincibility, replacing whatever timers the damage set.
    gPlayers[a].invincibleTimer = 0.5f;
    gPlayers[b].invincibleTimer = 0.5f;
    // When both are dead and out of lives in battle mode, each player is shown the draw sprite.
    if (gPlayMode == kPlayMode_Battle && aDead && bDead && gPlayers[a].lives <= 0 && gPlayers[b].lives <= 0) {
        ShowWinLoseSprite(0, WINLOSE_DRAW);
        ShowWinLoseSprite(1, WINLOSE_DRAW);
    }
    return true;
}
