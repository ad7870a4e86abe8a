// Fences and water built from small playfields: geometry on the ground, the limits, pushing movers back
// from fences, the water queries and the collision step on water, ripples, and picking fences, water
// and terrain against an exhaustive triangle search.

#include "TerrainTestSupport.h"

#include "3D/Picking.h"
#include "Core/FrameRate.h"
#include "Objects/ObjNode.h"
#include "Terrain/Collision.h"
#include "Terrain/Fences.h"
#include "Terrain/Shadows.h"
#include "Terrain/Water.h"
#include "Terrain/WorldPicking.h"
#include "Unit/Picking/PickingTestSupport.h"

#include <random>

namespace {

// A material standing in for a loaded sprite: no texture, the given size.
MetaObject* FakeSpriteMaterial(int width, int height)
{
    // A white, fully opaque material with no texture, sized like the sprite it replaces; the
    // caller owns the returned reference, and FreeSpriteGroup releases it with
    // MO_DisposeObjectReference.
    MaterialRecord record = {};
    record.diffuseColor[0] = record.diffuseColor[1] = record.diffuseColor[2] = record.diffuseColor[3] = 1;
    record.width = width;
    record.height = height;
    return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &record);
}

// A map of 2 x 2 supertiles whose ground rises gently toward +x (heights in world units).
PlayfieldDescription SlopedPlayfield()
{
    // The heights form a (mapWidth + 1) x (mapDepth + 1) vertex grid in row-major order, and each
    // column sits 10 units above the one before it, so any fence or shadow on this map meets
    // ground of a different height at each x.
    PlayfieldDescription p = FlatPlayfield(2, 2);
    p.heightDivisor = 210.0f;
    for (int row = 0; row <= p.mapDepth; row++)
        for (int col = 0; col <= p.mapWidth; col++)
            p.heights[size_t(row * (p.mapWidth + 1) + col)] = float(col) * 10.0f;
    return p;
}

// Map units of a world coordinate.
int32_t Map(float world)
{
    // Assumes 210 / 32 world units per map unit and truncates. For example, Map(420) is exactly
    // 64, but Map(1000) is 152 because 1000 / 6.5625 is about 152.4, so a fence placed "at 1000"
    // stands a little short of it. Tests therefore read positions back from gFences rather than
    // assuming the round number.
    return int32_t(world / (210.0f / 32.0f));
}

} // namespace

class FencesAndWater : public TerrainTest
{
protected:
    void SetUp() override
    {
        // The base terrain setup runs first, and the object pool must exist before any sprite
        // group or mover is made.
        TerrainTest::SetUp();
        InitObjectPool();
        // Sprite 1 of this group is the one the limits test makes out of range by shrinking the
        // count to 1.
        MakeSpriteGroup(SPRITE_GROUP_LEVELSPECIFIC, 2, 512, 256); // barrier, fence: twice as wide as high
        MakeSpriteGroup(SPRITE_GROUP_GLOBAL, 9, 64, 64);
        // A fixed frame time makes motion per frame deterministic. The ripple test relies on 25
        // frames being 2.5 seconds.
        gFrameSeconds = 0.1f;
    }
    void TearDown() override
    {
        // The picking test asserts that this flag is false after every pick, so it is reset here
        // in case a failed test left it set.
        gPickBothSides = false;
        // Teardown undoes SetUp in reverse: objects go first, then terrain, then the sprite
        // materials.
        DisposeAllObjects();
        FreeTerrainData();
        FreeSpriteGroup(SPRITE_GROUP_LEVELSPECIFIC);
        FreeSpriteGroup(SPRITE_GROUP_GLOBAL);
        TerrainTest::TearDown();
    }

