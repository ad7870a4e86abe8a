// The resets of the controls menus: back to the default bindings, one kind of input at a time.

#include "Input/Input.h"

#include "Core/Prefs.h"

void RestoreDefaultKeys()
{
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
        for (int i = 0; i < 4; i++)
            gPrefs.bindings[need].key[i] = kDefaultInputBindings[need].key[i];
    }
}

void RestoreDefaultPadBindings()
{
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
        for (int i = 0; i < 4; i++)
            gPrefs.bindings[need].pad[i] = kDefaultInputBindings[need].pad[i];
    }
    gPrefs.rumbleIntensity = 100;
}

void RestoreDefaultMouseBindings()
{
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++)
        gPrefs.bindings[need].mouseButton = kDefaultInputBindings[need].mouseButton;
    gPrefs.mouseSensitivity = 100;
}
