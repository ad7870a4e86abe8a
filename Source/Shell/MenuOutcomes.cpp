// What the shell runs after the main menu: each outcome sets the level, the mode and the panes.

#include "Shell/MenuOutcomes.h"

#include "Core/Alerts.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Core/ProgramState.h"
#include "Gameplay/SaveSlots.h"
#include "Gameplay/TimeDemo.h"
#include "Input/Input.h"
#include "Interface/Menu.h"
#include "Shell/Level.h"

bool gRestoredGame = false;
bool gSkipLevelIntro = false;

// One-player games are played with the controller that confirmed the choice.
static void MakeConfirmingControllerFirst()
{
    // The slot is -1 when no controller is known to have confirmed; the controller order then
    // stays as it was.
    int slot = GetLastControllerForNeedAnyP(kNeedMenuConfirm);
    if (slot != -1)
        MakeControllerSlotFirst(slot);
}

static int StartAdventureAt(int levelIndex)
{
    gPlayMode = kPlayMode_Adventure;
    gNumPanes = 1;
    gLevelIndex = levelIndex;
    return kShellRun_Adventure;
}

static int StartMatch(int levelIndex)
{
    gLevelIndex = levelIndex;
    gPlayMode = kLevelTable[levelIndex].playMode;
    gNumPanes = 2;
    return kShellRun_Match;
}

int ApplyMainMenuOutcome(int32_t outcome)
{
    // Every outcome starts with both flags false and the time demo off, so a previous run's state
    // never carries over.
    gRestoredGame = false;
    gSkipLevelIntro = false;
    gTimeDemoMode = false;
    uint32_t code = uint32_t(outcome);

    if (code == MenuCode("adve")) {
        MakeConfirmingControllerFirst();
        return StartAdventureAt(0);
    }
    // The last byte picks the level: for "cht2", '2' - '1' = 1, the second adventure level.
    if (code == MenuCode("cht1") || code == MenuCode("cht2") || code == MenuCode("cht3")) {
        MakeConfirmingControllerFirst();
        gSkipLevelIntro = true;
        return StartAdventureAt(int(code & 0xFF) - '1');
    }
    // The top three bytes must match "lf#" and the last must be a digit; for "lf#3" the slot read
    // is 3.
    if ((code & 0xFFFFFF00u) == (MenuCode("lf#0") & 0xFFFFFF00u) && (code & 0xFF) >= '0' &&
        (code & 0xFF) <= '9') {
        MakeConfirmingControllerFirst();
        SavedGameRecord record;
        if (!ReadSaveSlot(int(code & 0xFF) - '0', &record))
            return kShellRun_Menu; // the slot went away since the menu showed it
        // The level comes from the saved record, and the record is applied only after the
        // adventure globals are set.
        int run = StartAdventureAt(record.levelIndex);
        ApplySavedGame(record);
        gRestoredGame = true;
        return run;
    }

    // The numbers are kLevelTable indexes: rac1 is entry 3, cap2 is entry 8.
    static const struct
    {
        uint32_t code;
        int level;
    } kMatches[] = {
        {MenuCode("rac1"), 3}, {MenuCode("rac2"), 4}, {MenuCode("bat1"), 5},
        {MenuCode("bat2"), 6}, {MenuCode("cap1"), 7}, {MenuCode("cap2"), 8},
    };
    for (const auto& match : kMatches) {
        if (code == match.code)
            return StartMatch(match.level);
    }

    if (code == MenuCode("intr") || code == MenuCode("ints")) {
        // "ints" turns subtitles on and "intr" turns them off; the choice is written to the prefs
        // file before the story runs.
        gPrefs.showSubtitles = code == MenuCode("ints") ? 1 : 0;
        WritePrefsFile();
        return kShellRun_Story;
    }
    if (code == MenuCode("cred")) {
        return kShellRun_Credits;
    }
    if (code == MenuCode("ssav")) {
        return kShellRun_Attract;
    }
    if (code == MenuCode("demo")) {
        gPlayMode = kPlayMode_Adventure;
        gNumPanes = 1;
        gLevelIndex = TIME_DEMO_LEVEL;
        gTimeDemoMode = true;
        gSkipLevelIntro = true;
        return kShellRun_TimeDemo;
    }
    if (code == MenuCode("quit"))
        RequestQuit();

    // The code is printed high byte first, as its four characters.
    ShowAlert("Unimplemented menu outcome '%c%c%c%c'", char(code >> 24), char(code >> 16), char(code >> 8),
              char(code));
    return kShellRun_Menu;
}
