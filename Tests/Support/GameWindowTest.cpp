/*
 * Sets up the real game for window tests and for benchmarks. GameWindowTest::SetUp opens the
 * window through WindowTest, points the preferences at a temporary folder and makes the build
 * folder the working directory. It then starts Tarnet, resets preferences, input and the harness,
 * and TearDown undoes this in reverse. LevelOnePictureTest plays level one on top of that fixture.
 * OpenGameWindow and CloseGameWindow repeat the start-up and shut-down steps without a fixture.
 */
#include "Support/GameWindowTest.h"

#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Prefs.h"
#include "Input/Input.h"
#include "Interface/Infobar.h"
#include "Objects/ObjNode.h"
#include "Shell/LevelHarness.h"
#include "Tarnet/Tarnet.h"
#include "TestPaths.h"

#include <SDL.h>
#include <cstdlib>

std::filesystem::path BuildFolder()
{
    return QUORVEL_BINARY_DIR;
}

void ClearItemObjectsNear(const Point3D& where, float radius)
{
    ObjNode* node = gObjectListHead;
    while (node) {
        // The next node is taken before DisposeObject, so the walk never reads a node already
        // disposed.
        ObjNode* next = node->NextInList;
        float dx = node->Position.x - where.x, dz = node->Position.z - where.z;
        // The squared distance across x and z avoids a square root and is strict: with radius 10,
        // dx 6 and dz 8 give 100, which is not less than 100, so that node stays.
        if (node->TerrainItem && dx * dx + dz * dz < radius * radius) {
            node->TerrainItem = nullptr;
            DisposeObject(node);
        }
        node = next;
    }
}

bool OpenGameWindow(int width, int height)
{
    Tarnet::Startup();
    ResetPrefsToDefaults();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!OpenTestWindow(width, height))
        return false;
    SetUpInput();
    HarnessPrepareGame();
    return true;
}

void CloseGameWindow()
{
    HarnessFinishGame();
    CloseTestWindow();
    Tarnet::Shutdown();
}

void GameWindowTest::SetUp()
{
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    configFolder = std::make_unique<TempFolder>();
    // The override flag 1 replaces any config folder set outside, so the run never reads or writes
    // a player's preferences.
    setenv("XDG_CONFIG_HOME", configFolder->Path().c_str(), 1);
    // This is set before Tarnet and the harness start, so relative paths to the Data folder
    // resolve in the build folder.
    inBuildFolder = std::make_unique<ScopedWorkingDirectory>(BuildFolder());
    Tarnet::Startup();
    ResetPrefsToDefaults();
    SetUpInput();
    HarnessPrepareGame();
}

bool LevelOnePictureTest::StartLevelOne(int frames)
{
    if (!GameReady())
        return false;
    gFixedFrameSeconds = 1.0f / 60.0f;
    HarnessStartLevel(0, kPlayMode_Adventure, 1, 2);
    // This is marked straight after the start, so TearDown still ends the level if a later step
    // fails.
    levelStarted = true;
    HarnessSkipArrival();
    gHudHidden = true;
    HarnessPlayFrames(frames, nullptr, nullptr);
    return true;
}

void LevelOnePictureTest::TearDown()
{
    if (levelStarted)
        HarnessEndLevel();
    levelStarted = false;
    gHudHidden = false;
    // Zero, together with the shown infobar, leaves the next test at real frame times.
    gFixedFrameSeconds = 0;
    GameWindowTest::TearDown();
}

void GameWindowTest::TearDown()
{
    // This is only set when SetUp got past the window, so a skipped or failed set-up shuts nothing
    // down.
    if (inBuildFolder) {
        HarnessFinishGame();
        Tarnet::Shutdown();
    }
    inBuildFolder.reset();
    configFolder.reset();
    WindowTest::TearDown();
}
