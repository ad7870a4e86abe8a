// ObjectsLocal.h: what the object-node files share among themselves. Not for the rest of the game.
#pragma once

#include "Objects/ObjNode.h"

// The node MoveObjects will visit next; unlinking that very node must advance it, or the pass would
// continue into a node that is no longer in the list.
extern ObjNode* gMoveNextNode;

// Links an unlinked node in slot order (after every node of equal slot) and clears NODEBIT_UNLINKED.
void LinkNodeBySlot(ObjNode* node);
// Takes a linked node out of the list, advancing gMoveNextNode past it, and sets NODEBIT_UNLINKED.
void UnlinkNodeFromList(ObjNode* node);
// Called by both, and with null when the list is emptied: the array of world nodes is out of date
// when the node is one of them (WorldNodes.cpp).
void NoteListChangedAt(const ObjNode* node);
// Frees every deleted node held since the last purge and lowers gLiveNodeCount accordingly.
void PurgeDeletedNodes();
// Empties the list of deleted nodes without purging them into the pool (which is being reset): a later
// purge would otherwise free pool entries that new nodes already use.
void ForgetDeletedNodes();
// Gives a purged node's memory back: heap nodes are freed, pool entries marked free.
void FreeNodeMemory(ObjNode* node);
void UpdateGridCell(ObjNode* node); // GridCell from Position

// Steps owned by subsystems built elsewhere (ObjectHooks.cpp).
void AdvanceNodeAnimation(ObjNode* node);     // before the move routine, for nodes with a Skeleton
void SkinNodeGeometry(ObjNode* node);         // after the move routine, for nodes still holding a Skeleton
void FreeNodeSkeleton(ObjNode* node);         // releases the SkeletonInstance of a skeleton node
void ReleaseNodeSparkle(int16_t sparkle);     // deletes one sparkle the node owned
void ReleaseNodeContrail(int16_t contrail);   // the contrail lets go of the node's index
void StopNodeLoopSound(ObjNode* node);        // stops the node's looping effect in LoopChannel
void ReleaseTerrainItem(ObjNode* node);       // lets the node's map item be created again later
void RemoveNodeFromSplineList(ObjNode* node); // takes a spline-driven node off the spline object list
void MoveNodeShadow(ObjNode* node);           // the node's shadow follows it, for nodes with a Shadow
void DrawSkeletonNode(ObjNode* node);         // the skin of this frame (a genre drawer)
// The skinned meshes of this frame that picking tests; none (count 0) before any skeleton node was made.
const VertexArrayGeometry* NodeSkinnedMeshes(const ObjNode* node, int* meshCount);

// Genre drawers, called by DrawObjectList when the node has no DrawProc (ObjectGenreDraw.cpp; skeleton
// nodes above).
void DrawDisplayGroupNode(ObjNode* node);
void DrawSpriteNode(ObjNode* node);
void DrawTextMeshNode(ObjNode* node);
void DrawQuadMeshNode(ObjNode* node);

// One node the draw pass will draw in the current pane, with its opacity after distance fading.
struct DrawListEntry
{
    ObjNode* node;
    float opacity;
    float distanceSquared; // from the pane's camera, for the opaque ordering
    bool reorderable;      // an opaque world model whose place among its neighbours does not matter
};

// Whether the draw pass may move the node, drawn at opacity, within a run of such nodes
// (ObjectDrawOrder.cpp).
bool IsNodeReorderable(const ObjNode* node, float opacity);
// Sorts every run of consecutive reorderable entries nearest first, stably; every other entry keeps its
// place, so whatever blends is still drawn after exactly the same nodes as in slot order.
void OrderOpaqueRuns(DrawListEntry* entries, int count);
