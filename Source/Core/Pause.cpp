// Pause.cpp: the game's pause flag.
#include "Core/Pause.h"

bool gPaused = false;
