/*
 * Exercises the particle system through the EffectsTest fixture, advancing frames by hand with
 * RunFrame. Groups live in a fixed-size table and hold a fixed number of particles each. Every
 * group has two mesh copies chosen by frame parity, so a frame never rewrites what the previous
 * frame submitted. An emptied group waits two frames before its slot is freed. Emitters remember
 * their group by slot and stamp, and the named effects spread large bursts over several groups. A
 * full table or a full group drops particles silently, while a bad group number is fatal.
 */
#include "Unit/Effects/EffectsTestSupport.h"

#include "Core/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Table limits
// ---------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, FullGroupTableAndFullGroupDropSilently)
{
    // Capturing alerts lets the test prove that running out of room raises none.
    ScopedAlertCapture alerts;
    ParticleGroupSpec def = PlainGroupSpec();
    // On an empty table, slots are handed out in order from 0.
    for (int i = 0; i < PARTICLE_GROUP_LIMIT; i++)
        ASSERT_EQ(CreateParticleGroup(&def), i);
    EXPECT_EQ(CreateParticleGroup(&def), -1);
    EXPECT_EQ(gParticleGroupCount, PARTICLE_GROUP_LIMIT);

    // AddParticleToGroup returns false while the particle fits and true only when it was dropped.
    for (int i = 0; i < PARTICLES_PER_GROUP; i++)
        ASSERT_FALSE(AddParticleAt(0, {0, 0, 0}));
    EXPECT_TRUE(AddParticleAt(0, {0, 0, 0})) << "the 151st particle reports that nothing was added";
    EXPECT_TRUE(alerts.Alerts().empty());
}

TEST_F(EffectsTest, EmitterSkipsWhileTableIsFullAndStartsAFreshGroupOnceItsGroupFilled)
{
    ParticleGroupSpec def = PlainGroupSpec();
    for (int i = 0; i < PARTICLE_GROUP_LIMIT; i++)
        CreateParticleGroup(&def);

    EffectEmitter emitter;
    InitEffectEmitter(&emitter);
    Point3D vent = {0, 0, 0};
    EmitGas(&vent, &emitter);
    // With the table full, EmitGas keeps no group and adds nothing.
    EXPECT_EQ(emitter.group, -1) << "no group could be made, so nothing is remembered";
    EXPECT_EQ(CountLiveParticles(), 0);

    FreeAllParticleGroups();
    // Fill the emitter's group by hand; its next emission must go to a new group.
    gFrameSeconds = 0.05f;
    EmitGas(&vent, &emitter);
    int16_t first = emitter.group;
    ASSERT_NE(first, -1);
    // Keeps adding until the add reports that the group is full.
    while (!AddParticleAt(first, {0, 0, 0}))
        ;
    // The emitter learns from the add's result that its group is full, drops it, and makes a new
    // group on the following call.
    EmitGas(&vent, &emitter); // the add reports full: the emitter forgets the group
    EXPECT_EQ(emitter.group, -1);
    EmitGas(&vent, &emitter);
    EXPECT_NE(emitter.group, -1);
    EXPECT_NE(emitter.group, first);
}

TEST_F(EffectsTest, IllegalGroupNumbersAreFatalWithTheirMessages)
{
    EXPECT_EQ(FatalAlertMessageOf([] {
                  // Both PARTICLE_GROUP_LIMIT and -1 lie outside the table's slots, so both are
                  // rejected with the same message.
                  AddParticleAt(PARTICLE_GROUP_LIMIT, {0, 0, 0});
              }),
              "AddParticleToGroup:328: Illegal group #");
    EXPECT_EQ(FatalAlertMessageOf([] {
                  AddParticleAt(-1, {0, 0, 0});
              }),
              "AddParticleToGroup:328: Illegal group #");
    EXPECT_EQ(FatalAlertMessageOf([] { SetParticleGroupVisiblePanes(80, true, false); }),
              "SetParticleGroupVisiblePanes:369: Illegal group #");
    // An empty slot is no error: the add reports nothing added, the pane setting is ignored.
    EXPECT_TRUE(AddParticleAt(5, {0, 0, 0}));
    // An empty string from FatalAlertMessageOf means no fatal alert was raised.
    EXPECT_EQ(FatalAlertMessageOf([] { SetParticleGroupVisiblePanes(5, true, false); }), "");
}

