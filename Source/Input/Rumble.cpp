// Controller rumble, scaled by the rumble-intensity preference.

#include "Input/InputLocal.h"

#include "Core/Alerts.h"
#include "Core/Prefs.h"

// Seconds of each local player's latest rumble, taken from the requested duration before it is
// scaled by intensity.
float gPlayerRumbleTime[MAX_LOCAL_PLAYERS];

// Strengths outside 0..1 would overflow SDL's 16-bit motor speeds.
static Uint16 MotorSpeed(float strength, float intensity)
{
    float clamped = strength < 0.0f ? 0.0f : strength > 1.0f ? 1.0f : strength;
    // E.g. strength 0.5 at intensity 0.8 gives Uint16(0.4 * 65535) = 26214.
    return Uint16(clamped * intensity * 65535.0f);
}

static void RumbleOnePlayer(float low, float high, uint32_t milliseconds, int player, float intensity)
{
    if (player < 0)
        FatalAssertion("Rumble", 814, "playerID >= 0");
    if (player >= MAX_LOCAL_PLAYERS)
        FatalAssertion("Rumble", 815, "playerID < MAX_LOCAL_PLAYERS");

    const ControllerSlot& slot = gControllers[player];
    if (!slot.open || !slot.rumbleCapable || !slot.controllerInstance)
        return;

    // The duration is scaled too: 500 ms at intensity 0.5 runs for 250 ms, while gPlayerRumbleTime
    // still records 0.5 s.
    SDL_GameControllerRumble(slot.controllerInstance, MotorSpeed(low, intensity), MotorSpeed(high, intensity),
                             Uint32(float(milliseconds) * intensity));
    gPlayerRumbleTime[player] = float(milliseconds) * 0.001f;
}

void Rumble(float lowStrength, float highStrength, uint32_t milliseconds, int player)
{
    if (gPrefs.rumbleIntensity == 0)
        return;
    // The preference is a percentage, so 80 becomes 0.8.
    float intensity = gPrefs.rumbleIntensity * 0.01f;

    // -1 means every local player; slots that are closed or cannot rumble are skipped.
    if (player == -1) {
        for (int p = 0; p < MAX_LOCAL_PLAYERS; p++)
            RumbleOnePlayer(lowStrength, highStrength, milliseconds, p, intensity);
    } else {
        RumbleOnePlayer(lowStrength, highStrength, milliseconds, player, intensity);
    }
}
