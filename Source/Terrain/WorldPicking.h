// WorldPicking.h: segments and rays against the level's own geometry: the built supertiles, the fences
// and the water patches. Each is true on a hit, with the nearest hit's point and (optional) normal and
// distance; segment distances are 10,000,000 without a hit. Hits and ties as in 3D/Picking.h.
#pragma once

#include "3D/Picking.h"

bool SegmentHitsTerrain(const PickSegment* segment, Point3D* outPoint, Vector3D* outNormal,
                        float* outDistance); // built supertiles, front faces unless gPickBothSides
// Every fence but the enemy barriers, both faces; the normal is turned to face the segment's start.
bool SegmentHitsFences(const PickSegment* segment, Point3D* outPoint, Vector3D* outNormal,
                       float* outDistance);
// Every water patch, both faces; the normal is turned to face the segment's start.
bool SegmentHitsWater(const PickSegment* segment, Point3D* outPoint, Vector3D* outNormal, float* outDistance);
// Built supertiles whose 840-unit sphere the ray passes; ray->distance is written only on a hit.
bool RayHitsTerrain(PickRay* ray, Point3D* outPoint, Vector3D* outNormal);
