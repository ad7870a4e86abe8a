// The navigation over small tables of its own: moving the highlight, the history behind back, the
// exit with its outcome, and the structural errors that are fatal.

#include "Interface/MenuBuild.h"
#include "MenuTestFixture.h"

#include <vector>

namespace {

// Layout-flag routine returning one flag for any item; WithLayoutFlags attaches it to a single
// action in TwoMenus.
uint8_t Dimmed(const MenuItem*)
{
    return kMILayoutFlag_Dimmed;
}

uint8_t Hidden(const MenuItem*)
{
    return kMILayoutFlag_Hidden;
}

// -2 is neither the -1 of leaving by back nor a menu code, so an untouched value shows the routine
// never ran.
int32_t gReceivedOutcome = -2;
int gOutcomeCalls = 0;
// Outcome routine given to the style. It keeps the last outcome and counts calls, so the tests can
// check it runs exactly once.
void ReceiveOutcome(int32_t outcome)
{
    gReceivedOutcome = outcome;
    gOutcomeCalls++;
}

// 'aaaa': heading, gap, dimmed, first, hidden, second, third; 'bbbb': one, two, back.
std::vector<MenuItem> TwoMenus()
{
    // Row r of 'aaaa' is table[r + 1]: rows 0 to 6 are heading, gap, dimmed, frst, hidden, second
    // and thrd. 'bbbb' starts at table[8], so its rows are table[9] to table[11].
    return {
        MenuStart(MenuCode("aaaa")),
        MenuHeading(1),
        MenuGap(),
        WithLayoutFlags(MenuAction(2, 0, 0), Dimmed),
        MenuAction(3, MenuCode("frst"), MenuCode("bbbb")),
        WithLayoutFlags(MenuAction(4, 0, 0), Hidden),
        MenuAction(5, 0, 0),
        MenuAction(6, MenuCode("thrd"), kMenuExit),
        MenuStart(MenuCode("bbbb")),
        MenuAction(7, 0, 0),
        MenuAction(8, 0, 0),
        MenuAction(9, 0, kMenuBack),
        MenuTableEnd(),
    };
}

} // namespace

TEST_F(MenuTest, FirstSelectionSkipsHeadingsGapsAndDimmedRows)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // table[4], row 3, is the first row that is not a heading, a gap or dimmed.
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[4]);
}

TEST_F(MenuTest, DownFromTheLastRowWrapsToTheFirstSelectableSkippingHiddenAndDimmed)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Down from row 3 passes over hidden row 4 to row 5, then to row 6. One more down wraps past
    // rows 0 to 2 back to row 3.
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[6]) << "the hidden row is skipped";
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[7]);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[4]) << "wraps past heading, gap and dimmed row";
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[7]) << "up from the first wraps to the last";
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_CursorMove);
}

TEST_F(MenuTest, HiddenRowsTakeNoRoomAndRowsStackDownward)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Rows 3 and 5 are one pitch of 38 apart only if hidden row 4 adds nothing.
    float pitch = 38;
    EXPECT_FLOAT_EQ(gNav->rows[5].y - gNav->rows[3].y, pitch) << "the hidden row between them took room";
    // The block is centred: heading 0.9, gap 0.5 and four shown actions of 1.
    float total = (0.9f + 0.5f + 4) * pitch;
    // Worked example: total = 5.4 × 38 = 205.2, so the block starts at 240 − 102.6 = 137.4. The
    // heading's centre sits half its 0.9 height lower, 137.4 + 17.1 = 154.5.
    EXPECT_NEAR(gNav->rows[0].y, 240 - total / 2 + 0.9f * pitch / 2, 0.01f);
    EXPECT_EQ(GetMenuRowText(4, 0), nullptr) << "a hidden row has no text";
    EXPECT_FLOAT_EQ(GetMenuRowText(2, 0)->Tint.a, 0.5f) << "dimmed rows show at half opacity";
}

TEST_F(MenuTest, BackReturnsToTheMenuAndRowItCameFrom)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Return on frst, table[4], opens 'bbbb' with its first row, table[9], selected.
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(CurrentMenuId(), MenuCode("bbbb"));
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[9]);

    // Escape restores both the menu and its selected row, table[4], from the history.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(CurrentMenuId(), MenuCode("aaaa"));
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[4]);
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Back);

    // The back item does the same.
    Tap(SDL_SCANCODE_RETURN);
    // Return re-enters 'bbbb', and the selection moves down to the back item, table[11], whose
    // confirm returns to 'aaaa'.
    SelectItem(&table[11]);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(CurrentMenuId(), MenuCode("aaaa"));
}

