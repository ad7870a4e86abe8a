// CollisionBenchmark: the solid world at its busiest. The generated level with the most map items is
// loaded (images decoded, no textures), every supertile built, its fences and water primed, and one
// solid display-group node stands at every map item, as if every item of the map had been added. Then:
// the collision handler for one mover flying over the map, and segment and ray picks against the whole
// scene (objects, terrain, fences, water). The goal: 200 segment picks per frame in under a
// millisecond. Counters report the blocks allocated during the timed loop (should be 0). Run it in a
// folder holding the generated Data (the build folder); no display is needed.
#include "3D/OGL_Support.h"
#include "3D/Picking.h"
#include "Core/Detail.h"
#include "Core/Memory.h"
#include "Core/Prefs.h"
#include "Objects/BaseGroup.h"
#include "Objects/ObjNode.h"
#include "Tarnet/Tarnet.h"
#include "Terrain/Collision.h"
#include "Terrain/Fences.h"
#include "Terrain/TerrainLocal.h"
#include "Terrain/Water.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The nine level names that MakeBusiestScene searches; its scan loop counts to 9 by hand, so this
// list and that loop must stay the same length.
static const char* const kLevels[] = {"level1",  "level2",  "level3", "race1", "race2",
                                      "battle1", "battle2", "flag1",  "flag2"};
// Every item node gets this CType, so any collision or pick whose mask includes this bit considers
// the columns.
constexpr uint32_t kItemType = 0x10000; // the weapons' target bit
// The mask for the collision and segment benchmarks; the ray benchmark leaves out fences and water
// and uses only kItemType | CT_TERRAIN.
constexpr uint32_t kEverything = kItemType | CT_TERRAIN | CT_FENCE | CT_WATER;

// Set only after a full build, so the three benchmarks share one scene; a failed attempt leaves it
// false and the next benchmark tries again.
static bool gSceneReady = false;
// Static because gGameViewInfoPtr keeps its address for the whole run.
static GameViewInfo gView;
// A fixed seed, but all benchmarks draw from this one generator, so the points match between runs
// only when the benchmarks run in the same order.
static std::mt19937 gRandom(11);

// Allocates a cleared table of count entries for one sprite group, each 256 by 256 with its own
// plain material, then records the count.
static void FakeSpriteGroup(int group, int count)
{
    gSpriteGroupList[group] = (SpriteGroupEntry*)AllocPtrClear(int32_t(sizeof(SpriteGroupEntry)) * count);
    for (int i = 0; i < count; i++) {
        MaterialRecord record = {};
        // Only the alpha is set; the other colour channels stay zero from the empty initializer.
        record.diffuseColor[3] = 1;
        gSpriteGroupList[group][i] = {256, 256, MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &record)};
    }
    gNumSpritesInGroupList[group] = count;
}

// A rock-sized mesh: an eight-sided column of 32 triangles, about 100 across and 150 high.
static MetaObject* MakeColumnMesh()
{
    VertexArrayGeometry g = {};
    g.varPool = -1;
    g.numPoints = 18;
    g.numTriangles = 32;
    g.points = (Point3D*)AllocPtr(g.numPoints * int32_t(sizeof(Point3D)));
    g.triangles = (uint32_t*)AllocPtr(g.numTriangles * 3 * int32_t(sizeof(uint32_t)));
    for (int i = 0; i < 8; i++) {
        // 0.785398 is π/4, so the eight steps go once around the circle: points 0–7 form the
        // bottom ring at y 0, points 8–15 the top ring at y 150.
        float a = float(i) * 0.785398f;
        g.points[i] = {50 * std::cos(a), 0, 50 * std::sin(a)};
        g.points[8 + i] = {50 * std::cos(a), 150, 50 * std::sin(a)};
    }
    g.points[16] = {0, 0, 0};
    g.points[17] = {0, 150, 0};
    uint32_t* t = g.triangles;
    // Each of the 8 sides adds 4 triangles, for 32 in all: two for the wall quad, one fanned from
    // the bottom centre (16) and one from the top centre (17). j wraps, so side 7 closes onto
    // point 0.
    for (uint32_t i = 0; i < 8; i++) {
        uint32_t j = (i + 1) % 8;
        uint32_t side[12] = {i, j, 8 + j, i, 8 + j, 8 + i, 16, j, i, 17, 8 + i, 8 + j};
        std::copy(side, side + 12, t);
        t += 12;
    }
    return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &g);
}

