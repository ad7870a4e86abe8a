// EffectsItems.cpp: the level items that are effects, and the shock ring.
//
// Node fields used:
//  - effect emitter (item 34): Variant = kind 0..3 (texture and blend), GeneralBlock = its EffectEmitter;
//  - flying sprite (item 35): IntSlots[0] = animation frame 0..10, FloatSlots[0] = time to the next frame,
//    FloatSlots[1] = frames per second;
//  - ground ring: FloatSlots[0] = fade (opacity, starting above 1 so the ring stays solid a moment).
#include "3D/OGL_Support.h"
#include "Core/FrameRate.h"
#include "Core/Random.h"
#include "Gameplay/EffectsLocal.h"
#include "Terrain/Terrain.h"
#include "Terrain/Water.h"

// Places and runs the effect items and the shock ring, each an object whose move routine ages it
// every frame. The effect emitter keeps its EffectEmitter inside the node's GeneralBlock and,
// every 0.06 s, adds two rising puffs to its particle group. The flying sprite steps through
// FLYING_SPRITE_FRAMES images at about 20 frames per second and draws them as one quad turned
// toward the current pane's eye. The shock ring grows and fades until its fade reaches zero, then
// disposes of itself. The emitter and the flying sprite dispose of themselves once out of range.
static_assert(sizeof(EffectEmitter) <= sizeof(ObjNode::GeneralBlock), "the emitter lives in GeneralBlock");

// The emitter's state is the start of GeneralBlock itself; the assert above guarantees it fits.
static EffectEmitter* NodeEmitter(ObjNode* node)
{
    return reinterpret_cast<EffectEmitter*>(node->GeneralBlock);
}

// The ground, or the water over it.
static float SurfaceHeightAt(float x, float z)
{
    float y = TerrainHeightAt(x, z);
    float waterY;
    // Water counts only where WaterHeightAt reports some and it lies above the terrain.
    if (WaterHeightAt(x, z, &waterY) && waterY > y)
        y = waterY;
    return y;
}

// ---------------------------------------------------------------------------------------------------------
// Effect emitter
// ---------------------------------------------------------------------------------------------------------

static const uint8_t kEmitterTexture[4] = {PARTICLE_SObjType_WhitePuff, PARTICLE_SObjType_BlackSmoke,
                                           PARTICLE_SObjType_OrangeGlow, PARTICLE_SObjType_BlueGlow};

bool AddEffectEmitter(MapItemType* item, float x, float z)
{
    ObjectDefinition def = {};
    def.genre = INVISIBLE_GENRE;
    def.slot = EFFECT_EMITTER_SLOT;
    def.position = {x, SurfaceHeightAt(x, z), z};
    def.moveProc = UpdateEmitterItem;
    def.scale = 1;
    ObjNode* node = MakeNewObject(&def);
    // A kind the game does not know (a damaged level file) emits the first kind rather than reading past
    // the texture table.
    node->Variant = item->parm[0] < 4 ? item->parm[0] : 0;
    node->TerrainItem = item;
    // Set up after MakeNewObject, so the first UpdateEmitterItem call finds no group and emits at
    // once.
    InitEffectEmitter(NodeEmitter(node));
    return true;
}

