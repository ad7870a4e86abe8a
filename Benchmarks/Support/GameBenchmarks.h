// The main routine of benchmarks that run the game in its window: opens it at `width` x `height`,
// runs the benchmarks the command line selects and closes it again. Returns the exit code.
#pragma once

int RunGameBenchmarks(int argc, char** argv, int width, int height);

// Level one in adventure mode with scripted needs and a fixed 1/60 s frame, so every run repeats, played
// for `frames` frames to settle.
void StartLevelOne(int frames);
// Ends it and gives back the needs and the frame time.
void EndLevelOne();
