// The menus as a player sees them, on the generated data: the main menu over its picture, a
// settings page in German, and the pause menu over a running level. Set QUORVEL_SCREENSHOTS to a
// folder to keep the pictures.

#include "Core/FrameRate.h"
#include "Core/Pause.h"
#include "Core/Prefs.h"
#include "Input/Input.h"
#include "Interface/Fades.h"
#include "Interface/LocalizedStrings.h"
#include "Interface/Menu.h"
#include "Interface/StringIDs.h"
#include "Objects/ObjNode.h"
#include "Screens/MenuTables.h"
#include "Shell/Level.h"
#include "Shell/LevelHarness.h"
#include "Support/GameWindowTest.h"
#include "Support/SyntheticInput.h"
#include "Support/TempFolder.h"
#include "Tarnet/Tarnet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

void TapInMainMenu(SDL_Scancode scancode)
{
    PushKey(scancode, true);
    RunMainMenuScreenFrame();
    PushKey(scancode, false);
    RunMainMenuScreenFrame();
}

// Frames until the screen has faded in and the menu reads input, then 1.2 s more of the fixture's
// fixed steps for the rows' own staggered fade-ins and the selection's growth: counted in frames,
// so a slow machine settles as far as a fast one.
void SettleMainMenu()
{
    for (int i = 0; i < 600 && (GetMenuState() != kMenuState_Ready || gFadeLevel < 1); i++)
        RunMainMenuScreenFrame();
    for (int i = 0; i < 72; i++)
        RunMainMenuScreenFrame();
}

// The share of pixels in a rectangle that are bright: text on a dark ground.
float BrightShare(const WindowPixels& pixels, int x0, int y0, int x1, int y1)
{
    int bright = 0, total = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            Rgba p = pixels.At(x, y);
            bright += (p.r + p.g + p.b) > 560;
            total++;
        }
    }
    return total ? float(bright) / float(total) : 0;
}

// The columns a row's texts cover on screen: the pixels that change when its texts are hidden.
int RowTextWidth(int row)
{
    WindowPixels shown = DrawSceneAndCapture(DrawObjectList);
    ObjNode* text = GetMenuRowText(row, 0);
    SetNodeVisible(text, false);
    WindowPixels hidden = DrawSceneAndCapture(DrawObjectList);
    SetNodeVisible(text, true);
    int left = shown.width, right = -1;
    for (int y = 0; y < shown.height; y++) {
        for (int x = 0; x < shown.width; x++) {
            Rgba a = shown.At(x, y), b = hidden.At(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right >= left ? right - left + 1 : 0;
}

} // namespace

class MenuScreenTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (!GameReady())
            return;
        gPrefs.language = kLanguageEnglish;
        LoadLocalizedStrings(gPrefs.language);
        gFixedFrameSeconds = 1.0f / 60.0f;
    }

    void TearDown() override
    {
        if (GameReady()) {
            DisposeMenuNavigation();
            DisposeLocalizedStrings();
        }
        gFixedFrameSeconds = 0;
        GameWindowTest::TearDown();
    }
};

TEST_F(MenuScreenTest, MainMenuShowsItsPictureTitleAndFourBrightRows)
{
    OpenMainMenuScreen();
    SettleMainMenu();
    WindowPixels shot = DrawSceneAndCapture(DrawObjectList);
    KeepScreenshot(shot, "menu-main.png");
    CloseMainMenuScreen();

    // The title's warm lettering at the top, the rows' text in the middle, the dusk sky around.
    Rgba title = shot.MeanOf(220, 40, 420, 110);
    EXPECT_GT(title.r, title.b) << "the title should glow warm";
    EXPECT_GT(BrightShare(shot, 200, 220, 440, 390), 0.01f) << "no menu text in the middle";
    EXPECT_LT(BrightShare(shot, 0, 400, 120, 480), 0.01f) << "the lower corner should be dark ground";
}