    void MakeSpriteGroup(int group, int count, int width, int height)
    {
        // The entries are zeroed, then each is given its own material of the requested size.
        gSpriteGroupList[group] = (SpriteGroupEntry*)AllocPtrClear(int32_t(sizeof(SpriteGroupEntry)) * count);
        for (int i = 0; i < count; i++)
            gSpriteGroupList[group][i] = {width, height, FakeSpriteMaterial(width, height)};
        gNumSpritesInGroupList[group] = count;
    }
    void FreeSpriteGroup(int group)
    {
        // Frees as many materials as the current count says. Tests that change
        // gNumSpritesInGroupList must restore it first, or some materials are never released.
        for (int i = 0; i < gNumSpritesInGroupList[group]; i++)
            MO_DisposeObjectReference(gSpriteGroupList[group][i].materialObject);
        SafeDisposePtr(gSpriteGroupList[group]);
        gSpriteGroupList[group] = nullptr;
        gNumSpritesInGroupList[group] = 0;
    }

    // A mover of the given radius going from `from` to `to` on the ground plane.
    ObjNode* MakeFenceMover(Point2D from, Point2D to, Vector2D velocity, float radius, uint32_t cType = 0)
    {
        ObjectDefinition def = {};
        def.genre = CUSTOM_DRAW_GENRE;
        def.slot = 10;
        // Start and end share y = 200, so these movers test only horizontal motion against fences.
        def.position = {from.x, 200, from.y};
        def.scale = 1;
        ObjNode* node = MakeNewObject(&def);
        node->BoundingRadius = radius;
        node->CType = cType;
        node->Velocity = {velocity.x, 0, velocity.y};
        // The node keeps the start position, and the intended destination is written into gWorkPos
        // after BeginNodeUpdate. Collision calls then push gWorkPos and gWorkVel, which each test
        // reads before making the next mover, because every new mover overwrites them.
        BeginNodeUpdate(node);
        gWorkPos = {to.x, 200, to.y};
        return node;
    }
};

TEST_F(FencesAndWater, FencesStandOnTheGroundWithBoardsAtTheSpritesAspect)
{
    PlayfieldDescription p = SlopedPlayfield();
    // In map units the nubs are (64, 64), (128, 64) and (128, 192). The first section runs along
    // +x and the second runs twice as far along +z.
    p.fences.push_back({0, {{Map(420), Map(420)}, {Map(840), Map(420)}, {Map(840), Map(1260)}}});
    Load(p);
    PrimeFences();

    const FenceRecordType& fence = gFences[0];
    EXPECT_FLOAT_EQ(fence.nubs[1].x, Map(840) * gMapToWorld);
    // Nubs are placed 30 units below the ground under them.
    EXPECT_NEAR(fence.nubs[1].y, TerrainHeightAt(fence.nubs[1].x, fence.nubs[1].z) - 30, 1e-3);
    EXPECT_NEAR(fence.sectionVectors[1].y, 1, 1e-5);  // second section runs along +z
    EXPECT_NEAR(fence.sectionNormals[1].x, -1, 1e-5); // (-dir.z, dir.x)

    // Three nubs with a bottom and a top point each give 6 points, and two sections with two
    // triangles each give 4 triangles. Points 2 and 3 are the bottom and top of the middle nub.
    const VertexArrayGeometry* mesh = GetFenceGeometry(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->numPoints, 6);
    EXPECT_EQ(mesh->numTriangles, 4);
    EXPECT_NEAR(mesh->points[3].y - mesh->points[2].y, 1500 + 1500.0f / 8, 1e-2); // bottom sunk, top 1500 up
    // u grows by aspect 2 x length / height along the bottom edge.
    float length = Distance3D(&mesh->points[0], &mesh->points[2]);
    // If uvs[0] is read as interleaved u,v pairs, index 4 is u at point 2, the bottom of the
    // middle nub. Indices 1 and 3 are v at the bottom and the top of the first nub.
    EXPECT_NEAR(mesh->uvs[0][4], 2 * length / 1500, 1e-4);
    EXPECT_FLOAT_EQ(mesh->uvs[0][1], 1.125f);
    EXPECT_FLOAT_EQ(mesh->uvs[0][3], 0.0f);
    // The fence bounds must enclose the lowest bottom point and the highest top point, so culling
    // never drops a visible fence.
    EXPECT_LE(fence.bounds.minY, mesh->points[0].y);
    EXPECT_GE(fence.bounds.maxY, mesh->points[5].y);

    // The draw object exists in slot 4.
    bool found = false;
    // Scans the whole object list, because the draw node's position in the list is not fixed.
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        found |= node->Slot == FENCE_DRAW_SLOT && node->DrawProc == DrawFences;
    EXPECT_TRUE(found);
}

