// Input: named needs (fire, menu-confirm...) bound to keys, gamepad inputs and one mouse input;
// two game-controller slots with hot-plugging, dead zones and rumble; mouse capture. Gameplay code
// never reads raw keys: it asks for needs. PollInput runs once per frame and is the only place
// that pumps SDL's events.
#pragma once

#include "Core/Bindings.h"

#include <SDL.h>
#include <cstdint>

constexpr int MAX_LOCAL_PLAYERS = 2;

// The state byte of every key, mouse input, need and controller need, advanced once per poll.
enum
{
    KEYSTATE_UP = 0,       // up: next 3 if down
    KEYSTATE_HELD = 1,     // held down: next 2 if up
    KEYSTATE_RELEASED = 2, // went up this frame: next 3 if down, else 0
    KEYSTATE_PRESSED = 3,  // went down this frame: next 1 if down, else 2
    KEYSTATE_LOCKED = 4    // a press already acted on: ignored until released
};

struct ControllerSlot
{
    uint8_t open;
    uint8_t rumbleCapable;
    SDL_GameController* controllerInstance;
    SDL_JoystickID joystickId; // -1 when closed
    uint8_t needStates[NUM_CONTROL_NEEDS];
    float needAnalog[NUM_CONTROL_NEEDS]; // 0..1
};

extern ControllerSlot gControllers[MAX_LOCAL_PLAYERS];
extern int8_t gLastControllerForNeed[NUM_CONTROL_NEEDS]; // slot of the last any-player answer, -1 keyboard
extern bool gGamepadLastUsed;                            // the last input came from a gamepad
extern bool gMouseMotionNow;                             // the mouse moved during this poll
extern char gTextInput[SDL_TEXTINPUTEVENT_TEXT_SIZE];    // text typed during this poll (UTF-8)
extern float gPlayerRumbleTime[MAX_LOCAL_PLAYERS];       // seconds of rumble last started per player

// The window's keyboard focus, from the window events of the poll. While it is away the mouse is
// not read at all: a pointer passing over the window must not steer, hover or click.
bool IsWindowFocused();    // true until the window reports losing the focus
bool WindowFocusLostNow(); // the focus went away during this poll
// A script's focus change, taken by the next poll. Runs whose input is fed ignore the desktop's
// focus events: windows side by side on one display take the focus from each other.
void FeedWindowFocus(bool focused);

// The diagnostic display that F8 steps through: 0 off, 1 statistics, 2 also collision boxes,
// 3 also wire frame. Input sets it; the renderer and the object and terrain drawers read it.
constexpr int NUM_DEBUG_MODES = 4;
extern int gDebugMode;

// --- Set-up and the frame poll ---
void SetUpInput(); // forgets the last controllers per need and opens the controllers present
void PollInput();  // pumps SDL's events and advances every state; once per frame

// --- Queries ---
uint8_t QueryKeyState(int scancode);                     // state of a key; 0 for scancodes outside the table
uint8_t GetMouseButtonState(int n);                      // state of mouse input n (1..30); 0 outside
uint8_t GetNeedState(int need, int player);              // player -1: any player
float GetNeedAnalogValue(int need, int player);          // 0..1 strength; player -1: any player
float GetNeedAxis(int negNeed, int posNeed, int player); // -1..1
int GetLastControllerForNeedAnyP(int need);              // slot of the last any-player answer, -1 keyboard
bool AnySkipPressed();                                   // a screen may be skipped
bool CheatKeysHeld();                                    // every key of a cheat combination is held

inline bool IsStateDown(uint8_t state)
{
    return (state & 1) != 0;
}

// --- Scripted play: while on, every need's state and analog value come from the script, for
// every reader of needs; PollInput still pumps the events (closing the window still quits) ---
void SetNeedsScripted(bool on); // off: the devices answer again
bool AreNeedsScripted();
void SetScriptedNeedValue(int player, int need, float value); // 0..1, held from the next poll on

// --- Locks: a screen that opens with a press still down calls these so it does not act twice ---
void LockAllInputStates(); // every key, mouse, need and controller-need state becomes locked
void LockNeed(int need);   // the keyboard-and-mouse state of one need becomes locked

// --- Mouse ---
// Window grab and relative mouse mode while a person steers; nothing while the needs are scripted,
// the time demo flies or capture is not allowed.
void SetMouseCapture(bool on);
void SetMouseCaptureAllowed(bool allowed); // false for runs whose input a test feeds; true at start
bool IsPersonSteering();    // capture allowed, and neither a script nor the time demo feeds the input
SDL_FPoint GetMouseDelta(); // relative motion, sampled at most 60 times a second
SDL_FPoint GetMouseOverlayPosition(); // the pointer in the 2D overlay coordinates
void ShowCursorForDialog();           // releases the mouse and shows the system cursor for a dialog
void HideCursorAgain();               // hides the system cursor once the dialog is gone

// --- Controllers ---
int CountOpenControllers();
SDL_GameController* GetController(int slot); // null when the slot is closed or out of range
SDL_GameController* OpenController(int deviceIndex);
void CloseController(SDL_JoystickID instanceID);
void CompactControllerSlots();
void OpenAllControllers();
void MakeControllerSlotFirst(int slot); // nothing for slot 0 or a negative slot
void SwapControllerSlots(int a, int b); // nothing when equal or negative
void Rumble(float lowStrength, float highStrength, uint32_t milliseconds, int player); // player -1: all

// --- Default bindings (edit gPrefs) ---
void RestoreDefaultKeys();
void RestoreDefaultPadBindings();   // also sets the rumble intensity to 100
void RestoreDefaultMouseBindings(); // also sets the mouse sensitivity to 100
