// What the main routine prepares once per run, and the level harness of tests and tools repeats:
// the subsystem tables and the art every screen and level uses. Kept apart from the main routine so
// that the harness, which scripted play drives, does not reach back into the routine that runs it.
#pragma once

// A series of sprite images every screen uses, loaded into its group at start-up; the data tool
// checks and shows the same series.
struct SharedSpriteSeries
{
    int group;
    int count;
    const char* name; // folder and file prefix under the sprites folder
};
constexpr int NUM_SHARED_SPRITE_SERIES = 4;
extern const SharedSpriteSeries kSharedSpriteSeries[NUM_SHARED_SPRITE_SERIES];

void InitGameSubsystems(); // empty model, sprite and object tables; terrain constants; sound; twitches
void LoadSharedArt();      // the fonts and sprite groups every screen and level uses