TEST_F(FencesAndWater, FenceLimitsBrokenAtRuntimeAreFatalNamingTheFile)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.fences.push_back({0, {{10, 10}, {50, 50}}});
    Load(p);
    // A scene without its own fence texture (the swamp) cannot show a visible fence.
    gNumSpritesInGroupList[SPRITE_GROUP_LEVELSPECIFIC] = 1;
    EXPECT_EQ(
        FatalAlertMessageOf([] { PrimeFences(); }),
        "PrimeFences: illegal fence sprite (test.ter: fence 0 wants sprite 1 of group 6, which holds 1)");
    // Each broken field is put back before the next check, so every message comes from exactly one
    // failed check. Restoring the count also lets TearDown free both materials.
    gNumSpritesInGroupList[SPRITE_GROUP_LEVELSPECIFIC] = 2;
    int32_t count = gNumFences;
    // MAX_FENCES + 1 appears as 91 in the message.
    gNumFences = MAX_FENCES + 1;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeFences(); }),
              "PrimeFences: gNumFences > MAX_FENCES (test.ter has 91)");
    gNumFences = count;
    // A fence of a single nub has no section to build, and the check rejects it.
    gFences[0].numNubs = 1;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeFences(); }), "PrimeFences: numNubs == 1 (test.ter: fence 0)");
    gFences[0].numNubs = 2;
    gFences[0].type = 7;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeFences(); }),
              "PrimeFences: illegal fence type (test.ter: fence 0 has type 7)");
    gFences[0].type = 0;
}

TEST_F(FencesAndWater, CrossingAFenceEndsJustOnTheMoversSideWithTheSpeedBounced)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.fences.push_back({0, {{Map(1000), Map(400)}, {Map(1000), Map(2400)}}}); // a line along z at x ~ 1000
    Load(p);
    PrimeFences();
    float fenceX = gFences[0].nubs[0].x;

    // A mover of radius 20 goes from x = 900 to x = 1100 along z = 1400 and crosses the fence line
    // at about 997. It should stop at the radius plus 8 units before the fence, and its x speed
    // should be reversed and scaled by 0.6, giving -300.
    ObjNode* mover = MakeFenceMover({900, 1400}, {1100, 1400}, {500, 0}, 20);
    EXPECT_TRUE(CollideWithFences(mover));
    EXPECT_NEAR(gWorkPos.x, fenceX - 20 - 8, 1.0f); // radius and clearance on the side it came from
    EXPECT_NEAR(gWorkPos.z, 1400, 1.0f);
    EXPECT_NEAR(gWorkVel.x, -500 * 0.6f, 1e-2);

    // Moving alongside, farther than the radius from the fence and its posts: untouched.
    mover = MakeFenceMover({fenceX - 100, 900}, {fenceX - 100, 1300}, {0, 400}, 20);
    EXPECT_FALSE(CollideWithFences(mover));
    EXPECT_FLOAT_EQ(gWorkPos.z, 1300);

    // Standing still never collides.
    mover = MakeFenceMover({fenceX, 1400}, {fenceX, 1400}, {0, 0}, 20);
    EXPECT_FALSE(CollideWithFences(mover));

    // The collision handler reports a fence hit on every side.
    mover = MakeFenceMover({900, 1400}, {1100, 1400}, {500, 0}, 20);
    SetSingleCollisionBox(mover, 10, -10, -10, 10, 10, -10);
    // OldPosition is set by hand so the handler sees the same move from 900 to 1100.
    mover->OldPosition = {900, 200, 1400};
    EXPECT_EQ(ResolveCollisions(mover, CT_FENCE, 0.5f), ALL_SOLID_SIDES);
    EXPECT_LT(gWorkPos.x, fenceX);
}

