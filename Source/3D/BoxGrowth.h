// Growing a bounding box by a point or by another box, as the mesh builders and skinning do.
// Inline: skinning calls it for every point of every joint, every frame.
#pragma once

#include "3D/Math3D.h"

#include <algorithm>

// Widens the box to take in another; an empty one (min above max) changes nothing.
inline void GrowBoxByBox(BoundingBox* box, const BoundingBox& other)
{
    box->minX = std::min(box->minX, other.minX);
    box->minY = std::min(box->minY, other.minY);
    box->minZ = std::min(box->minZ, other.minZ);
    box->maxX = std::max(box->maxX, other.maxX);
    box->maxY = std::max(box->maxY, other.maxY);
    box->maxZ = std::max(box->maxZ, other.maxZ);
}

// Widens the box to take in p: a point is a box of no size.
inline void GrowBoxByPoint(BoundingBox* box, const Point3D& p)
{
    GrowBoxByBox(box, {p.x, p.y, p.z, p.x, p.y, p.z, false});
}
