// ObjectHooks.cpp: the steps of the object engine that belong to other subsystems. Each routine is called
// at its place in the move pass or deletion; its owner fills the body in.
#include "Objects/ObjectsLocal.h"

// Skeletal animation lives above the engine; making a skeleton node registers its routines.
static NodeSkeletonRoutines gSkeletonRoutines = {};

void SetNodeSkeletonRoutines(const NodeSkeletonRoutines* routines)
{
    gSkeletonRoutines = *routines;
}

// Skeletal animation: advances the pose of node->Skeleton by one frame.
void AdvanceNodeAnimation(ObjNode* node)
{
    if (gSkeletonRoutines.advance)
        gSkeletonRoutines.advance(node);
}

// Skeletal animation: skins node->Skeleton's meshes and derives ModelBounds from them.
void SkinNodeGeometry(ObjNode* node)
{
    if (gSkeletonRoutines.skin)
        gSkeletonRoutines.skin(node);
}

// Skeletal animation: releases node->Skeleton; DisposeObject clears the field afterwards.
void FreeNodeSkeleton(ObjNode* node)
{
    if (gSkeletonRoutines.release)
        gSkeletonRoutines.release(node);
}

void DrawSkeletonNode(ObjNode* node)
{
    if (gSkeletonRoutines.draw)
        gSkeletonRoutines.draw(node);
}

const VertexArrayGeometry* NodeSkinnedMeshes(const ObjNode* node, int* meshCount)
{
    if (gSkeletonRoutines.skinnedMeshes)
        return gSkeletonRoutines.skinnedMeshes(node, meshCount);
    *meshCount = 0;
    return nullptr;
}

// Particles and effects live above the engine; they register how a deleted node lets go of them.
static void (*gReleaseSparkleProc)(int16_t) = nullptr;
static void (*gReleaseContrailProc)(int16_t) = nullptr;

void SetNodeEffectReleaseProcs(void (*releaseSparkle)(int16_t), void (*releaseContrail)(int16_t))
{
    gReleaseSparkleProc = releaseSparkle;
    gReleaseContrailProc = releaseContrail;
}

// Particles and effects: deletes one sparkle.
void ReleaseNodeSparkle(int16_t sparkle)
{
    if (gReleaseSparkleProc)
        gReleaseSparkleProc(sparkle);
}

// Particles and effects: the contrail stops writing to the node's index, which is about to be freed.
void ReleaseNodeContrail(int16_t contrail)
{
    if (gReleaseContrailProc)
        gReleaseContrailProc(contrail);
}

// Game sound: stops the looping effect in node->LoopChannel, through the routine the sound system
// registered at start-up (the engine does not call up into the game).
static void (*gNodeLoopSoundStopper)(ObjNode* node) = nullptr;

void SetNodeLoopSoundStopper(void (*stopper)(ObjNode* node))
{
    gNodeLoopSoundStopper = stopper;
}

void StopNodeLoopSound(ObjNode* node)
{
    if (gNodeLoopSoundStopper && node->LoopChannel >= 0)
        gNodeLoopSoundStopper(node);
}

// Terrain items: the item list lives in the terrain above the engine; building it registers how a
// deleted node lets its item be made again in range.
static void (*gItemReleaseProc)(ObjNode* node) = nullptr;

void SetNodeItemRelease(void (*release)(ObjNode* node))
{
    gItemReleaseProc = release;
}

void ReleaseTerrainItem(ObjNode* node)
{
    if (gItemReleaseProc)
        gItemReleaseProc(node);
}

// Spline items live in the terrain above the engine; they register how a deleted node leaves their list
// when they put the first node on it.
static void (*gSplineReleaseProc)(ObjNode* node) = nullptr;

void SetNodeSplineRelease(void (*release)(ObjNode* node))
{
    gSplineReleaseProc = release;
}

// Spline items: takes the node off the spline object list.
void RemoveNodeFromSplineList(ObjNode* node)
{
    if (gSplineReleaseProc)
        gSplineReleaseProc(node);
}

// Shadows lie on the ground and water, which the terrain above the engine knows; MakeShadowNode
// registers the routine that moves them.
static void (*gShadowMover)(ObjNode* owner) = nullptr;

void SetNodeShadowMover(void (*mover)(ObjNode* owner))
{
    gShadowMover = mover;
}

// Shadows: the shadow follows its owner's committed move.
void MoveNodeShadow(ObjNode* node)
{
    if (gShadowMover)
        gShadowMover(node);
}
