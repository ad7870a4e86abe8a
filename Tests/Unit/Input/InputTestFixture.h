// A fixture for input tests: SDL with the dummy video driver, an empty event queue, every input
// table released, default bindings, one player.
#pragma once

#include "3D/OGL_Support.h"
#include "Core/Prefs.h"
#include "Input/InputLocal.h"
#include "Interface/Fades.h"
#include "Support/SyntheticInput.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS), 0)
            << SDL_GetError();
        ResetPrefsToDefaults();
        ReleaseAllInput();
        gMouseMotionSum = {0, 0};
        gNumPanes = 1;
        gFadeLevel = 1.0f;
    }

    void TearDown() override
    {
        for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++) {
            if (gControllers[slot].open)
                SDL_GameControllerClose(gControllers[slot].controllerInstance);
            std::memset(&gControllers[slot], 0, sizeof(ControllerSlot));
            gControllers[slot].joystickId = -1;
        }
        SDL_Quit();
    }
};
