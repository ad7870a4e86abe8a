// Editing preference bytes through menu items: choices, sliders, and the binding rows with their
// captures, clearing and conflicts.

#include "Interface/MenuBuild.h"
#include "Interface/StringIDs.h"
#include "MenuTestFixture.h"
#include "Screens/MenuTables.h"
#include "Support/VirtualPad.h"

#include <vector>

namespace {

// Counts calls of CountActivation. It is a file-level global, so each test that reads it sets it
// to zero before opening its menu.
int gActivations = 0;
void CountActivation(MenuItem*)
{
    gActivations++;
}

// Supplies how many values the numeric choice offers: three gives the indices 0, 1 and 2.
int ThreeValues()
{
    return 3;
}

} // namespace

TEST_F(MenuTest, ChoiceStepsStopAtTheEndsWithARefusalAndStoreTheListedValue)
{
    // 7 is the value listed first, so the selection starts at the left end and a left step has
    // nowhere to go.
    uint8_t value = 7;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("chce")),
        MenuChoiceList(kMIChoiceColumns, 1, &value, {{2, 7}, {3, 9}, {4, 11}}, CountActivation),
        MenuTableEnd(),
    };
    gActivations = 0;
    OpenMenu(table.data(), InteractiveStyle());

    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(value, 7) << "a step before the first choice must not wrap";
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Refusal);
    EXPECT_EQ(gActivations, 0);

    // Two right steps walk 7 to 9 to 11, each calling CountActivation once. The third step finds
    // no further choice.
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(gActivations, 2);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(value, 11) << "a step beyond the last choice must not wrap";

    // Return does not advance a choice: only the refusal effect plays, and the byte keeps 11.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Refusal) << "confirm on a choice only shakes it";
    EXPECT_EQ(value, 11);
}

TEST_F(MenuTest, MouseClicksOnAChoiceWrapAround)
{
    // 1 is the last listed value, so the click below has to wrap rather than step.
    uint8_t value = 1;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("chce")),
        MenuChoiceList(kMIChoiceInline, 1, &value, {{2, 0}, {3, 1}}),
        MenuTableEnd(),
    };
    OpenMenu(table.data(), InteractiveStyle());
    // x 320 with the row's own y puts the pointer over the choice row. The motion gets its own
    // frame before the button press.
    PushMouseMotion(320, int(gNav->rows[0].y));
    Frame();
    PushMouseButton(1, true);
    Frame();
    EXPECT_EQ(value, 0) << "a left click past the last choice wraps to the first";
}

TEST_F(MenuTest, NumericChoiceStoresTheIndex)
{
    uint8_t value = 0;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("chce")),
        MenuNumericChoice(kMIChoiceColumns, 1, &value, ThreeValues, nullptr),
        MenuTableEnd(),
    };
    OpenMenu(table.data(), InteractiveStyle());
    // From index 0 the first two steps reach 2, the last index ThreeValues allows. The third step
    // is refused, so 2 is what stays.
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(value, 2);
    // The shown text counts from one: stored index 2 reads as 3.
    char text[16];
    GetChoiceText(&table[1], text, sizeof(text));
    EXPECT_STREQ(text, "3");
}

TEST_F(MenuTest, ByteHoldingNoListedValueShowsNoChoiceAndStepsOntoTheList)
{
    uint8_t value = 200; // a value no choice lists
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("chce")),
        MenuChoiceList(kMIChoiceColumns, 1, &value, {{2, 0}, {3, 1}}),
        MenuTableEnd(),
    };
    OpenMenu(table.data(), InteractiveStyle());
    // A byte matching none of the listed values has no current index, reported as -1.
    EXPECT_EQ(CurrentChoiceIndex(&table[1]), -1);
    // Right from no index lands on the first listed value, 0.
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(value, 0);
    // With the byte set back to the unlisted 200, left lands on the last listed value, 1, not on
    // the first.
    value = 200;
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(value, 1);
}

TEST_F(MenuTest, SliderAtItsMaximumRefusesOnceAndThenStaysQuietWhileHeld)
{
    // Range 0 to 100 in steps of 5, starting one step below the top. The first press reaches 100,
    // and every repeat after it is at the bound.
    uint8_t volume = 95;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("slid")),
        MenuSlider(1, &volume, 70, 0, 100, 5, CountActivation),
        MenuTableEnd(),
    };
    gActivations = 0;
    OpenMenu(table.data(), InteractiveStyle());

    PushKey(SDL_SCANCODE_RIGHT, true);
    Frame();
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(gActivations, 1);
    // Effects are counted from after the step that reached 100. The 40 frames below last two
    // seconds at the fixture's 1/20 s frame time, and only one effect may come from them.
    int effectsBefore = gMenuEffectCount;
    Frames(40); // held: repeats come, the first of them hits the bound
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(gMenuEffectCount, effectsBefore + 1) << "one refusal, then silence while held";
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Refusal);
    // The key is released with a frame of its own, so the next tap is a new press rather than a
    // continued hold.
    PushKey(SDL_SCANCODE_RIGHT, false);
    Frame();

    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(gMenuEffectCount, effectsBefore + 2) << "a new press refuses again";
}