TEST_F(FencesAndWater, TheEnemyBarrierStopsOnlyEnemies)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.fences.push_back({1, {{Map(1000), Map(400)}, {Map(1000), Map(2400)}}});
    Load(p);
    PrimeFences();
    // A CType of 0x1 gets through a type 1 fence. Only CT_ENEMY_BARRIER is stopped, and it ends on
    // the side it came from, below x = 1000.
    ObjNode* player = MakeFenceMover({900, 1400}, {1100, 1400}, {500, 0}, 20, 0x1);
    EXPECT_FALSE(CollideWithFences(player));
    EXPECT_FLOAT_EQ(gWorkPos.x, 1100);
    ObjNode* enemy = MakeFenceMover({900, 1400}, {1100, 1400}, {500, 0}, 20, CT_ENEMY_BARRIER);
    EXPECT_TRUE(CollideWithFences(enemy));
    EXPECT_LT(gWorkPos.x, 1000);
    // And it is not pickable: it is invisible outside debug display mode 2.
    PickSegment segment = {{900, 50, 1400}, {1100, 50, 1400}};
    EXPECT_FALSE(SegmentHitsFences(&segment, nullptr, nullptr, nullptr));
}

TEST_F(FencesAndWater, AMoverThrownBackAndForthByOneFenceEndsWhereItStarted)
{
    // A tight zigzag: every push lands across another section.
    PlayfieldDescription p = SlopedPlayfield();
    std::vector<std::pair<int32_t, int32_t>> nubs;
    // The nubs alternate between x = 1000 and x = 1030 while z steps by 12, which makes 11 short
    // sections. A mover of radius 40 overlaps several of them at once.
    for (int i = 0; i < 12; i++)
        nubs.push_back({Map(1000 + (i % 2) * 30.0f), Map(1000 + i * 12.0f)});
    p.fences.push_back({0, nubs});
    Load(p);
    PrimeFences();
    ObjNode* mover = MakeFenceMover({900, 1060}, {1150, 1070}, {800, 40}, 40);
    EXPECT_TRUE(CollideWithFences(mover));
    // When the pushes cannot settle, the mover is returned exactly to its old position rather than
    // left somewhere across a section.
    EXPECT_FLOAT_EQ(gWorkPos.x, mover->OldPosition.x);
    EXPECT_FLOAT_EQ(gWorkPos.z, mover->OldPosition.z);
}

TEST_F(FencesAndWater, ClosedOutlinesDropTheRepeatedNubAndHeightsComeFromTableOrGround)
{
    PlayfieldDescription p = SlopedPlayfield();
    // Fixed height (400), outline closed by repeating the first nub.
    p.water.push_back({0, 1, 1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}}, {0, 0}});
    // Ground height at the hot spot.
    p.water.push_back({1, 0, 0, {{300, 300}, {400, 300}, {400, 400}}, {320, 320}});
    Load(p);
    PrimeTerrainWater();
    ASSERT_EQ(GetWaterPatchCount(), 2);
    BoundingBox bounds;
    const VertexArrayGeometry* square = GetWaterPatchGeometry(0, &bounds);
    // A fan around the centre point uses one triangle per edge: four nubs give four triangles.
    EXPECT_EQ(square->numPoints, 5); // four nubs and the centre
    EXPECT_EQ(square->numTriangles, 4);
    // The centre is the mean of the nubs, (0 + 200 + 200 + 0) / 4 = 100 map units.
    EXPECT_FLOAT_EQ(square->points[4].x, 100 * gMapToWorld);
    EXPECT_FLOAT_EQ(square->points[0].y, 400.0f);
    const VertexArrayGeometry* triangle = GetWaterPatchGeometry(1, nullptr);
    // The second patch takes its height from the ground at its hot spot (320, 320), and every
    // point of the patch uses that height.
    EXPECT_NEAR(triangle->points[0].y, TerrainHeightAt(320 * gMapToWorld, 320 * gMapToWorld), 1e-3);
    // Both patches share one multitextured material.
    EXPECT_EQ(square->materials[0], square->materials[1]);
    EXPECT_TRUE(MO_GetMaterialData(square->materials[0])->flags & MO_MATERIAL_FLAG_MULTITEXTURE);
}

