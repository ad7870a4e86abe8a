// Shards.cpp: a model breaking apart. Every chosen triangle of the object's meshes becomes a shard that
// flies, spins, falls and shrinks on its own until it vanishes or (unless it bounces) hits the ground.
// Drawn one immediate-mode triangle each.
#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/Random.h"
#include "Gameplay/EffectsLocal.h"
#include "Skeleton/Skeleton.h"
#include "Terrain/Terrain.h"

// Breaks an object into flying triangles kept in the fixed gShardTable. ShatterObject walks the
// object's chain of nodes and each node's meshes, turning every density-th triangle into a record
// until no free record is left. MoveShards then integrates each shard's spin, fall and shrink
// every frame and retires it on ground contact or at zero scale. DrawShards renders each live
// shard through its rebuilt matrix. ResetShards must run first: it clears the table and registers
// both callbacks, and gNumShards counts the records whose inUse flag is set.
ShardRecord gShardTable[SHARD_LIMIT];
int32_t gNumShards = 0;

// Roughly one third, so the centre is the average of the three corners: x values 0, 3 and 6 give 9
// × 0.3333 = 2.9997.
static constexpr float kCentreWeight = 0.3333f; // the centre is the corners' sum times this
// With SHATTER_UPWARD the vertical speed gains force × 1.5, so a force of 400 adds 600.
static constexpr float kUpwardKick = 1.5f;      // of the force, with SHATTER_UPWARD
// The spin scale is force × 0.008, so a force of 500 gives 4, which multiplies each axis's random
// factor.
static constexpr float kSpinPerForce = 0.008f;
// Subtracted from vertical speed per second; kHeavyGravity applies when the shard carries
// SHATTER_HEAVY.
static constexpr float kGravity = 300, kHeavyGravity = 1000;

// What the object being shattered lends its shards while its meshes are walked.
struct ShatterContext
{
    // The node whose meshes are being walked; it supplies each shard's tint and additive flag.
    const ObjNode* node;
    // The world-space middle of that node's model bounds, which radial shards fly away from.
    Point3D centre;
    float force;
    uint8_t flags;
    // Triangle stride, at least 1 after ShatterObject clamps it.
    int density;
    float shrinkRate;
    Matrix4x4 transform; // model to world of the mesh being visited
    // Set once no free record is found; it stops the mesh loop, the group recursion and the chain
    // walk alike.
    bool tableFull;
};

// DrawShards reads only shard.matrix, so this must run after any change to position, rotation or
// scale. Elements 12 to 14 hold the translation in OpenGL's column-major layout, as glMultMatrixf
// expects.
static void RebuildShardMatrix(ShardRecord& shard)
{
    Matrix4x4 scale, rotate, scaledRotate;
    MatrixScale(&scale, shard.scale, shard.scale, shard.scale);
    MatrixRotateXYZ(&rotate, shard.rotation.x, shard.rotation.y, shard.rotation.z);
    MatrixMultiply(&scale, &rotate, &scaledRotate);
    shard.matrix = scaledRotate;
    shard.matrix.value[12] = shard.position.x;
    shard.matrix.value[13] = shard.position.y;
    shard.matrix.value[14] = shard.position.z;
}

void ResetShards()
{
    for (ShardRecord& shard : gShardTable)
        shard.inUse = false;
    gNumShards = 0;
    // Both callbacks go into SHARD_MANAGER_SLOT with back faces shown, since each shard is a
    // single triangle seen from either side.
    MakeEffectManager(SHARD_MANAGER_SLOT, NODEBIT_SHOW_BACKFACES, MoveShards, DrawShards);
}

static ShardRecord* FindFreeShard()
{
    // The count gives a quick answer without scanning the table; this relies on gNumShards
    // matching the inUse flags.
    if (gNumShards >= SHARD_LIMIT)
        return nullptr;
    for (ShardRecord& shard : gShardTable)
        if (!shard.inUse)
            return &shard;
    return nullptr;
}

