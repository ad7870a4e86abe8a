// Firing, charging and choosing the player's weapons, and the aim ray that missiles lock on to.

#include "Gameplay/Weapons.h"

#include "3D/Picking.h"
#include "Core/FrameRate.h"
#include "Core/Prefs.h"
#include "Gameplay/Effects.h"
#include "Gameplay/Player.h"
#include "Objects/ObjNode.h"
#include "Objects/ObjectPicking.h"
#include "Sound/GameSound.h"

#include <algorithm>

static constexpr float kStunRepeatSeconds = 0.16f;
static constexpr float kChargePerSecond = 0.5f;
static constexpr float kMinScreamCharge = 0.3f;
static constexpr uint32_t kAimStatusMask = NODEBIT_INVISIBLE;
static constexpr int kMuzzleSparkleFlash = 50; // half size of the flash

// Kept between frames per player. ResetFireRepeat and SelectWeapon set it back to 0, so the next
// stun shot goes at once.
static float gFireRepeatTimer[MAX_PLAYERS]; // seconds to the next stun shot while fire is held

// Shooter 0 gives 2 and shooter 1 gives 1; any other value shifts to 0. UpdateWeaponAim adds this
// to the ray's collision mask.
uint32_t OtherPlayerBit(int shooter)
{
    return 2u >> shooter;
}

// The node's forward axis, -z, turned into world space through its transform.
static Vector3D AimDirection(const ObjNode* node)
{
    Vector3D forward = {0, 0, -1};
    Vector3D aim;
    TransformVector(&forward, &node->Transform, &aim);
    return aim;
}

// The next muzzle side through the player's transform, with that side's sparkle on the jet pack flashing.
static Point3D NextMuzzlePoint(int player)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* node = record.objNode;
    // The side is flipped before it is used, so shots alternate between the two muzzle points.
    record.muzzleSide ^= 1;
    Point3D muzzle;
    TransformPoint(&PLAYER_MUZZLE_POINTS[record.muzzleSide], &node->Transform, &muzzle);

    ObjNode* jetPack = node->ChainNext;
    // The jet pack is the first node in the player's chain. Its sparkle index is checked for range
    // and activity before it is brightened.
    int16_t sparkle = jetPack ? jetPack->SparkleSlots[record.muzzleSide] : -1;
    if (sparkle >= 0 && sparkle < SPARKLE_LIMIT && gSparkleTable[sparkle].isActive) {
        gSparkleTable[sparkle].color[3] = 1;
        gSparkleTable[sparkle].halfSize = kMuzzleSparkleFlash;
    }
    return muzzle;
}

// One shot of weapon 0, 1, 2 or 4 from the next muzzle along the aim.
static void FireShot(int player, int weapon)
{
    ObjNode* node = gPlayers[player].objNode;
    Point3D muzzle = NextMuzzlePoint(player);
    Vector3D aim = AimDirection(node);
    switch (weapon) {
    case WEAPON_STUN_GUN:
        FireStunShot(player, &muzzle, &aim);
        break;
    case WEAPON_FLARE_GUN:
        FireFlare(player, &muzzle, &aim);
        break;
    case WEAPON_MISSILE:
        FireMissile(player, &muzzle, &aim);
        break;
    // Every weapon not named above drops a bomb.
    default:
        DropBomb(player, &muzzle, &aim);
        break;
    }
}

// A round is spent; a dry weapon gives way to the next one with ammunition.
static void SpendRound(int player, int weapon)
{
    PlayerRecord& record = gPlayers[player];
    record.ammo[weapon]--;
    // manual false makes SelectWeapon skip the sonic scream unless nothing else has rounds.
    if (record.ammo[weapon] <= 0)
        SelectWeapon(player, false, +1);
}

static void ChargeScream(int player, bool newlyPressed)
{
    PlayerRecord& record = gPlayers[player];
    if (newlyPressed) {
        // A new press starts the charge at 0 and adds nothing on that frame.
        record.weaponCharge = 0;
        return;
    }
    // At 0.5 per second the charge is full after 2 s. The charge sound starts again whenever its
    // channel has ended.
    record.weaponCharge = std::min(1.0f, record.weaponCharge + kChargePerSecond * gFrameSeconds);
    if (record.chargeChannel == -1 || !IsEffectChannelBusy(record.chargeChannel))
        record.chargeChannel = PlayEffect_Parms(EFFECT_WEAPONCHARGE, 85, 64, kNormalRate);
}

void FireWeapon(int player, bool newlyPressed)
{
    PlayerRecord& record = gPlayers[player];
    int weapon = record.currentWeapon;
    if (weapon < 0 || weapon >= NUM_WEAPONS || !record.objNode)
        return;
    float& repeat = gFireRepeatTimer[player];
    // The timer runs down on every call, whatever the weapon.
    repeat -= gFrameSeconds;

    switch (weapon) {
    case WEAPON_STUN_GUN:
        if (repeat > 0)
            return;
        // Adding keeps the rhythm steady: time left over carries into the next wait, so -0.02
        // becomes 0.14.
        repeat += kStunRepeatSeconds;
        break;
    case WEAPON_SONIC_SCREAM:
        // The scream only charges while fire is held; ReleaseWeapon fires it.
        ChargeScream(player, newlyPressed);
        return;
    default:
        // Every other weapon fires once per press, not while held.
        if (!newlyPressed)
            return;
        break;
    }
    if (record.ammo[weapon] <= 0) // a dry weapon selected by hand
        return;
    FireShot(player, weapon);
    SpendRound(player, weapon);
}

