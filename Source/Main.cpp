// Quorvel 2. The program is the game library's RunProgram; this file only gives it an entry.

#include "Shell/GameShell.h"

#include <SDL.h>

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
