// The game window: its size for a display, full screen, and the display it sits on.
#pragma once

#include <cstdint>

// Asks SDL for the game's OpenGL context (2.0 compatibility profile) and, for msaaLevel > 0,
// 2^msaaLevel samples per pixel, for the next window made.
void RequestOpenGLAttributes(int msaaLevel);

// The anti-aliasing level the window was actually made with: the settings page compares the
// preference with it to say that a change waits for the next start.
extern uint8_t gActiveMSAALevel;

// Window size for a display: two thirds of its usable height at a 1.6 aspect on landscape
// displays, two thirds of its width on portrait ones; 640 x 480 when the display cannot be asked.
void ComputeWindowSize(int display, int* width, int* height);
void WindowSizeForUsableArea(int usableWidth, int usableHeight, int* width, int* height);

// --small-window: from now on the game stays in a window, and ComputeWindowSize gives the small
// window of the shape of the screen (full-screen preference) or of the usual window.
void ApplySmallWindowOption(const char* value);
// The smallest size at least 320 wide (or the given one, if narrower) in exactly the ratio of the
// given sizes, so the view's aspect, and with it the play, stays the same.
void SmallWindowOfTheSameShape(int* width, int* height);

// The display the preferences ask for, or display 0 when that one is not connected.
int GetPreferredDisplay();

// Puts the window into or out of desktop full screen per gPrefs.fullscreen; with
// moveToPreferredDisplay, first brings it onto the preferred display. Nothing with --small-window.
void ApplyFullscreenPref(bool moveToPreferredDisplay);

// Gives the window the size SDL reports for it where no window manager did (full screen on a bare X
// server); nothing when the two already agree or the window system is not X11.
void FitWindowToReportedSize();

// Moves and resizes the window onto the preferred display, centred; nothing if already there.
void PlaceWindowOnChosenDisplay();

// Alt+Enter: flips the full-screen preference and applies it where the window is.
void ToggleFullscreen();
