/*
 * Checks how the window size follows from a display's usable area. Two thirds of the shorter side
 * is kept, taking the width when the display is not wider than it is tall. The other side comes
 * from a 1.6 ratio. A failed bounds query falls back to 640 by 480, and a display preference past
 * the connected displays falls back to display 0.
 */
#include "Core/Prefs.h"
#include "Core/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(WindowSize, LandscapeDisplayGivesTwoThirdsOfItsHeightAtOnePointSix)
{
    int width, height;
    WindowSizeForUsableArea(1920, 1080, &width, &height);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(width, 1152);
}

TEST(WindowSize, PortraitDisplayGivesTwoThirdsOfItsWidth)
{
    int width, height;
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
    // The fallback 640 by 480 area is landscape: 480 × 2/3 = 320 high, and 320 × 1.6 = 512 wide.
    ComputeWindowSize(0, &width, &height);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(width, 512);
}

TEST(WindowSize, DisplayPreferenceBeyondTheConnectedDisplaysMeansDisplayZero)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    uint8_t saved = gPrefs.displayNum;
    gPrefs.displayNum = 7;
    EXPECT_EQ(GetPreferredDisplay(), 0);
    gPrefs.displayNum = saved;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
