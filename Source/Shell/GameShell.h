// The game shell: program entry, start-up and the main routine with its outer loop.
#pragma once

#include "Core/ProgramState.h" // gGameWindow, gDataFolderSpec, gTimeDemoMode live below the shell

// The program entry: reads the command line (a bad one prints the usage and returns 2), then runs
// the game inside its exception boundary: returns 0 after a quit request, 1 after a fatal alert or
// any other error.
int RunProgram(int argc, char** argv);

void RunGameShell(); // the main routine; never returns, leaves only by an exception
