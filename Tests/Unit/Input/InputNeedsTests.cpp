// Need states driven through the real SDL event queue, frame by frame.

#include "InputTestFixture.h"

#include "Core/FrameRate.h"
#include "Shell/GameShell.h"
#include "Support/AlertCapture.h"
#include "Tarnet/Tarnet.h"

TEST_F(InputTest, KeyNeedWalksThroughPressedHeldReleasedUp)
{
    // Each PollInput moves the state on one step: PRESSED, HELD, RELEASED, UP.
    PushKey(SDL_SCANCODE_SPACE, true);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(QueryKeyState(SDL_SCANCODE_SPACE), KEYSTATE_PRESSED);

    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_HELD);

    PushKey(SDL_SCANCODE_SPACE, false);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_RELEASED);

    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_UP);
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenPollsIsNotSeen)
{
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, false);
    // Only the state at poll time counts, so a press and release queued together are never seen.
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_UP);
}

TEST_F(InputTest, PressStillDownWhenAScreenLocksDoesNotActTwice)
{
    PushKey(SDL_SCANCODE_RETURN, true);
    PollInput();
    ASSERT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_PRESSED);

    LockAllInputStates(); // the new screen opens with Return still down
    PollInput();
    PollInput();
    // The lock lasts as long as the key stays down, and LOCKED does not count as down.
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_LOCKED);
    EXPECT_FALSE(IsStateDown(GetNeedState(kNeedMenuConfirm, -1)));

    PushKey(SDL_SCANCODE_RETURN, false);
    PollInput();
    // Releasing a locked key goes straight to UP, with no RELEASED frame.
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_UP);

    PushKey(SDL_SCANCODE_RETURN, true);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_PRESSED);
}

TEST_F(InputTest, LockNeedLocksOnlyThatNeed)
{
    // Escape drives both pause and menu back.
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PollInput();
    LockNeed(kNeedPause);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedPause, 0), KEYSTATE_LOCKED);
    // The lock was set on pause only, so menu back carries on to HELD.
    EXPECT_EQ(GetNeedState(kNeedMenuBack, 0), KEYSTATE_HELD);
}

TEST_F(InputTest, FlightAndMenuNeedsSharingAKeyBothReport)
{
    PushKey(SDL_SCANCODE_W, true);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedUp, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(GetNeedState(kNeedMenuUp, 0), KEYSTATE_PRESSED);
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedUp, 0), 1.0f);
    // A full Up press gives an axis of -1, since up is the negative direction.
    EXPECT_FLOAT_EQ(GetNeedAxis(kNeedUp, kNeedDown, 0), -1.0f);
}

TEST_F(InputTest, AltEnterNeedsAltAlreadyHeldAndLocksTheReturn)
{
    gPrefs.fullscreen = 1;

    // Both in the same frame: Alt is only just pressed, so nothing toggles.
    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_RETURN, true);
    PollInput();
    EXPECT_EQ(gPrefs.fullscreen, 1);
    PushKey(SDL_SCANCODE_RETURN, false);
    // Releasing Return and polling twice lets the next Return start fresh while Alt stays held.
    PollInput();
    PollInput();

    // Return while Alt is held toggles, and the Return does not also confirm.
    PushKey(SDL_SCANCODE_RETURN, true);
    PollInput();
    EXPECT_EQ(gPrefs.fullscreen, 0);
    // One more poll shows that Return was locked instead of moving on to HELD.
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_LOCKED);
}

TEST_F(InputTest, MouseButtonsAndWheelDriveTheirNeeds)
{
    PushMouseButton(SDL_BUTTON_LEFT, true);
    // A wheel notch up maps to the previous weapon.
    PushWheel(0, 1);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(GetNeedState(kNeedPrevWeapon, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(GetMouseButtonState(kMouseWheelUp), KEYSTATE_PRESSED);

    // A wheel notch lasts one frame; the button stays down until released.
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedPrevWeapon, 0), KEYSTATE_RELEASED);
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_HELD);

    // A notch down of any size maps to the next weapon.
    PushWheel(0, -2);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedNextWeapon, 0), KEYSTATE_PRESSED);
    // A button number with no state reads as UP.
    EXPECT_EQ(GetMouseButtonState(99), KEYSTATE_UP);
}

TEST_F(InputTest, KeyboardBelongsToTheLastPlayerInTwoPlayerGames)
{
    gNumPanes = 2;
    PushKey(SDL_SCANCODE_SPACE, true);
    // With two panes the keyboard feeds only player 1, the last one.
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_UP);
    EXPECT_EQ(GetNeedState(kNeedFire, 1), KEYSTATE_PRESSED);
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedFire, 0), 0.0f);
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedFire, 1), 1.0f);
    // Asking about any player (-1) still sees the key, with -1 as the source.
    EXPECT_EQ(GetNeedState(kNeedFire, -1), KEYSTATE_PRESSED);
    EXPECT_EQ(GetLastControllerForNeedAnyP(kNeedFire), -1);
}

TEST_F(InputTest, RebindingAKeyMovesTheNeed)
{
    gPrefs.bindings[kNeedFire].key[0] = SDL_SCANCODE_F;
    PushKey(SDL_SCANCODE_F, true);
    // A changed binding is used from the next poll on.
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_PRESSED);

    RestoreDefaultKeys();
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[0], SDL_SCANCODE_SPACE);
}

TEST_F(InputTest, SkipWaitsForTheFadeIn)
{
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PollInput();
    // Skip is refused until the fade has fully finished, at 1.0.
    gFadeLevel = 0.5f;
    EXPECT_FALSE(AnySkipPressed());
    gFadeLevel = 1.0f;
    EXPECT_TRUE(AnySkipPressed());
}

