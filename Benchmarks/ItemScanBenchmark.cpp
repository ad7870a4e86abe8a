// ItemScanBenchmark: what the map items cost a frame while a camera crosses one of the largest maps
// (the adventure levels, 24 x 24 supertiles) at 3000 units per second and 60 frames per second: the
// window update with every item routine installed (items scanned as supertiles enter, their objects
// made, out-of-range ones deleted by the move pass), against the same flight with no item routines.
// The difference is the items' share of a frame. Run it in a folder holding the generated Data (the
// build folder), under a display (Xvfb will do).
#include "3D/Sprites.h"
#include "3D/TQ3D.h"
#include "Core/ProgramState.h"
#include "Gameplay/Items.h"
#include "Objects/ObjNode.h"
#include "Shell/GamePreparation.h"
#include "Skeleton/Skeleton.h"
#include "Support/TerrainFlight.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/TerrainLocal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

struct CrossedLevel
{
    const char* name;
    int index;
    const char* sceneModels;
    bool swampCreatures; // the worm and the ramphor live only in the swamp
};
static const CrossedLevel kCrossedLevels[] = {
    {"level1", 0, ":models:forest.tq3d", false},
    {"level2", 1, ":models:desert.tq3d", false},
    {"level3", 2, ":models:swamp.tq3d", true},
};

// The terrain view, with model containers, the shared sprites and the skeleton folder for the creatures
// among the items.
static void MakeItemView()
{
    static bool ready;
    if (ready)
        return;
    MakeTerrainView();
    TQ3D_InitContainers();
    InitSpriteManager();
    InitSkeletonManager();
    gDataFolderSpec = Tarnet::HostPathToFSSpec(std::filesystem::path("Data") / "Skeletons");
    LoadSharedArt(); // the particles of vents and pick-ups
    ready = true;
}

static bool LoadLevel(const CrossedLevel& level, bool withItems)
{
    if (!std::filesystem::exists(std::filesystem::path("Data") / "Terrain" /
                                 (std::string(level.name) + ".ter")))
        return false;
    // What the items are made of, as a level start loads it: eggs and pick-ups are global models,
    // the enemies skeletons.
    LoadModelGroup(MODEL_GROUP_GLOBAL, ":models:Global.tq3d");
    LoadModelGroup(MODEL_GROUP_PLAYERPARTS, ":models:playerparts.tq3d");
    LoadModelGroup(MODEL_GROUP_WEAPONS, ":Models:Weapons.tq3d");
    LoadModelGroup(MODEL_GROUP_LEVELSPECIFIC, level.sceneModels);
    for (int type : {SKELETON_TYPE_PLAYER, SKELETON_TYPE_RAPTOR, SKELETON_TYPE_BRACH, SKELETON_TYPE_WORMHOLE})
        LoadASkeleton(type);
    if (level.swampCreatures) {
        LoadASkeleton(SKELETON_TYPE_WORM);
        LoadASkeleton(SKELETON_TYPE_RAMPHOR);
    }
    LoadTerrainPlayfield(level.name);
    InstallItemRoutines(level.index, level.name);
    if (!withItems)
        std::memset(gMapItemAddRoutines, 0, sizeof(gMapItemAddRoutines));
    return true;
}

// One frame per iteration: the camera moves 50 units along the map's middle row, wrapping at the far
// edge; the window follows, the move pass deletes what was left behind, the release ends the frame.
static void CrossTheMap(benchmark::State& state, bool withItems)
{
    MakeItemView();
    const CrossedLevel& level = kCrossedLevels[state.range(0)];
    state.SetLabel(level.name);
    if (!LoadLevel(level, withItems)) {
        state.SkipWithError("no Data/Terrain in the working folder");
        return;
    }
    InitSuperTileWindows();
    float x = 0;
    int64_t frames = 0, objectFrames = 0;
    for (auto _ : state) {
        FlyCameraOneFrame(&x);
        UpdateSuperTileWindows();
        MoveObjects();
        ReleaseSuperTilesOutsideWindows();
        frames++;
        objectFrames += gLiveNodeCount;
    }
    state.counters["objects"] = benchmark::Counter(double(objectFrames) / double(frames ? frames : 1));
    DisposeAllObjects();
    FreeTerrainData();
    FreeAllSkeletonFiles(-1);
    TQ3D_DisposeAllContainers();
}

static void BM_CrossingWithItems(benchmark::State& state)
{
    CrossTheMap(state, true);
}
BENCHMARK(BM_CrossingWithItems)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

static void BM_CrossingWithoutItems(benchmark::State& state)
{
    CrossTheMap(state, false);
}
BENCHMARK(BM_CrossingWithoutItems)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
