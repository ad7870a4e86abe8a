// Controller slots, pad needs and rumble, driven by SDL's virtual joysticks.

#include "InputTestFixture.h"
#include "Support/VirtualPad.h"

#include <string>

// Builds on InputTest, whose TearDown closes every open controller and resets the slots.
class ControllerTest : public InputTest
{
protected:
    // Filled in by the virtual pad with the number of rumble calls and the last low and high
    // strengths.
    RumbleLog rumbleLog = {};

    // Attaches a virtual gamepad with every standard button and axis; returns its device index.
    int AttachPad(const char* name)
    {
        int deviceIndex = AttachVirtualPad(name, &rumbleLog);
        EXPECT_GE(deviceIndex, 0) << SDL_GetError();
        return deviceIndex;
    }

    // Maps a slot to its joystick. The setters below change virtual state that is seen only at the
    // next PollInput.
    static SDL_Joystick* PadJoystick(int slot) { return SDL_GameControllerGetJoystick(GetController(slot)); }

    static void SetButton(int slot, SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(PadJoystick(slot), button, down ? 1 : 0);
    }

    static void SetAxis(int slot, SDL_GameControllerAxis axis, int value)
    {
        // Sint16 holds the full range, including -32768.
        SDL_JoystickSetVirtualAxis(PadJoystick(slot), axis, Sint16(value));
    }
};

TEST_F(ControllerTest, RemovingTheFirstPadMovesTheSecondIntoSlotZero)
{
    testing::internal::CaptureStdout();
    int first = AttachPad("Pad One");
    AttachPad("Pad Two");
    PollInput();
    // Both pads are opened by a single poll, in attach order.
    ASSERT_EQ(CountOpenControllers(), 2);
    SDL_JoystickID firstId = gControllers[0].joystickId;
    SDL_JoystickID secondId = gControllers[1].joystickId;

    SDL_JoystickDetachVirtual(first);
    PollInput();
    // The log is read before the checks, because the open, removal and remap lines are printed
    // during the polls.
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(CountOpenControllers(), 1);
    EXPECT_EQ(gControllers[0].joystickId, secondId);
    EXPECT_FALSE(gControllers[1].open);
    // A freed slot is marked closed and given id -1.
    EXPECT_EQ(gControllers[1].joystickId, -1);
    // The pad that moved is renumbered to player 0.
    EXPECT_EQ(SDL_GameControllerGetPlayerIndex(GetController(0)), 0);
    EXPECT_NE(log.find("Opened joystick " + std::to_string(firstId) + " as controller: Pad One\n"),
              std::string::npos);
    EXPECT_NE(
        log.find("Joystick " + std::to_string(firstId) + " was removed, was used by controller slot #0\n"),
        std::string::npos);
    EXPECT_NE(log.find("Remapped player controller 1 ---> 0\n"), std::string::npos);
}

TEST_F(ControllerTest, AThirdPadWaitsAndTakesAFreedSlot)
{
    testing::internal::CaptureStdout();
    int first = AttachPad("Pad One");
    AttachPad("Pad Two");
    AttachPad("Pad Three");
    PollInput();
    // Two slots are filled and the third pad is turned away with the "used up" message.
    EXPECT_EQ(CountOpenControllers(), 2);

    SDL_JoystickDetachVirtual(first);
    PollInput();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("All controller slots used up.\n"), std::string::npos);
    // Removing the first pad shifts Pad Two down and lets Pad Three take the freed slot.
    EXPECT_EQ(CountOpenControllers(), 2);
    EXPECT_STREQ(SDL_GameControllerName(GetController(0)), "Pad Two");
    EXPECT_STREQ(SDL_GameControllerName(GetController(1)), "Pad Three");
}

TEST_F(ControllerTest, ClosingAPadThatHasNoSlotChangesNothing)
{
    testing::internal::CaptureStdout();
    AttachPad("Pad One");
    PollInput();
    SDL_JoystickID held = gControllers[0].joystickId;

    // No pad has this id, so nothing is closed or shifted.
    CloseController(held + 100);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOpenControllers(), 1);
    EXPECT_EQ(gControllers[0].joystickId, held);
}

TEST_F(ControllerTest, StickStrengthStartsAtTheDeadZone)
{
    testing::internal::CaptureStdout();
    AttachPad("Pad One");
    PollInput();

    // Half deflection steers (flight dead zone a third) but does not scroll a menu (two thirds).
    SetAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -16384);
    PollInput();
    // Worked example: (16384 - 10813) / (32767 - 10813) = 5571 / 21954, about 0.254. That is past
    // the flight dead zone but short of the menu threshold.
    EXPECT_NEAR(GetNeedAnalogValue(kNeedUp, 0), (16384.0f - 10813.0f) / (32767.0f - 10813.0f), 1e-4f);
    EXPECT_EQ(GetNeedState(kNeedUp, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(GetNeedState(kNeedMenuUp, 0), KEYSTATE_UP);
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedDown, 0), 0.0f);
    // Up counts as negative, so the axis is about -0.254.
    EXPECT_LT(GetNeedAxis(kNeedUp, kNeedDown, 0), -0.25f);

    // Inside the flight dead zone nothing at all.
    SetAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -10000);
    PollInput();
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedUp, 0), 0.0f);
    EXPECT_EQ(GetNeedState(kNeedUp, 0), KEYSTATE_RELEASED);

    // Full deflection, even the one step past 32767, is exactly full strength.
    SetAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    PollInput();
    // -32768 goes one step past 32767 but is clamped to full strength.
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedUp, 0), 1.0f);
    EXPECT_EQ(GetNeedState(kNeedMenuUp, 0), KEYSTATE_PRESSED);
    testing::internal::GetCapturedStdout();
}

