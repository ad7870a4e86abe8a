// The detail choice and the automatic controller. The controller judges a smoothed frame time with a
// dead band around the target: down above it, up well below it. Under vertical sync frames never come
// faster than the target, so after a long steady stretch it tries one step up; a probe that proves
// too slow doubles the wait before the next one, so the picture does not pump.

#include "Core/Detail.h"

#include "Core/Prefs.h"

#include <algorithm>
#include <cstring>

int gDetailOverride = -1;
float gPinnedDetailScale = 0;

static constexpr float kSmoothing = 0.1f;     // weight of the newest frame in the average
static constexpr float kSpikeCap = 1.5f;      // one frame weighs at most this many targets
static constexpr float kSlowRatio = 1.1f;     // above: step down
static constexpr float kFastRatio = 0.8f;     // below: step up
static constexpr int kSettleFrames = 20;      // frames after a step before the next judgement
static constexpr int kFirstProbeFrames = 240; // about four seconds at the target
static constexpr int kLongestProbeFrames = 3840;

static DetailController FreshController()
{
    DetailController controller;
    ResetDetailController(&controller);
    return controller;
}

DetailController gDetailController = FreshController();

void ResetDetailController(DetailController* controller)
{
    controller->scale = 1;
    controller->reduced = false;
    controller->averageSeconds = 0;
    controller->framesSinceChange = 0;
    controller->framesBeforeProbe = kFirstProbeFrames;
    controller->lastStepWasProbe = false;
}

// Each step starts a fresh average, so the next judgement sees only frames drawn after it.
static void StepDown(DetailController* controller)
{
    controller->averageSeconds = 0;
    if (controller->scale > kDetailMinScale)
        controller->scale = std::max(kDetailMinScale, controller->scale - kDetailScaleStep);
    else
        controller->reduced = true;
}

static void StepUp(DetailController* controller)
{
    controller->averageSeconds = 0;
    if (controller->reduced)
        controller->reduced = false;
    else
        controller->scale = std::min(1.0f, controller->scale + kDetailScaleStep);
}

static bool IsAtFullPicture(const DetailController* controller)
{
    return controller->scale >= 1 && !controller->reduced;
}

void FeedDetailController(DetailController* controller, float seconds, float targetSeconds)
{
    if (seconds <= 0 || targetSeconds <= 0)
        return;

    float sample = std::min(seconds, targetSeconds * kSpikeCap);
    if (controller->averageSeconds <= 0)
        controller->averageSeconds = sample;
    else
        controller->averageSeconds += (sample - controller->averageSeconds) * kSmoothing;

    if (++controller->framesSinceChange < kSettleFrames)
        return;

    float ratio = controller->averageSeconds / targetSeconds;
    if (ratio > kSlowRatio && !(controller->reduced && controller->scale <= kDetailMinScale)) {
        if (controller->lastStepWasProbe)
            controller->framesBeforeProbe = std::min(kLongestProbeFrames, controller->framesBeforeProbe * 2);
        StepDown(controller);
        controller->lastStepWasProbe = false;
        controller->framesSinceChange = 0;
    } else if (ratio < kFastRatio && !IsAtFullPicture(controller)) {
        StepUp(controller);
        controller->lastStepWasProbe = false;
        controller->framesBeforeProbe = kFirstProbeFrames;
        controller->framesSinceChange = 0;
    } else if (ratio <= kSlowRatio && !IsAtFullPicture(controller) &&
               controller->framesSinceChange >= controller->framesBeforeProbe) {
        StepUp(controller);
        controller->lastStepWasProbe = true;
        controller->framesSinceChange = 0;
    } else if (controller->framesSinceChange >= kSettleFrames * 4) {
        // A probe that held for a while has proved itself.
        controller->lastStepWasProbe = false;
    }
}

DetailMode CurrentDetailMode()
{
    int mode = gDetailOverride >= 0 ? gDetailOverride : gPrefs.detail;
    return mode < kNumDetailModes ? DetailMode(mode) : kDetailAutomatic;
}

bool IsReducedDetailChosen()
{
    return CurrentDetailMode() == kDetailReduced;
}

bool IsDrawingReducedDetail()
{
    DetailMode mode = CurrentDetailMode();
    return mode == kDetailReduced ||
           (mode == kDetailAutomatic && gPinnedDetailScale <= 0 && gDetailController.reduced);
}

float CurrentDetailScale()
{
    if (CurrentDetailMode() != kDetailAutomatic)
        return 1.0f;
    return gPinnedDetailScale > 0 ? gPinnedDetailScale : gDetailController.scale;
}

int ParseDetailMode(const char* text)
{
    if (!std::strcmp(text, "full"))
        return kDetailFull;
    if (!std::strcmp(text, "reduced"))
        return kDetailReduced;
    if (!std::strcmp(text, "auto"))
        return kDetailAutomatic;
    return -1;
}

float ParsePaneScalePercent(const char* text)
{
    int percent = 0;
    int digits = 0;
    for (; text[digits] >= '0' && text[digits] <= '9' && digits < 4; digits++)
        percent = percent * 10 + (text[digits] - '0');
    if (digits == 0 || text[digits] != '\0' || percent < kDetailMinScale * 100 || percent > 100)
        return -1;
    return float(percent) / 100.0f;
}

const char* DetailModeName(int mode)
{
    switch (mode) {
    case kDetailFull:
        return "full";
    case kDetailReduced:
        return "reduced";
    default:
        return "auto";
    }
}
