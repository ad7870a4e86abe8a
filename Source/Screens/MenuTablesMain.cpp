// The main menu's table, its style and the descriptions of the save slots it shows.

#include "Screens/MenuTables.h"

#include "Core/Alerts.h"
#include "Core/Prefs.h"
#include "Gameplay/SaveSlots.h"
#include "Input/Input.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/MenuBuild.h"
#include "Interface/StringIDs.h"

#include <SDL.h>
#include <cstdio>
#include <ctime>

// Starts false, so HiddenInGame shows the settings pages in their main-menu form until it is set.
bool gMenuOpenInGame = false;

bool DescribeSaveSlot(int slot, char* text, size_t capacity)
{
    SavedGameRecord record;
    // An unreadable or empty slot returns false without writing to text.
    if (!ReadSaveSlot(slot, &record))
        return false;
    std::time_t when = std::time_t(record.timeStamp);
    std::tm local = {};
    // If the time stamp cannot be converted, every field falls back to zero, so the date reads as
    // day 0 of January 1900 instead of failing.
    if (!localtime_r(&when, &local))
        local = {};
    // Guards the string lookup: month names are taken as consecutive IDs from STR_MONTH_JANUARY,
    // so only 0 to 11 may be added.
    int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    // Levels are stored from zero and shown from one (levelIndex 1 prints as 2), and tm_year
    // counts from 1900, so 1900 is added back.
    std::snprintf(text, capacity, "%s %d   %d %s %d", GetLocalizedString(STR_SAVE_SLOT_LEVEL),
                  record.levelIndex + 1, local.tm_mday, GetLocalizedString(STR_MONTH_JANUARY + month),
                  local.tm_year + 1900);
    return true;
}

// 'adve' while F10 is held opens the cheat menu instead.
static void ChooseAdventure(MenuItem* item)
{
    // The key is read each time the item is chosen, and the result is written into the shared
    // static table, so each choice replaces the destination left by the last one.
    bool cheat = IsStateDown(QueryKeyState(SDL_SCANCODE_F10));
    item->leadsTo = cheat ? MenuCode("chea") : kMenuExit;
}

// The 'df#n' items delete their slot before going back.
static void DeleteChosenSlot(MenuItem* item)
{
    int32_t code = int32_t(item->id);
    // Reverses SlotCode: an ID whose low byte is '3' gives slot 3.
    int slot = (code & 0xFF) - '0';
    // Rejects IDs outside the 'df#' family and low bytes that are not digits, so only slots 0 to 9
    // reach DeleteFileSlot.
    if ((uint32_t(code) & 0xFFFFFF00u) != (MenuCode("df#0") & 0xFFFFFF00u) || slot < 0 || slot > 9) {
        ShowAlert("DeleteFileSlot: illegal menu item ID");
        return;
    }
    DeleteFileSlot(slot);
}

static uint32_t SlotCode(const char (&prefix)[5], int slot)
{
    // Keeps the upper three bytes of the prefix's code and puts the slot's digit in the low byte:
    // slot 4 gives the low byte '4'.
    return (MenuCode(prefix) & 0xFFFFFF00u) | uint32_t('0' + slot);
}

static MenuItem* BuildMainMenuTable()
{
    // Thirty-nine fixed entries plus two per save slot must fit the 64 places, which allows at
    // most twelve slots.
    static MenuItem table[64];
    int n = 0;
    auto add = [&](MenuItem item) { table[n++] = item; };

    // Each MenuStart opens the page named by its code, and the actions whose third argument is
    // that code lead to it.
    add(MenuStart(MenuCode("root")));
    add(MenuAction(STR_PLAY, 0, MenuCode("play")));
    add(MenuAction(STR_SETTINGS, 0, MenuCode("sett")));
    add(MenuAction(STR_INFO, 0, MenuCode("info")));
    add(MenuAction(STR_QUIT, MenuCode("quit"), kMenuExit));

    add(MenuStart(MenuCode("play")));
    add(MenuAction(STR_NEW_ADVENTURE, MenuCode("adve"), kMenuExit, ChooseAdventure));
    add(MenuAction(STR_TWO_PLAYER_GAMES, 0, MenuCode("bttl")));
    add(MenuAction(STR_LOAD_GAME, 0, MenuCode("load")));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuStart(MenuCode("info")));
    add(MenuAction(STR_INTRO_STORY, MenuCode("intr"), kMenuExit));
    add(MenuAction(STR_INTRO_STORY_SUBTITLED, MenuCode("ints"), kMenuExit));
    add(MenuAction(STR_CREDITS, MenuCode("cred"), kMenuExit));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuStart(MenuCode("bttl")));
    add(MenuAction(STR_RACE_1, MenuCode("rac1"), kMenuExit));
    add(MenuAction(STR_RACE_2, MenuCode("rac2"), kMenuExit));
    add(MenuGap(0.3f));
    add(MenuAction(STR_BATTLE_1, MenuCode("bat1"), kMenuExit));
    add(MenuAction(STR_BATTLE_2, MenuCode("bat2"), kMenuExit));
    add(MenuGap(0.3f));
    add(MenuAction(STR_CAPTURE_THE_FLAG_1, MenuCode("cap1"), kMenuExit));
    add(MenuAction(STR_CAPTURE_THE_FLAG_2, MenuCode("cap2"), kMenuExit));
    add(MenuGap(0.3f));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuStart(MenuCode("chea")));
    add(MenuLiteralHeading("CHEAT MENU!"));
    add(MenuLiteralAction("LEVEL 1: FOREST", MenuCode("cht1"), kMenuExit));
    add(MenuLiteralAction("LEVEL 2: DESERT", MenuCode("cht2"), kMenuExit));
    add(MenuLiteralAction("LEVEL 3: SWAMP", MenuCode("cht3"), kMenuExit));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuStart(MenuCode("load")));
    for (int slot = 0; slot < NUM_SAVE_SLOTS; slot++)
        add(MenuSaveSlot(STR_SAVE_SLOT_FILE, slot, SlotCode("lf#0", slot), kMenuExit, DescribeSaveSlot));
    add(MenuAction(STR_DELETE_SAVED_GAME, 0, MenuCode("dele")));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuStart(MenuCode("dele")));
    add(MenuHeading(STR_DELETE_HEADING, 1.5f));
    for (int slot = 0; slot < NUM_SAVE_SLOTS; slot++)
        add(MenuSaveSlot(STR_DELETE_SLOT, slot, SlotCode("df#0", slot), kMenuBack, DescribeSaveSlot,
                         DeleteChosenSlot));
    add(MenuAction(STR_BACK, 0, kMenuBack));

    add(MenuTableEnd());
    return table;
}

MenuItem* GetMainMenuTable()
{
    static MenuItem* table = BuildMainMenuTable();
    return table;
}

MenuStyle MakeMainMenuStyle()
{
    MenuStyle style = MakeDefaultMenuStyle();
    // Only the vertical centre and the flags differ from the default style; unlike the pause
    // style, it sets no backdrop and neither StartExits nor BackExitsAtRoot.
    style.centerY = 302.5f;
    style.flags = kMenuFlag_FadeTextsOut | kMenuFlag_Interactive;
    return style;
}