TEST_F(MenuTest, BackAtTheFirstMenuRefusesUnlessTheStyleLetsItExit)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Without kMenuFlag_BackExitsAtRoot, Escape at the first menu only refuses, and the navigation
    // stays.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(IsMenuNavigationActive());
    EXPECT_EQ(gLastMenuEffect, kMenuEffect_Refusal);
    // Disposed before reopening, so the second start meets no active navigation.
    DisposeMenuNavigation();

    MenuStyle style = InteractiveStyle(kMenuFlag_BackExitsAtRoot);
    style.outcomeRoutine = ReceiveOutcome;
    gOutcomeCalls = 0;
    OpenMenu(table.data(), style);
    // Escape starts the exit. Ten frames let the fade end, after which the outcome routine has run
    // once with -1.
    Tap(SDL_SCANCODE_ESCAPE);
    Frames(10);
    EXPECT_FALSE(IsMenuNavigationActive());
    EXPECT_EQ(gOutcomeCalls, 1);
    EXPECT_EQ(gReceivedOutcome, -1) << "leaving by back chooses nothing";
}

TEST_F(MenuTest, ChoosingAnExitItemHandsItsCodeToTheScreenOnceTheFadeEnds)
{
    std::vector<MenuItem> table = TwoMenus();
    MenuStyle style = InteractiveStyle();
    style.outcomeRoutine = ReceiveOutcome;
    gOutcomeCalls = 0;
    OpenMenu(table.data(), style);
    SelectItem(&table[7]);
    // The outcome is set on confirm, but the routine waits for the fade, so it is checked only
    // after ten frames.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(GetMenuOutcome(), int32_t(MenuCode("thrd")));
    Frames(10);
    ASSERT_FALSE(IsMenuNavigationActive());
    EXPECT_EQ(gOutcomeCalls, 1);
    EXPECT_EQ(gReceivedOutcome, int32_t(MenuCode("thrd")));
    EXPECT_EQ(GetLastMenuOutcome(), int32_t(MenuCode("thrd")));
    // Walks every object node to check that the exit removed each row's text mesh.
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        EXPECT_NE(node->Genre, TEXTMESH_GENRE) << "a row's text outlived the menu";
}

TEST_F(MenuTest, WithoutInteractionOnlyBackOrPauseLeaves)
{
    std::vector<MenuItem> table = TwoMenus();
    // Default style without kMenuFlag_Interactive. Down and Return change neither the menu nor the
    // selection, and only Escape, allowed to exit by the flag, leaves.
    MenuStyle style = MakeDefaultMenuStyle();
    style.flags = kMenuFlag_BackExitsAtRoot;
    OpenMenu(table.data(), style);
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(CurrentMenuId(), MenuCode("aaaa"));
    EXPECT_EQ(GetMenuRowItem(GetSelectedMenuRow()), &table[4]);
    Tap(SDL_SCANCODE_ESCAPE);
    Frames(10);
    EXPECT_FALSE(IsMenuNavigationActive());
}

TEST_F(MenuTest, ForcedOutcomeOnlyActsWhenTheMenuIsReady)
{
    std::vector<MenuItem> table = TwoMenus();
    MenuStyle style = InteractiveStyle();
    // Called directly, unlike OpenMenu, so it returns while the menu is still fading in.
    StartMenuNavigation(table.data(), &style);
    ForceMenuOutcome(int32_t(MenuCode("ssav")));
    EXPECT_EQ(GetMenuOutcome(), -1) << "still fading in";
    // Twenty frames at 1/20 s give the fade a second. The forced outcome then closes the menu
    // within ten frames.
    Frames(20);
    ForceMenuOutcome(int32_t(MenuCode("ssav")));
    Frames(10);
    EXPECT_FALSE(IsMenuNavigationActive());
    EXPECT_EQ(GetLastMenuOutcome(), int32_t(MenuCode("ssav")));
}

TEST_F(MenuTest, IdleTimerCountsUntilAnyInput)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Twenty frames at the fixture's 1/20 s are one second without input, above 0.9.
    Frames(20);
    EXPECT_GT(MenuIdleSeconds(), 0.9f);
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_LT(MenuIdleSeconds(), 0.1f);
}

TEST_F(MenuTest, MouseHoverSelectsTheRowUnderThePointerAndAClickChoosesIt)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Row 6 is thrd, an exit item, so hovering selects it and the click chooses its code.
    float y = gNav->rows[6].y;
    PushMouseMotion(320, int(y));
    Frame();
    EXPECT_EQ(GetSelectedMenuRow(), 6);
    EXPECT_TRUE(IsMenuMouseActive());
    PushMouseButton(1, true);
    Frame();
    EXPECT_EQ(GetMenuOutcome(), int32_t(MenuCode("thrd")));
}