// Returns false as soon as any of the nine .ter files is missing. In that case no terrain is built
// and gSceneReady stays false.
static bool MakeBusiestScene()
{
    if (gSceneReady)
        return true;
    Tarnet::Startup();
    gPrefs.detail = kDetailFull;
    gView = {};
    gView.isActive = true;
    gView.lightCount = 1;
    gView.lightDirection[0] = {0.4f, -0.5f, 0.5f};
    // The view setup has to come before the managers are initialised and the sprite groups filled.
    gGameViewInfoPtr = &gView;
    gNumPanes = 1;
    OGL_InitVertexArrayMemory();
    InitTerrainManager();
    MO_InitMetaObjectList();
    InitObjectManager();
    FakeSpriteGroup(SPRITE_GROUP_LEVELSPECIFIC, 2);
    FakeSpriteGroup(SPRITE_GROUP_GLOBAL, 9);

    // The level with the most items.
    int busiest = -1, mostItems = -1;
    // Each level is loaded without textures, its item count is compared, and it is freed. The
    // strict > means that on a tie the earlier level wins.
    for (int i = 0; i < 9; i++) {
        std::filesystem::path path =
            std::filesystem::path("Data") / "Terrain" / (std::string(kLevels[i]) + ".ter");
        if (!std::filesystem::exists(path))
            return false;
        Tarnet::FSSpec spec = Tarnet::HostPathToFSSpec(path);
        LoadPlayfieldData(&spec, kPlayfieldImages_DecodeOnly);
        if (gNumMapItems > mostItems)
            mostItems = gNumMapItems, busiest = i;
        FreeTerrainData();
    }
    std::filesystem::path path =
        std::filesystem::path("Data") / "Terrain" / (std::string(kLevels[busiest]) + ".ter");
    Tarnet::FSSpec spec = Tarnet::HostPathToFSSpec(path);
    // The busiest level is loaded again because the scan freed every level it loaded.
    LoadPlayfieldData(&spec, kPlayfieldImages_DecodeOnly);
    CreateSuperTileMemoryList();
    // Passes tile coordinates, not supertile indices. For example, grid cell (row 2, col 3) is
    // built at tile (3·TILES_PER_SUPERTILE, 2·TILES_PER_SUPERTILE). Cells below zero are skipped.
    for (int row = 0; row < gSuperTilesDeep; row++)
        for (int col = 0; col < gSuperTilesWide; col++)
            if (gSuperTileGrid[row][col] >= 0)
                BuildSuperTileMesh(col * TILES_PER_SUPERTILE, row * TILES_PER_SUPERTILE);
    PrimeTerrainWater();
    PrimeFences();

    // One mesh is appended to every item node's group, so all the columns share the same geometry.
    MetaObject* column = MakeColumnMesh();
    for (int i = 0; i < gNumMapItems; i++) {
        ObjectDefinition def = {};
        def.genre = DISPLAY_GROUP_GENRE;
        def.slot = 200;
        def.position = {float(gMapItems[i].x), TerrainHeightAt(float(gMapItems[i].x), float(gMapItems[i].z)),
                        float(gMapItems[i].z)};
        // The angle is i in radians, so neighbouring items face different ways.
        def.rotationY = float(i);
        def.scale = 1;
        ObjNode* node = MakeNewObject(&def);
        CreateBaseGroup(node);
        MO_AppendToGroup(node->BaseGroup, column);
        // 160 is more than √(50²+150²) ≈ 158, the distance from the base centre to the column's
        // top rim.
        node->BoundingRadius = 160;
        node->CType = kItemType;
        node->SolidSides = ALL_SOLID_SIDES;
        SetSingleCollisionBox(node, 150, 0, -50, 50, 50, -50);
    }
    std::printf("%s: %d item nodes, %d fences, %d water patches\n", kLevels[busiest], gNumMapItems,
                gNumFences, gNumWaterPatches);
    gSceneReady = true;
    return true;
}

// x and z are uniform over the whole map, and y is the terrain height there plus heightAbove. Each
// call moves gRandom forward by two draws.
static Point3D RandomPointOverMap(float heightAbove)
{
    std::uniform_real_distribution<float> x(0, float(gMapWidthUnits)), z(0, float(gMapDepthUnits));
    float px = x(gRandom), pz = z(gRandom);
    return {px, TerrainHeightAt(px, pz) + heightAbove, pz};
}

