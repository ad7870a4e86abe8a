// Automatic detail driven by a fake frame clock: every frame time is made up, nothing is timed.

#include "Core/Detail.h"
#include "Core/Prefs.h"

#include <gtest/gtest.h>

static constexpr float kTarget = 1.0f / 60.0f;

// Feeds `frames` frames of `seconds` each.
static void Feed(DetailController* controller, int frames, float seconds)
{
    for (int i = 0; i < frames; i++)
        FeedDetailController(controller, seconds, kTarget);
}

// A machine whose frame time falls with the pixels drawn: `fixed` plus `perFullPicture` times the share
// of the full picture's pixels; reduced detail saves `reducedSaving` more.
static float ModelFrameSeconds(const DetailController& controller, float fixed, float perFullPicture,
                               float reducedSaving)
{
    float seconds = fixed + perFullPicture * controller.scale * controller.scale;
    return controller.reduced ? seconds - reducedSaving : seconds;
}

// Feeds `frames` frames of a machine in the middle of the range (ModelFrameSeconds with a fixed 8 ms and
// 16 ms for the full picture); returns how often the scale changed.
static int FeedMiddleMachine(DetailController* controller, int frames)
{
    int changes = 0;
    for (int i = 0; i < frames; i++) {
        float previous = controller->scale;
        FeedDetailController(controller, ModelFrameSeconds(*controller, 0.008f, 0.016f, 0.001f), kTarget);
        changes += controller->scale != previous ? 1 : 0;
    }
    return changes;
}

static DetailController Fresh()
{
    DetailController controller;
    ResetDetailController(&controller);
    return controller;
}

TEST(DetailController, AMachineThatKeepsUpKeepsTheFullPicture)
{
    DetailController controller = Fresh();
    Feed(&controller, 2000, kTarget * 0.9f);
    EXPECT_EQ(controller.scale, 1.0f);
    EXPECT_FALSE(controller.reduced);
    // Frames right at the target, as under vertical sync, are no reason to step down either.
    Feed(&controller, 2000, kTarget);
    EXPECT_EQ(controller.scale, 1.0f);
}

TEST(DetailController, SlowFramesStepTheScaleDownGraduallyThenTurnOnReducedDetailAtTheFloor)
{
    DetailController controller = Fresh();
    float previous = controller.scale;
    bool reachedFloorBeforeReduced = false;
    for (int frame = 0; frame < 2000; frame++) {
        FeedDetailController(&controller, kTarget * 3, kTarget);
        // One step at most per frame, and never a step as large as the range.
        EXPECT_LE(previous - controller.scale, kDetailScaleStep + 1e-6f);
        if (controller.reduced && !reachedFloorBeforeReduced)
            reachedFloorBeforeReduced = controller.scale <= kDetailMinScale;
        previous = controller.scale;
    }
    EXPECT_EQ(controller.scale, kDetailMinScale);
    EXPECT_TRUE(controller.reduced);
    EXPECT_TRUE(reachedFloorBeforeReduced);
}

TEST(DetailController, StepsAreSpacedSoOneSlowStretchDoesNotDropTheWholeRange)
{
    DetailController controller = Fresh();
    Feed(&controller, 40, kTarget * 3);
    EXPECT_GE(controller.scale, 1.0f - 2 * kDetailScaleStep - 1e-6f);
    EXPECT_LT(controller.scale, 1.0f);
}

TEST(DetailController, FastFramesStepBackUpToTheFullPicture)
{
    DetailController controller = Fresh();
    Feed(&controller, 2000, kTarget * 3);
    ASSERT_TRUE(controller.reduced);
    Feed(&controller, 2000, kTarget * 0.5f);
    EXPECT_FALSE(controller.reduced);
    EXPECT_EQ(controller.scale, 1.0f);
}

TEST(DetailController, ALoneStallOrTwoDoNotStepDown)
{
    DetailController controller = Fresh();
    Feed(&controller, 100, kTarget * 0.9f);
    FeedDetailController(&controller, kTarget * 8, kTarget);
    FeedDetailController(&controller, 3.0f, kTarget); // a stall of seconds
    Feed(&controller, 100, kTarget * 0.9f);
    EXPECT_EQ(controller.scale, 1.0f);
}

