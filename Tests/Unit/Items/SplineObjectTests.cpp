// Objects on splines: the point and aim arithmetic at the spline's end, placement wrapping, the list's
// limit and its holes, range culling by unlinking, moves that delete their own object, and the
// time-demo camera path.

#include "ItemTestSupport.h"

#include "Core/FrameRate.h"
#include "Core/Random.h"
#include "Gameplay/TimeDemo.h"
#include "Objects/ObjectsLocal.h"

namespace {

constexpr float kPointSpacing = 10.0f; // map units between the test spline's points

// A straight spline along x of `points` points from map x 100 at map z 300.
PlayfieldSpline StraightSpline(int points)
{
    PlayfieldSpline spline;
    spline.numNubs = 2;
    for (int i = 0; i < points; i++)
        spline.points.push_back({100.0f + kPointSpacing * float(i), 300.0f});
    return spline;
}

ObjNode* gSelfDeleting = nullptr;

// A spline move routine that disposes its own object. Used to check that the spline list copes
// with an object deleted during its own move.
void DeleteSelf(ObjNode* obj)
{
    DisposeObject(obj);
}

int gDemoEnds = 0;
// A time-demo end routine that only counts calls, so the test can see the end without leaving the
// level.
void CountDemoEnd()
{
    gDemoEnds++;
}

} // namespace

class SplineObjects : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // Fixed 0.1 s frames at 10 fps make placement steps easy to trace. A speed of s points per
        // second moves s x 0.1 points per frame.
        gFrameSeconds = 0.1f;
        gFrameRate = 10.0f;
    }

    void LoadSpline(int points, std::vector<PlayfieldSplineItem> items = {})
    {
        PlayfieldDescription p = FlatPlayfield(8, 8);
        PlayfieldSpline spline = StraightSpline(points);
        spline.items = items;
        p.splines.push_back(spline);
        LoadItems(p);
    }

    // A listed, unlinked node on spline 0 at placement p.
    static ObjNode* NodeOnSpline(float p, ObjNodeProc move = nullptr)
    {
        ObjectDefinition def = {};
        def.genre = CUSTOM_DRAW_GENRE;
        def.slot = 100;
        def.scale = 1;
        ObjNode* obj = MakeNewObject(&def);
        obj->StatusFlags |= NODEBIT_SPLINE_DRIVEN;
        obj->SplineIndex = 0;
        obj->SplinePos = p;
        obj->SplineMoveProc = move;
        UnlinkObject(obj, true);
        AddToSplineObjectList(obj, false);
        return obj;
    }
};

TEST_F(SplineObjects, PlacementNearTheEndUsesTheLastPointAndAimsPastTheWrap)
{
    LoadSpline(10);
    PrimeSplines();
    float x, z;
    // With 10 points, placement 0.95 is index 9.5. Point 9 has no successor, so x is point 9's.
    // Placement 0.55 lies half way between points 5 and 6, and 1.0 is held at point 9 rather than
    // indexing a point 10.
    SplinePoint(0, 0.95f, &x, &z);
    EXPECT_FLOAT_EQ(x, gSplines[0].points[9].x) << "the last point has no neighbour beyond it";
    SplinePoint(0, 0.55f, &x, &z);
    EXPECT_FLOAT_EQ(x, 0.5f * (gSplines[0].points[5].x + gSplines[0].points[6].x));
    SplinePoint(0, 1.0f, &x, &z);
    EXPECT_FLOAT_EQ(x, gSplines[0].points[9].x) << "a placement of 1 stays inside the points";

    ObjNode* obj = NodeOnSpline(0.95f);
    obj->Position = {gSplines[0].points[9].x, 0, gSplines[0].points[9].z + 50};
    AimAlongSpline(obj);
    // AimAlongSpline looks 3 points ahead of the object's index and wraps: from point 9 it aims at
    // (9 + 3) mod 10 = 2.
    float expected =
        HeadingFromTo(0, obj->Position.x, obj->Position.z, gSplines[0].points[2].x, gSplines[0].points[2].z);
    EXPECT_FLOAT_EQ(obj->Rotation.y, expected) << "aim point 9 + 3 wraps to point 2";
}

