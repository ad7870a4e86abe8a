// TerrainBenchmark: loading each generated level's playfield (both forks, every texture made), building
// one supertile mesh, and the per-frame window update (with its builds, releases and item scans) while a
// camera flies straight across the map at 3000 units per second at 60 frames per second. Run it in a
// folder holding the generated Data (the build folder), under a display (Xvfb will do).
#include "Objects/ObjNode.h"
#include "Support/TerrainFlight.h"
#include "Terrain/TerrainLocal.h"

#include <benchmark/benchmark.h>

static const char* const kLevels[] = {"level1",  "level2",  "level3", "race1", "race2",
                                      "battle1", "battle2", "flag1",  "flag2"};

static void BM_LoadPlayfield(benchmark::State& state)
{
    MakeTerrainView();
    const char* name = kLevels[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        if (!LoadTerrainPlayfield(name)) {
            state.SkipWithError("no Data/Terrain in the working folder");
            break;
        }
        state.PauseTiming();
        FreeTerrainData();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPlayfield)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_BuildSuperTileMesh(benchmark::State& state)
{
    MakeTerrainView();
    if (!LoadTerrainPlayfield("level1")) {
        state.SkipWithError("no Data/Terrain in the working folder");
        return;
    }
    for (auto _ : state) {
        int slot = BuildSuperTileMesh(64, 64);
        gSuperTileSlots[slot].inUse = false;
        gNumFreeSuperTiles++;
    }
    FreeTerrainData();
}
BENCHMARK(BM_BuildSuperTileMesh)->Unit(benchmark::kMicrosecond);

// One frame per iteration: the camera moves 50 units (3000 per second at 60 frames per second) along
// the map's middle row, wrapping at the far edge; the window follows and the release ends the frame.
static void BM_WindowUpdateFlyingAcross(benchmark::State& state)
{
    MakeTerrainView();
    if (!LoadTerrainPlayfield("level1")) {
        state.SkipWithError("no Data/Terrain in the working folder");
        return;
    }
    InitSuperTileWindows();
    float x = 0;
    for (auto _ : state) {
        FlyCameraOneFrame(&x);
        UpdateSuperTileWindows();
        ReleaseSuperTilesOutsideWindows();
    }
    DisposeAllObjects();
    FreeTerrainData();
}
BENCHMARK(BM_WindowUpdateFlyingAcross)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
