/*
 * Checks the object list end to end: slot-ordered creation, the fixed pool with its heap overflow,
 * deletions held until a purge, references that notice deletion, the move pass's walk when nodes
 * are created or deleted under it, and unlinking and relinking. The file-scope globals record what
 * the move and destroy routines do while MoveObjects runs. The fixture clears them before each
 * test. A deleted node's memory stays readable until MoveObjects purges it, or until
 * MAX_PENDING_PURGES deletions force a purge at once, so several tests call MoveObjects only to
 * make that purge happen.
 */
#include "Core/Memory.h"
#include "ObjectTestSupport.h"
#include "Objects/NodeRef.h"
#include "Support/AlertCapture.h"

#include <string>

static std::vector<ObjNode*> gMoved; // every node whose move routine ran, in order
static ObjNode* gVictim = nullptr;   // what DeleteVictim deletes
// Not reset by SetUp, so every test that uses SpawnOnce sets it before the move pass runs.
static int gSpawnSlot = 0;           // slot of the node SpawnOnce makes
// Null until SpawnOnce creates a node; SetUp and each loop round clear it so that a fresh node can
// be made.
static ObjNode* gSpawned = nullptr;
static int gDestroyCount = 0;

static void RecordMove(ObjNode* node)
{
    gMoved.push_back(node);
}

// Creates at most one node however many passes run, and gives it RecordMove so that gMoved shows
// whether the walk reached it in the same pass.
static void SpawnOnce(ObjNode* node)
{
    RecordMove(node);
    if (!gSpawned)
        gSpawned = MakeNode(gSpawnSlot, RecordMove);
}

// Disposes a different node from inside the move pass, so the test can see how the walk continues
// past a node deleted under it.
static void DeleteVictim(ObjNode* node)
{
    RecordMove(node);
    DisposeObject(gVictim);
}

// Counts calls, so a test can check that a second DisposeObject does not run the destroy routine
// again.
static void CountDestroy(ObjNode*)
{
    gDestroyCount++;
}

class ObjectList : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        gMoved.clear();
        gVictim = nullptr;
        gSpawned = nullptr;
        gDestroyCount = 0;
    }
};

// ---------------------------------------------------------------------------------------------------------
// Creation and storage
// ---------------------------------------------------------------------------------------------------------

TEST_F(ObjectList, SlotOrderKeepsCreationOrderWithinEqualSlots)
{
    ObjNode* a5 = MakeNode(5);
    ObjNode* b3 = MakeNode(3);
    ObjNode* c5 = MakeNode(5);
    ObjNode* d1 = MakeNode(1);
    ObjNode* e3 = MakeNode(3);
    // Slots 5, 3, 5, 1, 3 sort ascending, and equal slots keep creation order: d1, then b3 before
    // e3, then a5 before c5.
    EXPECT_EQ(ListedNodes(), (std::vector<ObjNode*>{d1, b3, e3, a5, c5}));
    EXPECT_EQ(gObjectListHead->PrevInList, nullptr);
    EXPECT_EQ(c5->PrevInList, a5);
    // Tracks the latest creation, not the node at the end of the list (c5).
    EXPECT_EQ(gLastCreatedNode, e3);
    EXPECT_EQ(gLiveNodeCount, 5);
}

