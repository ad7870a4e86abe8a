// ParticlesView.cpp: how large a particle quad looks from a pane's camera, and how much it fades there.
//
// A blast's fire or a puff of smoke seen from close by fills the view, and a dozen such layers blend over
// every pixel: the software rasteriser spends its slowest frames on them. So near the camera a quad fades
// out as its height grows past a share of the view's, as near-camera fading usually works, and once faded
// it is not drawn at all. Only the colours written into the mesh change, never a particle's own alpha,
// size or life: the game plays the same.
#include "3D/OGL_Support.h"
#include "Gameplay/EffectsLocal.h"

#include <algorithm>
#include <cmath>

// Quad height over view height: fully drawn up to the first, gone at the second.
static constexpr float kFadeStartShare = 0.5f;
static constexpr float kFadeEndShare = 1.0f;
// A camera-facing quad, spun or not, reaches at most this far in front of or behind its centre.
static constexpr float kQuadDepthReach = 1.5f;

ParticleView ParticleViewOfPane(int pane)
{
    ParticleView view = {};
    view.widthOverHeight = 1;
    if (!gGameViewInfoPtr)
        return view;
    const CameraPlacement& camera = gGameViewInfoPtr->cameras[pane];
    view.eye = camera.eye;

    // A view without a direction or a field of view (a bare test view) fades and counts nothing.
    Vector3D forward = {camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                        camera.target.z - camera.eye.z};
    float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    float fov = gGameViewInfoPtr->fov[pane];
    if (length > 0.0001f && fov > 0.01f && fov < 3.1f) {
        view.forward = {forward.x / length, forward.y / length, forward.z / length};
        view.tanHalfFov = std::tan(fov * 0.5f);
        view.nearClip = std::max(gGameViewInfoPtr->nearClip, 0.01f);
    }

    int x, y, width, height;
    OGL_GetPaneViewport(pane, &x, &y, &width, &height);
    if (width > 0 && height > 0)
        view.widthOverHeight = float(width) / float(height);
    return view;
}

float ParticleViewHeight(const ParticleView* view, const Point3D* centre, float halfSize)
{
    if (view->tanHalfFov <= 0)
        return 0;
    float depth = (centre->x - view->eye.x) * view->forward.x + (centre->y - view->eye.y) * view->forward.y +
                  (centre->z - view->eye.z) * view->forward.z;
    // Wholly behind the near plane: clipped away before any pixel is touched.
    if (depth + halfSize * kQuadDepthReach < view->nearClip)
        return 0;
    return halfSize / (std::max(depth, view->nearClip) * view->tanHalfFov);
}

float NearCameraFade(float viewHeight)
{
    if (viewHeight <= kFadeStartShare)
        return 1;
    if (viewHeight >= kFadeEndShare)
        return 0;
    return (kFadeEndShare - viewHeight) / (kFadeEndShare - kFadeStartShare);
}

float ParticleViewCover(const ParticleView* view, float viewHeight)
{
    // In half view heights the quad is 2h square and the view 2 high by 2a wide; where on the screen the
    // quad sits is not known here, so a quad overlapping an edge counts as if it were inside.
    float tall = std::min(viewHeight, 1.0f);
    float wide = std::min(viewHeight, view->widthOverHeight);
    return tall * wide / view->widthOverHeight;
}
