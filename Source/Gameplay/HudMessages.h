// HudMessages.h: the pop-ups play asks of the HUD: the lap begun, the lives left, a race's outcome.
// The HUD stands above play and registers how it shows them when it is made (InitInfobar); before
// that, and in a run without a HUD, nothing shows.
#pragma once

struct HudMessageRoutines
{
    void (*lapBegun)(int player);        // the lap the player has just begun
    void (*livesLeft)(int pane);         // one life left, or the lives left
    void (*outcome)(int pane, int kind); // WINLOSE_WIN, WINLOSE_LOSE or WINLOSE_DRAW
};

void SetHudMessageRoutines(const HudMessageRoutines* routines); // copied

void ShowLapBegun(int player);
void ShowLivesLeft(int pane);
void ShowRaceOutcome(int pane, int kind);
