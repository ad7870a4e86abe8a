// The game executable run as its own process, the way a player, a script or a bug report starts it:
// in a folder of its own (which holds the Data link), with its own preferences folder there and its
// output kept in files there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct GameRun
{
    int exitCode = -1; // 128 + the signal when it was killed
    bool timedOut = false;
    std::string out, err;
};

struct GameRunSetup
{
    // A run that plays and checks what happened draws in the small window of the usual shape
    // (--small-window), which plays exactly the same game at a fraction of the pixels; a run
    // whose pictures are judged at the size a player sees asks for the full window.
    bool fullWindow = false;
    // With leaks checked, the software driver is preloaded so that it stays loaded past the game's
    // quit and its own lasting allocations can be told apart; otherwise leak checking is off.
    bool checkLeaks = false;
};

// Runs the game in `folder` with `arguments` and waits for it to end, killing it after
// `limitSeconds`.
GameRun RunGameProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                       int limitSeconds, GameRunSetup setup = {});

std::string ReadWholeFile(const std::filesystem::path& path);
