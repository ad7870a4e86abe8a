// The screens between menus and levels as a player meets them: the story's slides following each
// other and its subtitles coming and going on time, skipping, the controller check's answers, the
// save between levels, and every screen leaving nothing behind of what it loaded. Set
// QUORVEL_SCREENSHOTS to a folder to keep a picture of each screen.

#include "3D/Atlas.h"
#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "3D/Sprites.h"
#include "Core/FrameRate.h"
#include "Core/LevelGlobals.h"
#include "Core/Memory.h"
#include "Core/Prefs.h"
#include "DataForge/Writers/ImageWriter.h"
#include "Gameplay/Effects.h"
#include "Gameplay/SaveSlots.h"
#include "Input/Input.h"
#include "Input/InputHook.h"
#include "Interface/Fades.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/Menu.h"
#include "Interface/StringIDs.h"
#include "Interface/Twitch.h"
#include "Objects/ObjNode.h"
#include "Screens/Screens.h"
#include "Screens/ScreensLocal.h"
#include "Shell/LevelHarness.h"
#include "Skeleton/Skeleton.h"
#include "Sound/GameSound.h"
#include "Support/SyntheticInput.h"
#include "Support/TempFolder.h"
#include "Support/TestWindow.h"
#include "Tarnet/Tarnet.h"
#include "TestPaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// SetUp makes this the fixed frame time and the subtitle and slide tests feed it as gFrameSeconds,
// so frame N of a screen falls at N × 0.05 s: frame 30 is 1.5 s, frame 540 is 27 s.
constexpr float kStep = 0.05f; // every frame of these tests lasts exactly this long

// What a screen does each frame, by frame number, through the poll hook.
std::function<void(int frame)> gOnFrame;
// Counts poll-hook calls since the last reset to 0; tests read it after a screen returns to learn
// how many frames it ran.
int gFrame = 0;

// Installed as the poll hook in SetUp, so it runs once per frame the screen polls input; the
// callback sees the number before the increment, so the first poll is frame 0.
void CountFrame()
{
    if (gOnFrame)
        gOnFrame(gFrame);
    gFrame++;
}

// A key tapped at `frame`: down then, up two frames later.
void TapAt(int now, int frame, SDL_Scancode key)
{
    // Called on every frame with the current number, and acts only on the two exact matches: with
    // frame 30 it pushes the key down at 30 and up at 32, so the key stays held across two polls.
    if (now == frame)
        PushKey(key, true);
    if (now == frame + 2)
        PushKey(key, false);
}

// Everything a screen may load or make, to compare before and after it.
struct Holdings
{
    // The live counts below are totals, not identities: a screen that frees one node and leaks
    // another of the same kind still balances.
    int32_t liveBlocks;
    int liveNodes;
    int metaObjects;
    // One count per sprite group, so loading into one group and freeing from another still shows
    // as a difference.
    int32_t sprites[MAX_SPRITE_GROUPS];
    bool atlas3;
    // Only whether each skeleton type is loaded, not how many times.
    bool skeletons[MAX_SKELETON_TYPES];
    int16_t particleGroups;
    int freeTwitches;
    bool view;
};

// Zero-initialises first so every field, arrays included, holds a defined value before the globals
// are copied in.
Holdings TakeStock()
{
    Holdings h = {};
    h.liveBlocks = gLiveBlockCount;
    h.liveNodes = gLiveNodeCount;
    h.metaObjects = gNumMetaObjects;
    for (int g = 0; g < MAX_SPRITE_GROUPS; g++)
        h.sprites[g] = gNumSpritesInGroupList[g];
    // Only the Swiss font slot is checked among the atlases.
    h.atlas3 = gAtlases[ATLAS_SLOT_SWISS] != nullptr;
    for (int t = 0; t < MAX_SKELETON_TYPES; t++)
        h.skeletons[t] = gLoadedSkeletons[t] != nullptr;
    h.particleGroups = gParticleGroupCount;
    h.freeTwitches = CountFreeTwitches();
    h.view = gGameViewInfoPtr != nullptr;
    return h;
}

