/*
 * Checks how the window is sized. WindowSizeForUsableArea takes two thirds of the display's
 * shorter side and sets the other side at a 1.6 ratio. ComputeWindowSize falls back to a 640 by
 * 480 area when the display can't be queried. GetPreferredDisplay clamps an out-of-range
 * preference to display 0. SmallWindowOfTheSameShape shrinks only to a size with exactly the same
 * ratio.
 */
#include "Core/Prefs.h"
#include "Core/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(WindowSize, LandscapeDisplayGivesTwoThirdsOfItsHeightAtOnePointSix)
{
    int width, height;
    // 1080 * 2/3 = 720 high and 720 * 1.6 = 1152 wide.
    WindowSizeForUsableArea(1920, 1080, &width, &height);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(width, 1152);
}

TEST(WindowSize, PortraitDisplayGivesTwoThirdsOfItsWidth)
{
    int width, height;
    // Here the width is the shorter side: 720 wide and 720 / 1.6 = 450 high.
    WindowSizeForUsableArea(1080, 1920, &width, &height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 450);
}

TEST(WindowSize, SquareDisplayCountsAsPortrait)
{
    int width, height;
    WindowSizeForUsableArea(900, 900, &width, &height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 375);
}

TEST(WindowSize, DisplayThatCannotBeAskedFallsBackTo640By480)
{
    // No video subsystem: the usable bounds query fails.
    int width, height;
    // The fallback 640 by 480 area is landscape, giving 320 high and 320 * 1.6 = 512 wide.
    ComputeWindowSize(0, &width, &height);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(width, 512);
}

TEST(WindowSize, DisplayPreferenceBeyondTheConnectedDisplaysMeansDisplayZero)
{
    // Counting displays needs the video subsystem, and the preference is put back before it is
    // shut down.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    uint8_t saved = gPrefs.displayNum;
    gPrefs.displayNum = 7;
    EXPECT_EQ(GetPreferredDisplay(), 0);
    gPrefs.displayNum = saved;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The small window of scripted runs must keep the view's aspect to the last bit, or culling and aiming
// differ and the play with them.
TEST(SmallWindow, KeepsTheExactShapeOfTheTestDisplaysFullScreen)
{
    int width = 1280, height = 1024;
    // 1280 by 1024 is 5:4, so it shrinks by four to 320 by 256 with the ratio unchanged.
    SmallWindowOfTheSameShape(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(float(width / 2) / float(height), 640.0f / 1024.0f) << "a split-screen pane's shape";
}

TEST(SmallWindow, KeepsTheExactShapeOfTheUsualWindowUnderTheTestDisplay)
{
    int width, height;
    // 1024 * 2/3 is 682.67, so the window is 682 high and 1092 wide, and those whole sizes are the
    // shape that has to be kept.
    WindowSizeForUsableArea(1280, 1024, &width, &height);
    ASSERT_EQ(width, 1092);
    ASSERT_EQ(height, 682);
    SmallWindowOfTheSameShape(&width, &height);
    // Both sides are even, so halving to 546 by 341 gives exactly the same ratio.
    EXPECT_EQ(width, 546);
    EXPECT_EQ(height, 341);
    EXPECT_EQ(float(width) / float(height), 1092.0f / 682.0f);
    EXPECT_EQ(float(width / 2) / float(height), 546.0f / 682.0f) << "a split-screen pane's shape";
}

TEST(SmallWindow, ShrinksASimpleShapeNoNarrowerThan320)
{
    int width = 1152, height = 720;
    SmallWindowOfTheSameShape(&width, &height);
    // 1152 by 720 reduces to 8:5, and at 320 wide that is 200 high.
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST(SmallWindow, LeavesAWindowWithNoSmallerShapeOrAlreadyNarrowAsItIs)
{
    // 1093 and 682 share no factor, so no smaller whole size has the same ratio.
    int width = 1093, height = 682;
    SmallWindowOfTheSameShape(&width, &height);
    EXPECT_EQ(width, 1093);
    EXPECT_EQ(height, 682);
    // A window already under 320 wide is never shrunk further.
    width = 240;
    height = 150;
    SmallWindowOfTheSameShape(&width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 150);
}