TEST_F(ObjectList, NewNodeStartsFromTheTemplateAndTheDefinition)
{
    ObjectDefinition def = {};
    def.position = {-1500.0f, 2047.0f, 5000.0f};
    // The UNLINKED bit is dropped at creation (see the check on StatusFlags below), while the
    // other two bits are kept.
    def.statusFlags = NODEBIT_UNLINKED | NODEBIT_SPLINE_DRIVEN | NODEBIT_FROZEN;
    def.slot = 10;
    // With SPLINE_DRIVEN set, the routine is expected in SplineMoveProc.
    def.moveProc = RecordMove;
    def.scale = 0.0f;
    ObjNode* node = MakeNewObject(&def);

    // A zero scale would make the transform singular.
    EXPECT_EQ(node->Scale.x, 0.0001f);
    EXPECT_EQ(node->Scale.y, 0.0001f);
    EXPECT_EQ(node->Scale.z, 0.0001f);
    // Linked whatever the definition claimed.
    EXPECT_EQ(node->StatusFlags, NODEBIT_SPLINE_DRIVEN | NODEBIT_FROZEN);
    EXPECT_EQ(node->SplineMoveProc, RecordMove);
    EXPECT_EQ(node->GridCell[0], -1); // truncated toward zero, not floored
    EXPECT_EQ(node->GridCell[1], 1);
    EXPECT_EQ(node->GridCell[2], 4);

    // Template defaults that are not zero.
    EXPECT_EQ(node->BoundingRadius, 100.0f);
    EXPECT_TRUE(node->ModelBounds.isEmpty);
    EXPECT_EQ(node->LoopChannel, -1);
    EXPECT_EQ(node->SparkleSlots[19], -1);
    EXPECT_EQ(node->VertexArrayPool, 3);
}

TEST_F(ObjectList, FullPoolFallsBackToTheHeapAndThePurgeKeepsTheNodeForTheNextOverflow)
{
    for (int i = 0; i < OBJ_POOL_SIZE; i++)
        MakeNode(1);
    // Taken after the pool is full, so the only block added next is the heap node.
    int32_t blocks = gLiveBlockCount;
    ObjNode* heapNode = MakeNode(1);
    EXPECT_EQ(heapNode->PoolIndex, -1);
    EXPECT_EQ(gLiveBlockCount, blocks + 1);
    EXPECT_EQ(gPeakNodeCount >= OBJ_POOL_SIZE + 1, true);

    // Deleted but held until the end of the move pass, then kept as node memory, not freed.
    DisposeObject(heapNode);
    // Still counted, because the node stays in memory until the purge.
    EXPECT_EQ(gLiveNodeCount, OBJ_POOL_SIZE + 1);
    MoveObjects();
    EXPECT_EQ(gLiveNodeCount, OBJ_POOL_SIZE);
    // The purge keeps the heap node's block as spare node memory instead of freeing it.
    EXPECT_EQ(gLiveBlockCount, blocks + 1);
    EXPECT_EQ(MakeNode(1), heapNode) << "the next overflow takes the kept node";
    EXPECT_EQ(gLiveBlockCount, blocks + 1);

    // A fresh pool gives the kept memory back.
    DisposeObject(heapNode);
    MoveObjects();
    // Resetting the pool frees the kept block, bringing the count back to what it was before the
    // overflow.
    InitObjectPool();
    EXPECT_EQ(gLiveBlockCount, blocks);
}

TEST_F(ObjectList, AKeptReferenceFindsItsNodeGoneOnceDeletedEvenWhenTheMemoryIsReused)
{
    // Fills all entries but the last, so inPool takes entry OBJ_POOL_SIZE - 1 and onHeap overflows
    // to the heap.
    for (int i = 0; i < OBJ_POOL_SIZE - 1; i++)
        MakeNode(1);
    ObjNode* inPool = MakeNode(1);
    ObjNode* onHeap = MakeNode(1);
    ASSERT_EQ(inPool->PoolIndex, OBJ_POOL_SIZE - 1);
    ASSERT_EQ(onHeap->PoolIndex, -1);
    NodeRef poolRef = RefToNode(inPool), heapRef = RefToNode(onHeap);
    EXPECT_EQ(NodeFromRef(poolRef), inPool);
    EXPECT_EQ(NodeFromRef(heapRef), onHeap);
    EXPECT_EQ(NodeFromRef(RefToNode(nullptr)), nullptr);

    // Deleted: gone at once, while the memory is still held.
    DisposeObject(inPool);
    DisposeObject(onHeap);
    EXPECT_EQ(NodeFromRef(poolRef), nullptr);
    EXPECT_EQ(NodeFromRef(heapRef), nullptr);

    // Purged and handed to new nodes: the same addresses, other nodes.
    MoveObjects();
    ASSERT_EQ(MakeNode(1), inPool);
    ASSERT_EQ(MakeNode(1), onHeap);
    // Each new node sits at an old address, yet the old references still resolve to null, so a
    // reference holds more than the address.
    EXPECT_EQ(NodeFromRef(poolRef), nullptr);
    EXPECT_EQ(NodeFromRef(heapRef), nullptr);
}