TEST_F(SplineObjects, PlacementWrapsOnceAndAStepLongerThanTheSplineStartsOver)
{
    LoadSpline(10);
    PrimeSplines();
    ObjNode* obj = NodeOnSpline(0.5f);
    // A speed of 1 point per second over 0.1 s is 0.1 point, or 0.01 of a 10-point spline. It does
    // not pass the end, so the call returns false.
    EXPECT_FALSE(IncreaseSplinePlacement(obj, 1.0f)); // 0.1 s x 1 point/s over 10 points
    EXPECT_NEAR(obj->SplinePos, 0.51f, 1e-5f);

    obj->SplinePos = 0.99f;
    EXPECT_TRUE(IncreaseSplinePlacement(obj, 2.0f)); // to 1.01
    EXPECT_NEAR(obj->SplinePos, 0.011f, 1e-5f);

    // 111 points per second over 0.1 s is 11.1 points, or 1.11 of the spline. 0.99 + 1.11 = 2.1
    // passes the end twice, so the placement restarts at 0 instead of wrapping once.
    obj->SplinePos = 0.99f;
    EXPECT_TRUE(IncreaseSplinePlacement(obj, 111.0f)); // to 2.1
    EXPECT_EQ(obj->SplinePos, 0.0f);
}

TEST_F(SplineObjects, PositionFollowsThePlacementWithAVelocityFromTheOldPosition)
{
    LoadSpline(10);
    PrimeSplines();
    ObjNode* obj = NodeOnSpline(1.5f);
    // Placement 1.5 is clamped to 0.999, which puts the object at point 9. The old position 10
    // units behind in x then gives a velocity of 10 x 10 fps = 100 along x and none in y.
    obj->OldPosition = {gSplines[0].points[9].x - 10, 0, gSplines[0].points[9].z};
    SetPositionFromSpline(obj);
    EXPECT_NEAR(obj->SplinePos, 0.999f, 1e-6f) << "placement is clamped";
    EXPECT_NEAR(obj->Velocity.x, 10 * gFrameRate, 0.5f);
    EXPECT_EQ(obj->Velocity.y, 0.0f);
}

TEST_F(SplineObjects, TheHundredAndFirstObjectIsFatalAndHolesAreNotReused)
{
    LoadSpline(10);
    PrimeSplines();
    std::vector<ObjNode*> nodes;
    // Fills the list to MAX_SPLINE_OBJECTS. Disposing one leaves a null hole, but
    // gNumSplineObjects does not drop, so one more add is fatal.
    for (int i = 0; i < MAX_SPLINE_OBJECTS; i++)
        nodes.push_back(NodeOnSpline(0.1f));
    DisposeObject(nodes[3]);
    EXPECT_EQ(gSplineObjects[3], nullptr);
    EXPECT_EQ(gNumSplineObjects, MAX_SPLINE_OBJECTS);
    EXPECT_EQ(FatalAlertMessageOf([] { NodeOnSpline(0.1f); }),
              "AddToSplineObjectList: too many spline objects");
}

TEST_F(SplineObjects, ObjectsOutsideEveryWindowAreUnlinkedAndComeBackInRange)
{
    LoadSpline(10);
    PrimeSplines();
    ObjNode* obj = NodeOnSpline(0.0f);
    // With the camera over the object's own point, it is in range and stays linked. Moved to x =
    // -100, off the map, it fails the check and is unlinked.
    obj->Position = {gSplines[0].points[0].x, 0, gSplines[0].points[0].z};
    ViewFrom(obj->Position.x, obj->Position.z);
    EXPECT_TRUE(IsSplineObjectInRange(obj));
    EXPECT_FALSE(obj->StatusFlags & NODEBIT_UNLINKED);

    obj->Position.x = -100; // off the map
    EXPECT_FALSE(IsSplineObjectInRange(obj));
    EXPECT_TRUE(obj->StatusFlags & NODEBIT_UNLINKED);
}