TEST_F(MenuScreenTest, InterfacePageInGermanShowsGermanLabels)
{
    OpenMainMenuScreen();
    SettleMainMenu();
    TapInMainMenu(SDL_SCANCODE_DOWN); // settings
    TapInMainMenu(SDL_SCANCODE_RETURN);
    ASSERT_EQ(CurrentMenuId(), MenuCode("sett"));
    for (int i = 0; i < 4; i++)
        TapInMainMenu(SDL_SCANCODE_DOWN); // difficulty, controls, graphics, sound, interface
    TapInMainMenu(SDL_SCANCODE_RETURN);
    ASSERT_EQ(CurrentMenuId(), MenuCode("ifac"));
    TapInMainMenu(SDL_SCANCODE_RIGHT); // English -> French
    TapInMainMenu(SDL_SCANCODE_RIGHT); // -> German
    ASSERT_EQ(gPrefs.language, kLanguageGerman);
    EXPECT_EQ(CurrentMenuId(), MenuCode("ifac"));
    EXPECT_EQ(gPrefs.showSubtitles, 1) << "subtitles follow a language other than English";
    SettleMainMenu();
    WindowPixels shot = DrawSceneAndCapture(DrawObjectList);
    KeepScreenshot(shot, "menu-settings-german.png");

    // The page's own labels come from the German column now.
    const MenuItem* languageRow = GetMenuRowItem(GetSelectedMenuRow());
    ASSERT_NE(languageRow, nullptr);
    EXPECT_STREQ(GetLocalizedString(languageRow->textId), GetLocalizedString(STR_LANGUAGE));
    EXPECT_GT(BrightShare(shot, 60, 150, 600, 330), 0.01f);
    CloseMainMenuScreen();
    gPrefs.language = kLanguageEnglish;
}