TEST_F(ObjectList, PurgedPoolEntryIsReusedBeforeLaterOnes)
{
    // These take entries 0, 1 and 2; middle is entry 1.
    MakeNode(1);
    ObjNode* middle = MakeNode(1);
    MakeNode(1);
    DisposeObject(middle);
    // Not reused before the purge: its memory must stay readable as deleted.
    EXPECT_EQ(MakeNode(1)->PoolIndex, 3);
    MoveObjects();
    // The purge freed entry 1, which is reused before the next higher entry; entry 3 is in use, so
    // the following node takes 4.
    EXPECT_EQ(MakeNode(1)->PoolIndex, 1);
    EXPECT_EQ(MakeNode(1)->PoolIndex, 4);
}

TEST_F(ObjectList, FreshPoolForgetsDeletionsHeldFromBefore)
{
    DisposeObject(MakeNode(1)); // held for a purge that never comes before the reset
    InitObjectPool();

    // The new node takes the same entry; the old deletion must not free it at the next purge.
    ObjNode* live = MakeNode(1);
    // The reset made entry 0 free again, so the new live node sits where the deleted one was.
    ASSERT_EQ(live->PoolIndex, 0);
    MoveObjects();
    EXPECT_EQ(live->PoolInUse, 1);
    EXPECT_EQ(gLiveNodeCount, 1);
    EXPECT_NE(MakeNode(1), live) << "a live node's entry was handed out again";
}

// ---------------------------------------------------------------------------------------------------------
// The move pass
// ---------------------------------------------------------------------------------------------------------

TEST_F(ObjectList, NodeCreatedAfterTheMovingOneIsMovedInTheSamePass)
{
    for (int slot : {150, 100, 200}) { // between the mover and the next node, equal to the mover, at the end
        // Each round starts from an empty list and a cleared spawn record, so SpawnOnce makes a
        // new node every time.
        DisposeAllObjects();
        gMoved.clear();
        gSpawned = nullptr;
        gSpawnSlot = slot;
        ObjNode* mover = MakeNode(100, SpawnOnce);
        ObjNode* next = MakeNode(200, RecordMove);
        MoveObjects();
        ASSERT_NE(gSpawned, nullptr);
        // Slot 200 equals the next node's slot, so the spawned node lands after it. Slots 150 and
        // 100 put it between the mover and the next node, where the walk still reaches it before
        // next.
        if (slot == 200)
            EXPECT_EQ(gMoved, (std::vector<ObjNode*>{mover, next, gSpawned})) << slot;
        else
            EXPECT_EQ(gMoved, (std::vector<ObjNode*>{mover, gSpawned, next})) << slot;
    }
}

TEST_F(ObjectList, NodeCreatedBeforeTheMovingOneWaitsForTheNextFrame)
{
    MakeNode(50, RecordMove);
    ObjNode* mover = MakeNode(100, SpawnOnce);
    // Slot 60 puts the new node between the slot 50 node and the mover, behind the walk's current
    // position.
    gSpawnSlot = 60;
    MoveObjects();
    // Only the slot 50 node and the mover ran in the first pass.
    EXPECT_EQ(gMoved.size(), 2u);
    gMoved.clear();
    MoveObjects();
    // gSpawned is already set, so no second node is made; the order is slot 50, the spawned node
    // at 60, then the mover at 100.
    EXPECT_EQ(gMoved[1], gSpawned);
    EXPECT_EQ(gMoved[2], mover);
}

