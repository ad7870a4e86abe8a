/*
 * These tests check how an object node's world matrix is built: scale first, then rotation in the
 * order its status bits choose (or a supplied rotation matrix), then position. They also check
 * what a rebuild refreshes besides the matrix: the matrix object, the grid cell and the picking
 * cache flag. BeginNodeUpdate and CommitNodeUpdate are used as a pair around writes to gWorkPos
 * and gWorkVel. A commit writes those values back, derives the motion direction, moves collision
 * box zero and calls a registered shadow mover. Expected results are rebuilt by hand from the
 * single-axis rotation matrices.
 */
#include "ObjectTestSupport.h"

#include <cmath>

class NodeTransform : public ObjectTest
{
};

// Applies the matrix to a single point through TransformPoint.
static Point3D Through(const Matrix4x4* m, Point3D p)
{
    Point3D out;
    TransformPoint(&p, m, &out);
    return out;
}

// Rotates p about the axes in the given order ('x', 'y', 'z'), one axis at a time.
static Point3D RotateStepwise(Point3D p, const char* order, const Vector3D& angles)
{
    // Each axis letter applies one single-axis rotation, in the order given, so the result is the
    // reference a combined matrix must match.
    for (const char* axis = order; *axis; axis++) {
        Matrix4x4 m;
        if (*axis == 'x')
            MatrixRotateX(&m, angles.x);
        else if (*axis == 'y')
            MatrixRotateY(&m, angles.y);
        else
            MatrixRotateZ(&m, angles.z);
        p = Through(&m, p);
    }
    return p;
}

static void ExpectNear(const Point3D& actual, const Point3D& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(NodeTransform, EveryRotationOrderScalesFirstRotatesInItsOrderThenTranslates)
{
    struct Case
    {
        uint32_t bits;
        const char* order;
    };
    // No rotation bits means x, y, z order; each bit names one other order.
    const Case cases[] = {
        {0, "xyz"}, {NODEBIT_ROT_XZY, "xzy"}, {NODEBIT_ROT_YZX, "yzx"}, {NODEBIT_ROT_ZXY, "zxy"}};
    const Point3D local = {1.0f, 2.0f, 3.0f};
    ObjNode* node = MakeNode(1);
    node->Position = {100.0f, -50.0f, 25.0f};
    node->Rotation = {0.3f, 1.1f, -0.7f};
    node->Scale = {2.0f, 3.0f, 0.5f};

    Point3D previous = {};
    for (const Case& c : cases) {
        node->StatusFlags = c.bits;
        RebuildNodeTransform(node);
        // The expected point is built by hand: scale each axis, rotate axis by axis in the case's
        // order, then add the position.
        Point3D scaled = {local.x * 2.0f, local.y * 3.0f, local.z * 0.5f};
        Point3D expected = RotateStepwise(scaled, c.order, node->Rotation);
        expected = {expected.x + 100.0f, expected.y - 50.0f, expected.z + 25.0f};
        SCOPED_TRACE(c.order);
        Point3D actual = Through(&node->Transform, local);
        ExpectNear(actual, expected);
        // Consecutive orders must give different points, so the test fails if the order bits are
        // ignored.
        EXPECT_FALSE(actual.x == previous.x && actual.z == previous.z); // the orders really differ
        previous = actual;
    }
}

TEST_F(NodeTransform, RotationMatrixWinsOverTheOrderBitsAndItsTranslationIsIgnored)
{
    ObjNode* node = MakeNode(1);
    MatrixRotateY(&node->RotMatrix, PI / 2);
    // value[12] holds x translation (the rebuild below writes position x there), so 999 would show
    // up if the rotation matrix's translation were used.
    node->RotMatrix.value[12] = 999.0f;
    node->Rotation = {1.0f, 0.0f, 1.0f};
    node->Position = {10.0f, 0.0f, 0.0f};
    node->StatusFlags = NODEBIT_USE_ROT_MATRIX | NODEBIT_ROT_XZY;
    RebuildNodeTransform(node);
    Matrix4x4 expected;
    MatrixRotateY(&expected, PI / 2);
    Point3D rotated = Through(&expected, {1.0f, 0.0f, 0.0f});
    // Only the node's own position of 10 is added, and the Rotation angles and XZY bit have no
    // effect.
    ExpectNear(Through(&node->Transform, {1.0f, 0.0f, 0.0f}), {rotated.x + 10.0f, rotated.y, rotated.z});
}

TEST_F(NodeTransform, RebuildRefreshesMatrixObjectGridCellAndPickingCache)
{
    ObjNode* node = MakeNode(1);
    Matrix4x4 identity;
    MatrixIdentity(&identity);
    node->TransformObject = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &identity);
    // Coordinates on both sides of zero, so the expected cells also fix how negative positions map
    // to cells.
    node->Position = {-2048.5f, 1023.0f, 4096.0f};
    // Set beforehand so the rebuild must be the one that clears it.
    node->WorldPointsValid = 1;
    RebuildNodeTransform(node);
    EXPECT_EQ(MO_GetMatrixData(node->TransformObject)->value[12], -2048.5f);
    EXPECT_EQ(node->GridCell[0], -2);
    EXPECT_EQ(node->GridCell[1], 0);
    EXPECT_EQ(node->GridCell[2], 4);
    EXPECT_EQ(node->WorldPointsValid, 0);
}

