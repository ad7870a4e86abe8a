// The play loop: a frame's logic (LevelMove.cpp), then its drawing; the frame time measured after
// drawing scales the next frame.

#include "Shell/Level.h"

#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/Detail.h"
#include "Core/FrameRate.h"
#include "Core/Log.h"
#include "Core/Pause.h"
#include "Core/Prefs.h"
#include "Gameplay/Camera.h"
#include "Gameplay/Player.h"
#include "Gameplay/TimeDemo.h"
#include "Input/Input.h"
#include "Interface/Fades.h"
#include "Objects/ObjNode.h"
#include "Shell/GameShell.h"
#include "Shell/ScriptedPlay.h"
#include "Tarnet/Files/StandardOutput.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/Terrain.h"

#include <cstdio>

static constexpr int kScancodeF10 = 67;
static constexpr int kFrameRateHistorySamples = 8; // CalcFrameRate averages the last eight frames
static constexpr int kScancodeLeftGUI = 227;
static constexpr int kScancodeRightGUI = 231;

// Automatic detail judges the time from one level frame to the next, as the player sees it.
static uint64_t gLastLevelFrameMicros = 0;

// The frame time automatic detail aims at: the display's refresh under vertical sync, else 60 a second.
static float TargetFrameSeconds()
{
    SDL_DisplayMode mode;
    if (gPrefs.vsync && gGameWindow && SDL_GetWindowDisplayMode(gGameWindow, &mode) == 0 &&
        mode.refresh_rate > 0)
        return 1.0f / float(mode.refresh_rate);
    return 1.0f / 60.0f;
}

static void DrawLevelFrame()
{
    OGL_DrawSceneScaled(DrawLevel, CurrentDetailScale());
    uint64_t now = Tarnet::MicrosecondsNow();
    if (gLastLevelFrameMicros != 0 && CurrentDetailMode() == kDetailAutomatic)
        FeedDetailController(&gDetailController, float(now - gLastLevelFrameMicros) * 1e-6f,
                             TargetFrameSeconds());
    gLastLevelFrameMicros = now;
}

// While paused only the nodes that run when paused (the menu) move, and level time stands still.
static void RunPausedFrame()
{
    MoveObjects();
    CalcFrameRate();
    UpdateSuperTileWindows();
    DrawLevelFrame();
    if (ShouldLeavePauseMenu())
        LeavePauseMenu();
}

// A level skip for testing: GUI+F10 decides the level at once.
static void CheckLevelSkipKeys()
{
    bool guiHeld =
        IsStateDown(QueryKeyState(kScancodeLeftGUI)) || IsStateDown(QueryKeyState(kScancodeRightGUI));
    if (guiHeld && QueryKeyState(kScancodeF10) == KEYSTATE_PRESSED)
        gLevelEnding = true;
}

static bool IsLevelOver()
{
    if (gLevelLost)
        return true;
    if (gLevelEnding) {
        gLevelEndTimer -= gFrameSeconds;
        return gLevelEndTimer <= 0;
    }
    return false;
}

static void UpdateDeathFades();

static void RunLevelFrame()
{
    uint64_t logicStart = gTimeDemoMode ? Tarnet::MicrosecondsNow() : 0;
    MoveLevelFrame();
    if (gTimeDemoMode)
        RecordTimeDemoLogic(Tarnet::MicrosecondsNow() - logicStart);
    DrawLevelFrame();
    CalcFrameRate();

    gLevelFrames++;
    gLevelTime += gFrameSeconds;

    UpdateDeathFades();

    if (GetNeedState(kNeedPause, -1) == KEYSTATE_PRESSED)
        DoPauseMenu();

    CheckLevelSkipKeys();
}

// A dead player's pane fades out alone when the respawn timer runs out, and back in at the respawn.
static void UpdateDeathFades()
{
    uint32_t fadeOut, fadeIn;
    UpdatePlayerDeathTimers(&fadeOut, &fadeIn);
    for (int player = 0; player < gNumPanes; player++) {
        int paneOnly = kFadeFlags_P1Only << player;
        if (fadeOut & (1u << player))
            StartFade(paneOnly, 4);
        if (fadeIn & (1u << player))
            StartFade(kFadeFlags_In | paneOnly, 3);
    }
}

static uint32_t gTimeDemoStartTicks = 0;
void (*gLevelPlayBeginsProc)() = nullptr;