TEST_F(ObjectList, DeletingTheNextNodeContinuesWithTheOneAfter)
{
    ObjNode* mover = MakeNode(1, DeleteVictim);
    // The victim is the mover's list successor, deleted while the walk is on the mover.
    gVictim = MakeNode(2, RecordMove);
    ObjNode* last = MakeNode(3, RecordMove);
    MoveObjects();
    EXPECT_EQ(gMoved, (std::vector<ObjNode*>{mover, last}));
    // The end-of-pass purge has taken the victim out of the list.
    EXPECT_EQ(ListedNodes(), (std::vector<ObjNode*>{mover, last}));
}

TEST_F(ObjectList, PausedGameMovesOnlyNodesThatRunWhenPaused)
{
    MakeNode(1, RecordMove);
    ObjNode* menu = MakeNode(2, RecordMove, NODEBIT_RUNS_WHEN_PAUSED);
    // ObjectTest's SetUp and TearDown set gPaused back to false.
    gPaused = true;
    MoveObjects();
    EXPECT_EQ(gMoved, (std::vector<ObjNode*>{menu}));
}

TEST_F(ObjectList, FrozenAndSplineDrivenNodesAreNotMoved)
{
    MakeNode(1, RecordMove, NODEBIT_FROZEN);
    MakeNode(2, RecordMove, NODEBIT_SPLINE_DRIVEN);
    ObjNode* free = MakeNode(3, RecordMove);
    MoveObjects();
    EXPECT_EQ(gMoved, (std::vector<ObjNode*>{free}));
}

TEST_F(ObjectList, OldBoxesAreStoredBeforeTheMoveRoutineRuns)
{
    // Each pass adds 10 to x and refreshes the box, so left stays at x - 5: after pass one x is 10
    // and left is 5; pass two stores those as old values, then moves to x 20 and left 15.
    ObjNode* node = MakeNode(1, [](ObjNode* n) {
        n->Position.x += 10.0f;
        RefreshBoxFromPosition(n);
    });
    SetSingleCollisionBox(node, 5, -5, -5, 5, 5, -5);
    MoveObjects();
    MoveObjects();
    EXPECT_EQ(node->OldPosition.x, 10.0f);
    EXPECT_EQ(node->HitBoxes[0].oldLeft, 5.0f);
    EXPECT_EQ(node->HitBoxes[0].left, 15.0f);
}