TEST_F(NodeTransform, CommitWritesBackAndDerivesMotionDirection)
{
    ObjNode* node = MakeNode(1);
    // Begin comes first; the test then overwrites the work globals before the commit reads them
    // back.
    BeginNodeUpdate(node);
    gWorkPos = {10.0f, 20.0f, 30.0f};
    // Velocity (0, 3, -4) has length 5, so its direction is (0, 0.6, -0.8).
    gWorkVel = {0.0f, 3.0f, -4.0f};
    CommitNodeUpdate(node);
    EXPECT_EQ(node->Position.y, 20.0f);
    EXPECT_EQ(node->Velocity.z, -4.0f);
    EXPECT_FLOAT_EQ(node->MotionDir.y, 0.6f);
    EXPECT_FLOAT_EQ(node->MotionDir.z, -0.8f);
    EXPECT_EQ(node->Transform.value[14], 30.0f);

    // Slow but not standing still still has a unit direction.
    gWorkVel = {0.0002f, 0.0f, 0.0f};
    CommitNodeUpdate(node);
    EXPECT_FLOAT_EQ(node->MotionDir.x, 1.0f);

    // This speed is about 0.00017, slower than the 0.0002 above, and it gives a zero direction, so
    // there is a cut-off between the two.
    gWorkVel = {0.0001f, -0.0001f, 0.0001f};
    CommitNodeUpdate(node);
    EXPECT_EQ(node->MotionDir.x, 0.0f);
    EXPECT_EQ(node->MotionDir.y, 0.0f);
}

TEST_F(NodeTransform, CommitMovesBoxZeroOnlyWhenTheNodeHasBoxes)
{
    ObjNode* boxed = MakeNode(1);
    // The resulting box has left = -1 at the origin; after moving to x = 100 its left is 99, and
    // oldLeft keeps the pre-move -1.
    SetSingleCollisionBox(boxed, 10, 0, -1, 1, 1, -1);
    BeginNodeUpdate(boxed);
    gWorkPos = {100.0f, 0.0f, 0.0f};
    CommitNodeUpdate(boxed);
    EXPECT_EQ(boxed->HitBoxes[0].left, 99.0f);
    EXPECT_EQ(boxed->HitBoxes[0].oldLeft, -1.0f);

    ObjNode* bare = MakeNode(1);
    BeginNodeUpdate(bare);
    gWorkPos = {100.0f, 0.0f, 0.0f};
    CommitNodeUpdate(bare);
    // A node without boxes keeps its box zeroed.
    EXPECT_EQ(bare->HitBoxes[0].left, 0.0f);
}

// How a shadow lies is the terrain's (Tests/Unit/Terrain/ShadowTests.cpp); the engine's part is to
// call the registered mover with every committed move of a node that has a shadow, and only then.
static ObjNode* gMovedShadowOwner = nullptr;
static int gShadowMoves = 0;
static float gOwnerXAtShadowMove = 0;

// Records the owner and its x at call time, so the test can see whether the owner had already
// moved.
static void RecordShadowMove(ObjNode* owner)
{
    gMovedShadowOwner = owner;
    gOwnerXAtShadowMove = owner->Position.x;
    gShadowMoves++;
}

TEST_F(NodeTransform, CommitCallsTheRegisteredShadowMoverOnlyForANodeWithAShadow)
{
    // These globals outlive a test, so they are reset first.
    gMovedShadowOwner = nullptr;
    gShadowMoves = 0;
    SetNodeShadowMover(RecordShadowMove);
    ObjNode* bare = MakeNode(1);
    BeginNodeUpdate(bare);
    CommitNodeUpdate(bare);
    EXPECT_EQ(gShadowMoves, 0);

    ObjNode* owner = MakeNode(1);
    // Any node in the Shadow field makes the owner count as having a shadow.
    owner->Shadow = MakeNode(SHADOW_SLOT);
    BeginNodeUpdate(owner);
    gWorkPos = {7.0f, 8.0f, 9.0f};
    CommitNodeUpdate(owner);
    EXPECT_EQ(gShadowMoves, 1);
    EXPECT_EQ(gMovedShadowOwner, owner);
    EXPECT_EQ(gOwnerXAtShadowMove, 7.0f) << "the owner has moved before its shadow follows";
    // Unregistered so later tests do not call this recorder.
    SetNodeShadowMover(nullptr);
}