TEST_F(EffectsTest, ParticleSpriteGroupOfTheWrongSizeIsFatal)
{
    DisposeSpriteGroup(SPRITE_GROUP_PARTICLES);
    // InitParticleSystem insists on exactly one sprite per particle type, so 42 sprites stop it.
    MakeParticleSprites(42);
    EXPECT_EQ(
        FatalAlertMessageOf([] { InitParticleSystem(); }),
        "InitParticleSystem:76: gNumSpritesInGroupList[SPRITE_GROUP_PARTICLES] == PARTICLE_SObjType_COUNT");
}

// ---------------------------------------------------------------------------------------------------------
// Frame parity and the delayed free
// ---------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, AFrameNeverRewritesTheMeshCopyThePreviousFrameSubmitted)
{
    ParticleGroupSpec def = PlainGroupSpec();
    int16_t group = CreateParticleGroup(&def);
    AddParticleAt(group, {0, 0, 0}, {60, 0, 0});
    ParticleGroupRecord* record = gParticleGroupTable[group];
    // meshes is indexed by frame parity first and pane second.
    VertexArrayGeometry* even = MO_GetGeometryData(record->meshes[0][0]);
    VertexArrayGeometry* odd = MO_GetGeometryData(record->meshes[1][0]);

    // RunFrame moves the objects before bumping frameCount, so starting at 0 makes the first pass
    // an even frame.
    view.frameCount = 0;
    RunFrame(); // writes the even copy
    ASSERT_EQ(even->numPoints, 4);
    Point3D submitted[4];
    memcpy(submitted, even->points, sizeof(submitted));
    EXPECT_EQ(odd->numPoints, 0) << "the odd copy is untouched in an even frame";

    RunFrame(); // odd frame: the particle moved, the even copy must still hold what was submitted
    EXPECT_EQ(odd->numPoints, 4);
    EXPECT_EQ(memcmp(submitted, even->points, sizeof(submitted)), 0);
    // 60 units a second for one 1/60 s frame gives a 1 unit step.
    EXPECT_NEAR(odd->points[0].x - submitted[0].x, 1.0f, 0.01f) << "moved 60 units per second for 1/60 s";
}

TEST_F(EffectsTest, EmptyGroupIsNeitherDrawnNorReusableForTwoFrames)
{
    ParticleGroupSpec def = PlainGroupSpec(PGROUP_IGNORE_GROUND, 77);
    int16_t group = CreateParticleGroup(&def);
    // At fadeSpeed 0.5, one frame takes about 0.0083 off the alpha, which is more than 0.001.
    AddParticleAt(group, {0, 0, 0}, {0, 0, 0}, 0.001f); // fades out in the first frame

    RunFrame(); // the particle dies
    // The emptied group is marked pendingFree instead of being freed at once.
    RunFrame(); // the pass finds the group empty: pending
    ASSERT_NE(gParticleGroupTable[group], nullptr);
    EXPECT_TRUE(gParticleGroupTable[group]->pendingFree);
    // Even with its stamp of 77 matching, a pending group is not current, so emitters move on.
    EXPECT_FALSE(IsParticleGroupCurrent(group, 77)) << "an emitter must not add to a group on its way out";
    EXPECT_NE(CreateParticleGroup(&def), group) << "the slot is not reused while its meshes may be in flight";
    EXPECT_TRUE(AddParticleAt(group, {0, 0, 0})) << "a particle added now would never be drawn";

    RunFrame();
    EXPECT_NE(gParticleGroupTable[group], nullptr) << "one frame after: still held";
    RunFrame();
    // The group is held through two more frames, one for each mesh copy a submitted frame may
    // still be using.
    EXPECT_EQ(gParticleGroupTable[group], nullptr) << "two frames after: freed";
}