TEST_F(FencesAndWater, WaterQueriesCountTheBoundsOnlyWhenInclusiveAndNeverOutsideTheOutline)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.water.push_back({0, 1, 1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0}});
    p.water.push_back({0, 1, 1, {{300, 300}, {500, 300}, {300, 500}}, {0, 0}}); // a right triangle
    Load(p);
    PrimeTerrainWater();
    // The square's x edge lies at 200 map units, and z = 50 world units is well inside the
    // square's z range.
    float edge = 200 * gMapToWorld, y = -1;
    // WaterHeightAt counts a point on the bound as inside, while IsPointOverWater does not, and
    // counts only a point 1 unit inside.
    EXPECT_TRUE(WaterHeightAt(edge, 50, &y));
    EXPECT_FLOAT_EQ(y, 400.0f);
    EXPECT_FALSE(IsPointOverWater(edge, 50));
    EXPECT_TRUE(IsPointOverWater(edge - 1, 50));
    EXPECT_FALSE(WaterHeightAt(edge + 1, 50, &y));
    // A miss writes 0 into the height.
    EXPECT_FLOAT_EQ(y, 0.0f);
    // Inside the triangle's bounds but beyond its long edge: dry ground.
    float corner = 480 * gMapToWorld;
    EXPECT_FALSE(WaterHeightAt(corner, corner, &y));
    EXPECT_TRUE(WaterHeightAt(320 * gMapToWorld, 320 * gMapToWorld, &y));

    // The collision step lifts a sinking mover onto the surface and marks it in the water.
    ObjNode* duck = MakeFenceMover({50, 50}, {60, 50}, {10, 0}, 10);
    SetSingleCollisionBox(duck, 10, -10, -10, 10, 10, -10);
    // The box starts 5 units below the 400 surface and is still falling.
    gWorkPos.y = 395;
    gWorkVel.y = -50;
    EXPECT_EQ(ResolveCollisions(duck, CT_WATER, 0.5f), SIDE_BITS_BOTTOM);
    // The mover ends 10 units above the surface and stops falling.
    EXPECT_FLOAT_EQ(gWorkPos.y, 410);
    EXPECT_FLOAT_EQ(gWorkVel.y, 0);
    EXPECT_TRUE(duck->StatusFlags & NODEBIT_IN_WATER);
    // The in-water flag is worked out again on each call, so leaving the water clears it.
    gWorkPos.y = 600;
    EXPECT_EQ(ResolveCollisions(duck, CT_WATER, 0.5f), 0);
    EXPECT_FALSE(duck->StatusFlags & NODEBIT_IN_WATER);
    EXPECT_FLOAT_EQ(HighestSurfaceAtXZ(50, 50, CT_WATER | CT_TERRAIN), 400.0f);
}