// A machine that holds the target somewhere inside the range settles there instead of pumping.
TEST(DetailController, SettlesOnAMachineInTheMiddleOfTheRangeWithoutOscillating)
{
    DetailController controller = Fresh();
    FeedMiddleMachine(&controller, 3000);
    float settled = controller.scale;
    EXPECT_LT(settled, 1.0f);
    EXPECT_GT(settled, kDetailMinScale);
    EXPECT_FALSE(controller.reduced);

    int changes = FeedMiddleMachine(&controller, 6000);
    // Probes up under a frame time pinned to the target are allowed, but spaced ever further apart.
    EXPECT_LE(changes, 8);
    EXPECT_NEAR(controller.scale, settled, 2 * kDetailScaleStep + 1e-6f);
}

// Under vertical sync a frame never takes less than the target, however light the scene: the
// controller must still find its way back up, by trying.
TEST(DetailController, UnderVerticalSyncALighterSceneStillClimbsBack)
{
    DetailController controller = Fresh();
    Feed(&controller, 2000, kTarget * 3);
    ASSERT_EQ(controller.scale, kDetailMinScale);
    Feed(&controller, 20000, kTarget);
    EXPECT_EQ(controller.scale, 1.0f);
    EXPECT_FALSE(controller.reduced);
}

// The detail choice lives in globals: each case starts from and leaves them as the program had them,
// even when a check stops it early.
class DetailModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        savedPrefs = gPrefs;
        savedOverride = gDetailOverride;
        savedController = gDetailController;
        savedPin = gPinnedDetailScale;
    }
    void TearDown() override
    {
        gPrefs = savedPrefs;
        gDetailOverride = savedOverride;
        gDetailController = savedController;
        gPinnedDetailScale = savedPin;
    }

    PrefsType savedPrefs;
    int savedOverride = 0;
    DetailController savedController;
    float savedPin = 0;
};

TEST_F(DetailModeTest, TheSwitchOverridesThePreferenceAndOnlyTheChoiceReducesWhatIsPlayed)
{
    gPrefs.detail = kDetailAutomatic;
    gDetailOverride = -1;
    gDetailController.scale = kDetailMinScale;
    gDetailController.reduced = true;
    EXPECT_EQ(CurrentDetailMode(), kDetailAutomatic);
    EXPECT_EQ(CurrentDetailScale(), kDetailMinScale);
    EXPECT_TRUE(IsDrawingReducedDetail());
    EXPECT_FALSE(IsReducedDetailChosen()); // the machine's speed never changes the game

    gDetailOverride = kDetailFull;
    EXPECT_EQ(CurrentDetailScale(), 1.0f);
    EXPECT_FALSE(IsDrawingReducedDetail());

    gDetailOverride = kDetailReduced;
    EXPECT_TRUE(IsReducedDetailChosen());
    EXPECT_EQ(CurrentDetailScale(), 1.0f);

    EXPECT_EQ(ParseDetailMode("full"), kDetailFull);
    EXPECT_EQ(ParseDetailMode("reduced"), kDetailReduced);
    EXPECT_EQ(ParseDetailMode("auto"), kDetailAutomatic);
    EXPECT_EQ(ParseDetailMode("Full"), -1);
    EXPECT_EQ(ParseDetailMode(""), -1);
}

TEST_F(DetailModeTest, PaneScalePercentOutsideFiftyToAHundredOrNotWholeIsRefused)
{
    EXPECT_EQ(ParsePaneScalePercent("50"), 0.5f);
    EXPECT_EQ(ParsePaneScalePercent("75"), 0.75f);
    EXPECT_EQ(ParsePaneScalePercent("100"), 1.0f);
    for (const char* bad : {"49", "101", "0", "", "-60", "60.5", "60%", " 60", "1000", "00060"})
        EXPECT_EQ(ParsePaneScalePercent(bad), -1.0f) << bad;
}

TEST_F(DetailModeTest, APinnedScaleHoldsAutomaticDetailWhateverTheControllerSaysAndLeavesTheOtherModesAlone)
{
    gPrefs.detail = kDetailAutomatic;
    gDetailOverride = -1;
    gPinnedDetailScale = kDetailMinScale;
    ResetDetailController(&gDetailController); // the controller at the full picture...
    EXPECT_EQ(CurrentDetailScale(), kDetailMinScale);
    gDetailController.scale = 0.8f; // ...or anywhere else, reduced detail on
    gDetailController.reduced = true;
    EXPECT_EQ(CurrentDetailScale(), kDetailMinScale);
    EXPECT_FALSE(IsDrawingReducedDetail()); // the pin is a scale only: the picture to compare is drawn whole

    gDetailOverride = kDetailFull;
    EXPECT_EQ(CurrentDetailScale(), 1.0f);
    gDetailOverride = kDetailReduced;
    EXPECT_EQ(CurrentDetailScale(), 1.0f);
    EXPECT_TRUE(IsDrawingReducedDetail());
}