// Every count is an EXPECT, not an ASSERT, so one run reports every kind of leftover, each tagged
// with the screen's name.
void ExpectNothingLeft(const Holdings& before, const char* screen)
{
    Holdings after = TakeStock();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks) << screen << ": memory blocks";
    EXPECT_EQ(after.liveNodes, before.liveNodes) << screen << ": object nodes";
    EXPECT_EQ(after.metaObjects, before.metaObjects) << screen << ": models, materials and sprites";
    for (int g = 0; g < MAX_SPRITE_GROUPS; g++)
        EXPECT_EQ(after.sprites[g], before.sprites[g]) << screen << ": sprite group " << g;
    EXPECT_EQ(after.atlas3, before.atlas3) << screen << ": the screens' font";
    for (int t = 0; t < MAX_SKELETON_TYPES; t++)
        EXPECT_EQ(after.skeletons[t], before.skeletons[t]) << screen << ": skeleton " << t;
    EXPECT_EQ(after.particleGroups, before.particleGroups) << screen << ": particle groups";
    EXPECT_EQ(after.freeTwitches, before.freeTwitches) << screen << ": twitches";
    EXPECT_EQ(after.view, before.view) << screen << ": the view";
    // The vertex-array pool is checked against zero rather than against the earlier stock, since
    // Holdings does not record it.
    EXPECT_EQ(gVertexArrayBytesForgotten, 0) << screen << ": vertex-array pool bytes";
}

} // namespace

// Gives every test a fresh configuration folder, the build folder as working directory, default
// preferences in English, a fixed frame time and the frame-counting poll hook.
class ScreenTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Returning here leaves inBuildFolder empty, which TearDown takes as the sign that none of
        // the game's systems were started.
        if (IsSkipped() || HasFatalFailure())
            return;
        configFolder = std::make_unique<TempFolder>();
        // Points the configuration home at the temporary folder, so whatever the game writes there
        // during a test goes nowhere lasting.
        setenv("XDG_CONFIG_HOME", configFolder->Path().c_str(), 1);
        // Relative data paths such as ":sprites:fonts:swiss" resolve against the build folder
        // while this object lives.
        inBuildFolder = std::make_unique<ScopedWorkingDirectory>(QUORVEL_BINARY_DIR);
        Tarnet::Startup();
        ResetPrefsToDefaults();
        gPrefs.language = kLanguageEnglish;
        SetUpInput();
        HarnessPrepareGame();
        // Loaded after the language is forced to English, so the subtitle test's lines come from
        // the English table.
        LoadLocalizedStrings(gPrefs.language);
        gFixedFrameSeconds = kStep;
        gFrame = 0;
        gOnFrame = nullptr;
        // The hook goes in last, after the frame counter and callback are reset, so the first
        // counted frame is 0 with no leftover callback.
        SetPollHook(CountFrame);
    }

    void TearDown() override
    {
        if (inBuildFolder) {
            // The hook and callback are cleared before any disposal, so a test's lambda cannot
            // fire while the game is being torn down.
            SetPollHook(nullptr);
            gOnFrame = nullptr;
            gFixedFrameSeconds = 0;
            DisposeMenuNavigation();
            DisposeLocalizedStrings();
            HarnessFinishGame();
            ShutdownGameSound();
            Tarnet::Shutdown();
        }
        // Restores the previous working directory before the window base class tears down.
        inBuildFolder.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<TempFolder> configFolder;
    std::unique_ptr<ScopedWorkingDirectory> inBuildFolder;
};