TEST_F(MenuTest, StructuralErrorsAreFatalWithTheirConditions)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // A second start while a navigation exists must fail its gNav check.
    EXPECT_NE(
        FatalAlertMessageOf([&] { StartMenuNavigation(table.data(), &gNav->style); }).find("gNav == NULL"),
        std::string::npos);
    // Laying out an id that was never registered fails the start-sentinel check.
    EXPECT_NE(
        FatalAlertMessageOf([] { LayOutMenu(MenuCode("none")); }).find("menuStartSentinel->id == menuID"),
        std::string::npos);

    // Twenty-six rows.
    std::vector<MenuItem> tall = {MenuStart(MenuCode("tall"))};
    // One action more than MAX_MENU_ROWS allows.
    for (int i = 0; i < MAX_MENU_ROWS + 1; i++)
        tall.push_back(MenuAction(1, 0, 0));
    tall.push_back(MenuTableEnd());
    RegisterMenu(tall.data());
    EXPECT_NE(
        FatalAlertMessageOf([] { LayOutMenu(MenuCode("tall")); }).find("gNav->numRows <= MAX_MENU_ROWS"),
        std::string::npos);

    // Thirty-three menus.
    std::vector<MenuItem> many;
    // One menu more than MAX_REGISTERED_MENUS allows, each with its own consecutive id and one
    // action.
    for (int i = 0; i < MAX_REGISTERED_MENUS + 1; i++) {
        many.push_back(MenuStart(0x6D000000u + uint32_t(i)));
        many.push_back(MenuAction(1, 0, 0));
    }
    many.push_back(MenuTableEnd());
    EXPECT_NE(FatalAlertMessageOf([&] {
                  RegisterMenu(many.data());
              }).find("gNumMenusRegistered < MAX_REGISTERED_MENUS"),
              std::string::npos);
}

TEST_F(MenuTest, SlidersWithoutValueOrStepOrWithTheirNeutralValueOutsideTheRangeAreFatal)
{
    uint8_t value = 50;
    // Each case pairs a malformed slider with the condition text its start must report.
    struct Case
    {
        MenuItem slider;
        const char* condition;
    };
    MenuItem noValue = MenuSlider(1, nullptr, 50, 0, 100, 5);
    MenuItem noStep = MenuSlider(1, &value, 50, 0, 100, 0);
    // low and high put the neutral value, 5 or 150, outside the range 10 to 100.
    MenuItem low = MenuSlider(1, &value, 5, 10, 100, 5);
    MenuItem high = MenuSlider(1, &value, 150, 10, 100, 5);
    for (const Case& c : {Case{noValue, "sliderData->valuePtr"}, Case{noStep, "sliderData->increment != 0"},
                          Case{low, "sliderData->equilibrium >= entry->slider.minValue"},
                          Case{high, "sliderData->equilibrium <= entry->slider.maxValue"}}) {
        std::vector<MenuItem> table = {MenuStart(MenuCode("slid")), c.slider, MenuTableEnd()};
        MenuStyle style = InteractiveStyle();
        std::string message = FatalAlertMessageOf([&] { StartMenuNavigation(table.data(), &style); });
        EXPECT_NE(message.find(c.condition), std::string::npos) << message;
        // Each case clears the navigation and all objects, so the next one starts from nothing.
        DisposeMenuNavigation();
        DisposeAllObjects();
    }
}

TEST_F(MenuTest, SelectedRowStandsLargerAndTheRowLeftReturnsToItsSize)
{
    std::vector<MenuItem> table = TwoMenus();
    OpenMenu(table.data(), InteractiveStyle());
    // Base scale of row 3's text. The selected row is held at 1.1 times this.
    const float normal = MenuRowTextScale(gNav->rows[3]);
    EXPECT_NEAR(GetMenuRowText(3, 0)->Scale.y, normal * 1.1f, 1e-4f) << "the first selection is not enlarged";

    // Moving down and then back up checks two things: the row left returns to normal, and
    // reselecting it gives 1.1 again, not 1.21.
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_NEAR(GetMenuRowText(5, 0)->Scale.y, normal * 1.1f, 1e-4f) << "the new selection is not enlarged";
    EXPECT_NEAR(GetMenuRowText(3, 0)->Scale.y, normal, 1e-4f) << "the row left keeps its enlargement";
    Tap(SDL_SCANCODE_UP);
    EXPECT_NEAR(GetMenuRowText(3, 0)->Scale.y, normal * 1.1f, 1e-4f) << "enlargement must not compound";
}
