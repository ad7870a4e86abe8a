// The game's menu tables and the screens that run them: the main menu, the settings pages, the
// pause menu and the save prompt between levels. They stand with the screens: what their items
// reach (saved games, the window, the main menu's pictures) lies at or below this layer, and what
// the shell makes of a choice is the shell's own (Shell/MenuOutcomes.h).
#pragma once

#include "Interface/Menu.h"

#include <cstddef>
#include <cstdint>

// --- Tables ---
MenuItem* GetMainMenuTable();               // 'root', 'play', 'info', 'bttl', 'chea', 'load', 'dele'
MenuItem* GetSettingsTable();               // 'sett' and its pages
MenuItem* GetCalibrationTable(bool inGame); // 'cali': the full page from the main menu, a note in a game
MenuItem* GetPauseTable();                  // 'paus' (split-screen rows only in two-player games)
MenuItem* GetQuitConfirmTable();            // 'rlyq'
MenuItem* GetLevelIntroTable();             // 'lvin' and 'save'

// Registers the settings pages with the navigation just opened.
void RegisterSettingsMenus(bool inGame);

// The description of a save slot ("Level 2   14 March 2026"); false when the slot holds no game.
bool DescribeSaveSlot(int slot, char* text, size_t capacity);

// The level the save prompt is shown before (1 or 2 for its headings).
extern int gSavePromptNextLevel;

// --- Styles ---
MenuStyle MakeMainMenuStyle();  // flags 0x9, centre 302.5
MenuStyle MakePauseMenuStyle(); // flags 0x1D, with a backdrop

// --- State ---
extern bool gMenuOpenInGame; // the pause menu is open: in-game variants of the settings pages

// --- Screens (MenuScreens.cpp) ---
int32_t DoMainMenuScreen(); // runs the main menu until it has an outcome
// The same in its steps: the view, picture, pointer and menu; one frame (false once the menu has
// ended); the fade-out and clean-up, returning the outcome (-1 when the menu was still open).
void OpenMainMenuScreen();
bool RunMainMenuScreenFrame();
int32_t CloseMainMenuScreen();
// The main menu's pictures loaded again: textures take the stereo colours when they load.
void ReloadMainMenuArt();