TEST_F(EffectsTest, EmitterWhoseSlotWasTakenByAnotherCreatorMakesItsOwnGroup)
{
    EffectEmitter emitter;
    InitEffectEmitter(&emitter);
    Point3D vent = {0, 0, 0};
    gFrameSeconds = 0.05f;
    EmitGas(&vent, &emitter);
    int16_t slot = emitter.group;
    // The emitter identifies its group by both slot and stamp, so a reused slot can be told apart.
    uint32_t stamp = emitter.stamp;

    // Our group vanishes and someone else's lands in the same slot.
    FreeAllParticleGroups();
    // The other creator's stamp differs by one, so only the slot matches.
    ParticleGroupSpec other = PlainGroupSpec(PGROUP_IGNORE_GROUND, stamp + 1);
    ASSERT_EQ(CreateParticleGroup(&other), slot);

    // The stamp mismatch makes the emitter create its own group instead of adding to another
    // creator's group.
    EmitGas(&vent, &emitter);
    EXPECT_NE(emitter.group, slot);
    EXPECT_NE(emitter.stamp, stamp + 1);
    bool othersUntouched = true;
    // No particle of the other creator's group was touched.
    for (bool used : gParticleGroupTable[slot]->inUse)
        othersUntouched = othersUntouched && !used;
    EXPECT_TRUE(othersUntouched);
}

TEST_F(EffectsTest, FreeAllParticleGroupsReturnsEveryPoolByte)
{
    ParticleGroupSpec def = PlainGroupSpec();
    for (int i = 0; i < 10; i++)
        CreateParticleGroup(&def);
    FreeAllParticleGroups();
    EXPECT_EQ(gParticleGroupCount, 0);
    DisposeAllObjects();
    FreeContrailMeshes();
    OGL_DisposeVertexArrayMemory();
    // Zero forgotten bytes means every mesh returned its vertex-array memory to the pools.
    EXPECT_EQ(gVertexArrayBytesForgotten, 0);
    // The pools are set up again because TearDown disposes them once more.
    OGL_InitVertexArrayMemory();
}

// ---------------------------------------------------------------------------------------------------------
// Particle physics
// ---------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, BouncingParticleIsPutBackAboveGroundAndOthersDieThere)
{
    // With no map the ground is at -10000, so particles live above -9990.
    ParticleGroupSpec bounce = PlainGroupSpec(PGROUP_BOUNCE);
    // Flags 0 leaves out PGROUP_IGNORE_GROUND, so this group dies at the ground.
    ParticleGroupSpec plain = PlainGroupSpec(0);
    int16_t a = CreateParticleGroup(&bounce);
    int16_t b = CreateParticleGroup(&plain);
    // At -120 a second, one frame takes y from -9989 to -9991, past the -9990 limit.
    AddParticleAt(a, {0, -9989, 0}, {0, -120, 0});
    AddParticleAt(b, {0, -9989, 0}, {0, -120, 0});
    RunFrame();

    ParticleGroupRecord* bounced = gParticleGroupTable[a];
    ASSERT_TRUE(bounced->inUse[0]);
    EXPECT_FLOAT_EQ(bounced->position[0].y, -9990);
    // The bounce sets y back to -9990 and turns the -120 fall into 120 * 0.4 = 48 upward.
    EXPECT_NEAR(bounced->velocity[0].y, 48.0f, 0.01f) << "vertical speed reversed and scaled by 0.4";
    EXPECT_FALSE(gParticleGroupTable[b]->inUse[0]);
}

TEST_F(EffectsTest, GrowingParticlesStillDieWhenTheirAlphaRunsOut)
{
    ParticleGroupSpec def = PlainGroupSpec();
    // A negative shrinkRate grows the particle: 1 + 6/60 = 1.1 after one frame.
    def.shrinkRate = -6;
    def.fadeSpeed = 6;
    int16_t group = CreateParticleGroup(&def);
    AddParticleAt(group, {0, 0, 0});
    RunFrame();
    ParticleGroupRecord* record = gParticleGroupTable[group];
    EXPECT_NEAR(record->scale[0], 1.1f, 0.001f);
    // Alpha 1 at 6 a second falls by 0.1 a frame, so eleven frames outlast it even though the
    // scale keeps rising.
    for (int i = 0; i < 10; i++)
        RunFrame();
    EXPECT_FALSE(record->inUse[0]);
}

