/*
 * Runs the benchmark library's cases inside the game window's lifetime and sets up or tears down a
 * level-one session. Each StartLevelOne call needs a matching EndLevelOne, because only the second
 * puts back the needs flag and frame time that the first changes.
 */
#include "Support/GameBenchmarks.h"

#include "Core/FrameRate.h"
#include "Gameplay/Player.h"
#include "Input/Input.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int RunGameBenchmarks(int argc, char** argv, int width, int height)
{
    // A missing window ends the run with exit code 1 before the benchmark library parses the
    // command line.
    if (!OpenGameWindow(width, height)) {
        std::fprintf(stderr, "no window: run from the build folder under a display\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseGameWindow();
    return 0;
}

void StartLevelOne(int frames)
{
    SetNeedsScripted(true);
    gPlayMode = kPlayMode_Adventure;
    InitPlayerRecords(false);
    gFixedFrameSeconds = 1.0f / 60.0f;
    HarnessStartLevel(0, kPlayMode_Adventure, 1, 2);
    HarnessPlayFrames(frames, nullptr, nullptr);
}

void EndLevelOne()
{
    HarnessEndLevel();
    SetNeedsScripted(false);
    gFixedFrameSeconds = 0;
}