TEST_F(ObjectList, DeletedNodeFoundInTheListIsFatal)
{
    ObjNode* node = MakeNode(1);
    // Marks the node as deleted while it is still listed, which MoveObjects reports as fatal.
    node->CType = INVALID_NODE_FLAG;
    EXPECT_EQ(FatalAlertMessageOf([] { MoveObjects(); }), "MoveObjects: CType == INVALID_NODE_FLAG");
    // Restored so the node reads as live again when TearDown disposes everything.
    node->CType = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------------------------

TEST_F(ObjectList, SecondDeleteBeforeThePurgeDoesNothing)
{
    ObjNode* node = MakeNode(1);
    node->DestroyProc = CountDestroy;
    // A second live node, so the count after the purge shows that the doubly disposed node was
    // removed only once (2 goes to 1).
    MakeNode(2);
    DisposeObject(node);
    DisposeObject(node);
    EXPECT_EQ(gDestroyCount, 1);
    MoveObjects();
    EXPECT_EQ(gLiveNodeCount, 1);
}

TEST_F(ObjectList, DeleteTakesTheChainAndTheShadowAfterTheDestroyRoutine)
{
    // Static because the captureless lambda used as DestroyProc cannot capture a local.
    static ObjNode* part;
    ObjNode* body = MakeNode(1);
    part = MakeNode(2);
    ObjNode* shadow = MakeNode(SHADOW_SLOT);
    AppendNodeToChain(body, part);
    body->Shadow = shadow;
    // The destroy routine may still use its attachments.
    body->DestroyProc = [](ObjNode*) { EXPECT_NE(part->CType, INVALID_NODE_FLAG); };

    DisposeObject(body);
    EXPECT_EQ(part->CType, INVALID_NODE_FLAG);
    EXPECT_EQ(shadow->CType, INVALID_NODE_FLAG);
    // Body, part and shadow were the only nodes, and all left the list.
    EXPECT_EQ(gObjectListHead, nullptr);
    EXPECT_TRUE(body->StatusFlags & NODEBIT_UNLINKED);
}

TEST_F(ObjectList, PurgeHappensAtOnceWhenFifteenHundredDeletionsAreHeld)
{
    std::vector<ObjNode*> nodes;
    for (int i = 0; i < MAX_PENDING_PURGES; i++)
        nodes.push_back(MakeNode(1));
    // One short of the limit, so all of these deletions are still held.
    for (int i = 0; i < MAX_PENDING_PURGES - 1; i++)
        DisposeObject(nodes[i]);
    EXPECT_EQ(gLiveNodeCount, MAX_PENDING_PURGES);
    EXPECT_EQ(nodes[0]->PoolInUse, 1);
    // This deletion reaches MAX_PENDING_PURGES, so the purge runs at once instead of waiting for
    // MoveObjects.
    DisposeObject(nodes.back());
    EXPECT_EQ(gLiveNodeCount, 0);
    EXPECT_EQ(nodes[0]->PoolInUse, 0);
}

TEST_F(ObjectList, PurgeForcedDuringTheMovePassKeepsTheMovingNode)
{
    // Static so that the captureless move lambda can reach it.
    static std::vector<ObjNode*> others;
    others.clear();
    ObjNode* mover = MakeNode(1, [](ObjNode* node) {
        DisposeObject(node);
        for (ObjNode* other : others)
            DisposeObject(other); // the 1500th deletion forces a purge
        // The forced purge mid-pass must leave the node the walk is standing on in memory, even
        // though it is already deleted.
        EXPECT_EQ(node->PoolInUse, 1);
        EXPECT_EQ(node->CType, INVALID_NODE_FLAG);
    });
    for (int i = 0; i < MAX_PENDING_PURGES; i++)
        others.push_back(MakeNode(2));
    MoveObjects();
    // The end-of-pass purge removes the mover and any deletion made after the forced purge.
    EXPECT_EQ(mover->PoolInUse, 0);
    EXPECT_EQ(gLiveNodeCount, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Unlinking
// ---------------------------------------------------------------------------------------------------------

TEST_F(ObjectList, UnlinkedNodeIsNotMovedAndRelinksAtItsSlot)
{
    ObjNode* a = MakeNode(5, RecordMove);
    ObjNode* b = MakeNode(5, RecordMove);
    UnlinkObject(a, false);
    MoveObjects();
    EXPECT_EQ(gMoved, (std::vector<ObjNode*>{b}));

    RelinkObject(a, false);
    EXPECT_FALSE(a->StatusFlags & NODEBIT_UNLINKED);
    // Relinking places the node after b, which has an equal slot, just as a new node would be
    // placed.
    EXPECT_EQ(ListedNodes(), (std::vector<ObjNode*>{b, a})); // after the equal slot, like a new node
}

TEST_F(ObjectList, RecursiveUnlinkTakesChainAndShadows)
{
    ObjNode* body = MakeNode(1);
    ObjNode* part = MakeNode(2);
    ObjNode* partShadow = MakeNode(SHADOW_SLOT);
    ObjNode* keep = MakeNode(3);
    AppendNodeToChain(body, part);
    part->Shadow = partShadow;

    UnlinkObject(body, true);
    // The recursive unlink also took the chained part and the part's shadow.
    EXPECT_EQ(ListedNodes(), (std::vector<ObjNode*>{keep}));
    RelinkObject(body, true);
    // Each node goes back by its own slot, so the shadow, at SHADOW_SLOT, ends up after keep
    // rather than beside its part.
    EXPECT_EQ(ListedNodes(), (std::vector<ObjNode*>{body, part, keep, partShadow}));
}

TEST_F(ObjectList, DeletedNodeIsNeverRelinked)
{
    ObjNode* node = MakeNode(1);
    DisposeObject(node);
    RelinkObject(node, false);
    // The list stays empty: relinking a deleted node does nothing.
    EXPECT_EQ(gObjectListHead, nullptr);
}
