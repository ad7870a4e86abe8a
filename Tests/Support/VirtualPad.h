// VirtualPad.h: a game controller made of SDL's virtual joysticks, with every standard button and
// axis, so input tests can press what a player would hold in the hand.
#pragma once

#include <SDL.h>

// What the game asked the pad to rumble: how often, and the last strengths.
struct RumbleLog
{
    int calls;
    Uint16 low, high;
};

// Attaches a pad called name; with a log, every rumble the game asks of it is counted there. Returns
// the device index, negative when SDL refused (SDL_GetError says why).
int AttachVirtualPad(const char* name, RumbleLog* log = nullptr);
