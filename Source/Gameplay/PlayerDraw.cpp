// The player's draw routine: the skin, then the jet pack's two flames while the jet burns.
//
// The flames only show what the flight has already decided (jetOn, Speed): they are drawn here, not
// made as nodes, so they add nothing to the object list, and their flicker comes from the level's
// clock, never from the game's random numbers.

#include "Gameplay/Player.h"

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "3D/TQ3D.h"
#include "Core/LevelGlobals.h"
#include "Skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

static constexpr int kFlameMaterialModel = 1; // the jet pack's glow: its material is the flame texture
static constexpr float kNozzleX = 9;          // the nozzle mouths of the jet pack model, at (+-9, -6, 0),
static constexpr float kNozzleY = -6;         // pointing down its -Y
static constexpr float kFlameRadius = 5.5f;
static constexpr float kIgnitionLength = 40; // just lit
static constexpr float kFullLength = 100;    // once the jet has pushed the player to its top speed
static constexpr int kFlameSides = 10;

// 0 with the jet off; with it on, from short at ignition to long as the jet pushes the player from
// the normal cap up to the jet's cap.
static float FlameLength(const ObjNode* node, int side)
{
    int player = node->PaneIndex;
    if (player >= MAX_PLAYERS || !gPlayers[player].jetOn)
        return 0;
    float push =
        std::clamp((node->Speed - PLAYER_NORMAL_SPEED_CAP) / (PLAYER_JET_SPEED_CAP - PLAYER_NORMAL_SPEED_CAP),
                   0.0f, 1.0f);
    float flicker = 0.88f + 0.12f * std::sin(gLevelTime * 37.0f + float(side) * 2.3f);
    return (kIgnitionLength + (kFullLength - kIgnitionLength) * push) * flicker;
}

static MetaObject* FlameMaterial()
{
    if (gNumObjectsInGroupList[MODEL_GROUP_PLAYERPARTS] <= kFlameMaterialModel)
        return nullptr;
    MetaObject* model = gTQ3DModelList[MODEL_GROUP_PLAYERPARTS][kFlameMaterialModel];
    if (!model || model->type != MO_TYPE_GEOMETRY)
        return nullptr;
    const VertexArrayGeometry* mesh = MO_GetGeometryData(model);
    return mesh->numMaterials > 0 ? mesh->materials[0] : nullptr;
}

// A cone from the nozzle mouth at x down to its tip; the texture runs from hot at the mouth (v 0) to
// gone at the tip (v 1).
static void DrawFlameCone(float x, float radius, float length)
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kFlameSides; i++) {
        float a0 = 2 * PI * float(i) / kFlameSides, a1 = 2 * PI * float(i + 1) / kFlameSides;
        float u0 = float(i) / kFlameSides, u1 = float(i + 1) / kFlameSides;
        glTexCoord2f(u0, 0);
        glVertex3f(x + radius * std::cos(a0), kNozzleY, radius * std::sin(a0));
        glTexCoord2f(u1, 0);
        glVertex3f(x + radius * std::cos(a1), kNozzleY, radius * std::sin(a1));
        glTexCoord2f((u0 + u1) / 2, 1);
        glVertex3f(x, kNozzleY - length, 0);
    }
    glEnd();
}

static void DrawJetFlames(ObjNode* node)
{
    float lengths[2] = {FlameLength(node, 0), FlameLength(node, 1)};
    MetaObject* material = lengths[0] > 0 ? FlameMaterial() : nullptr;
    if (!material)
        return;

    // Additive, unlit, both sides, behind nothing of their own: the state the player node left is put
    // back afterwards, as the draw pass expects.
    uint32_t savedOverride = gMaterialFlagsOverride;
    OGL_PushState();
    gMaterialFlagsOverride |= MO_MATERIAL_FLAG_ALWAYS_BLEND;
    MO_DrawMaterial(material);
    OGL_BlendFunc(GL_SRC_ALPHA, GL_ONE);
    OGL_DisableLighting();
    OGL_DisableCullFace();
    glDepthMask(GL_FALSE);
    glMultMatrixf(node->Transform.value);

    for (int side = 0; side < 2; side++) {
        float x = side == 0 ? -kNozzleX : kNozzleX;
        OGL_SetColor4f(1.0f, 0.35f, 0.08f, gDrawOpacity); // the orange mantle
        DrawFlameCone(x, kFlameRadius, lengths[side]);
        OGL_SetColor4f(1.0f, 0.8f, 0.45f, gDrawOpacity); // the hot core
        DrawFlameCone(x, kFlameRadius * 0.5f, lengths[side] * 0.6f);
    }

    OGL_PopState();
    gMaterialFlagsOverride = savedOverride;
    gLastAppliedMaterial = nullptr; // the state under the next material is not this one's
}

void DrawPlayer(ObjNode* node)
{
    DrawSkinnedMeshes(node);
    DrawJetFlames(node);
}
