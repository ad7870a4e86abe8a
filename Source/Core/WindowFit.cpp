// Full screen on an X server without a window manager (kiosk sessions, some handheld and embedded
// set-ups, a bare test server). SDL asks the window manager to let the window fill the display and
// from then on reports the display's size; with no window manager nobody acts on the request, the
// window keeps its old size, and the game would draw a display-sized frame into it and show only
// the frame's lower-left part. Here the window is given the size SDL reports, as a window manager
// would have done, so the drawable and the size the frame is laid out for agree again.

#include "Core/Window.h"

#include "Core/ProgramState.h"

#include <SDL.h>
#include <SDL_syswm.h>

void FitWindowToReportedSize()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!gGameWindow || !SDL_GetWindowWMInfo(gGameWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    ::Window window = info.info.x11.window;

    int width = 0, height = 0;
    SDL_GetWindowSize(gGameWindow, &width, &height);
    XWindowAttributes shown;
    if (width <= 0 || height <= 0 || !XGetWindowAttributes(display, window, &shown))
        return;
    if (shown.width == width && shown.height == height)
        return; // a window manager did its work, or nothing asked for a change

    // Full screen covers the display the window is on; a window keeps its place.
    int x = shown.x, y = shown.y;
    SDL_Rect bounds;
    if ((SDL_GetWindowFlags(gGameWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(gGameWindow), &bounds) == 0) {
        x = bounds.x;
        y = bounds.y;
    }
    XMoveResizeWindow(display, window, x, y, unsigned(width), unsigned(height));
    XSync(display, False);
#endif
}
