// Growing a bounding box point by point, as the mesh builders and skinning do. Inline: skinning
// calls it for every point of every joint, every frame.
#pragma once

#include "3D/Math3D.h"

#include <algorithm>

// Widens the box to take in p.
inline void GrowBoxByPoint(BoundingBox* box, const Point3D& p)
{
    box->minX = std::min(box->minX, p.x);
    box->minY = std::min(box->minY, p.y);
    box->minZ = std::min(box->minZ, p.z);
    box->maxX = std::max(box->maxX, p.x);
    box->maxY = std::max(box->maxY, p.y);
    box->maxZ = std::max(box->maxZ, p.z);
}
