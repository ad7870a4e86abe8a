// The level state the gameplay modules read and decide. It lives here, below them, rather than
// with the level cycle that clears it at each start: gameplay ends a level without calling up.

#include "Core/LevelGlobals.h"

int gLevelIndex = 0;
int16_t gPlayMode = kPlayMode_Adventure;
bool gLevelLost = false;
bool gLevelEnding = false;
float gLevelEndTimer = 0;
float gRaceStartTimer = 0;
float gLevelTime = 0;
uint32_t gDistanceFadeBits = 0;

void BeginLevelEnd(float seconds)
{
    if (gLevelEnding)
        return;
    gLevelEndTimer = seconds;
    gLevelEnding = true;
}