// The slides' own clock, without drawing: each starts when the one before has run its lifetime,
// and the show ends once the last has faded out.
TEST_F(ScreenTest, StorySlidesFollowEachOtherOnTheirLifetimesAndTheLastEndsTheShow)
{
    SetUpScreenView(10, 1000, 0.8f);
    LoadSpriteGroupFromSeries(SPRITE_GROUP_LEVELSPECIFIC, NUM_STORY_SLIDES, "story");
    LoadSoundBank(SOUND_BANK_NARRATION);
    StartSlideShow(kStorySlides, NUM_STORY_SLIDES, false);

    std::vector<float> startedAt;
    float time = 0;
    // No poll loop runs here; MoveObjects is called directly, so the frame time must be set by
    // hand.
    gFrameSeconds = kStep;
    int started = CountStartedSlides();
    ASSERT_EQ(started, 1) << "the first slide starts at once";
    // The 200 s bound (4000 steps) stops the loop if the show never reports done.
    while (!IsSlideShowDone() && time < 200) {
        MoveObjects();
        time += kStep;
        // A start time is recorded each time the count of started slides changes.
        if (CountStartedSlides() != started) {
            started = CountStartedSlides();
            startedAt.push_back(time);
        }
    }
    // Each gap is the lifetime of the slide before it: 4 s for the first, 13 − 4 = 9 s for the
    // next, then 12, 8, 8, 14, 8.5 and 9. The 1.5-step tolerance absorbs float drift in the summed
    // time.
    const float expected[] = {4, 13, 25, 33, 41, 55, 63.5f, 72.5f};
    ASSERT_EQ(startedAt.size(), 8u);
    for (size_t i = 0; i < 8; i++)
        EXPECT_NEAR(startedAt[i], expected[i], kStep * 1.5f) << "slide " << i + 1;
    // The last slide: in until 5 s, out at 0.8 a second, gone when its 8 s are over.
    EXPECT_NEAR(time, 72.5f + 8, kStep * 1.5f);

    // Objects go first, before the sprite group and view they draw from.
    DisposeAllObjects();
    EndSlideShow();
    UnloadSoundBank(SOUND_BANK_NARRATION);
    DisposeSpriteGroup(SPRITE_GROUP_LEVELSPECIFIC);
    OGL_DisposeGameView();
}

// The first narration's subtitle: two lines for 4 s, then one line for 4 s, each fading quickly.
TEST_F(ScreenTest, SubtitleLinesAppearInTheirGroupsTurnAndGoOnTime)
{
    SetUpScreenView(10, 1000, 0.8f);
    LoadSpriteAtlas(ATLAS_SLOT_SWISS, ":sprites:fonts:swiss", ATLAS_FONT);
    ShowSubtitle(STR_STORY_1);
    gFrameSeconds = kStep;

    // A line counts as shown when it is a text mesh, not flagged invisible and not fully
    // transparent; the result keeps object-list order.
    auto shown = [] {
        std::vector<ObjNode*> lines;
        for (ObjNode* node = gObjectListHead; node; node = node->NextInList) {
            if (node->Genre == TEXTMESH_GENRE && !(node->StatusFlags & NODEBIT_INVISIBLE) && node->Tint.a > 0)
                lines.push_back(node);
        }
        return lines;
    };
    auto runFor = [](float seconds) {
        // Stopping half a step short of the target keeps float drift from adding a frame:
        // runFor(1) runs exactly 20 frames.
        for (float t = 0; t < seconds - kStep / 2; t += kStep)
            MoveObjects();
    };
    EXPECT_EQ(shown().size(), 0u) << "nothing before the first frame";
    runFor(1);
    ASSERT_EQ(shown().size(), 2u) << "the first group's two lines";
    EXPECT_FLOAT_EQ(shown()[0]->Tint.a, 1);
    EXPECT_LT(shown()[0]->Position.y, shown()[1]->Position.y);
    runFor(4);
    ASSERT_EQ(shown().size(), 1u) << "the second group alone";
    EXPECT_FLOAT_EQ(shown()[0]->Position.y, 420) << "back at the top line";
    // Clock so far is 1 + 4 + 2.9 = 7.9 s, inside the last quarter second (7.75 to 8 s) of the
    // second group.
    runFor(2.9f);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_LT(shown()[0]->Tint.a, 0.9f) << "fading out in its last quarter second";
    runFor(0.6f);
    // Counts every text mesh, hidden or transparent included, so this shows the nodes are gone,
    // not merely faded.
    int texts = 0;
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        texts += node->Genre == TEXTMESH_GENRE ? 1 : 0;
    EXPECT_EQ(texts, 0) << "every line deleted itself once its time was over";

    DisposeAllObjects();
    DisposeAtlas(ATLAS_SLOT_SWISS);
    OGL_DisposeGameView();
}