TEST_F(MenuTest, SliderHeldRepeatsAndRoundsOffValuesToTheStep)
{
    // 13 is not a multiple of the step 5, and the slider runs from 10 to 200.
    uint8_t value = 13;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("slid")),
        MenuSlider(1, &value, 100, 10, 200, 5),
        MenuTableEnd(),
    };
    OpenMenu(table.data(), InteractiveStyle());
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(value, 10) << "13 rounds to 15, one step down, clamped at the minimum";

    PushKey(SDL_SCANCODE_RIGHT, true);
    Frames(20); // one second held at full strength: the first step, then about ten repeats
    PushKey(SDL_SCANCODE_RIGHT, false);
    Frame();
    // From 10 the hold ends between 40 and 80, and the result must still be a multiple of 5.
    EXPECT_GE(value, 40);
    EXPECT_LE(value, 80);
    EXPECT_EQ(value % 5, 0);
}

TEST_F(MenuTest, SliderStepPlaysThePitchedTickAndThenThePlainCursorSound)
{
    uint8_t volume = 50;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("slid")),
        MenuSlider(1, &volume, 70, 0, 100, 5),
        MenuTableEnd(),
    };
    OpenMenu(table.data(), InteractiveStyle());
    // Counting starts after the fade-in, so the tap's two effects are the only ones added.
    int effectsBefore = gMenuEffectCount;
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(volume, 55);
    EXPECT_EQ(gMenuEffectCount, effectsBefore + 2)
        << "a step sounds twice: the pitched tick, then the cursor";
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_CursorMove);
}

TEST_F(MenuTest, DraggedSliderKnobFollowsThePointerAndTheReleaseAppliesTheValue)
{
    // Step 1 lets the knob land on any integer from 0 to 100, so pointer positions map straight to
    // values.
    uint8_t volume = 90;
    std::vector<MenuItem> table = {
        MenuStart(MenuCode("slid")),
        MenuSlider(1, &volume, 70, 0, 100, 1, CountActivation),
        MenuTableEnd(),
    };
    gActivations = 0;
    OpenMenu(table.data(), InteractiveStyle());
    const int rowY = int(gNav->rows[0].y);
    // Left end of the track. With range 0 to 100, the track centre maps to 50, and a quarter of
    // the width from the left maps to 25.
    const float trackLeft = kSliderCenterX - kSliderTrackWidth / 2;

    // The pointer moves over the slider row at the track centre, then is pressed in a later frame.
    PushMouseMotion(int(kSliderCenterX), rowY);
    Frame();
    PushMouseButton(1, true);
    Frame();
    EXPECT_EQ(volume, 50) << "the click puts the knob under the pointer";

    PushMouseMotion(int(trackLeft + kSliderTrackWidth / 4), rowY);
    Frame();
    EXPECT_EQ(volume, 25) << "the knob stopped following the pointer at its first movement";
    PushMouseMotion(int(trackLeft - 40), rowY + 30); // off the row and the track, still held
    Frame();
    EXPECT_EQ(volume, 0) << "a drag past the track's end clamps to the minimum";
    EXPECT_EQ(gActivations, 0) << "the value is applied on release, not while dragging";

    // Only the release calls CountActivation and plays the choose effect.
    PushMouseButton(1, false);
    Frame();
    EXPECT_EQ(gActivations, 1) << "releasing the knob never applied the value";
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Choose);
    // With the button up, moving back to the centre must leave the value at 0.
    PushMouseMotion(int(kSliderCenterX), rowY);
    Frame();
    EXPECT_EQ(volume, 0) << "the pointer moves the knob only while the button is held";
}

// ---------------------------------------------------------------------------------------------------
// Bindings
// ---------------------------------------------------------------------------------------------------

