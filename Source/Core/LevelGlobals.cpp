#include "Core/LevelGlobals.h"

int gLevelIndex = 0;