// Every screen run and left: nothing it loaded or made stays behind.
TEST_F(ScreenTest, EveryScreenReleasesEverythingItLoaded)
{
    // One snapshot serves every screen below, so anything an earlier screen leaves also fails each
    // later check.
    Holdings before = TakeStock();

    gOnFrame = [](int frame) { TapAt(frame, 30, SDL_SCANCODE_RETURN); };
    ShowTitleSplash();
    ExpectNothingLeft(before, "title splash");
    EXPECT_LT(gFrame, 60) << "the press ended the splash long before its 10 s";

    gFrame = 0;
    gOnFrame = [](int frame) {
        if (frame == 35)
            KeepScreenshot(DrawSceneAndCapture(DrawObjectList), "story.png");
        TapAt(frame, 40, SDL_SCANCODE_RETURN);
    };
    // The theme is started beforehand, so a current song of −1 afterwards shows that something
    // stopped it.
    PlaySong(SONG_THEME, true);
    ShowIntroStory();
    ExpectNothingLeft(before, "intro story");
    EXPECT_EQ(gCurrentSong, -1) << "skipping silences the story's song and narration";

    // kNames is indexed by the mode itself, which lines up only while kLevelIntro_PressAKey is 0
    // and the range spans three modes.
    for (int mode = kLevelIntro_PressAKey; mode <= kLevelIntro_LevelStart; mode++) {
        gFrame = 0;
        gOnFrame = [mode](int frame) {
            if (frame == 150) {
                static const char* const kNames[] = {"attract.png", "credits.png", "levelstart.png"};
                KeepScreenshot(DrawSceneAndCapture(DrawObjectList), kNames[mode]);
            }
            // Escape at frame 160 (8 s), just after the screenshot at frame 150; ending under 200
            // frames means under 10 s.
            TapAt(frame, 160, SDL_SCANCODE_ESCAPE);
        };
        ShowLevelIntro(mode);
        ExpectNothingLeft(before, "level intro");
        EXPECT_LT(gFrame, 200) << "mode " << mode << " ends on a press";
    }

    gFrame = 0;
    // No input at all: the win screen must end by itself, after more than 16 / 0.05 = 320 frames.
    gOnFrame = nullptr;
    ShowWinScreen();
    ExpectNothingLeft(before, "win screen");
    EXPECT_GT(gFrame, int(16 / kStep)) << "the win slide runs its 16 s";
}

// The logo comes after the last credit pair and stands low on the screen, over the last pair,
// centred at y 415 of the 640 x 480 picture.
TEST_F(ScreenTest, CreditsLogoStandsLowOverTheLastPair)
{
    // Static so the captureless lambda stored in gOnFrame can fill it.
    static WindowPixels shot;
    gOnFrame = [](int frame) {
        // Frame 540 is 27 s into the credits, five frames before Escape ends them.
        if (frame == 540)
            shot = DrawSceneAndCapture(DrawObjectList);
        TapAt(frame, 545, SDL_SCANCODE_ESCAPE);
    };
    ShowLevelIntro(kLevelIntro_Credits);
    KeepScreenshot(shot, "credits-logo.png");
    ASSERT_EQ(shot.width, 640);

    // The logo's lettering: warm yellow to orange, brighter than anything warm in the scene.
    auto logoRows = [](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 200; x < 440; x++) {
                Rgba p = shot.At(x, y);
                count += p.r > 200 && p.g > 90 && p.b < 140 && p.r > p.b + 100;
            }
        return count;
    };
    int oldSite = logoRows(300, 360);
    int newSite = logoRows(385, 445);
    // 600 matching pixels out of the band's 240 × 60 = 14400.
    EXPECT_GT(newSite, 600) << "no logo around y 415";
    EXPECT_LT(oldSite, newSite / 10) << "the logo still stands at y 330";
}

