// HudMessages.cpp: play's pop-ups, shown through the routines the HUD registered.
#include "Gameplay/HudMessages.h"

// Starts with all routines null, so every Show call does nothing until the HUD registers.
static HudMessageRoutines gHudMessageRoutines = {};

void SetHudMessageRoutines(const HudMessageRoutines* routines)
{
    // The routines are copied, so the caller's struct need not outlive this call.
    gHudMessageRoutines = *routines;
}

void ShowLapBegun(int player)
{
    // Any routine left null is skipped.
    if (gHudMessageRoutines.lapBegun)
        gHudMessageRoutines.lapBegun(player);
}

void ShowLivesLeft(int pane)
{
    if (gHudMessageRoutines.livesLeft)
        gHudMessageRoutines.livesLeft(pane);
}

void ShowRaceOutcome(int pane, int kind)
{
    if (gHudMessageRoutines.outcome)
        gHudMessageRoutines.outcome(pane, kind);
}