static void ShatterMesh(ShatterContext* context, const VertexArrayGeometry* mesh,
                        MetaObject* overrideMaterial)
{
    const ObjNode* node = context->node;
    // Density 3 on a 10-triangle mesh takes triangles 0, 3, 6 and 9.
    for (int t = 0; t < mesh->numTriangles; t += context->density) {
        // 1. A free record, or the explosion ends here.
        ShardRecord* shard = FindFreeShard();
        if (!shard) {
            context->tableFull = true;
            return;
        }

        // 2. The corners in world space around their centre; texture coordinates when the mesh has them.
        Point3D corners[3];
        for (int c = 0; c < 3; c++) {
            // Three indices per triangle. The UVs are flat pairs per vertex, and only the first UV
            // set is read.
            uint32_t index = mesh->triangles[t * 3 + c];
            TransformPoint(&mesh->points[index], &context->transform, &corners[c]);
            if (mesh->uvs[0]) {
                shard->uvs[c][0] = mesh->uvs[0][index * 2];
                shard->uvs[c][1] = mesh->uvs[0][index * 2 + 1];
            } else {
                shard->uvs[c][0] = shard->uvs[c][1] = 0;
            }
        }
        Point3D centre = {(corners[0].x + corners[1].x + corners[2].x) * kCentreWeight,
                          (corners[0].y + corners[1].y + corners[2].y) * kCentreWeight,
                          (corners[0].z + corners[1].z + corners[2].z) * kCentreWeight};
        // Corners are kept relative to the centre so that the matrix spins and shrinks the shard
        // about its own middle.
        for (int c = 0; c < 3; c++)
            shard->points[c] = {corners[c].x - centre.x, corners[c].y - centre.y, corners[c].z - centre.z};

        // 3. Look of the object it came from.
        shard->material = overrideMaterial           ? overrideMaterial
                          : (mesh->numMaterials > 0) ? mesh->materials[0]
                                                     : nullptr;
        // Tint and the additive flag are copied now, so later changes to the node don't reach
        // shards already flying.
        shard->tint[0] = node->Tint.r;
        shard->tint[1] = node->Tint.g;
        shard->tint[2] = node->Tint.b;
        shard->tint[3] = node->Tint.a;
        shard->additive = (node->StatusFlags & NODEBIT_ADDITIVE) != 0;
        // Each shard starts at its triangle's centre, unrotated and at full scale; the matrix is
        // built from these at the end.
        shard->position = centre;
        shard->rotation = {0, 0, 0};
        shard->scale = 1;

        // 4. Flung out from the centre, or any which way.
        float force = context->force;
        // The radial direction runs from the node's centre to the triangle's centre. A triangle
        // lying 10 units along +x from that centre flies at (force, 0, 0).
        if (context->flags & SHATTER_RADIAL) {
            Vector3D out;
            Normalize3XYZ(centre.x - context->centre.x, centre.y - context->centre.y,
                          centre.z - context->centre.z, &out);
            shard->velocity = {out.x * force, out.y * force, out.z * force};
        } else {
            // Each axis gets its own random factor and the vector is not normalised, so both the
            // direction and the speed vary.
            float x = RandomSigned(), y = RandomSigned(), z = RandomSigned();
            shard->velocity = {x * force, y * force, z * force};
        }
        if (context->flags & SHATTER_UPWARD)
            shard->velocity.y += force * kUpwardKick;

        // 5. Tumbling in proportion to the blast.
        float spin = force * kSpinPerForce;
        float rx = RandomSigned(), ry = RandomSigned(), rz = RandomSigned();
        shard->rotationRate = {rx * spin, ry * spin, rz * spin};
        shard->shatterFlags = context->flags;
        shard->shrinkRate = context->shrinkRate;
        RebuildShardMatrix(*shard);
        // The count and the inUse flag change only once the record is fully filled in.
        gNumShards++;
        shard->inUse = true;
    }
}