TEST_F(EffectsTest, SharedFacingMovesWithEachParticleAndFaceEachTurnsEveryQuad)
{
    ParticleGroupSpec def = PlainGroupSpec();
    def.fadeSpeed = 0;
    int16_t shared = CreateParticleGroup(&def);
    // The same spec with PGROUP_FACE_EACH gives the comparison group.
    def.flags |= PGROUP_FACE_EACH;
    int16_t each = CreateParticleGroup(&def);
    for (int16_t group : {shared, each}) {
        AddParticleAt(group, {0, 0, 0});
        AddParticleAt(group, {500, 0, 0});
    }
    view.frameCount = 0;
    RunFrame();

    // The eye is at (0, 0, 1000): the first quad faces it squarely, lying in z = 0.
    VertexArrayGeometry* s = MO_GetGeometryData(gParticleGroupTable[shared]->meshes[0][0]);
    VertexArrayGeometry* e = MO_GetGeometryData(gParticleGroupTable[each]->meshes[0][0]);
    // Corners 4 to 7 belong to the second quad.
    for (int c = 4; c < 8; c++) {
        EXPECT_NEAR(s->points[c].z, 0, 0.01f) << "the shared orientation is the first particle's";
        // With a shared facing, the second quad is the first one moved 500 along x.
        EXPECT_NEAR((s->points[c].x - 500), (s->points[c - 4].x), 0.01f) << "translated to its own position";
    }
    // A quad turned toward the eye from x = 500 has corners at different depths.
    float tilt = std::fabs(e->points[4].z - e->points[6].z);
    EXPECT_GT(tilt, 1) << "the second particle turned toward the eye on its own";
}

TEST_F(EffectsTest, OnePaneGroupHasOnlyPaneZeroMeshes)
{
    ParticleGroupSpec def = PlainGroupSpec();
    int16_t group = CreateParticleGroup(&def);
    ParticleGroupRecord* record = gParticleGroupTable[group];
    // One pane gets a mesh for each parity in pane 0 only, and pane 1 meshes appear only when
    // gNumPanes is 2.
    EXPECT_NE(record->meshes[0][0], nullptr);
    EXPECT_NE(record->meshes[1][0], nullptr);
    EXPECT_EQ(record->meshes[0][1], nullptr);
    EXPECT_EQ(record->meshes[1][1], nullptr);

    gNumPanes = 2;
    int16_t split = CreateParticleGroup(&def);
    EXPECT_NE(gParticleGroupTable[split]->meshes[1][1], nullptr);
    gNumPanes = 1;
}

// ---------------------------------------------------------------------------------------------------------
// Named effects
// ---------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, SparkBurstCountFollowsForceUpToTheLimit)
{
    Point3D at = {0, 0, 0};
    BurstSparks(&at, 200, 1, PARTICLE_SObjType_Sparks, 100, 1.0f);
    // The counts are cumulative over the three bursts: 60, then 60 + 100, then 160 + 300.
    EXPECT_EQ(CountLiveParticles(), 60) << "force 200 gives 60 sparks";
    BurstSparks(&at, 1000, 1, PARTICLE_SObjType_Sparks, 100, 1.0f);
    EXPECT_EQ(CountLiveParticles(), 160) << "300 sparks are limited to 100";
    BurstSparks(&at, 1000, 1, PARTICLE_SObjType_Sparks, 0, 1.0f);
    EXPECT_EQ(CountLiveParticles(), 460) << "no limit: all 300, over two groups";
}

// Every live particle's velocity, over all groups.
static std::vector<Vector3D> LiveVelocities()
{
    std::vector<Vector3D> out;
    // Pending groups are skipped because they are on their way out.
    for (ParticleGroupRecord* group : gParticleGroupTable)
        if (group && !group->pendingFree)
            for (int i = 0; i < PARTICLES_PER_GROUP; i++)
                if (group->inUse[i])
                    out.push_back(group->velocity[i]);
    return out;
}

