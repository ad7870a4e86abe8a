// How much the game draws. The player picks Full, Reduced or Automatic; Automatic draws the 3D panes
// at a lower resolution, and at its lowest also with reduced detail, while frames come too slowly,
// and climbs back when there is room. What the game plays never depends on it: only drawing does.
#pragma once

#include <cstdint>

// gPrefs.detail. Zero is Automatic so that a preferences file from before the choice existed, whose
// byte held "reduced detail off", loads as the new default.
enum DetailMode : uint8_t
{
    kDetailAutomatic = 0,
    kDetailReduced = 1,
    kDetailFull = 2,
};
constexpr int kNumDetailModes = 3;

constexpr float kDetailMinScale = 0.5f; // per axis
constexpr float kDetailScaleStep = 0.05f;

// The automatic choice, fed one frame time at a time. A plain record so a test can drive it.
struct DetailController
{
    float scale;           // kDetailMinScale .. 1, per axis
    bool reduced;          // reduced detail on top of the lowest scale
    float averageSeconds;  // smoothed frame time; 0 before the first frame
    int framesSinceChange; // frames judged since the last step
    int framesBeforeProbe; // frames at the target before one step up is tried
    bool lastStepWasProbe; // the last step went up without proof of room
};

extern int gDetailOverride; // -1, or the DetailMode of "--detail" for this run only
extern DetailController gDetailController;
// "--pane-scale PERCENT" for benchmarks and tests: automatic detail draws its panes at this scale,
// whatever the frame times, and never turns reduced detail on; 0 when the controller decides.
extern float gPinnedDetailScale;

// Starts at the full picture: scale 1, no reduction, no history.
void ResetDetailController(DetailController* controller);

// Judges one frame that took `seconds` against the wanted frame time `targetSeconds`. Steps are
// kDetailScaleStep apart and never closer than a settling time; down below the floor turns reduced
// detail on, up first turns it off. A frame counts for at most one and a half targets, so that a lone
// stall (a window dragged, a file read) does not step down on its own.
void FeedDetailController(DetailController* controller, float seconds, float targetSeconds);

// The mode in force: the override when there is one, else the preference.
DetailMode CurrentDetailMode();

// Reduced detail for what is decided when a level is set up (terrain window, effects): only the
// Reduced choice, never the automatic controller, so that the game plays the same on every machine.
bool IsReducedDetailChosen();

// Reduced detail for what is only drawn: the choice, or the automatic controller at its floor.
bool IsDrawingReducedDetail();

// The scale the 3D panes are drawn at this frame (1 unless Automatic).
float CurrentDetailScale();

// Parses "full", "reduced" or "auto"; -1 for anything else.
int ParseDetailMode(const char* text);

// Parses a whole percent from 50 to 100 ("75") into a scale (0.75); -1 for anything else.
float ParsePaneScalePercent(const char* text);

// "full", "reduced" or "auto".
const char* DetailModeName(int mode);