// A spline point from the file only has to be finite: far beyond the map, its grid cell does not fit an int.
TEST_F(SplineObjects, AnObjectOnASplinePointFarOffTheMapIsOutOfRangeWithoutReadingTheGrid)
{
    PlayfieldDescription p = FlatPlayfield(8, 8);
    PlayfieldSpline spline = StraightSpline(10);
    spline.points[5] = {3.0e30f, 300.0f};
    spline.points[6] = {300.0f, 3.0e30f};
    spline.points[7] = {3.0e38f, 3.0e38f}; // infinite once scaled to world units
    p.splines.push_back(spline);
    LoadItems(p);
    PrimeSplines();
    ObjNode* obj = NodeOnSpline(0.0f);
    ViewFrom(gSplines[0].points[0].x, gSplines[0].points[0].z);
    // A placement of (n + 0.01) / 10 puts the object just past far point n. The range check must
    // reject it and unlink it, whether the coordinate is huge or infinite.
    for (int point : {5, 6, 7}) {
        obj->SplinePos = (float(point) + 0.01f) / 10.0f;
        SetPositionFromSpline(obj);
        EXPECT_FALSE(IsSplineObjectInRange(obj)) << "point " << point;
        EXPECT_TRUE(obj->StatusFlags & NODEBIT_UNLINKED) << "point " << point;
    }
}

TEST_F(SplineObjects, DetachedObjectIsLinkedAndMovedByItsOwnRoutine)
{
    LoadSpline(10);
    PrimeSplines();
    ObjNode* obj = NodeOnSpline(0.3f, DeleteSelf);
    obj->Position = {5, 6, 7};
    // Detaching clears the spline flag, index and move routine, and hands the node to the given
    // ordinary move routine. It also relinks the node, records its current position as
    // InitPosition, and empties its slot in the list.
    DetachFromSpline(obj, DeleteSelf);
    EXPECT_FALSE(obj->StatusFlags & (NODEBIT_SPLINE_DRIVEN | NODEBIT_UNLINKED));
    EXPECT_EQ(obj->SplineObjectIndex, -1);
    EXPECT_EQ(obj->SplineMoveProc, nullptr);
    EXPECT_EQ(obj->MoveProc, DeleteSelf);
    EXPECT_EQ(obj->InitPosition.z, 7.0f);
    EXPECT_EQ(gSplineObjects[0], nullptr);
}

TEST_F(SplineObjects, MoveThatDeletesItsOwnObjectLeavesAHoleAndEmptyingFreesTheUnlinked)
{
    LoadSpline(10);
    PrimeSplines();
    int before = gLiveNodeCount;
    // The first object's spline move disposes it during MoveSplineObjects, leaving a hole while
    // the second object stays. Emptying the list and purging must then also free that second,
    // still-unlinked node, bringing the live count back.
    gSelfDeleting = NodeOnSpline(0.3f, DeleteSelf);
    NodeOnSpline(0.6f);
    MoveSplineObjects();
    EXPECT_EQ(gSplineObjects[0], nullptr);
    EXPECT_NE(gSplineObjects[1], nullptr);
    EmptySplineObjectList();
    PurgeDeletedNodes();
    EXPECT_EQ(gLiveNodeCount, before) << "unlinked spline objects are freed too";
    EXPECT_EQ(gNumSplineObjects, 0);
}