TEST_F(MenuScreenTest, PauseMenuDrawsOverTheFrozenLevelAndExitToMainMenuEndsIt)
{
    HarnessStartLevel(0, kPlayMode_Adventure, 1, 2);
    HarnessPlayFrames(40, nullptr, nullptr);
    for (int i = 0; i < 400 && gFadeLevel < 1; i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    WindowPixels before = DrawSceneAndCapture(DrawLevel);
    DoPauseMenu();
    HarnessPlayFrames(20, nullptr, nullptr);
    for (int i = 0; i < 200 && GetMenuState() != kMenuState_Ready; i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    HarnessPlayFrames(20, nullptr, nullptr);
    ASSERT_TRUE(gPaused);
    WindowPixels shot = DrawSceneAndCapture(DrawLevel);
    KeepScreenshot(shot, "menu-pause.png");

    // The backdrop darkens the middle of the level; the rows are bright on it; the sides stay as they were.
    Rgba panelBefore = before.MeanOf(60, 175, 180, 305);
    Rgba panel = shot.MeanOf(60, 175, 180, 305);
    EXPECT_GT(panelBefore.r + panelBefore.g + panelBefore.b, panel.r + panel.g + panel.b + 60)
        << "the backdrop should darken the level behind the rows";
    Rgba sideBefore = before.MeanOf(0, 400, 40, 480);
    Rgba side = shot.MeanOf(0, 400, 40, 480);
    EXPECT_NEAR(sideBefore.g, side.g, 12) << "outside the backdrop the level shows as it was";
    EXPECT_GT(BrightShare(shot, 200, 180, 440, 300), 0.01f) << "no pause menu text";

    // Down to 'exit to main menu', then confirm: the level is abandoned. The rows are counted by
    // what is selected rather than by presses, since the pointer may have hovered a row meanwhile.
    auto tapInLevel = [](SDL_Scancode scancode) {
        PushKey(scancode, true);
        HarnessPlayFrames(1, nullptr, nullptr);
        PushKey(scancode, false);
        HarnessPlayFrames(1, nullptr, nullptr);
    };
    auto exitRowSelected = [] {
        const MenuItem* item = GetMenuRowItem(GetSelectedMenuRow());
        return item && item->id == MenuCode("bail");
    };
    for (int i = 0; i < 8 && !exitRowSelected(); i++)
        tapInLevel(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(exitRowSelected());
    tapInLevel(SDL_SCANCODE_RETURN);
    HarnessPlayFrames(5, nullptr, nullptr);
    EXPECT_FALSE(gPaused);
    EXPECT_TRUE(gLevelLost);
    HarnessEndLevel();
}

TEST_F(MenuScreenTest, GlassesPageShowsRedAndCyanLensesWhileStereoIsOff)
{
    gPrefs.stereoMode = 0;
    OpenMainMenuScreen();
    SettleMainMenu();
    TapInMainMenu(SDL_SCANCODE_DOWN); // settings
    TapInMainMenu(SDL_SCANCODE_RETURN);
    TapInMainMenu(SDL_SCANCODE_DOWN); // controls
    TapInMainMenu(SDL_SCANCODE_DOWN); // graphics
    TapInMainMenu(SDL_SCANCODE_RETURN);
    ASSERT_EQ(CurrentMenuId(), MenuCode("graf"));
    for (int i = 0; i < 4; i++)
        TapInMainMenu(SDL_SCANCODE_DOWN); // v-sync, anti-aliasing, detail, 3D glasses
    TapInMainMenu(SDL_SCANCODE_RETURN);
    ASSERT_EQ(CurrentMenuId(), MenuCode("cali"));
    SettleMainMenu();
    WindowPixels shot = DrawSceneAndCapture(DrawObjectList);
    KeepScreenshot(shot, "menu-glasses.png");
    CloseMainMenuScreen();

    Rgba left = shot.MeanOf(240, 305, 300, 345);
    Rgba right = shot.MeanOf(340, 305, 400, 345);
    EXPECT_GT(left.r, left.b + 60) << "the red lens";
    EXPECT_GT(right.b, right.r + 60) << "the cyan lens";
}

TEST_F(MenuScreenTest, SelectedRowStandsATenthWiderThanWhenItIsLeft)
{
    OpenMainMenuScreen();
    SettleMainMenu();
    int row = GetSelectedMenuRow();
    ASSERT_GE(row, 0);
    int selectedWidth = RowTextWidth(row);
    TapInMainMenu(SDL_SCANCODE_DOWN);
    ASSERT_NE(GetSelectedMenuRow(), row);
    SettleMainMenu();
    int leftWidth = RowTextWidth(row);
    CloseMainMenuScreen();

    ASSERT_GT(leftWidth, 20) << "the row's text was not found on screen";
    EXPECT_GT(float(selectedWidth), 1.06f * float(leftWidth))
        << "selected " << selectedWidth << " px, left " << leftWidth << " px: the selection is not enlarged";
    EXPECT_LT(float(selectedWidth), 1.14f * float(leftWidth));
}

TEST_F(MenuScreenTest, PausePanelFadesOutWithItsTextsWhenPlayResumes)
{
    HarnessStartLevel(0, kPlayMode_Adventure, 1, 2);
    HarnessPlayFrames(40, nullptr, nullptr);
    for (int i = 0; i < 400 && gFadeLevel < 1; i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    DoPauseMenu();
    for (int i = 0; i < 200 && GetMenuState() != kMenuState_Ready; i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    HarnessPlayFrames(20, nullptr, nullptr);
    WindowPixels paused = DrawSceneAndCapture(DrawLevel);

    // Escape at the pause menu's first page resumes play; the frame after the menu has gone still
    // shows the panel fading.
    PushKey(SDL_SCANCODE_ESCAPE, true);
    for (int i = 0; i < 20 && IsMenuNavigationActive(); i++)
        HarnessPlayFrames(1, nullptr, nullptr);
    ASSERT_FALSE(IsMenuNavigationActive());
    WindowPixels leaving = DrawSceneAndCapture(DrawLevel);
    KeepScreenshot(leaving, "menu-pause-leaving.png");
    PushKey(SDL_SCANCODE_ESCAPE, false);
    HarnessPlayFrames(1, nullptr, nullptr);
    HarnessPlayFrames(36, nullptr, nullptr); // 0.6 s of the fixture's steps: the fade is over
    WindowPixels resumed = DrawSceneAndCapture(DrawLevel);
    HarnessEndLevel();

    auto sum = [](Rgba c) { return int(c.r) + int(c.g) + int(c.b); };
    int panelPaused = sum(paused.MeanOf(60, 175, 180, 305));
    int panelLeaving = sum(leaving.MeanOf(60, 175, 180, 305));
    int panelResumed = sum(resumed.MeanOf(60, 175, 180, 305));
    EXPECT_LT(panelLeaving, panelPaused + 30) << "the panel vanished at once instead of fading ("
                                              << panelLeaving << " against " << panelPaused << ")";
    EXPECT_GT(panelResumed, panelPaused + 40) << "the panel stayed after its fade";
}