TEST_F(FencesAndWater, WaterLimitsBrokenAtRuntimeAreFatalNamingTheFile)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.water.push_back({0, 1, 1, {{0, 0}, {200, 0}, {200, 200}}, {0, 0}});
    Load(p);
    // NUM_WATER_TYPES itself is the first illegal type and appears as 11 in the message.
    gWaterPatches[0].type = NUM_WATER_TYPES;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeTerrainWater(); }),
              "PrimeTerrainWater: illegal water type (test.ter: patch 0 has type 11)");
    gWaterPatches[0].type = 0;
    gWaterPatches[0].numNubs = 81;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeTerrainWater(); }),
              "PrimeTerrainWater: numNubs > MAX_NUBS_IN_WATER (test.ter: patch 0 has 81)");
    gWaterPatches[0].numNubs = 2;
    // With 2 nubs the count checks in PrimeTerrainWater pass, and the error comes from building
    // the geometry.
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeTerrainWater(); }), "MakeWaterGeometry: numNubs < 3 (test.ter)");
    gWaterPatches[0].numNubs = 3;
    int32_t count = gNumWaterPatches;
    // MAX_WATER + 1 appears as 61 in the message.
    gNumWaterPatches = MAX_WATER + 1;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeTerrainWater(); }),
              "PrimeTerrainWater: gNumWaterPatches > MAX_WATER (test.ter has 61)");
    gNumWaterPatches = count;
}

TEST_F(FencesAndWater, RipplesSpreadFadeAndAFullPoolDropsNewOnesSilently)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.water.push_back({0, 1, 1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0}});
    Load(p);
    PrimeTerrainWater();
    // A spawn over dry ground adds nothing at all.
    SpawnWaterRipples(2000, 2000, 10, 40, 0.5f, 3); // dry ground
    EXPECT_EQ(GetActiveRippleCount(), 0);
    // One call over the water adds the requested 3 ripples, all held by a single object in
    // RIPPLE_SLOT_WATER.
    SpawnWaterRipples(100, 100, 10, 40, 0.5f, 3);
    EXPECT_EQ(GetActiveRippleCount(), 3);
    ObjNode* rippleObject = nullptr;
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        if (node->Slot == RIPPLE_SLOT_WATER)
            rippleObject = node;
    ASSERT_NE(rippleObject, nullptr);

    Point3D point = {100, 400, 100};
    // Spawning 20 more ripples than the pool holds fills it and drops the rest without error.
    for (int i = 0; i < MAX_RIPPLES + 20; i++)
        SpawnRipple(&point, 25, 150, 0.5f);
    EXPECT_EQ(GetActiveRippleCount(), MAX_RIPPLES);

    // Alpha starts below 1 and fades at 0.5 a second: all are gone within two seconds, and so is their
    // object.
    for (int frame = 0; frame < 25 && GetActiveRippleCount() > 0; frame++)
        MoveObjects();
    EXPECT_EQ(GetActiveRippleCount(), 0);
    // When the last ripple is gone, its object is removed too.
    for (ObjNode* node = gObjectListHead; node; node = node->NextInList)
        EXPECT_NE(node->Slot, RIPPLE_SLOT_WATER);
    SpawnRipple(&point, 25, 150, 0.5f); // a new object is made for the next ripple
    EXPECT_EQ(GetActiveRippleCount(), 1);
}