class BindingMenuTest : public MenuTest
{
protected:
    // Opens a one-action head menu whose action leads to page, registers the settings menus, then
    // confirms so the page itself is shown. The table lives in the pages member, so it outlasts
    // this call.
    void OpenPage(uint32_t page)
    {
        std::vector<MenuItem>& table = pages;
        table = {MenuStart(MenuCode("head")), MenuAction(1, 0, page), MenuTableEnd()};
        OpenMenu(table.data(), InteractiveStyle());
        // The settings pages must be registered before the Return below tries to open page.
        RegisterSettingsMenus(false);
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(CurrentMenuId(), page);
    }

    // Selects the binding row of a need.
    void SelectNeedRow(int need, int kind)
    {
        // Takes at most 30 downward steps, after which the need is taken to have no row of that
        // kind. A row matches only when both its item type and its need number agree.
        for (int i = 0; i < 30; i++) {
            const MenuItem* item = GetMenuRowItem(GetSelectedMenuRow());
            if (item && item->type == kind && item->number == need)
                return;
            Tap(SDL_SCANCODE_DOWN);
        }
        FAIL() << "no row for need " << need;
    }

    std::vector<MenuItem> pages;
};

TEST_F(BindingMenuTest, CapturedKeyLeavesTheOtherNeedsOfThePageButNotTheirHiddenDefaults)
{
    OpenPage(MenuCode("keyb"));
    gPrefs.bindings[kNeedFire].key[2] = SDL_SCANCODE_W; // a fixed default in a hidden slot
    // W is also the default second key of up, which the capture below has to take away.
    ASSERT_EQ(gPrefs.bindings[kNeedUp].key[1], SDL_SCANCODE_W);

    SelectNeedRow(kNeedFire, kMIKeyBind);
    Tap(SDL_SCANCODE_RIGHT); // second column
    Tap(SDL_SCANCODE_RETURN);
    // Confirm on a key row starts a capture and plays the grab effect.
    ASSERT_EQ(GetMenuState(), kMenuState_AwaitingKey);
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Grab);
    // Capturing W writes it into fire's key[1] and clears up's key[1]. Fire's hidden key[2] and
    // the menu-up need, which is not on this page, both keep W.
    Tap(SDL_SCANCODE_W);
    EXPECT_EQ(GetMenuState(), kMenuState_Ready);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[1], SDL_SCANCODE_W);
    EXPECT_EQ(gPrefs.bindings[kNeedUp].key[1], 0) << "W still drives 'up' too";
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[2], SDL_SCANCODE_W) << "hidden default slots are never cleared";
    EXPECT_EQ(gPrefs.bindings[kNeedMenuUp].key[1], SDL_SCANCODE_W) << "menu needs are not on the page";
}

TEST_F(BindingMenuTest, EscapeCancelsAKeyCaptureAndDeleteClearsTheBinding)
{
    OpenPage(MenuCode("keyb"));
    // Boost's default first key is left shift. The Escape during capture must end only the
    // capture.
    SelectNeedRow(kNeedBoost, kMIKeyBind);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(GetMenuState(), kMenuState_AwaitingKey);
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(GetMenuState(), kMenuState_Ready);
    EXPECT_EQ(CurrentMenuId(), MenuCode("keyb")) << "the Escape that cancels must not also go back";
    EXPECT_EQ(gPrefs.bindings[kNeedBoost].key[0], SDL_SCANCODE_LSHIFT);

    // Delete clears the selected column, key[0], and plays the cleared effect.
    Tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(gPrefs.bindings[kNeedBoost].key[0], 0);
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Cleared);
    // The first X acts on column 0, already empty. The right step then moves to column 1 before
    // the second X clears it.
    Tap(SDL_SCANCODE_X);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_X);
    EXPECT_EQ(gPrefs.bindings[kNeedBoost].key[1], 0) << "X clears the selected column";
}

TEST_F(BindingMenuTest, CapturedMouseButtonLeavesTheOtherMouseRows)
{
    // On the mouse page boost starts with the right button, so capturing right for fire has a
    // conflict to resolve.
    OpenPage(MenuCode("mous"));
    ASSERT_EQ(gPrefs.bindings[kNeedBoost].mouseButton, kMouseButtonRight);
    SelectNeedRow(kNeedFire, kMIMouseBind);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(GetMenuState(), kMenuState_AwaitingMouse);
    // Press and release each get a frame. The capture ends with fire holding the right button and
    // boost cleared to 0.
    PushMouseButton(kMouseButtonRight, true);
    Frame();
    PushMouseButton(kMouseButtonRight, false);
    Frame();
    EXPECT_EQ(gPrefs.bindings[kNeedFire].mouseButton, kMouseButtonRight);
    EXPECT_EQ(gPrefs.bindings[kNeedBoost].mouseButton, 0);
}

