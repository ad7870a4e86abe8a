/*
 * Attaches an SDL virtual game controller with every standard axis and button, and optionally
 * routes its rumble requests into a caller's RumbleLog.
 */
#include "Support/VirtualPad.h"

static int RecordRumble(void* userdata, Uint16 low, Uint16 high)
{
    RumbleLog* log = static_cast<RumbleLog*>(userdata);
    log->calls++;
    log->low = low;
    log->high = high;
    // Returning 0 tells SDL the rumble succeeded.
    return 0;
}

int AttachVirtualPad(const char* name, RumbleLog* log)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    // Without a log no Rumble callback is set.
    if (log) {
        desc.userdata = log;
        desc.Rumble = RecordRumble;
    }
    return SDL_JoystickAttachVirtualEx(&desc);
}
