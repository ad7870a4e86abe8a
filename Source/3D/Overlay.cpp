/*
 * Builds the 2D overlay projection by fitting a logical 640 x 480 screen, divided by the scale, to
 * the current pane's aspect. The resulting edges go into the gOverlay globals for drawers and
 * input. GetOverlayRect computes the same edges for any pane without touching OpenGL.
 */
#include "3D/Overlay.h"

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/Prefs.h"

#include <GL/gl.h>

// These describe an unscaled 4:3 screen until the first SetOverlayProjection overwrites them.
float gOverlayInvScale = 1;
float gOverlayLeft = 0;
float gOverlayRight = 640;
float gOverlayTop = 0;
float gOverlayBottom = 480;

// Fits the logical screen into the pane, widening or heightening it to the pane's shape so nothing is
// stretched.
static void FitOverlayToPane(int paneWidth, int paneHeight, float scale, float* top, float* bottom,
                             float* left, float* right)
{
    float logicalWidth = 640.0f / scale;
    float logicalHeight = 480.0f / scale;
    // A pane with zero height falls back to 4:3 rather than dividing by zero.
    float paneAspect = paneHeight > 0 ? float(paneWidth) / float(paneHeight) : 4.0f / 3.0f;
    float width, height;
    // For a 1280 x 720 pane at scale 1, the aspect 1.78 beats 1.33, so width = 1.78 x 480 = 853.3,
    // giving left -106.7, right 746.7, top 0 and bottom 480.
    if (paneAspect >= logicalWidth / logicalHeight) {
        width = paneAspect * logicalHeight;
        height = logicalHeight;
    } else {
        width = logicalWidth;
        height = logicalWidth / paneAspect;
    }
    *left = (logicalWidth - width) / 2;
    *right = *left + width;
    *top = (logicalHeight - height) / 2;
    *bottom = *top + height;
}

void GetOverlayRect(int pane, float scale, float* top, float* bottom, float* left, float* right)
{
    int x, y, paneWidth, paneHeight;
    OGL_GetPaneViewport(pane, &x, &y, &paneWidth, &paneHeight);
    FitOverlayToPane(paneWidth, paneHeight, scale, top, bottom, left, right);
}

void SetOverlayProjection(float eyeOffset, float scale)
{
    OGL_DisableLighting();
    OGL_DisableCullFace();
    glDisable(GL_DEPTH_TEST);
    gMaterialFlagsOverride =
        MO_MATERIAL_FLAG_ALWAYS_BLEND | MO_MATERIAL_FLAG_CLAMP_U | MO_MATERIAL_FLAG_CLAMP_V;

    int x, y, paneWidth, paneHeight;
    OGL_GetPaneViewport(gCurrentPane, &x, &y, &paneWidth, &paneHeight);
    gOverlayInvScale = 1.0f / scale;
    FitOverlayToPane(paneWidth, paneHeight, scale, &gOverlayTop, &gOverlayBottom, &gOverlayLeft,
                     &gOverlayRight);

    float left = gOverlayLeft;
    float right = gOverlayRight;
    if (gPrefs.stereoMode != 0) {
        // The eye shift applies only to the loaded projection; the stored gOverlay edges stay
        // unshifted for input and layout.
        float shift = gAnaglyphPass == 0 ? -eyeOffset : eyeOffset;
        left += shift;
        right += shift;
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing bottom before top flips the y axis so it grows downward.
    glOrtho(left, right, gOverlayBottom, gOverlayTop, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
