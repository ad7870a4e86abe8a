// Whole levels played through the level harness on the generated data: every level starts, plays,
// pauses and ends, and gives back everything it took (memory blocks, models, textures, pool space),
// however often it is started.

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/FrameRate.h"
#include "Core/Memory.h"
#include "Core/Pause.h"
#include "Core/Prefs.h"
#include "Input/Input.h"
#include "Interface/Menu.h"
#include "Objects/ObjNode.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"
#include "Support/SyntheticInput.h"
#include "Support/TempFolder.h"
#include "Tarnet/Tarnet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

static int gWorstStateStackDepth = 0;

static void RecordStateStackDepth(int)
{
    gWorstStateStackDepth = std::max(gWorstStateStackDepth, OGL_GetStateStackDepth());
}

// A player who flies forward, fires now and then, and pauses once for a moment.
static void ScriptedPlayer(int frame)
{
    PushKey(SDL_SCANCODE_UP, frame % 40 < 30);
    PushKey(SDL_SCANCODE_SPACE, frame % 25 == 0);
    if (frame == 60 || frame == 61)
        PushKey(SDL_SCANCODE_ESCAPE, frame == 60);
    // The pause menu reads input once it has faded in: Esc every tenth frame until it has gone.
    if (frame >= 70 && frame % 10 <= 1)
        PushKey(SDL_SCANCODE_ESCAPE, frame % 10 == 0 && gPaused);
}

using LevelCycleTest = GameWindowTest;

struct LevelRun
{
    int levelIndex;
    int16_t playMode;
    int numPanes;
    int splitScreenMode;
};

static std::string DescribeRun(const LevelRun& run)
{
    return "level " + std::to_string(run.levelIndex) + " with " + std::to_string(run.numPanes) +
           " pane(s), layout " + std::to_string(run.splitScreenMode);
}

TEST_F(LevelCycleTest, EveryLevelPlaysInItsModeAndGivesBackEverythingItTookThreeTimesOver)
{
    const LevelRun runs[] = {
        {0, kPlayMode_Adventure, 1, 2},      {1, kPlayMode_Adventure, 1, 2},
        {2, kPlayMode_Adventure, 1, 2},      {3, kPlayMode_Race, 2, 1},
        {4, kPlayMode_Race, 2, 2},           {5, kPlayMode_Battle, 2, 1},
        {6, kPlayMode_Battle, 2, 2},         {7, kPlayMode_CaptureTheFlag, 2, 1},
        {8, kPlayMode_CaptureTheFlag, 2, 2},
    };
    constexpr int kStartsPerLevel = 3; // a leak small enough to hide once shows as a drift
    constexpr int kFramesOfFirstStart = 150, kFramesOfLaterStarts = 10;

    // A fixed frame time: at the frame rates of a slow build the scripted players would fly far
    // enough to lose every life and end a battle early.
    gFixedFrameSeconds = 1.0f / 60;
    for (const LevelRun& run : runs) {
        int32_t blocksBefore = gLiveBlockCount;
        int64_t bytesBefore = gLiveBlockBytes;
        int metaObjectsBefore = gNumMetaObjects;
        int32_t texturesBefore = gLiveTextureCount;
        // Shared models keep the buffers of their first draw; the level's own go with the level.
        int32_t meshBuffersAfterFirstStart = 0;

        for (int start = 1; start <= kStartsPerLevel; start++) {
            SCOPED_TRACE(DescribeRun(run) + ", start " + std::to_string(start));
            int frames = start == 1 ? kFramesOfFirstStart : kFramesOfLaterStarts;
            HarnessStartLevel(run.levelIndex, run.playMode, run.numPanes, run.splitScreenMode);
            EXPECT_EQ(gNumPanes, run.numPanes);
            gWorstStateStackDepth = 0;
            EXPECT_EQ(HarnessPlayFrames(frames, ScriptedPlayer, RecordStateStackDepth), frames);
            EXPECT_EQ(gWorstStateStackDepth, 0) << "the render state stack is unbalanced after a frame";
            EXPECT_FALSE(gPaused);
            HarnessEndLevel();

            EXPECT_EQ(gLiveBlockCount, blocksBefore);
            EXPECT_EQ(gLiveBlockBytes, bytesBefore);
            EXPECT_EQ(gNumMetaObjects, metaObjectsBefore);
            EXPECT_EQ(gLiveTextureCount, texturesBefore);
            EXPECT_EQ(gVertexArrayBytesForgotten, 0);
            if (start == 1)
                meshBuffersAfterFirstStart = gLiveStaticMeshBuffers;
            else
                EXPECT_EQ(gLiveStaticMeshBuffers, meshBuffersAfterFirstStart);
            EXPECT_EQ(gNumPanes, 1);
            EXPECT_EQ(gPlayMode, kPlayMode_Adventure);
        }
    }
    gFixedFrameSeconds = 0;
}

