// ObjectPicking.h: segments and rays against the meshes of world objects: the skinned meshes of skeleton
// nodes (through the routines the skeletons register, ObjNode.h) and the cached world-space copy of
// display groups. Hits, distances and ties as in 3D/Picking.h.
#pragma once

#include <cstdint>

#include "3D/Picking.h"

struct ObjNode;

// Nearest world node (slot below 3000) hit by the segment among live nodes with no statusMask bit and a
// cTypeMask bit. With gridReject a node is tested only if on every axis its GridCell is within 2 of the
// start's or the end's cell. Outputs may be null; outDistance gets 10,000,000 when nothing was hit.
// Genres other than skeleton, display group and custom draw are fatal.
ObjNode* OGL_DoLineSegmentCollision(const PickSegment* segment, uint32_t statusMask, uint32_t cTypeMask,
                                    Point3D* outPoint, Vector3D* outNormal, float* outDistance,
                                    bool gridReject);
// The same for a ray (no grid rejection, both faces); ray->distance gets the nearest distance.
ObjNode* OGL_DoRayCollision(PickRay* ray, uint32_t statusMask, uint32_t cTypeMask, Point3D* outPoint,
                            Vector3D* outNormal);
// Fills a display group's world-geometry cache from its PickGroup, else its BaseGroup, and sets
// WorldPointsValid.
void CalcObjectWorldPoints(ObjNode* node);
// Over a skeleton node's current skinned meshes.
bool SegmentHitsSkinnedMeshes(const PickSegment* segment, const ObjNode* node, Point3D* outPoint,
                              Vector3D* outNormal, float* outDistance);
// Over a display group's cached meshes (filled first when stale) / a skeleton's skinned meshes.
bool RayHitsCachedMeshes(PickRay* ray, ObjNode* node, Point3D* outPoint, Vector3D* outNormal);
bool RayHitsSkinnedMeshes(PickRay* ray, const ObjNode* node, Point3D* outPoint, Vector3D* outNormal);
