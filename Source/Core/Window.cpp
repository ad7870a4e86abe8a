#include "Core/Window.h"

#include "Core/Prefs.h"
#include "Core/ProgramState.h"

#include <SDL.h>
#include <algorithm>
#include <numeric>

// --small-window: scripted runs and tests draw a fraction of the pixels for the same play, in a
// window even where the preferences ask for full screen.
uint8_t gActiveMSAALevel = 0;

static bool gSmallWindow = false;
static constexpr int kSmallWindowMinWidth = 320;

void RequestOpenGLAttributes(int msaaLevel)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaaLevel != 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaaLevel != 0 ? 1 << msaaLevel : 0);
}

void WindowSizeForUsableArea(int usableWidth, int usableHeight, int* width, int* height)
{
    // Single precision and truncation, so a display gives the same size on every machine.
    if (usableHeight < usableWidth) {
        float h = float(usableHeight) * 0.6666667f;
        *width = int(h * 1.6f);
        *height = int(h);
    } else {
        float w = float(usableWidth) * 0.6666667f;
        *width = int(w);
        *height = int(w / 1.6f);
    }
}

void ApplySmallWindowOption(const char*)
{
    gSmallWindow = true;
}

void SmallWindowOfTheSameShape(int* width, int* height)
{
    // The view's aspect is the float quotient of the sizes; culling and aiming follow it, so only a
    // window whose sizes are in exactly the same ratio plays exactly the same game.
    int common = std::gcd(*width, *height);
    if (common <= 1)
        return;
    int baseWidth = *width / common, baseHeight = *height / common;
    int scale = std::min(common, (kSmallWindowMinWidth + baseWidth - 1) / baseWidth);
    *width = baseWidth * scale;
    *height = baseHeight * scale;
}

void ComputeWindowSize(int display, int* width, int* height)
{
    int usableWidth = 640;
    int usableHeight = 480;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(display, &bounds) == 0) {
        usableWidth = bounds.w;
        usableHeight = bounds.h;
    }
    WindowSizeForUsableArea(usableWidth, usableHeight, width, height);
    if (!gSmallWindow)
        return;
    // A small window takes the shape of what the game would fill otherwise: the screen, when the
    // preferences ask for full screen, else the usual window.
    SDL_DisplayMode mode;
    if (gPrefs.fullscreen && SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
    SmallWindowOfTheSameShape(width, height);
}

int GetPreferredDisplay()
{
    return gPrefs.displayNum < SDL_GetNumVideoDisplays() ? gPrefs.displayNum : 0;
}

void PlaceWindowOnChosenDisplay()
{
    if (!gGameWindow || SDL_GetWindowDisplayIndex(gGameWindow) == gPrefs.displayNum)
        return;

    int display = GetPreferredDisplay();
    int width, height;
    ComputeWindowSize(display, &width, &height);
    SDL_SetWindowSize(gGameWindow, width, height);
    SDL_SetWindowPosition(gGameWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void ApplyFullscreenPref(bool moveToPreferredDisplay)
{
    if (!gGameWindow || gSmallWindow)
        return;

    if (gPrefs.fullscreen) {
        if (moveToPreferredDisplay && SDL_GetWindowDisplayIndex(gGameWindow) != gPrefs.displayNum) {
            SDL_SetWindowFullscreen(gGameWindow, 0);
            PlaceWindowOnChosenDisplay();
        }
        SDL_SetWindowFullscreen(gGameWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(gGameWindow, 0);
        if (moveToPreferredDisplay)
            PlaceWindowOnChosenDisplay();
    }
    FitWindowToReportedSize();
}

void ToggleFullscreen()
{
    gPrefs.fullscreen = !gPrefs.fullscreen;
    ApplyFullscreenPref(false);
}
