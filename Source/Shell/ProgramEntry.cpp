// The program's entry: the command line, then the exception boundary around the game. A quit
// request is the orderly way out from any depth; any other exception is an error the player must
// see, as a console line and a message box.

#include "Core/Alerts.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Window.h"
#include "Gameplay/TimeDemo.h"
#include "Input/Input.h" // the cursor around alert dialogs
#include "Shell/Boot.h"
#include "Shell/GameShell.h"
#include "Shell/Quit.h"
#include "Shell/Screenshot.h"
#include "Shell/ScriptedPlay.h"

#include "Tarnet/Tarnet.h"

#include <SDL.h>
#include <exception>
#include <iterator>
#include <string>

static constexpr const char* kProgramName = "Quorvel2";

static void ApplyVerbose(const char*)
{
    SetLogVerbose(true);
}

static void ApplyTimeDemo(const char*)
{
    gTimeDemoRequested = true;
}

// Every switch the game takes; a new one is one more row and its routine.
static const CommandLineOption kGameOptions[] = {
    {"--verbose", nullptr, "also show debug lines, SDL's among them, on the console", ApplyVerbose},
    {"--timedemo", nullptr, "play the time demo, print its report on standard output, then quit",
     ApplyTimeDemo},
    {"--level", "NAME", "play this level at once (level1 ... flag2), no menus", ApplyLevelOption},
    {"--mode", "MODE", "in this mode: adventure, race, battle or capture", ApplyModeOption},
    {"--players", "N", "with 1 or 2 players", ApplyPlayersOption},
    {"--script", "FILE", "play the level from a script of input needs", ApplyScriptOption},
    {"--frames", "N", "play N frames, then quit (a script: 600 by default)", ApplyFramesOption},
    {"--step", "SECONDS", "every frame lasts exactly this long (repeatable runs)", ApplyStepOption},
    {"--trace", "OUT.csv", "write each player's state, one row per frame", ApplyTraceOption},
    {"--shot", "FRAME:OUT.png", "save the picture of a frame (repeatable)", ApplyShotOption},
    {"--record", "FILE", "write what is played by hand as a script", ApplyRecordOption},
    {"--game", nullptr, "play the whole game from its start (with --script: scripted)", ApplyGameOption},
    {"--small-window", nullptr, "draw in a small window of the usual shape: the same play, fewer pixels",
     ApplySmallWindowOption},
    {"--soak", "MINUTES", "play the time demo again and again for this long, memory counts after each run",
     ApplySoakOption},
    {"--detail", "MODE", "draw with full, reduced or auto detail, whatever the preference",
     ApplyDetailOption},
    {"--pane-scale", "PERCENT", "automatic detail held at this scale of the window (50 to 100), for pictures",
     ApplyPaneScaleOption},
};

// Low layers reach the shell only through what it registers here.
static void RegisterShellRoutines()
{
    SetQuitRoutine(QuitCleanly);
    SetAlertCursorRoutines(ShowCursorForDialog, HideCursorAgain);
    RouteSDLLogToConsole();
    InstallScreenshotKey();
}

int RunProgram(int argc, char** argv)
{
    int commandLineResult =
        ParseCommandLine(argc, argv, kProgramName, kGameOptions, int(std::size(kGameOptions)));
    if (commandLineResult != kCommandLineGoOn)
        return commandLineResult;
    commandLineResult = CheckScriptedPlayOptions();
    if (commandLineResult != kCommandLineGoOn)
        return commandLineResult;

    RegisterShellRoutines();
    SetAlertsUnattended(IsUnattendedRunRequested());

    bool failed = false;
    std::string message;

    try {
        BootProgram();
        RunGameShell();
    } catch (const Tarnet::QuitRequest&) {
        // The player quit, or a fatal alert has told of a failure and quit: only the exit code is left
        // to say which.
    } catch (const std::exception& error) {
        failed = true;
        message = error.what();
    } catch (...) {
        failed = true;
        message = "unknown";
    }

    Tarnet::Shutdown();
    if (gGameWindow) {
        SDL_DestroyWindow(gGameWindow);
        gGameWindow = nullptr;
    }
    SDL_Quit();

    // A fatal alert was shown and quit the game the orderly way; it is a failure all the same.
    if (!failed)
        return IsQuittingForFailure() ? 1 : 0;

    LogLine(kLogError, "Uncaught exception: %s", message.c_str());
    if (!AreAlertsUnattended())
        SDL_ShowSimpleMessageBox(0, "Quorvel 2", message.c_str(), nullptr);
    return 1;
}
