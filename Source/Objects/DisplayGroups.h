// DisplayGroups.h: display-group nodes, the instances of loaded models. A display group's BaseGroup holds
// its transform and one shared model from the model-group tables; the node holds its own reference, so it
// may outlive the container the model came from. A model with a hit shape also gives the node a PickGroup
// (the same transform and the hit shape), which the object pickers test in place of the BaseGroup.
#pragma once

struct ObjNode;
struct ObjectDefinition;

// A DISPLAY_GROUP_GENRE node showing model def->artIndex of model group def->artGroup, with the model's
// bounding box and its bounding radius scaled by the node's scale. A model the group lacks is fatal.
ObjNode* MakeNewDisplayGroupObject(ObjectDefinition* def);
// Rebuilds the node's BaseGroup after ArtGroup or ArtIndex changed; the picking cache starts over.
void ResetDisplayGroupObject(ObjNode* node);
// One collision box from the bounding box of the node's model (its hit shape when it has one) turned by its
// Rotation, scaled by Scale.x (and tweakXZ across, tweakY in height above the base).
void BoxFromRotatedModelBounds(ObjNode* node, float tweakXZ, float tweakY);