TEST_F(ScreenTest, LevelStartSceneEndsByItselfAfterFiveSeconds)
{
    gOnFrame = [](int frame) {
        if (frame == 40) {
            WindowPixels pixels = DrawSceneAndCapture(DrawObjectList);
            KeepScreenshot(pixels, "levelintro.png");
            // Stars and the player lie over black: the picture is not empty.
            Rgba middle = pixels.MeanOf(pixels.width / 4, pixels.height / 4, pixels.width * 3 / 4,
                                        pixels.height * 3 / 4);
            EXPECT_GT(middle.r + middle.g + middle.b, 15) << "the scene shows";
        }
    };
    ShowLevelIntro(kLevelIntro_LevelStart);
    // 5 / 0.05 = 100 frames, give or take 20 frames (one second).
    EXPECT_NEAR(gFrame, 5 / kStep, 20) << "five seconds and the closing fade";
}

TEST_F(ScreenTest, BetweenLevelsTheChosenSlotIsSavedAfterTheFade)
{
    gLevelIndex = 1;
    gOnFrame = [](int frame) {
        if (frame == 60) {
            KeepScreenshot(DrawSceneAndCapture(DrawObjectList), "saveprompt.png");
            EXPECT_EQ(GetMenuState(), kMenuState_Ready) << "the save menu is up";
            // Forces the menu's answer at frame 60, once it is up, in place of a key press; the
            // slot is then read back as slot 2.
            ForceMenuOutcome(int32_t(MenuCode("sf#2")));
        }
    };
    Holdings before = TakeStock();
    ShowLevelIntro(kLevelIntro_BetweenLevels);
    ExpectNothingLeft(before, "save prompt");
    SavedGameRecord record;
    ASSERT_TRUE(ReadSaveSlot(2, &record)) << "slot C holds the game";
    EXPECT_EQ(record.levelIndex, 1) << "it resumes at the level about to start";
}

TEST_F(ScreenTest, ControllerCheckCancelsOnBackAndRefusesEnterWithTwoGamepadsMissing)
{
    ASSERT_EQ(CountOpenControllers(), 0) << "these tests run without gamepads";
    gOnFrame = [](int frame) {
        TapAt(frame, 20, SDL_SCANCODE_RETURN); // both players lack a gamepad: not enough
        if (frame == 30)
            KeepScreenshot(DrawSceneAndCapture(DrawObjectList), "controllercheck.png");
        TapAt(frame, 40, SDL_SCANCODE_ESCAPE);
    };
    Holdings before = TakeStock();
    // True here means the check was cancelled.
    EXPECT_TRUE(CheckTwoPlayerControllers()) << "back cancels";
    // The screen was still polling at Escape's frame 40, so the Enter at frame 20 did not end it.
    EXPECT_GE(gFrame, 40) << "Enter did not let two players through on one keyboard";
    ExpectNothingLeft(before, "controller check");
}

TEST_F(ScreenTest, ControllerCheckLetsATesterThroughWithTheCheatKeys)
{
    // All three keys go down together and the hook never releases them.
    gOnFrame = [](int frame) {
        if (frame == 20) {
            PushKey(SDL_SCANCODE_B, true);
            PushKey(SDL_SCANCODE_U, true);
            PushKey(SDL_SCANCODE_G, true);
        }
    };
    // False means the players were let through; under 40 frames means within 2 s of the keys.
    EXPECT_FALSE(CheckTwoPlayerControllers());
    EXPECT_LT(gFrame, 40);
    // The hook never lifts the keys, so they are released here and PollInput takes in the
    // releases, leaving no key down at the end of the test.
    for (SDL_Scancode key : {SDL_SCANCODE_B, SDL_SCANCODE_U, SDL_SCANCODE_G})
        PushKey(key, false);
    PollInput();
}
