// The binding records the preferences store: which key, gamepad inputs and mouse input answer
// each need. They live below the input module because the preferences file holds them byte for
// byte; the input module reads them, the controls menus edit them.
#pragma once

#include <cstdint>

// The needs, in the order of their binding records in the preferences.
enum
{
    kNeedUp,
    kNeedDown,
    kNeedLeft,
    kNeedRight,
    kNeedFire,
    kNeedDropEgg,
    kNeedPrevWeapon,
    kNeedNextWeapon,
    kNeedBoost,
    kNeedCameraMode,
    kNeedSpare,
    kNeedMenuUp,
    kNeedMenuDown,
    kNeedMenuLeft,
    kNeedMenuRight,
    kNeedMenuConfirm,
    kNeedMenuDelete,
    kNeedMenuStart,
    kNeedMenuBack,
    kNeedPause,
    NUM_CONTROL_NEEDS
};

constexpr int NUM_KEY_STATES = 512;           // SDL scancodes tracked; a bound key lies below
constexpr int NUM_MOUSE_STATES = 31;          // mouse inputs 1..30; index 0 is unused
constexpr int MAX_USER_BINDINGS_PER_NEED = 2; // key and gamepad slots the controls menus may edit

// Mouse inputs: 1..26 are SDL mouse buttons (1 left, 2 middle, 3 right, 4 and 5 the side buttons).
enum
{
    kMouseButtonLeft = 1,
    kMouseButtonMiddle = 2,
    kMouseButtonRight = 3,
    kMouseButton4 = 4,
    kMouseButtonLastReal = 26,
    kMouseWheelLeft = 27,
    kMouseWheelRight = 28,
    kMouseWheelUp = 29,
    kMouseWheelDown = 30
};

// Kinds of gamepad binding slots.
enum
{
    kPadBindingNone = 0,
    kPadBindingButton = 1,   // id = SDL game-controller button
    kPadBindingAxisPlus = 2, // id = SDL game-controller axis pushed positive
    kPadBindingAxisMinus = 3 // ... pushed negative
};

struct PadBinding
{
    uint8_t type; // kPadBinding...
    uint8_t id;
};

// One need's bindings as stored in the preferences (18 bytes, native byte order).
struct InputBinding
{
    int16_t key[4];      // SDL scancodes, 0 = empty; slots 2 and 3 only ever hold defaults
    PadBinding pad[4];   // slots 2 and 3 only ever hold defaults
    uint8_t mouseButton; // 0 none, else a mouse input 1..30
    uint8_t reserved;    // 0
};
static_assert(sizeof(InputBinding) == 18, "binding records are stored in the preferences file");

// The bindings of a new player, and what a binding that fails its check is mended to.
extern const InputBinding kDefaultInputBindings[NUM_CONTROL_NEEDS];
