// The hazards' level start, the area blast, and the helpers their files share.

#include "Gameplay/HazardsLocal.h"

#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/ProgramState.h"
#include "Gameplay/Eggs.h"
#include "Gameplay/Player.h"
#include "Gameplay/Sky.h"
#include "Objects/DisplayGroups.h"
#include "Sound/GameSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Zeroed in InitLevelItems at every level start.
uint8_t gDoorOpen[MAX_DOORS];

// NodeEffectEmitter reinterprets GeneralBlock as an EffectEmitter, so the emitter must fit inside
// it.
static_assert(sizeof(EffectEmitter) <= sizeof(ObjNode::GeneralBlock), "the emitter lives in GeneralBlock");

void InitLevelItems()
{
    std::memset(gDoorOpen, 0, sizeof(gDoorOpen));
    InitZaps();
    ModifyWormholeTextures();
    InitDustDevils();
    MakeSkyObjects();
}

void BlastNearbyObjects(ObjNode* source, uint32_t typeMask)
{
    // The reach grows with the source's x scale; for example, scale 30 gives a reach of 300.
    float reach = 10 * source->Scale.x;
    float fullDamage = source->Damage;
    // For example, Damage 5 in a 0.02 s frame gives 0.1 per hit; the full value is restored after
    // the walk.
    source->Damage = fullDamage * gFrameSeconds; // the blast's damage is per second
    ObjNode* node = gObjectListHead;
    // The walk stops at the first node whose slot is SLOT_OF_FIRST_NON_WORLD or higher.
    while (node && node->Slot < SLOT_OF_FIRST_NON_WORLD) {
        ObjNode* next = node->NextInList; // a hit may delete the node
        if (node != source && node->CType != INVALID_NODE_FLAG && (node->CType & typeMask) &&
            Distance3D(&node->Position, &source->Position) < reach)
            HitWithWeapon(source, node, nullptr, nullptr);
        node = next;
    }
    source->Damage = fullDamage;
}

// ---------------------------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------------------------

static uint32_t DistanceFadeBits()
{
    // Gives the fade bit only when the level sets a fade start distance.
    return gFadeStartDistance != 0 ? NODEBIT_DISTANCE_FADE : 0;
}

ObjNode* MakeHazardPart(int group, int model, const Point3D& where, int slot, float heading, float scale,
                        uint32_t status, ObjNodeProc move)
{
    ObjectDefinition def = {};
    def.artGroup = uint8_t(group);
    def.artIndex = uint8_t(model);
    def.position = where;
    def.statusFlags = DistanceFadeBits() | status;
    def.slot = int16_t(slot);
    def.moveProc = move;
    def.rotationY = heading;
    def.scale = scale;
    return MakeNewDisplayGroupObject(&def);
}

// The part gets no move routine of its own; the head's routine must move or update it.
ObjNode* AppendHazardPart(ObjNode* head, int group, int model, const Point3D& where, int slot, float heading,
                          float scale, uint32_t status)
{
    ObjNode* part = MakeHazardPart(group, model, where, slot, heading, scale, status, nullptr);
    AppendNodeToChain(head, part);
    return part;
}

void ForgetMapItem(ObjNode* obj)
{
    obj->TerrainItem = nullptr;
}

void MarkMapItemSpent(ObjNode* obj)
{
    // Does nothing when the object has no map item, for example after ForgetMapItem.
    if (obj->TerrainItem)
        obj->TerrainItem->flags |= ITEM_FLAG_SPENT;
}

float ApproxDistance2D(float dx, float dz)
{
    dx = std::fabs(dx);
    dz = std::fabs(dz);
    return std::max(dx, dz) + 0.375f * std::min(dx, dz);
}

bool IsPlayerLive(int player)
{
    // An index outside the panes in play, or past MAX_PLAYERS, counts as not live.
    if (player < 0 || player >= gNumPanes || player >= MAX_PLAYERS)
        return false;
    const ObjNode* node = gPlayers[player].objNode;
    return node && node->CType != INVALID_NODE_FLAG && !gPlayerDead[player];
}

int NearestPlayerTo(const Point3D& where, float* distance)
{
    // With no live player, this returns -1 and writes 1e30 to the distance.
    int nearest = -1;
    float best = 1e30f;
    for (int player = 0; player < gNumPanes && player < MAX_PLAYERS; player++) {
        if (!IsPlayerLive(player))
            continue;
        float d = Distance3D(&gPlayers[player].objNode->Position, &where);
        if (d < best)
            best = d, nearest = player;
    }
    if (distance)
        *distance = best;
    return nearest;
}

int16_t AddHazardSparkle(ObjNode* owner, uint32_t flags, float size, const Point3D& where, int texture)
{
    int16_t index = AttachSparkleToObject(owner);
    // Returns -1 when AttachSparkleToObject gives no sparkle, and sets no fields.
    if (index < 0)
        return -1;
    SparkleRecord& sparkle = gSparkleTable[index];
    sparkle.flags = flags;
    sparkle.position = where;
    sparkle.facing = {0, 0, 1};
    sparkle.halfSize = size;
    sparkle.pullToCamera = 30;
    sparkle.spriteIndex = int16_t(texture);
    return index;
}

void RemoveHazardSparkle(ObjNode* owner, int16_t* index)
{
    if (*index < 0)
        return;
    // Clears the owner's references to this sparkle before deleting it, so the owner keeps no
    // stale index.
    for (int16_t& slot : owner->SparkleSlots) {
        if (slot == *index)
            slot = -1;
    }
    DeleteSparkle(*index);
    *index = -1;
}

EffectEmitter* NodeEffectEmitter(ObjNode* node)
{
    return reinterpret_cast<EffectEmitter*>(node->GeneralBlock);
}

bool HitWithWeapon(ObjNode* source, ObjNode* target, const Point3D* point, const Vector3D* normal)
{
    // The result says only whether a handler exists; the handler's own return value is dropped.
    if (!target->WeaponHitProc)
        return false;
    target->WeaponHitProc(source, target, point, normal);
    return true;
}

void KeepLoopPlaying(ObjNode* node, int16_t effect, const Point3D* where, float rate, float volume)
{
    // An existing channel is followed first; if it comes back as -1, the loop is started again at
    // kNormalRate times rate.
    if (node->LoopChannel != -1)
        FollowEffectChannel(effect, &node->LoopChannel, where);
    if (node->LoopChannel == -1)
        node->LoopChannel = PlayEffectAtRate(effect, where, uint32_t(float(kNormalRate) * rate), volume);
}