void BeginLevelPlay()
{
    PollInput();
    if (gLevelPlayBeginsProc)
        gLevelPlayBeginsProc();
    // Twice, so the first measured frame does not include the loading time. The time demo fills the
    // whole history with its fixed 40 instead, so that rates measured before it cannot reach its
    // first frames and every run moves exactly alike.
    int samples = gTimeDemoMode ? kFrameRateHistorySamples : 2;
    for (int i = 0; i < samples; i++)
        CalcFrameRate();
    StartFade(kFadeFlags_In, 1);
    gLastLevelFrameMicros = 0; // the fade and the load are no frames of play
    gTimeDemoStartTicks = gTimeDemoMode ? Tarnet::TickCount() : 0;
    if (gTimeDemoMode)
        BeginTimeDemoReport();
    SetMouseCapture(true);
}

bool PlayLevelFrame()
{
    PollInput();
    // A player who went to another window is not playing: pause before anything moves. The time
    // demo measures and is never paused.
    if (!gPaused && !gTimeDemoMode && WindowFocusLostNow()) {
        LogLine(kLogInfo, "The window lost the focus: the game is paused");
        DoPauseMenu();
    }
    if (gPaused) {
        RunPausedFrame();
        // The end of the level waits for the menu to close, and is taken up in the frame it closes.
        return gPaused || !IsLevelOver();
    }
    RunLevelFrame();
    if (gTimeDemoMode) {
        RecordTimeDemoFrame();
        SaveShotsOfFrame(gLevelFrames);
    }
    // The pause menu does not block: it runs in the frames that follow. A level ended under it would
    // leave it open, the game paused, and the next menu unable to start.
    if (gPaused)
        return true;
    if (gTimeDemoMode && IsTimeDemoFrameLimitReached(gLevelFrames))
        return false;
    return !IsLevelOver();
}

void FinishLevelPlay()
{
    SetMouseCapture(false);
    if (gFadeLevel > 0) {
        gGameViewInfoPtr->fadeSound = true;
        FadeOutAndWait(DrawLevel, UpdateSuperTileWindows);
    }

    if (gTimeDemoMode) {
        float seconds = float(Tarnet::TickCount() - gTimeDemoStartTicks) / 60.0f;
        ShowTimeDemoResults(gLevelFrames, seconds, float(gLevelFrames) / seconds);
        if (!DoesTimeDemoSoakGoOn())
            Tarnet::ExitToShell(); // the demo ends the program; its results are all that matter
    }
}

void RunLevelLoop()
{
    BeginLevelPlay();
    while (PlayLevelFrame()) {
    }
    FinishLevelPlay();
}

void DrawLevel()
{
    // In stereo each pane's camera mode sets the eye spacing and focus distance.
    if (gPrefs.stereoMode != 0 && gCurrentPane < gNumPanes && gCurrentPane < MAX_PLAYERS) {
        switch (gCameraMode[gCurrentPane]) {
        case CAMERA_MODE_CHASE:
            gStereoEyeSpacing = gPrefs.stereoMode == 3 ? 45.0f : 35.0f;
            gStereoFocusDistance = gPrefs.stereoMode == 3 ? 280.0f : 260.0f;
            break;
        case CAMERA_MODE_COCKPIT:
            gStereoEyeSpacing = 80;
            gStereoFocusDistance = 300;
            break;
        default:
            gStereoEyeSpacing = 50;
            gStereoFocusDistance = 700;
            break;
        }
    }
    DrawObjectList();
}

// With "--timedemo" the results go to standard output followed by the frame-time report, and the
// alert, which waits for a click, is left out when nobody is at a terminal to click it.
void ShowTimeDemoResults(int32_t frames, float seconds, float framesPerSecond)
{
    char text[512];
    std::snprintf(text, sizeof(text), "%s:\nFrames: %d\nTime: %f\nAverage FPS: %f\nPeak #Objs: %d",
                  "ShowTimeDemoResults", frames, double(seconds), double(framesPerSecond), gPeakNodeCount);
    bool atTerminal = Tarnet::IsStandardOutputATerminal();
    if (!gTimeDemoRequested || atTerminal)
        ShowAlert("%s", text);
    else
        std::printf("%s\n", text);
    if (gTimeDemoRequested)
        PrintTimeDemoReport(stdout, frames, seconds);
}