static void ExplodeGeometry_Recurse(ShatterContext* context, MetaObject* object)
{
    // Any object reached here must carry MO_COOKIE; anything else is a fatal alert.
    if (object->cookie != MO_COOKIE)
        ShowFatalAlert("ExplodeGeometry_Recurse: cookie is invalid!");

    switch (object->type) {
    case MO_TYPE_GEOMETRY:
        if (object->subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
            ShowFatalAlert("ExplodeGeometry_Recurse: unknown sub-type!");
        ShatterMesh(context, MO_GetGeometryData(object), nullptr);
        break;
    case MO_TYPE_GROUP: {
        // A group scopes its matrices: what its members multiply in ends with it.
        Matrix4x4 saved = context->transform;
        MetaObjectGroupData* group = MO_GetGroupData(object);
        for (int i = 0; i < group->numObjectsInGroup && !context->tableFull; i++)
            ExplodeGeometry_Recurse(context, group->objects[i]);
        // Restoring after the members means a matrix object inside the group affects only the
        // objects that follow it in that same group.
        context->transform = saved;
        break;
    }
    case MO_TYPE_MATRIX: {
        Matrix4x4 combined;
        // A matrix object changes the running transform for every later sibling until the
        // enclosing group restores it.
        MatrixMultiply(MO_GetMatrixData(object), &context->transform, &combined);
        context->transform = combined;
        break;
    }
    default:
        break;
    }
}

void ShatterObject(ObjNode* node, float force, uint8_t shatterFlags, int density, float shrinkRate)
{
    ShatterContext context = {};
    context.force = force;
    context.flags = shatterFlags;
    // A density of 0 would never advance the triangle loop, so anything below 1 becomes 1.
    context.density = density < 1 ? 1 : density;
    context.shrinkRate = shrinkRate;

    // Walks the ChainNext parts, stopping at a part marked INVALID_NODE_FLAG or once the table is
    // full.
    for (ObjNode* part = node; part && !context.tableFull; part = part->ChainNext) {
        if (part->CType == INVALID_NODE_FLAG)
            break;
        context.node = part;
        // The centre is the position plus the bounds' midpoint: minX −10, maxX 30 and position x
        // 100 give 110.
        context.centre = {part->Position.x + (part->ModelBounds.minX + part->ModelBounds.maxX) / 2,
                          part->Position.y + (part->ModelBounds.minY + part->ModelBounds.maxY) / 2,
                          part->Position.z + (part->ModelBounds.minZ + part->ModelBounds.maxZ) / 2};
        // Each part starts from identity; only matrix objects inside its group change it.
        MatrixIdentity(&context.transform);

        if (part->Genre == SKELETON_GENRE && part->Skeleton) {
            // The skin is already in world space.
            int meshCount = 0;
            // Skinned mesh i pairs with the skeleton's materialOverride[i], which replaces the
            // mesh's own first material.
            const VertexArrayGeometry* meshes = CurrentSkinnedMeshes(part, &meshCount);
            for (int i = 0; i < meshCount && !context.tableFull; i++)
                ShatterMesh(&context, &meshes[i], part->Skeleton->materialOverride[i]);
        } else if (part->Genre == DISPLAY_GROUP_GENRE && part->BaseGroup) {
            ExplodeGeometry_Recurse(&context, part->BaseGroup);
        }
    }
}

void MoveShards(ObjNode*)
{
    if (gNumShards == 0)
        return;
    // A negative count means creations and retirements fell out of step, which is treated as
    // fatal.
    if (gNumShards < 0)
        ShowFatalAlert("%s:%d: %s", "MoveShards", 385, "gNumShards > 0");

    float dt = gFrameSeconds;
    for (ShardRecord& shard : gShardTable) {
        if (!shard.inUse)
            continue;

        // 1. Spin, fall and fly.
        shard.rotation.x += shard.rotationRate.x * dt;
        shard.rotation.y += shard.rotationRate.y * dt;
        shard.rotation.z += shard.rotationRate.z * dt;
        // At dt 0.016 a normal shard loses 4.8 of vertical speed per frame, and a heavy one 16.
        shard.velocity.y -= ((shard.shatterFlags & SHATTER_HEAVY) ? kHeavyGravity : kGravity) * dt;
        shard.position.x += shard.velocity.x * dt;
        shard.position.y += shard.velocity.y * dt;
        shard.position.z += shard.velocity.z * dt;

        // 2. The ground ends it, or throws it back up.
        float ground = TerrainHeightAt(shard.position.x, shard.position.z);
        // Reaching the terrain height retires the shard unless it carries SHATTER_BOUNCE.
        if (shard.position.y <= ground) {
            if (!(shard.shatterFlags & SHATTER_BOUNCE)) {
                shard.inUse = false;
                gNumShards--;
                continue;
            }
            // A bounce clamps the shard to the ground and reverses its vertical speed at half
            // strength, so −200 becomes +100, and keeps 90% of its horizontal speed.
            shard.position.y = ground;
            shard.velocity.y *= -0.5f;
            shard.velocity.x *= 0.9f;
            shard.velocity.z *= 0.9f;
        }

        // 3. Shrink to nothing.
        shard.scale -= shard.shrinkRate * dt;
        // With a shrinkRate of 2 the shard vanishes after 0.5 s. With a rate of 0 it never
        // shrinks, so it only ends at the ground, and with SHATTER_BOUNCE not even there.
        if (shard.scale <= 0) {
            shard.inUse = false;
            gNumShards--;
            continue;
        }
        // The matrix is rebuilt only for shards that survived this frame.
        RebuildShardMatrix(shard);
    }
}

void DrawShards(ObjNode*)
{
    if (gNumShards == 0)
        return;
    if (gNumShards < 0)
        ShowFatalAlert("%s:%d: %s", "DrawShards", 461, "gNumShards > 0");

    // Two-sided lighting lights the back of each single triangle as well as its front.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_NORMALIZE); // a shrinking shard's matrix scales its normal too
    for (const ShardRecord& shard : gShardTable) {
        if (!shard.inUse)
            continue;
        // Each shard's own tint and opacity go into the shared draw globals before its material is
        // set.
        gDrawTint[0] = shard.tint[0];
        gDrawTint[1] = shard.tint[1];
        gDrawTint[2] = shard.tint[2];
        gDrawOpacity = shard.tint[3];
        OGL_BlendFunc(GL_SRC_ALPHA, shard.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // The material is null when the mesh had no materials and no override; such shards are
        // drawn untextured.
        if (shard.material)
            MO_DrawMaterial(shard.material);
        else
            OGL_DisableTexture2D();

        glPushMatrix();
        glMultMatrixf(shard.matrix.value);
        const Point3D* p = shard.points;
        // The face normal is recomputed from the centred corners on every draw; the GL matrix then
        // turns it with the shard.
        Vector3D edge1 = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
        Vector3D edge2 = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
        Vector3D normal;
        CrossNormalized(&edge1, &edge2, &normal);
        glBegin(GL_TRIANGLES);
        glNormal3f(normal.x, normal.y, normal.z);
        for (int c = 0; c < 3; c++) {
            glTexCoord2f(shard.uvs[c][0], shard.uvs[c][1]);
            glVertex3f(shard.points[c].x, shard.points[c].y, shard.points[c].z);
        }
        glEnd();
        glPopMatrix();
        gFrameStats.drawCalls++;
    }
    // Tint, opacity, blending, normalising and lighting are restored to their defaults so later
    // drawing isn't affected.
    gDrawTint[0] = gDrawTint[1] = gDrawTint[2] = 1;
    gDrawOpacity = 1;
    OGL_BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
}