void UpdateEmitterItem(ObjNode* node)
{
    if (IsObjectOutOfRange(node)) {
        DisposeObject(node);
        return;
    }
    float x = node->Position.x, z = node->Position.z;
    // Each frame the emitter is put back on the terrain height, not the water surface used at
    // creation.
    node->Position.y = TerrainHeightAt(x, z);
    float y = node->Position.y;

    EffectEmitter* emitter = NodeEmitter(node);
    // Nothing is emitted, and no group is made, until the emitter's timer says a 0.06 s step is
    // due.
    if (!EmitterIsDue(emitter, 0.06f))
        return;
    // Kinds 0 and 1 (white puff, black smoke) blend by alpha; kinds 2 and 3 (orange and blue
    // glows) add their light.
    int kind = node->Variant & 3;
    ParticleGroupSpec def = {};
    def.flags = PGROUP_IGNORE_GROUND;
    def.gravity = 100;
    def.baseSize = 25;
    // A negative shrink rate makes puffs grow by 0.7 scale per second; at 0.3 alpha lost per
    // second a puff starting at 0.8 lasts about 2.7 s.
    def.shrinkRate = -0.7f;
    def.fadeSpeed = 0.3f;
    def.spriteIndex = kEmitterTexture[kind];
    def.blendSource = EFFECT_BLEND_SRC_ALPHA;
    def.blendDest = kind < 2 ? EFFECT_BLEND_ONE_MINUS_SRC_ALPHA : EFFECT_BLEND_ONE;
    // When no group can be had this emission is skipped.
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        // Each puff starts within 50 units sideways and up to 10 above the ground, rising at 300
        // to 375 against a gravity of 100.
        Point3D p = {x + RandomSigned() * 50, y + RandomUnit() * 10, z + RandomSigned() * 50};
        Vector3D v = {RandomSigned() * 80, RandomUnit() * 75 + 300, RandomSigned() * 80};
        ParticleSpec particle = {};
        particle.position = &p;
        particle.velocity = &v;
        particle.scale = RandomUnit() + 1;
        particle.spin = RandomUnit() * PI2;
        particle.spinRate = RandomSigned() * 1.2f;
        particle.alpha = 0.8f;
        // Stops adding once EmitterAdd returns false.
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Flying sprite
// ---------------------------------------------------------------------------------------------------------

static constexpr uint32_t kFlyingSpriteFlags =
    NODEBIT_LIGHTING_OFF | NODEBIT_SHOW_BACKFACES | NODEBIT_DEPTH_WRITE_OFF;

bool AddFlyingSprites(MapItemType* item, float x, float z)
{
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = FLYING_SPRITE_SLOT;
    def.position = {x, SurfaceHeightAt(x, z), z};
    def.statusFlags = kFlyingSpriteFlags;
    def.moveProc = AnimateFlyingSprite;
    def.drawProc = RenderFlyingSprite;
    def.scale = 1.0f + RandomUnit() * 0.8f;
    ObjNode* node = MakeNewObject(&def);
    node->TerrainItem = item;
    // A random starting frame keeps neighbouring sprites out of step.
    node->IntSlots[0] = RandomInt(0, FLYING_SPRITE_FRAMES - 1);
    node->FloatSlots[0] = 0;
    node->FloatSlots[1] = 20 + RandomUnit() * 2;
    return true;
}

void AnimateFlyingSprite(ObjNode* node)
{
    if (IsObjectOutOfRange(node)) {
        DisposeObject(node);
        return;
    }
    // The timer is counted in frames: at 20 frames per second and 1/60 s per game frame it drops
    // by 1/3, so the image changes every third game frame.
    node->FloatSlots[0] -= gFrameSeconds * node->FloatSlots[1];
    if (node->FloatSlots[0] <= 0) {
        node->IntSlots[0] = (node->IntSlots[0] + 1) % FLYING_SPRITE_FRAMES;
        // Adding 1 rather than resetting keeps the remainder, but at most one frame advances per
        // game frame.
        node->FloatSlots[0] += 1;
    }
}

void RenderFlyingSprite(ObjNode* node)
{
    static const Vector3D kUp = {0, 1, 0};
    float s = node->Scale.x;
    // A quad 200 wide and 200 tall at scale 1, its bottom edge on the node's position.
    const Point3D corners[4] = {
        {-100 * s, 200 * s, 0}, {100 * s, 200 * s, 0}, {100 * s, 0, 0}, {-100 * s, 0, 0}};
    Point3D eye = PaneEyePosition(gCurrentPane);
    Matrix4x4 orient;
    MatrixOrientToward(&orient, &kUp, &node->Position, &eye);
    Point3D quad[4];
    TransformPoints(corners, &orient, quad, 4);

    int frame = node->IntSlots[0];
    // A frame outside the image range is drawn as the first image.
    if (frame < 0 || frame >= FLYING_SPRITE_FRAMES)
        frame = 0;
    // A reddish tint for this quad only, restored to white after the draw so later draws are
    // untinted.
    gDrawTint[0] = 1, gDrawTint[1] = 0.8f, gDrawTint[2] = 0.8f;
    MO_DrawMaterial(ParticleTexture(PARTICLE_SObjType_FlyingSprite0 + frame));
    static const float kUVs[4][2] = {{0, 0}, {0.99f, 0}, {0.99f, 0.99f}, {0, 0.99f}};
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; c++) {
        glTexCoord2f(kUVs[c][0], kUVs[c][1]);
        glVertex3f(quad[c].x, quad[c].y, quad[c].z);
    }
    glEnd();
    gFrameStats.drawCalls++;
    gDrawTint[0] = gDrawTint[1] = gDrawTint[2] = 1;
}

// ---------------------------------------------------------------------------------------------------------
// Shock ring
// ---------------------------------------------------------------------------------------------------------

static constexpr uint32_t kGroundRingFlags = NODEBIT_ADDITIVE | NODEBIT_DEPTH_WRITE_OFF |
                                             NODEBIT_LIGHTING_OFF | NODEBIT_SHOW_BACKFACES |
                                             NODEBIT_NO_CULLING | NODEBIT_CLAMP_UV;

static void MoveGroundRing(ObjNode* node)
{
    // The fade starts at 1.5 and drops 2 per second: opacity stays above 1 for the first 0.25 s
    // and the ring is gone after 0.75 s.
    float& fade = node->FloatSlots[0];
    fade -= 2 * gFrameSeconds;
    if (fade <= 0) {
        DisposeObject(node);
        return;
    }
    // The half-side grows 1500 per second, from 100 to about 1225 by the time it fades out.
    float size = node->Scale.z + 1500 * gFrameSeconds;
    node->Scale = {size, size, size};
}

static void DrawGroundRing(ObjNode* node)
{
    float x = node->Position.x, y = node->Position.y, z = node->Position.z;
    float s = node->Scale.x;
    // The fade is the ring's opacity for this draw only; it is reset to 1 afterwards.
    gDrawOpacity = node->FloatSlots[0];
    MO_DrawMaterial(ParticleTexture(PARTICLE_SObjType_ShockRing));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0.99f);
    // A flat square of half-side s on the horizontal plane at the ring's height.
    glVertex3f(x - s, y, z + s);
    glTexCoord2f(0.99f, 0.99f);
    glVertex3f(x - s, y, z - s);
    glTexCoord2f(0.99f, 0);
    glVertex3f(x + s, y, z - s);
    glTexCoord2f(0, 0);
    glVertex3f(x + s, y, z + s);
    glEnd();
    gFrameStats.drawCalls++;
    gDrawOpacity = 1;
}

void SpawnGroundRing(float x, float y, float z)
{
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = GROUND_RING_SLOT;
    def.position = {x, y, z};
    def.statusFlags = kGroundRingFlags;
    def.moveProc = MoveGroundRing;
    def.drawProc = DrawGroundRing;
    def.scale = 100;
    ObjNode* node = MakeNewObject(&def);
    node->FloatSlots[0] = 1.5f;
}