void ResetFireRepeat(int player)
{
    gFireRepeatTimer[player] = 0;
}

void StopWeaponCharge(int player)
{
    PlayerRecord& record = gPlayers[player];
    record.weaponCharge = 0;
    StopEffectChannelIfPlaying(&record.chargeChannel, EFFECT_WEAPONCHARGE);
    record.chargeChannel = -1;
}

void ReleaseWeapon(int player)
{
    PlayerRecord& record = gPlayers[player];
    if (record.currentWeapon != WEAPON_SONIC_SCREAM) {
        record.weaponCharge = 0;
        return;
    }
    float charge = record.weaponCharge;
    StopWeaponCharge(player);
    // The charge must be over 0.3, at least 0.6 s of holding, or the scream is dropped with no
    // round spent.
    if (charge <= kMinScreamCharge || !record.objNode || record.ammo[WEAPON_SONIC_SCREAM] <= 0)
        return;
    LaunchSonicScream(player, charge);
    SpendRound(player, WEAPON_SONIC_SCREAM);
}

void SelectWeapon(int player, bool manual, int step)
{
    PlayerRecord& record = gPlayers[player];
    record.weaponCharge = 0;
    gFireRepeatTimer[player] = 0;
    // No weapon (-1) is treated as weapon 0 for the search.
    int start = std::max<int>(record.currentWeapon, 0);
    int choice = start;
    for (int w = start;;) {
        // The double modulo keeps backward steps in range: from 0 with step -1 it gives
        // NUM_WEAPONS - 1.
        w = ((w + step) % NUM_WEAPONS + NUM_WEAPONS) % NUM_WEAPONS;
        // The search came back to where it began: the sonic scream is chosen even without rounds,
        // and a start on the scream changes nothing.
        if (w == start) {
            if (start == WEAPON_SONIC_SCREAM)
                return; // nothing else has ammunition: no change, no sound
            choice = WEAPON_SONIC_SCREAM;
            break;
        }
        // The scream is offered only to a choice made by hand; any weapon without rounds is passed
        // over.
        bool skipped = (w == WEAPON_SONIC_SCREAM && !manual) || record.ammo[w] <= 0;
        if (!skipped) {
            choice = w;
            break;
        }
    }
    StopEffectChannelIfPlaying(&record.chargeChannel, EFFECT_WEAPONCHARGE);
    record.chargeChannel = -1;
    PlayEffect_Parms(EFFECT_CHANGEWEAPON, 128, 128, kNormalRate);
    record.currentWeapon = int16_t(choice);
}

void SelectNextWeapon(int player)
{
    SelectWeapon(player, true, +1);
}

void SelectPreviousWeapon(int player)
{
    SelectWeapon(player, true, -1);
}

void GiveWeaponAmmo(int player, int weapon, int rounds)
{
    if (weapon < 0 || weapon >= NUM_WEAPONS)
        return;
    PlayerRecord& record = gPlayers[player];
    // Rounds may be negative; the total is held between 0 and MAX_WEAPON_AMMO. The first weapon
    // given to a player with none becomes the current one.
    record.ammo[weapon] = int16_t(std::clamp(record.ammo[weapon] + rounds, 0, int(MAX_WEAPON_AMMO)));
    if (record.currentWeapon == -1)
        record.currentWeapon = int16_t(weapon);
}

void UpdateWeaponAim(int player)
{
    PlayerRecord& record = gPlayers[player];
    ObjNode* node = record.objNode;
    if (!node)
        return;
    Vector3D aim = AimDirection(node);

    // 1. What the ray from the player along the aim strikes first, among what can be aimed at.
    PickRay ray = {};
    ray.origin = node->Position;
    ray.direction = aim;
    Point3D hitPoint;
    Vector3D hitNormal;
    // Invisible nodes and nodes culled in this player's pane are left out of the ray.
    uint32_t statusMask = kAimStatusMask | (NODEBIT_CULLED_PANE0 << player);
    ObjNode* target =
        OGL_DoRayCollision(&ray, statusMask, OtherPlayerBit(player) | CTYPE_AIMABLE, &hitPoint, &hitNormal);
    record.aimTarget = RefToNode(target);

    // 2. The reticle points ahead; nearer with stereo so the eyes can fuse them.
    bool stereo = gPrefs.stereoMode != 0;
    // With stereo the points are 800 and 1300 ahead; without, 1000 and 6000, since the second
    // point is measured from the first.
    float near = stereo ? 800.0f : 1000.0f;
    float far = stereo ? 500.0f : 5000.0f;
    const Point3D& p = node->Position;
    record.aimPoints[0] = {p.x + aim.x * near, p.y + aim.y * near, p.z + aim.z * near};
    const Point3D& a = record.aimPoints[0];
    record.aimPoints[1] = {a.x + aim.x * far, a.y + aim.y * far, a.z + aim.z * far};
}