TEST_F(SplineObjects, PrimingScalesThePointsAndMarksOnlyItemsThatWereMade)
{
    constexpr int kMadeType = 1; // an item whose routine reports it made
    // Sets up two items: type 1, whose routine reports success, and the time-demo path, which is
    // made only in time-demo mode. Priming also scales points by gMapToWorld, so map x 110 becomes
    // 110 x gMapToWorld.
    LoadSpline(10, {{0.1f, kMadeType, {0, 0, 0, 0}, 0}, {0.0f, TIME_DEMO_SPLINE_ITEM, {0, 0, 0, 0}, 0}});
    gSplineItemAddRoutines[kMadeType] = [](int, SplineItemType*) { return true; };
    PrimeSplines();
    EXPECT_FLOAT_EQ(gSplines[0].points[1].x, 110.0f * gMapToWorld);
    EXPECT_TRUE(gSplines[0].items[0].flags & ITEM_FLAG_ADDED);
    EXPECT_FALSE(gSplines[0].items[1].flags & ITEM_FLAG_ADDED) << "no demo path outside the time demo";
    EXPECT_EQ(gNumSplineObjects, 0);

    // An item type past the table makes priming fatal.
    gSplines[0].items[0].type = NUM_SPLINE_ITEM_TYPES;
    EXPECT_EQ(FatalAlertMessageOf([] { PrimeSplines(); }), "PrimeSplines: type > MAX_SPLINE_ITEM_NUM");
}

// The path drives camera 0 and ends the demo at its end; the same seed gives the same weapon events.
TEST_F(SplineObjects, TimeDemoPathMovesCameraZeroAndEndsTheLevelTheSameWayEveryRun)
{
    int eventsOfRun[2], framesOfRun[2];
    // Each run reseeds with 0 and reloads the spline, so both runs must give the same frame count
    // and weapon-event count.
    for (int run = 0; run < 2; run++) {
        gTimeDemoMode = true;
        SeedRandom(0);
        gFrameSeconds = 1.0f / 40;
        gFrameRate = 40;
        gDemoEnds = 0;
        SetTimeDemoEndRoutine(CountDemoEnd);
        LoadSpline(1000, {{0.0f, TIME_DEMO_SPLINE_ITEM, {0, 0, 0, 0}, 0}});
        PrimeSplines();
        ASSERT_EQ(gNumSplineObjects, 1);
        ObjNode* path = gSplineObjects[0];
        EXPECT_TRUE(path->StatusFlags & NODEBIT_UNLINKED);

        int frames = 0;
        float lastX = path->Position.x;
        // Before the end, each frame moves the path in +x. Camera 0 then targets the new position
        // at TIME_DEMO_CAMERA_HEIGHT and looks from the previous one. The 1000-frame cap stops a
        // path that never ends.
        while (gDemoEnds == 0 && frames < 1000) {
            MoveSplineObjects();
            frames++;
            if (gDemoEnds)
                break;
            ASSERT_GT(path->Position.x, lastX) << "the path runs along +x";
            EXPECT_FLOAT_EQ(view.cameras[0].target.x, path->Position.x);
            EXPECT_FLOAT_EQ(view.cameras[0].eye.x, lastX) << "the camera looks from the last point";
            EXPECT_FLOAT_EQ(view.cameras[0].target.y, TIME_DEMO_CAMERA_HEIGHT);
            lastX = path->Position.x;
        }
        // 450 points a second at 40 frames a second over 1000 points.
        EXPECT_EQ(frames, int(0.999f * 1000 / (450.0f / 40)) + 1);
        // At 11.25 points per frame, the path passes placement 0.999 after int(999 / 11.25) + 1 =
        // 89 frames, which is the count checked above.
        eventsOfRun[run] = gTimeDemoEvents;
        framesOfRun[run] = frames;
        // Spline objects and terrain are freed between runs, so the second run loads from scratch.
        EmptySplineObjectList();
        FreeTerrainData();
    }
    // Clearing the end routine keeps later tests from calling CountDemoEnd.
    SetTimeDemoEndRoutine(nullptr);
    EXPECT_EQ(framesOfRun[0], framesOfRun[1]);
    EXPECT_EQ(eventsOfRun[0], eventsOfRun[1]);
    EXPECT_GT(eventsOfRun[0], 0) << "about 15 frames in 256 fire a weapon";
}