TEST_F(ControllerTest, KeyAndPadButtonServeOneNeed)
{
    testing::internal::CaptureStdout();
    AttachPad("Pad One");
    PollInput();

    SetButton(0, SDL_CONTROLLER_BUTTON_A, true);
    PollInput();
    // Player -1 asks about any player. The last-controller query names pad slot 0 here and -1 for
    // the keyboard below.
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_PRESSED);
    EXPECT_EQ(GetLastControllerForNeedAnyP(kNeedMenuConfirm), 0);
    SetButton(0, SDL_CONTROLLER_BUTTON_A, false);
    PollInput();
    // Two polls take the need through RELEASED to UP, so the Return press starts fresh as PRESSED.
    PollInput();

    PushKey(SDL_SCANCODE_RETURN, true);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, -1), KEYSTATE_PRESSED);
    EXPECT_EQ(GetLastControllerForNeedAnyP(kNeedMenuConfirm), -1);
    // The keyboard also counts for player 0 when there is one pane.
    EXPECT_EQ(GetNeedState(kNeedMenuConfirm, 0), KEYSTATE_PRESSED);
    testing::internal::GetCapturedStdout();
}

TEST_F(ControllerTest, PadOnSlotZeroMovesOnlyPlayerZeroInTwoPlayerGames)
{
    testing::internal::CaptureStdout();
    gNumPanes = 2;
    AttachPad("Pad One");
    PollInput();

    SetButton(0, SDL_CONTROLLER_BUTTON_X, true);
    PollInput();
    EXPECT_EQ(GetNeedState(kNeedFire, 0), KEYSTATE_PRESSED);
    EXPECT_EQ(GetNeedState(kNeedFire, 1), KEYSTATE_UP);
    // In two-pane games pad slot 0 feeds only player 0, so player 1 gets neither the state nor the
    // analog value.
    EXPECT_FLOAT_EQ(GetNeedAnalogValue(kNeedFire, 1), 0.0f);
    testing::internal::GetCapturedStdout();
}

TEST_F(ControllerTest, MakeControllerSlotFirstSwapsPlayers)
{
    testing::internal::CaptureStdout();
    AttachPad("Pad One");
    AttachPad("Pad Two");
    PollInput();

    // -1 and a slot that is already first change nothing.
    MakeControllerSlotFirst(-1);
    MakeControllerSlotFirst(0);
    EXPECT_STREQ(SDL_GameControllerName(GetController(0)), "Pad One");

    // Swaps slots 0 and 1 and renumbers both pads' player indices.
    MakeControllerSlotFirst(1);
    EXPECT_STREQ(SDL_GameControllerName(GetController(0)), "Pad Two");
    EXPECT_EQ(SDL_GameControllerGetPlayerIndex(GetController(0)), 0);
    EXPECT_EQ(SDL_GameControllerGetPlayerIndex(GetController(1)), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(ControllerTest, RumbleFollowsTheIntensityPreference)
{
    testing::internal::CaptureStdout();
    AttachPad("Pad One");
    PollInput();
    testing::internal::GetCapturedStdout();

    gPrefs.rumbleIntensity = 0;
    // At intensity 0 no rumble request reaches the pad.
    Rumble(1.0f, 1.0f, 200, -1);
    EXPECT_EQ(rumbleLog.calls, 0);

    gPrefs.rumbleIntensity = 50;
    Rumble(1.0f, 0.5f, 200, 0);
    EXPECT_EQ(rumbleLog.calls, 1);
    // Worked example at 50%: low 1.0 * 0.5 * 65535 = 32767 and high 0.5 * 0.5 * 65535 = 16383,
    // after truncation.
    EXPECT_EQ(rumbleLog.low, Uint16(1.0f * 0.5f * 65535.0f));
    EXPECT_EQ(rumbleLog.high, Uint16(0.5f * 0.5f * 65535.0f));
    // The duration is given in milliseconds: 200 becomes 0.2 s for player 0.
    EXPECT_FLOAT_EQ(gPlayerRumbleTime[0], 0.2f);

    // No controller on player 1: nothing happens there.
    Rumble(1.0f, 1.0f, 100, 1);
    EXPECT_EQ(rumbleLog.calls, 1);
}