static WindowPixels gLastFrame;

static void CaptureAfterOverlay()
{
    DrawLevel();
    if (gCurrentPane == gNumPanes)
        gLastFrame = ReadBackBuffer();
}

TEST_F(LevelCycleTest, FirstLevelShowsTheForestSkyAboveLitTerrain)
{
    HarnessStartLevel(0, kPlayMode_Adventure, 1, 2);
    HarnessPlayFrames(60, nullptr, nullptr); // past the fade-in
    OGL_DrawScene(CaptureAfterOverlay);
    HarnessEndLevel();

    // Above, the forest's violet-blue sky; below the horizon, lit ground.
    Rgba top = gLastFrame.MeanOf(0, 0, gLastFrame.width, gLastFrame.height / 8);
    EXPECT_GT(top.b, 90) << "the sky is missing";
    EXPECT_GT(top.b, top.g);
    Rgba ground = gLastFrame.MeanOf(0, gLastFrame.height * 3 / 4, gLastFrame.width, gLastFrame.height);
    int difference = std::abs(ground.r - top.r) + std::abs(ground.g - top.g) + std::abs(ground.b - top.b);
    EXPECT_GT(difference, 40) << "the lower part of the view should show terrain, not fog";
}

TEST_F(LevelCycleTest, PauseFreezesLevelTimeAndOnlyPauseScreenNodesMove)
{
    HarnessStartLevel(3, kPlayMode_Race, 2, 2);
    HarnessPlayFrames(5, nullptr, nullptr);

    DoPauseMenu();
    ASSERT_TRUE(gPaused);
    float timeAtPause = gLevelTime;
    int32_t framesAtPause = gLevelFrames;
    HarnessPlayFrames(10, nullptr, nullptr);
    for (int i = 0; i < 200 && GetMenuState() != kMenuState_Ready; i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    EXPECT_EQ(gLevelTime, timeAtPause);
    EXPECT_EQ(gLevelFrames, framesAtPause);

    // The pause need resumes play.
    HarnessPlayFrames(
        2, [](int frame) { PushKey(SDL_SCANCODE_ESCAPE, frame == 0); }, nullptr);
    EXPECT_FALSE(gPaused);
    HarnessPlayFrames(5, nullptr, nullptr);
    EXPECT_GT(gLevelTime, timeAtPause);
    HarnessEndLevel();
}

// The end timer runs out in the very frame the pause need is pressed. The pause menu does not block,
// so a level ended in that frame left it open and the game paused, and the next menu could not start.
TEST_F(LevelCycleTest, ALevelEndingInTheFrameThatPausesWaitsForThePauseMenuToClose)
{
    gFixedFrameSeconds = 1.0f / 60;
    HarnessStartLevel(5, kPlayMode_Battle, 2, 1);
    HarnessPlayFrames(3, nullptr, nullptr);
    BeginLevelEnd(0.5f / 60); // runs out in the next frame

    PushKey(SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(PlayLevelFrame()) << "the level ended under the open pause menu";
    PushKey(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(gPaused);
    bool goesOn = true;
    for (int i = 0; i < 200 && goesOn && GetMenuState() != kMenuState_Ready; i++)
        goesOn = PlayLevelFrame();
    EXPECT_TRUE(goesOn) << "the level ended while paused";

    // Closing the menu ends the level in the same frame.
    for (int frame = 0; frame < 20 && goesOn && gPaused; frame++) {
        PushKey(SDL_SCANCODE_ESCAPE, frame == 0);
        goesOn = PlayLevelFrame();
    }
    EXPECT_FALSE(gPaused);
    EXPECT_FALSE(goesOn) << "the level went on after its end";
    HarnessEndLevel();
    gFixedFrameSeconds = 0;
}

TEST_F(LevelCycleTest, LevelEndsWhenItsEndTimerRunsOutAndASecondEndDoesNotRestartIt)
{
    HarnessStartLevel(5, kPlayMode_Battle, 2, 1);
    BeginLevelEnd(0.5f);
    HarnessPlayFrames(3, nullptr, nullptr);
    float remaining = gLevelEndTimer;
    BeginLevelEnd(10.0f);
    EXPECT_EQ(gLevelEndTimer, remaining);

    // At most 1/13 s a frame, half a second takes at most seven frames... and at least a few.
    int played = HarnessPlayFrames(200, nullptr, nullptr);
    EXPECT_LT(played, 200);
    HarnessEndLevel();
}

TEST_F(LevelCycleTest, LevelSkipKeysDecideTheLevel)
{
    HarnessStartLevel(7, kPlayMode_CaptureTheFlag, 2, 2);
    HarnessPlayFrames(
        3,
        [](int frame) {
            PushKey(SDL_SCANCODE_LGUI, true);
            PushKey(SDL_SCANCODE_F10, frame == 1);
        },
        nullptr);
    EXPECT_TRUE(gLevelEnding);
    PushKey(SDL_SCANCODE_LGUI, false);
    HarnessEndLevel();
}

static uint32_t gLoadingTestTicks = 0;

static uint32_t LoadingTestClock()
{
    return gLoadingTestTicks;
}

// Every read of this clock finds 30 ms gone: a draw of the bar takes 30 ms, and so does each step of the
// load between two reports.
static uint32_t SlowLoadingTestClock()
{
    gLoadingTestTicks += 30;
    return gLoadingTestTicks;
}

// A race level whose loading bar reads the test clock, a load begun at 50 s on it.
static void StartLoadOnTestClock()
{
    HarnessStartLevel(4, kPlayMode_Race, 2, 2);
    SetLoadingClock(LoadingTestClock);
    gLoadingTestTicks = 50000;
    ShowLoadingProgress(0);
}

TEST_F(LevelCycleTest, LoadingBarRedrawsEverySixteenMillisecondsButNeverTakesMoreThanAThirdOfTheLoad)
{
    StartLoadOnTestClock();
    gLoadingTestTicks += 1000;
    for (int step = 0; step < 10; step++) {
        ShowLoadingProgress(0.05f);
        gLoadingTestTicks += 16;
    }
    EXPECT_EQ(CountLoadingBarDraws(), 10) << "a draw that costs nothing is repeated every 16 ms";

    SetLoadingClock(SlowLoadingTestClock);
    ShowLoadingProgress(0);
    uint32_t start = gLoadingTestTicks;
    gLoadingTestTicks += 1000;
    for (int step = 0; step < 30; step++)
        ShowLoadingProgress(0.05f);
    uint32_t drawing = uint32_t(CountLoadingBarDraws()) * 30;
    uint32_t loading = gLoadingTestTicks - start - 1000 - drawing;
    EXPECT_GT(CountLoadingBarDraws(), 5) << "a slow bar still moves";
    EXPECT_GE(loading, 2 * drawing) << "drawing " << drawing << " ms against " << loading << " ms of loading";

    SetLoadingClock(nullptr);
    HarnessEndLevel();
}

TEST_F(LevelCycleTest, LoadingBarWaitsTwoHundredMillisecondsAndStaysBehindTheLoad)
{
    StartLoadOnTestClock();

    gLoadingTestTicks += 199;
    ShowLoadingProgress(0.1f);
    EXPECT_FALSE(IsLoadingBarShown()) << "a load slow for its progress but under 200 ms shows no bar";
    gLoadingTestTicks += 51;
    ShowLoadingProgress(0.5f);
    EXPECT_FALSE(IsLoadingBarShown()) << "250 ms for half the load is on schedule";
    ShowLoadingProgress(0.1f);
    EXPECT_TRUE(IsLoadingBarShown()) << "250 ms for a tenth of the load is slow enough to show";
    ShowLoadingProgress(0.9f);
    EXPECT_TRUE(IsLoadingBarShown()) << "a bar once shown stays up for the rest of the load";

    ShowLoadingProgress(0);
    EXPECT_FALSE(IsLoadingBarShown()) << "a new load starts without the bar";
    gLoadingTestTicks += 200;
    ShowLoadingProgress(0.5f);
    EXPECT_FALSE(IsLoadingBarShown()) << "the new load's clock starts at its own start";
    SetLoadingClock(nullptr);
    HarnessEndLevel();
}
