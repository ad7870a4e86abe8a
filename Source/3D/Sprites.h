// Sprites.h: sprite groups (numbered lists of single images, each wrapped in a material, kept in
// gSpriteGroupList of MetaObjects.h) Every failure is fatal. A sprite as an object node is
// made in Objects/SpriteObjects.h.
#pragma once

#include <cstdint>

#include "3D/MetaObjects.h"

void InitSpriteManager(); // start-up: every group slot empty

// The group must be empty; gives it `count` zeroed entries.
void AllocSpriteGroup(int groupNum, int count);
// One sprite from the image at a colon path (no extension).
void LoadSpriteGroupFromFile(int groupNum, const char* path);
// `count` sprites, one per colon path, in order.
void LoadSpriteGroupFromFiles(int groupNum, int count, const char* const* paths);
// `count` sprites from ":sprites:<series>:<series>000" upward.
void LoadSpriteGroupFromSeries(int groupNum, int count, const char* seriesName);
// The image at path (".jpg" with an optional ".png" mask, or ".png") as one sprite entry; the material
// always blends when a PNG was found.
SpriteGroupEntry LoadSpriteFromDualImage(const char* path);

void DisposeSpriteGroup(int groupNum); // drops every material reference and empties the slot
void DisposeAllSpriteGroups();

// Adds MO_MATERIAL_FLAG_ALWAYS_BLEND to one sprite's material, or to every sprite of the group.
void BlendASprite(int groupNum, int type);
void BlendAllSpritesInGroup(int groupNum);
