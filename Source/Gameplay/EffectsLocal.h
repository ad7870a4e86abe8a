// EffectsLocal.h: what the effect systems' files share and the rest of the game does not see.
#pragma once

#include <cstdint>

#include "Gameplay/Effects.h"
#include "Objects/ObjNode.h"

// The material of particle sprite n; a sprite the group does not hold is a programming error.
MetaObject* ParticleTexture(int spriteIndex);
// Every quad of a particle mesh: its four corners' texture coordinates (u, v pairs in corner
// order) and its two triangles; only the corner positions and colours change from frame to frame.
void FillQuadUVsAndTriangles(VertexArrayGeometry* geometry, int quads, const float cornerUVs[8]);

// A CUSTOM_DRAW_GENRE manager at the origin with scale 1.
ObjNode* MakeEffectManager(uint16_t slot, uint32_t statusFlags, ObjNodeProc move, ObjNodeProc draw);

// Eye of pane p's camera; the origin with no game view.
Point3D PaneEyePosition(int pane);

// What the particle mesh build needs of a pane's camera to tell how large a quad looks.
struct ParticleView
{
    Point3D eye;
    Vector3D forward; // unit line of sight
    float tanHalfFov; // of the vertical field of view; 0 when the view has no lens (nothing fades)
    float nearClip;
    float widthOverHeight; // of the pane's viewport
};
// Pane p's camera as the particles see it; the eye at the origin and no lens with no game view.
ParticleView ParticleViewOfPane(int pane);
// Height of a camera-facing quad of that half size over the view's height (0 when it lies wholly behind
// the near plane); a quad nearer than the near plane counts as lying on it.
float ParticleViewHeight(const ParticleView* view, const Point3D* centre, float halfSize);
// Opacity factor of a quad of that view height: 1 while it is small, down to 0 as it comes to fill the view.
float NearCameraFade(float viewHeight);
// Share of the view a quad of that view height covers (at most 1).
float ParticleViewCover(const ParticleView* view, float viewHeight);

// The emitter pattern: true when the timer ran out this frame (it is refilled by interval).
bool EmitterIsDue(EffectEmitter* emitter, float interval);
// The emitter's group, made afresh from def (with a new stamp) when it has none or it was freed; -1 when
// no group can be made this time.
int16_t EmitterGroup(EffectEmitter* emitter, ParticleGroupSpec* def);
// Adds one particle to the emitter's group; when the group is full (or gone) the emitter forgets it and
// false is returned so the caller stops adding this time.
bool EmitterAdd(EffectEmitter* emitter, ParticleSpec* particle);
