// What the shell runs after the main menu, from the menu's outcome code.
#pragma once

#include <cstdint>

enum
{
    kShellRun_Menu = 0,  // back to the main menu (a screen was shown, or nothing to do)
    kShellRun_Adventure, // the adventure from gLevelIndex, one player
    kShellRun_Match,     // one two-player level
    kShellRun_TimeDemo,  // the time demo's level
    kShellRun_Story,     // the intro story, then the main menu again
    kShellRun_Credits,   // the credits, then the main menu again
    kShellRun_Attract,   // the attract screen, then the main menu again
};

// Sets the shell globals for a main-menu outcome and says what the shell runs next. Unknown
// codes show the alert "Unimplemented menu outcome '%c%c%c%c'".
int ApplyMainMenuOutcome(int32_t outcome);
extern bool gRestoredGame;   // the adventure continues a saved game (its stock is already set)
extern bool gSkipLevelIntro; // the cheat levels start without the level intro