TEST_F(FencesAndWater, FenceWaterAndTerrainPicksAgreeWithAnExhaustiveSearch)
{
    PlayfieldDescription p = SlopedPlayfield();
    // A fixed seed makes the random fences and segments the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> anywhere(200, 3200);
    for (int f = 0; f < 4; f++) {
        std::vector<std::pair<int32_t, int32_t>> nubs;
        for (int n = 0; n < 5; n++)
            nubs.push_back({Map(anywhere(random)), Map(anywhere(random))});
        p.fences.push_back({0, nubs});
    }
    p.water.push_back({0, 1, 1, {{50, 50}, {250, 60}, {260, 250}, {40, 240}}, {0, 0}});
    p.water.push_back({1, 0, 0, {{300, 300}, {450, 320}, {380, 460}}, {350, 350}});
    Load(p);
    // Every supertile mesh is built so the reference search sees all the terrain triangles that
    // SegmentHitsTerrain can test.
    for (int row = 0; row < gSuperTilesDeep; row++)
        for (int col = 0; col < gSuperTilesWide; col++)
            BuildSuperTileMesh(col * TILES_PER_SUPERTILE, row * TILES_PER_SUPERTILE);
    PrimeTerrainWater();
    PrimeFences();

    std::vector<ReferenceTriangle> fences, water, terrain;
    for (int i = 0; i < gNumFences; i++)
        AppendMeshTriangles(GetFenceGeometry(i), &fences);
    for (int i = 0; i < GetWaterPatchCount(); i++)
        AppendMeshTriangles(GetWaterPatchGeometry(i, nullptr), &water);
    // Only slots in use hold a built mesh.
    for (const SuperTileSlot& slot : gSuperTileSlots)
        if (slot.inUse)
            AppendMeshTriangles(slot.mesh, &terrain);

    std::uniform_real_distribution<float> height(-200, 1800);
    int decisive = 0, hits = 0;
    for (int s = 0; s < 1500; s++) {
        PickSegment segment = {{anywhere(random), height(random), anywhere(random)},
                               {anywhere(random), height(random), anywhere(random)}};
        Vector3D d = {segment.end.x - segment.start.x, segment.end.y - segment.start.y,
                      segment.end.z - segment.start.z};
        double length = VectorLength(&d);
        // The reference search takes the unit direction and the length separately, so its distance
        // can be compared with the one the pick returns.
        Normalize3(&d, &d);
        struct Kind
        {
            const std::vector<ReferenceTriangle>* triangles;
            bool (*pick)(const PickSegment*, Point3D*, Vector3D*, float*);
            bool twoSided;
        } kinds[3] = {{&fences, SegmentHitsFences, true},
                      {&water, SegmentHitsWater, true},
                      {&terrain, SegmentHitsTerrain, false}};
        for (const Kind& kind : kinds) {
            ReferenceHit expected = ReferencePick(*kind.triangles, segment.start, d, length, !kind.twoSided);
            Point3D point;
            Vector3D normal;
            float distance;
            bool hit = kind.pick(&segment, &point, &normal, &distance);
            // Every pick must leave the two-sided flag cleared, whatever it did inside.
            EXPECT_FALSE(gPickBothSides);
            // Cases the reference cannot settle, such as near-grazing hits, are skipped and not
            // counted.
            if (!expected.decisive)
                continue;
            decisive++;
            ASSERT_EQ(hit, expected.hit) << "segment " << s;
            if (!hit) {
                // A miss writes PICK_SEGMENT_NO_HIT into the distance.
                EXPECT_EQ(distance, PICK_SEGMENT_NO_HIT);
                continue;
            }
            hits++;
            EXPECT_NEAR(distance, expected.distance, 0.05);
            Vector3D want = expected.normal;
            // For two-sided surfaces the expected normal is flipped whenever it points along the
            // segment, so that it faces the start.
            if (kind.twoSided && want.x * d.x + want.y * d.y + want.z * d.z > 0)
                want = {-want.x, -want.y, -want.z}; // fences and water face the segment's start
            EXPECT_NEAR(normal.x, want.x, 1e-3);
            EXPECT_NEAR(normal.y, want.y, 1e-3);
            EXPECT_NEAR(normal.z, want.z, 1e-3);
            if (kind.twoSided) {
                EXPECT_LE(normal.x * d.x + normal.y * d.y + normal.z * d.z, 0.0f);
            }
        }
    }
    // There are 1500 segments times 3 kinds, or 4500 checks, so at most 500 may be skipped. At
    // least 400 real hits make sure the hit branch is exercised.
    EXPECT_GT(decisive, 4000);
    EXPECT_GT(hits, 400);
}

