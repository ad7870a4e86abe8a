// Player input for tests: SDL events pushed into the queue the game's input poll reads, as a keyboard
// and mouse would send them, and a clean start with nothing held.
#pragma once

#include "Input/InputLocal.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>

// Every key, button and need released and the event queue emptied, so that no input of an earlier
// test is read by the next.
inline void ReleaseAllInput()
{
    std::memset(gKeyStates, 0, sizeof(gKeyStates));
    std::memset(gMouseStates, 0, sizeof(gMouseStates));
    std::memset(gKeyboardNeedStates, 0, sizeof(gKeyboardNeedStates));
    std::memset(gKeyDown, 0, sizeof(gKeyDown));
    std::memset(gMouseButtonDown, 0, sizeof(gMouseButtonDown));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

inline void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

inline void PushMouseButton(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = uint8_t(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

inline void PushMouseMotion(int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

inline void PushWheel(int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    SDL_PushEvent(&event);
}
