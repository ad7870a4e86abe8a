// TurnHelpers.h: turning object nodes toward targets at a limited rate (enemies, turrets, the player).
#pragma once

#include "3D/Math3D.h"

struct ObjNode;

// Turns node->Rotation.y toward the target without overshooting. from may be null (node's position);
// addTargetOffset adds the node's HomingOffset x, z to the target; outCross (may be null) receives the
// 2D cross of facing and direction, positive when the target is clockwise seen from above. Returns the
// angle still to turn (0 when the target is on the turning point).
float TurnTowardOnY(ObjNode* node, const Point3D* from, float targetX, float targetZ, float turnSpeed,
                    bool addTargetOffset, float* outCross);
// Pitches node->Rotation.x toward target without overshooting. from may be null (node's position).
// Returns the angle still to turn.
float TurnTowardOnX(ObjNode* node, const Point3D* from, const Point3D* target, float turnSpeed);
