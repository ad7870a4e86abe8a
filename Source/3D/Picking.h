// Picking.h: exact geometry picking. Where does a line segment first cross the drawn triangles of the
// world, and where does a ray first strike them? Four kinds of geometry can be picked: the meshes of
// world objects (skinned meshes of skeleton nodes, a cached world-space copy of display groups;
// Objects/ObjectPicking.h), the terrain's supertile meshes, the fences and the water patches
// (Terrain/WorldPicking.h). This file holds what they share: the records and the mesh tests.
//
// Every hit reports the hit point, the plane normal of the triangle struck (for its vertex order, as
// PlaneFromTriangle gives it) and the distance t from the start along the unit direction. Only strictly
// nearer hits replace earlier ones, so equal distances go to the first met: list order of nodes, then
// mesh order, then triangle order. Nothing is hit: segments report 10,000,000, rays 1,000,000.
//
// A zero-length segment or a ray without a direction has no unit direction and hits nothing.
// Queries allocate nothing; only the lazy fill of a node's world-geometry cache does, once per mesh.
#pragma once

#include <cstdint>

#include "3D/Math3D.h"
#include "3D/MetaObjects.h"

struct PickSegment
{
    Point3D start;
    Point3D end;
};

struct PickRay
{
    Point3D origin;
    Vector3D direction; // unit length; the caller normalises it
    float distance;     // output: distance of the nearest hit along direction
};

constexpr float PICK_SEGMENT_NO_HIT = 10000000.0f;
constexpr float PICK_RAY_NO_HIT = 1000000.0f;
constexpr int PICK_GRID_REACH = 2; // grid rejection keeps nodes within this many 1024-unit cells of an end

// When true, segment tests also accept back faces (triangles whose normal points along the segment).
// Callers set it just before an object segment query and clear it just after; the fence and water
// tests set and clear it themselves. Ray tests always accept both faces.
extern bool gPickBothSides;

// ---------------------------------------------------------------------------------------------------------
// Primitives (PickingPrimitives.cpp)
// ---------------------------------------------------------------------------------------------------------

// Does a point on the triangle's plane lie inside it? Edges count as inside (tolerance 0.0001).
bool PointInTriangle3D(const Point3D* point, const Point3D triangle[3], const Vector3D* normal);
// False only when the segment certainly misses the box (both ends beyond one face).
bool SegmentMayCrossBox(const PickSegment* segment, const BoundingBox* box);
// Does the segment (unit direction given) pass within the sphere?
bool SegmentHitsSphere(const PickSegment* segment, const Vector3D* direction, const Point3D* centre,
                       float radius);
bool RayHitsSphere(const PickRay* ray, const Point3D* centre, float radius);
// Nearest front-face (any face with gPickBothSides) crossing of a mesh, planes from its triangles.
bool SegmentHitsMesh(const PickSegment* segment, const Vector3D* direction, const VertexArrayGeometry* mesh,
                     Point3D* outPoint, Vector3D* outNormal, float* outDistance);
// The same with precomputed triangle planes (a world-geometry cache entry).
bool SegmentHitsCachedMesh(const PickSegment* segment, const Vector3D* direction, const PlaneEquation* planes,
                           const VertexArrayGeometry* mesh, Point3D* outPoint, Vector3D* outNormal,
                           float* outDistance);
// Nearest hit of a ray on a mesh, both faces; ray->distance gets it (1,000,000 when none).
bool RayHitsMesh(PickRay* ray, const VertexArrayGeometry* mesh, Point3D* outPoint, Vector3D* outNormal);

// ---------------------------------------------------------------------------------------------------------
// Shared by the pickers of each kind of geometry (Objects/ObjectPicking.h, Terrain/WorldPicking.h)
// ---------------------------------------------------------------------------------------------------------

// The nearest hit found so far; distance starts at the query's no-hit distance.
struct PickHit
{
    Point3D point;
    Vector3D normal;
    float distance;
};

// Every triangle of the mesh in index order; a strictly nearer crossing replaces *best. planes may be
// null (computed per triangle). True when any triangle was crossed, nearer or not.
bool SegmentAgainstMesh(const PickSegment* segment, const Vector3D* direction,
                        const VertexArrayGeometry* mesh, const PlaneEquation* planes, PickHit* best);
bool RayAgainstMesh(const PickRay* ray, const VertexArrayGeometry* mesh, const PlaneEquation* planes,
                    PickHit* best);
// Copies a hit to whichever outputs are given.
void ReportPickHit(const PickHit* hit, Point3D* outPoint, Vector3D* outNormal, float* outDistance);
// The unit direction from start to end; false for a segment too short to have one.
bool SegmentDirection(const PickSegment* segment, Vector3D* direction);