TEST_F(EffectsTest, RingsAndBurstsLargerThanAGroupKeepEveryParticleAndRingsHaveNoGap)
{
    Point3D at = {0, 0, 0};
    MakeParticleRing(&at, 200, 600, PARTICLE_SObjType_Fire);
    std::vector<Vector3D> ring = LiveVelocities();
    ASSERT_EQ(ring.size(), 200u) << "a turret's ring of 200";
    int sectors[12] = {};
    for (const Vector3D& v : ring)
        sectors[int((std::atan2(v.x, v.z) + PI) / PI2 * 12) % 12]++;
    for (int sector = 0; sector < 12; sector++)
        EXPECT_GE(sectors[sector], 15) << "the ring has a gap in its 30-degree sector " << sector;
    FreeAllParticleGroups();

    MakeParticleRing(&at, 220, 800, PARTICLE_SObjType_WhiteGlow);
    EXPECT_EQ(CountLiveParticles(), 220) << "a laser orb's ring of 220";
    MakeFireExplosion(&at, 160, 400);
    // The 160 fire particles come on top of the ring's 220.
    EXPECT_EQ(CountLiveParticles(), 380);
    FreeAllParticleGroups();

    ThrowConfetti(&at, 200, PARTICLE_SObjType_Leaf);
    int leaves = 0;
    // Confetti lives in its own table, separate from the particle groups.
    for (ConfettiGroupRecord* group : gConfettiGroupTable)
        if (group)
            for (bool used : group->inUse)
                leaves += used;
    EXPECT_EQ(leaves, 200) << "a screamed-at tree loses all 200 leaves";
}

TEST_F(EffectsTest, SparksThrownOverASpeedRangeCoverItAndScatteredOnesStayInTheirSpread)
{
    Point3D at = {0, 500, 0};
    ThrowSparks(&at, 200, 200, 500, PARTICLE_SObjType_Sparks, 1.0f); // a pylon's sparks
    std::vector<Vector3D> thrown = LiveVelocities();
    ASSERT_EQ(thrown.size(), 200u);
    float slowest = 1e9f, fastest = 0;
    for (const Vector3D& v : thrown) {
        float speed = VectorLength(&v);
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GE(slowest, 200 - 0.01f);
    EXPECT_LE(fastest, 500 + 0.01f);
    // The spread of speeds must reach near both ends of the 200 to 500 range, not just stay inside
    // it.
    EXPECT_LT(slowest, 250) << "the slow end of the range is used";
    EXPECT_GT(fastest, 450) << "and the fast end";
    FreeAllParticleGroups();

    ScatterSparks(&at, 220, 800, 500, 1.5f, PARTICLE_SObjType_StarSparkle, 0.8f); // a crystal's burst
    std::vector<Vector3D> scattered = LiveVelocities();
    ASSERT_EQ(scattered.size(), 220u);
    float widest = 0, highest = 0;
    for (const Vector3D& v : scattered) {
        widest = std::max({widest, std::fabs(v.x), std::fabs(v.z)});
        highest = std::max(highest, std::fabs(v.y));
    }
    EXPECT_LE(widest, 800.01f);
    EXPECT_GT(widest, 700) << "+-800 across";
    EXPECT_LE(highest, 500.01f);
    EXPECT_GT(highest, 400) << "+-500 up";
    FreeAllParticleGroups();

    MakeRisingFire(&at, 30, 900, 700); // a bomb's fire
    float side = 0;
    for (const Vector3D& v : LiveVelocities())
        side = std::max({side, std::fabs(v.x), std::fabs(v.z)});
    EXPECT_GT(side, 400) << "the bomb's fire spreads to +-700 sideways";
    EXPECT_LE(side, 700.01f);
}

TEST_F(EffectsTest, ReplayedEffectsAreIdentical)
{
    auto positions = [] {
        // Seeding inside the lambda makes both runs draw the same numbers, and freeing the groups
        // at the end gives the second run an empty table.
        SeedRandom(1234);
        Point3D at = {10, 20, 30};
        SplashIntoWater(&at, 1.2f);
        std::vector<float> out;
        for (ParticleGroupRecord* group : gParticleGroupTable)
            if (group)
                for (int i = 0; i < PARTICLES_PER_GROUP; i++)
                    if (group->inUse[i])
                        out.insert(out.end(), {group->position[i].x, group->velocity[i].y, group->scale[i]});
        FreeAllParticleGroups();
        return out;
    };
    std::vector<float> first = positions();
    // Three values per particle, so 90 values means 30 splash particles.
    EXPECT_EQ(first.size(), 90u);
    EXPECT_EQ(first, positions());
}