TEST_F(BindingMenuTest, GamepadCaptureWithoutAControllerRefusesAtOnce)
{
    // No virtual pad is attached in this test, so there is no controller to capture from.
    OpenPage(MenuCode("gpad"));
    SelectNeedRow(kNeedFire, kMIGamepadBind);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(GetMenuState(), kMenuState_Ready);
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Refusal);
    // The refusal is explained by replacing the heading with the no-gamepad string.
    EXPECT_EQ(gNav->headingOverride, STR_NO_GAMEPAD);
}

TEST_F(BindingMenuTest, RestoringDefaultKeysUndoesACapture)
{
    OpenPage(MenuCode("keyb"));
    // Q differs from fire's default, space, which the reset must bring back.
    gPrefs.bindings[kNeedFire].key[0] = SDL_SCANCODE_Q;
    // Scans every row for the reset item. With no break, the last matching row wins, and -1 stays
    // if none matches.
    int row = -1;
    for (int r = 0; r < CountMenuRows(); r++) {
        if (GetMenuRowItem(r)->textId == STR_RESET_TO_DEFAULTS)
            row = r;
    }
    ASSERT_GE(row, 0);
    SelectItem(GetMenuRowItem(row));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].key[0], SDL_SCANCODE_SPACE);
    EXPECT_EQ(CurrentMenuId(), MenuCode("keyb"));
}

TEST(MenuBindingNames, KeysPadInputsAndMouseInputsReadAsThePlayerKnowsThem)
{
    char text[64];
    GetKeyBindingName(45, text, sizeof(text));
    EXPECT_STREQ(text, "Dash");
    GetKeyBindingName(SDL_SCANCODE_A, text, sizeof(text));
    EXPECT_STREQ(text, "A");
    GetPadBindingName(7, 1, text, sizeof(text));
    EXPECT_STREQ(text, "???") << "a binding type outside 0-3";
    GetPadBindingName(kPadBindingButton, SDL_CONTROLLER_BUTTON_GUIDE, text, sizeof(text));
    EXPECT_STREQ(text, "guide");
    // Mouse input 6 only has to mention its number after a space.
    GetMouseBindingName(6, text, sizeof(text));
    EXPECT_NE(std::string(text).find(" 6"), std::string::npos);
}

TEST_F(BindingMenuTest, CapturedPadButtonWaitsForConfirmToBeLetGoAndLeavesTheOtherNeeds)
{
    // A negative device index means SDL could not create the virtual pad.
    int device = AttachVirtualPad("Menu Pad");
    ASSERT_GE(device, 0) << SDL_GetError();
    // One input poll opens the new pad as a controller before any menu is shown.
    PollInput();
    ASSERT_EQ(CountOpenControllers(), 1);
    SDL_Joystick* pad = SDL_GameControllerGetJoystick(GetController(0));
    // Drop egg starts bound to Y in pad slot 0, the button the capture will take.
    ASSERT_EQ(gPrefs.bindings[kNeedDropEgg].pad[0].id, SDL_CONTROLLER_BUTTON_Y);

    OpenPage(MenuCode("gpad"));
    SelectNeedRow(kNeedFire, kMIGamepadBind);
    // A on the pad acts as confirm, starting the capture after one frame.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1); // confirm, on the pad
    Frame();
    ASSERT_EQ(GetMenuState(), kMenuState_AwaitingGamepad);
    // A stays held three more frames. The capture must ignore a button that was already down when
    // it began.
    Frames(3);
    EXPECT_EQ(GetMenuState(), kMenuState_AwaitingGamepad) << "the confirm button itself must not be taken";
    // Releasing A, then pressing Y in a later frame, makes Y the captured button. Fire gets a
    // button binding for Y, and drop egg falls to none.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
    Frame();
    EXPECT_EQ(GetMenuState(), kMenuState_Ready);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].pad[0].type, kPadBindingButton);
    EXPECT_EQ(gPrefs.bindings[kNeedFire].pad[0].id, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(gPrefs.bindings[kNeedDropEgg].pad[0].type, kPadBindingNone);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 0);
    Frame();

    // Cleanup ends the navigation, closes the controller, empties its slot and detaches the
    // virtual device, so later tests start with no controller.
    DisposeMenuNavigation();
    SDL_GameControllerClose(gControllers[0].controllerInstance);
    std::memset(&gControllers[0], 0, sizeof(ControllerSlot));
    // Set to -1 rather than the 0 left by memset, since 0 is a valid SDL joystick instance id.
    gControllers[0].joystickId = -1;
    SDL_JoystickDetachVirtual(device);
}
