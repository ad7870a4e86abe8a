// What the terrain benchmarks share: a 640 x 480 view over a generated level's playfield, and a camera
// that flies across it one frame at a time.
#pragma once

// Once per process: the host layer, the window, the terrain manager, a game view lit by one light and
// the object engine; later calls do nothing.
void MakeTerrainView();

// Loads Data/Terrain/NAME.ter from the working folder; false when there is no such file.
bool LoadTerrainPlayfield(const char* name);

// Moves camera 0 one frame along the map's middle row at 800 up: 50 units (3000 a second at 60 frames
// a second) on from `x`, back to 0 at the far edge.
void FlyCameraOneFrame(float* x);