// One mover is placed at a fresh random spot on every iteration, so the cost is averaged over the
// whole map rather than one place.
static void BM_ResolveCollisionsPerMover(benchmark::State& state)
{
    if (!MakeBusiestScene()) {
        state.SkipWithError("no generated Data in the working directory");
        return;
    }
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = 10;
    def.scale = 1;
    ObjNode* mover = MakeNewObject(&def);
    mover->BoundingRadius = 60;
    SetSingleCollisionBox(mover, 40, -40, -40, 40, 40, -40);
    // Taken after setup, so the counter covers only the timed loop. It is a net count, so a block
    // that is both allocated and freed inside the loop does not show.
    int32_t blocks = gLiveBlockCount;
    for (auto _ : state) {
        mover->Position = RandomPointOverMap(30);
        // StoreOldBoxes runs before BeginNodeUpdate, so the old box lies at the teleported spot
        // and not at the previous iteration's.
        StoreOldBoxes(mover);
        BeginNodeUpdate(mover);
        // The step (+40, −50) equals the velocity (2400, −3000) times 1/60, which is one frame's
        // travel at 60 frames per second.
        gWorkPos.x += 40;
        gWorkPos.y -= 50;
        gWorkVel = {2400, -3000, 0};
        benchmark::DoNotOptimize(ResolveCollisions(mover, kEverything, 0.5f));
    }
    state.counters["blocks allocated"] = double(gLiveBlockCount - blocks);
    state.SetItemsProcessed(state.iterations());
    // The mover is disposed only after the counters are read.
    DisposeObject(mover);
}

static void BM_SegmentPickAgainstTheWholeScene(benchmark::State& state)
{
    if (!MakeBusiestScene()) {
        state.SkipWithError("no generated Data in the working directory");
        return;
    }
    std::vector<PickSegment> segments(512);
    for (PickSegment& segment : segments) {
        // Starts are 120 above the ground. The end offsets in x and z are ±1500. The y offset is
        // ±1500·0.2 − 100, which ranges from −400 to +200, so most segments slope downward.
        segment.start = RandomPointOverMap(120);
        std::uniform_real_distribution<float> offset(-1500, 1500);
        segment.end = {segment.start.x + offset(gRandom), segment.start.y + offset(gRandom) * 0.2f - 100,
                       segment.start.z + offset(gRandom)};
    }
    // Warm the world-geometry caches so the loop measures the picks alone.
    for (const PickSegment& segment : segments) {
        ObjNode* node;
        Point3D point;
        Vector3D normal;
        // Reset on every pick so each call starts from the full mask, whatever an earlier call
        // left in it.
        uint32_t mask = kEverything;
        FindSegmentHit(&segment, &node, &point, &normal, &mask, false);
    }
    int32_t blocks = gLiveBlockCount;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        ObjNode* node;
        Point3D point;
        Vector3D normal;
        uint32_t mask = kEverything;
        // Walks through the 512 segments in a cycle. state.range(0), which is 0 or 1 from the
        // registration, is passed as the last argument.
        hits +=
            FindSegmentHit(&segments[i++ % segments.size()], &node, &point, &normal, &mask, state.range(0));
    }
    state.counters["blocks allocated"] = double(gLiveBlockCount - blocks);
    // The fraction of timed picks that reported a hit.
    state.counters["hit share"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

static void BM_RayPickAgainstTheWholeScene(benchmark::State& state)
{
    if (!MakeBusiestScene()) {
        state.SkipWithError("no generated Data in the working directory");
        return;
    }
    std::vector<PickRay> rays(512);
    for (PickRay& ray : rays) {
        ray.origin = RandomPointOverMap(200);
        std::uniform_real_distribution<float> c(-1, 1);
        // x and z fall in [−1, 1] and y in [−0.5, 0.1] before normalising, so most rays point
        // downward from 200 above the ground.
        Vector3D d = {c(gRandom), c(gRandom) * 0.3f - 0.2f, c(gRandom)};
        Normalize3(&d, &ray.direction);
    }
    for (const PickRay& warm : rays) { // fill the world-geometry caches first
        ObjNode* node;
        Point3D point;
        Vector3D normal;
        uint32_t mask = kItemType | CT_TERRAIN;
        // FindRayHit gets a copy, so the stored ray is the same each time it comes round again.
        PickRay ray = warm;
        FindRayHit(&ray, &node, &point, &normal, &mask);
    }
    int32_t blocks = gLiveBlockCount;
    size_t i = 0;
    for (auto _ : state) {
        ObjNode* node;
        Point3D point;
        Vector3D normal;
        uint32_t mask = kItemType | CT_TERRAIN;
        PickRay ray = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(FindRayHit(&ray, &node, &point, &normal, &mask));
    }
    state.counters["blocks allocated"] = double(gLiveBlockCount - blocks);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ResolveCollisionsPerMover)->Unit(benchmark::kMicrosecond);
// Runs the segment benchmark twice, with the final FindSegmentHit argument set to 0 and then to 1.
BENCHMARK(BM_SegmentPickAgainstTheWholeScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayPickAgainstTheWholeScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
