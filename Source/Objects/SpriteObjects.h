// SpriteObjects.h: one sprite of a loaded group (3D/Sprites.h) as an object node drawn in the 2D overlay.
#pragma once

struct ObjNode;
struct ObjectDefinition;

// A SPRITE_GENRE node showing sprite def->artIndex of group def->artGroup, placed at the node's
// Position and sized by Scale.x overlay units; null when no node can be made.
ObjNode* MakeSpriteObject(ObjectDefinition* def, bool centered);
