// Only a person steering takes the pointer. A window that holds it makes every other window on the
// display wait seconds at its own capture, so runs fed by a script, a test or the time demo's path
// must leave it free.

#include "Core/ProgramState.h"
#include "Input/Input.h"
#include "Support/TestWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

using MouseCaptureTest = WindowTest;

static bool PointerTaken()
{
    return SDL_GetWindowGrab(gGameWindow) || SDL_GetRelativeMouseMode();
}

TEST_F(MouseCaptureTest, OnlyAPersonSteeringTakesThePointer)
{
    SetMouseCaptureAllowed(true); // a person at the controls, unlike the other window tests
    SetMouseCapture(true);
    EXPECT_TRUE(PointerTaken()) << "a person flying steers with the mouse";
    SetMouseCapture(false);
    EXPECT_FALSE(PointerTaken()) << "released for menus";

    SetNeedsScripted(true);
    SetMouseCapture(true);
    EXPECT_FALSE(PointerTaken()) << "a script's needs";
    SetNeedsScripted(false);

    gTimeDemoMode = true;
    SetMouseCapture(true);
    EXPECT_FALSE(PointerTaken()) << "the time demo flies its own path";
    gTimeDemoMode = false;

    SetMouseCaptureAllowed(false);
    SetMouseCapture(true);
    EXPECT_FALSE(PointerTaken()) << "a test feeding its own events";
    SetMouseCapture(false);
}