TEST_F(FencesAndWater, TerrainRaysSkipSupertilesWhoseSphereTheyMiss)
{
    Load(SlopedPlayfield());
    // Only supertile 0 is built, centred at (840, 840).
    BuildSuperTileMesh(0, 0);
    // Straight down through the middle of the supertile: hit on the ground.
    PickRay down = {{840, 2000, 840}, {0, -1, 0}, 0};
    Point3D point;
    ASSERT_TRUE(RayHitsTerrain(&down, &point, nullptr));
    EXPECT_NEAR(point.y, TerrainHeightAt(840, 840), 0.05);
    EXPECT_NEAR(down.distance, 2000 - point.y, 0.05);
    // Straight down at a corner, outside the 840-unit sphere around the centre: no hit, distance untouched.
    PickRay corner = {{20, 2000, 20}, {0, -1, 0}, 123};
    EXPECT_FALSE(RayHitsTerrain(&corner, nullptr, nullptr));
    EXPECT_EQ(corner.distance, 123);
    // The segment test has no such sphere and finds the corner.
    PickSegment segment = {{20, 2000, 20}, {20, -100, 20}};
    EXPECT_TRUE(SegmentHitsTerrain(&segment, nullptr, nullptr, nullptr));
}

TEST_F(FencesAndWater, DistantFenceNubsFadeOutWithTheCameraDistance)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.fences.push_back({0, {{Map(420), Map(420)}, {Map(1420), Map(420)}, {Map(2420), Map(420)}}});
    Load(p);
    PrimeFences();
    const FenceRecordType& fence = gFences[0];
    PlaceCamera(0, fence.nubs[0].x, fence.nubs[0].z);
    // The fade settings are globals and are cleared right after use, so other tests draw unfaded.
    gFadeStartDistance = 800;
    gFadeEndDistance = 1800;
    FadeFencesByDistance();
    gFadeStartDistance = gFadeEndDistance = 0;

    // Each point carries 4 colour floats, and each nub has a bottom and a top point, so indices 3
    // and 7 are nub 0's alphas, 11 and 15 are nub 1's, and 19 is nub 2's bottom alpha.
    const float* colors = GetFenceGeometry(0)->colors;
    float d1 = fence.nubs[1].x - fence.nubs[0].x;
    EXPECT_FLOAT_EQ(colors[3], 1.0f);
    EXPECT_FLOAT_EQ(colors[7], 1.0f);
    // Nub 1 is about 1000 units from the camera, between 800 and 1800, so its alpha falls linearly
    // from 1 at 800 to 0 at 1800. Nub 2 is beyond 1800 and fully transparent.
    EXPECT_NEAR(colors[8 + 3], 1.0f - (d1 - 800) / 1000, 1e-4);
    EXPECT_NEAR(colors[8 + 7], 1.0f - (d1 - 800) / 1000, 1e-4);
    EXPECT_FLOAT_EQ(colors[16 + 3], 0.0f);
}

TEST_F(FencesAndWater, AShadowOverWaterLiesOnTheSurfaceAtFullSize)
{
    PlayfieldDescription p = SlopedPlayfield();
    p.water.push_back({0, 1, 1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0}}); // surface at 400
    Load(p);
    PrimeTerrainWater();

    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = 100;
    def.scale = 1;
    def.position = {100 * gMapToWorld, 900, 100 * gMapToWorld};
    ObjNode* overWater = MakeNewObject(&def);
    def.position = {300 * gMapToWorld, 900, 300 * gMapToWorld};
    ObjNode* overLand = MakeNewObject(&def);
    // The 2 and 3 passed here come back as the shadow's x and z scale over water.
    ObjNode* wet = MakeShadowNode(overWater, 0, 2, 3, true);
    ObjNode* dry = MakeShadowNode(overLand, 0, 2, 3, true);
    MoveShadowNode(overWater);
    MoveShadowNode(overLand);

    // Over water the shadow lies 2.1 above the 400 surface and keeps its full scale, whatever its
    // owner's height of 900.
    EXPECT_NEAR(wet->Position.y, 402.1f, 1e-3f);
    EXPECT_FLOAT_EQ(wet->Scale.x, 2);
    EXPECT_FLOAT_EQ(wet->Scale.z, 3);
    // Over dry land it keeps to the ground, shrunk by the owner's height above it.
    EXPECT_NEAR(dry->Position.y, TerrainHeightAt(overLand->Position.x, overLand->Position.z) + 2.1f, 1e-2f);
    EXPECT_LT(dry->Scale.x, 2);
}