TEST_F(InputTest, CheatNeedsEveryKeyOfACombinationHeld)
{
    // The combination here is B, U and G.
    PushKey(SDL_SCANCODE_B, true);
    PushKey(SDL_SCANCODE_U, true);
    PollInput();
    PollInput();
    EXPECT_FALSE(CheatKeysHeld());
    PushKey(SDL_SCANCODE_G, true);
    PollInput();
    EXPECT_FALSE(CheatKeysHeld()); // G only just pressed
    // A second poll turns G from PRESSED to HELD, and only then is the combination accepted.
    PollInput();
    EXPECT_TRUE(CheatKeysHeld());
}

TEST_F(InputTest, OutOfRangeQueriesAreFatalAssertions)
{
    // FatalAlertMessageOf returns the alert text, which must match the failed assertion's message
    // exactly.
    EXPECT_EQ(FatalAlertMessageOf([] { GetNeedState(kNeedFire, 2); }),
              "GetNeedState:439: playerID < MAX_LOCAL_PLAYERS");
    EXPECT_EQ(FatalAlertMessageOf([] { GetNeedState(NUM_CONTROL_NEEDS, 0); }),
              "GetNeedState:441: needID < NUM_CONTROL_NEEDS");
    EXPECT_EQ(FatalAlertMessageOf([] { GetNeedState(-1, -1); }), "GetNeedState:440: needID >= 0");
    EXPECT_EQ(FatalAlertMessageOf([] { GetNeedAnalogValue(kNeedFire, -2); }),
              "GetNeedAnalogValue:492: playerID >= 0");
    EXPECT_EQ(FatalAlertMessageOf([] { GetLastControllerForNeedAnyP(20); }),
              "GetLastControllerForNeedAnyP:466: needID < NUM_CONTROL_NEEDS");
    // A scancode out of range reads as UP instead of raising an alert.
    EXPECT_EQ(QueryKeyState(600), KEYSTATE_UP);
}

TEST_F(InputTest, QuitEventEndsTheGame)
{
    // Quitting throws QuitRequest out of PollInput. The capture keeps any alert from showing.
    ScopedAlertCapture capture;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(PollInput(), Tarnet::QuitRequest);
}

TEST_F(InputTest, WindowCloseEndsTheGame)
{
    ScopedAlertCapture capture;
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    EXPECT_THROW(PollInput(), Tarnet::QuitRequest);
}

TEST_F(InputTest, MouseDeltaIsSampledAtMostSixtyTimesASecond)
{
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    PollInput();
    EXPECT_TRUE(gMouseMotionNow);

    // A 1/30 s frame is long enough for a fresh sample, which returns the motion gathered so far.
    gFrameSeconds = 1.0f / 30.0f;
    SDL_FPoint delta = GetMouseDelta();
    EXPECT_FLOAT_EQ(delta.x, 5.0f);
    EXPECT_FLOAT_EQ(delta.y, -3.0f);

    // A 240 fps frame is too short for a new sample: the last one stands.
    motion.motion.xrel = 7;
    SDL_PushEvent(&motion);
    PollInput();
    // 1/240 s is shorter than 1/60 s, so the 7 stays pending.
    gFrameSeconds = 1.0f / 240.0f;
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 5.0f);

    // The next sample carries the motion that waited, and then there is none.
    gFrameSeconds = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 7.0f);
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 0.0f);
}

TEST_F(InputTest, F8StepsTheDiagnosticDisplayOncePerPressAndWrapsAround)
{
    gDebugMode = 0;
    // Each press moves the mode on by one. The last press, when press equals NUM_DEBUG_MODES,
    // wraps back to 0.
    for (int press = 1; press <= NUM_DEBUG_MODES; press++) {
        PushKey(SDL_SCANCODE_F8, true);
        PollInput();
        PollInput(); // held: no second step
        EXPECT_EQ(gDebugMode, press % NUM_DEBUG_MODES);
        PushKey(SDL_SCANCODE_F8, false);
        PollInput();
    }
}

TEST_F(InputTest, LostFocusLetsGoOfHeldInputsAndIgnoresTheMouseUntilItComesBack)
{
    auto pushFocus = [](bool focused) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    };
    PushKey(SDL_SCANCODE_SPACE, true);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PollInput();
    ASSERT_TRUE(IsStateDown(QueryKeyState(SDL_SCANCODE_SPACE)));

    pushFocus(false);
    // Losing focus is reported, and the space key and left button held before it no longer read as
    // down.
    PollInput();
    EXPECT_TRUE(WindowFocusLostNow());
    EXPECT_FALSE(IsWindowFocused());
    EXPECT_FALSE(IsStateDown(QueryKeyState(SDL_SCANCODE_SPACE)))
        << "a key held when the focus went stays down";
    EXPECT_FALSE(IsStateDown(GetMouseButtonState(SDL_BUTTON_LEFT))) << "the held button stays down";

    PushMouseMotion(100, 100);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PushWheel(0, 1);
    // While unfocused, motion, clicks and wheel notches are all dropped.
    PollInput();
    EXPECT_FALSE(WindowFocusLostNow()) << "the loss is reported in one poll only";
    EXPECT_FALSE(gMouseMotionNow) << "a pointer passing over the unfocused window moved";
    EXPECT_FALSE(IsStateDown(GetMouseButtonState(SDL_BUTTON_LEFT))) << "a click elsewhere reached the game";
    EXPECT_FALSE(IsStateDown(GetMouseButtonState(kMouseWheelUp)));

    pushFocus(true);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    // After focus returns, a click reads as a fresh PRESSED.
    PollInput();
    EXPECT_TRUE(IsWindowFocused());
    EXPECT_EQ(GetMouseButtonState(SDL_BUTTON_LEFT), KEYSTATE_PRESSED) << "the mouse is read again";
}
