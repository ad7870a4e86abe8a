// Particles.cpp: the particle group table, its manager's move pass and the per-pane mesh build.
//
// Every group owns one mesh per frame parity and pane, allocated once from the particle vertex-array pools
// (parity k in pool k) and rewritten in place: a frame writes only the copy of its own parity, so the copy
// the previous frame submitted is never touched while the driver may still read it. For the same reason
// an empty group is not freed at once but waits PARTICLE_FREE_DELAY frames, until both copies are out of use.
#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/Memory.h"
#include "Gameplay/EffectsLocal.h"
#include "Terrain/Terrain.h"

// Slot-indexed table of live groups; a null entry is free, and CreateParticleGroup takes the
// lowest one. gParticleGroupCount counts the non-null entries, including groups waiting to be
// freed.
ParticleGroupRecord* gParticleGroupTable[PARTICLE_GROUP_LIMIT];
int16_t gParticleGroupCount = 0;

// The manager draws additively, unfogged, unlit and without writing depth, so overlapping quads
// add their light and never hide one another through the depth buffer.
static constexpr uint32_t kParticleManagerFlags = NODEBIT_ADDITIVE | NODEBIT_FOG_OFF |
                                                  NODEBIT_DEPTH_WRITE_OFF | NODEBIT_LIGHTING_OFF |
                                                  NODEBIT_SHOW_BACKFACES;
static constexpr int kQuadPoints = 4 * PARTICLES_PER_GROUP;
static constexpr int kQuadTriangles = 2 * PARTICLES_PER_GROUP;
static constexpr float kGroundClearance = 10; // particles live this far above the terrain
// A ground hit flips the falling speed and keeps 40% of it, so -200 becomes 80.
static constexpr float kBounceDamping = -0.4f;
static constexpr float kBounceKick = 300; // horizontal push along the terrain normal

int EffectFrameParity()
{
    // Parity picks which mesh copy and vertex pool a frame uses: frame 7 gives 1 and frame 8 gives
    // 0. With no view info it is always 0.
    return gGameViewInfoPtr ? (gGameViewInfoPtr->frameCount & 1) : 0;
}

MetaObject* ParticleTexture(int spriteIndex)
{
    // Indexes the particle sprite group by enum value; an index outside the group stops the game
    // with a fatal alert.
    int count = gNumSpritesInGroupList[SPRITE_GROUP_PARTICLES];
    if (spriteIndex < 0 || spriteIndex >= count)
        ShowFatalAlert("ParticleTexture: sprite %d is not in the particle group of %d", spriteIndex, count);
    return gSpriteGroupList[SPRITE_GROUP_PARTICLES][spriteIndex].materialObject;
}

// Builds a custom-draw object whose move and draw procs run an effect each frame; the particle and
// confetti managers both come from here.
ObjNode* MakeEffectManager(uint16_t slot, uint32_t statusFlags, ObjNodeProc move, ObjNodeProc draw)
{
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = int16_t(slot);
    def.statusFlags = statusFlags;
    def.moveProc = move;
    def.drawProc = draw;
    def.scale = 1;
    return MakeNewObject(&def);
}

Point3D PaneEyePosition(int pane)
{
    if (!gGameViewInfoPtr)
        return {0, 0, 0};
    return gGameViewInfoPtr->cameras[pane].eye;
}

// ---------------------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------------------

void InitParticleSystem()
{
    for (ParticleGroupRecord*& group : gParticleGroupTable)
        group = nullptr;
    gParticleGroupCount = 0;

    // The particle enum and the loaded sprite group must match one for one, because
    // ParticleTexture indexes the group by enum value.
    if (gNumSpritesInGroupList[SPRITE_GROUP_PARTICLES] != PARTICLE_SObjType_COUNT)
        ShowFatalAlert("%s:%d: %s", "InitParticleSystem", 76,
                       "gNumSpritesInGroupList[SPRITE_GROUP_PARTICLES] == PARTICLE_SObjType_COUNT");

    ObjNode* manager = MakeEffectManager(PARTICLE_MANAGER_SLOT, kParticleManagerFlags, UpdateParticleGroups,
                                         RenderParticleGroups);
    // Starts on pool 0; each UpdateParticleGroups pass switches it to the pool of its frame's
    // parity.
    manager->VertexArrayPool = VERTEX_ARRAY_POOL_PARTICLES_0;
}

// One pane's mesh of one parity: room for every particle of the group, the quads' corners, texture
// coordinates and triangles fixed once here; points and colours are rewritten every frame.
static MetaObject* MakeParticleMesh(int parity, uint8_t spriteIndex)
{
    VertexArrayGeometry geometry = {};
    // The pool index equals the parity, so the two copies of one pane never share vertex memory.
    geometry.varPool = int16_t(parity);
    geometry.numMaterials = 1;
    geometry.materials[0] = ParticleTexture(spriteIndex);
    geometry.points = (Point3D*)OGL_AllocVertexArrayMemory(sizeof(Point3D) * kQuadPoints, parity);
    geometry.uvs[0] = (float*)OGL_AllocVertexArrayMemory(sizeof(float) * 2 * kQuadPoints, parity);
    geometry.colors = (float*)OGL_AllocVertexArrayMemory(sizeof(float) * 4 * kQuadPoints, parity);
    geometry.triangles = (uint32_t*)OGL_AllocVertexArrayMemory(sizeof(uint32_t) * 3 * kQuadTriangles, parity);

    // The UV pairs follow the corner order BuildGroupMesh writes: top-left, bottom-left,
    // bottom-right, top-right.
    static const float kCornerUVs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    FillQuadUVsAndTriangles(&geometry, PARTICLES_PER_GROUP, kCornerUVs);
    return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &geometry);
}

// Writes the same eight UV floats into every quad and builds two triangles fanning from each
// quad's first corner. For example, quad 2 uses points 8–11 and triangles (8,9,10) and (8,10,11).
// Later draws are limited only by numPoints and numTriangles.
void FillQuadUVsAndTriangles(VertexArrayGeometry* geometry, int quads, const float cornerUVs[8])
{
    for (int q = 0; q < quads; q++) {
        for (int i = 0; i < 8; i++)
            geometry->uvs[0][q * 8 + i] = cornerUVs[i];
        uint32_t* t = geometry->triangles + q * 6;
        uint32_t p = uint32_t(q * 4);
        t[0] = p, t[1] = p + 1, t[2] = p + 2;
        t[3] = p, t[4] = p + 2, t[5] = p + 3;
    }
}

int16_t CreateParticleGroup(const ParticleGroupSpec* def)
{
    int slot = 0;
    // Takes the lowest free slot. It returns -1 when the table is full or the record cannot be
    // allocated; passing that -1 on to AddParticleToGroup is fatal.
    while (slot < PARTICLE_GROUP_LIMIT && gParticleGroupTable[slot])
        slot++;
    if (slot == PARTICLE_GROUP_LIMIT)
        return -1;

    auto* group = (ParticleGroupRecord*)AllocPtrClear(sizeof(ParticleGroupRecord));
    if (!group)
        return -1;

    group->kind = def->kind;
    group->flags = def->flags;
    group->gravity = def->gravity;
    group->attraction = def->attraction;
    group->baseSize = def->baseSize;
    group->shrinkRate = def->shrinkRate;
    group->fadeSpeed = def->fadeSpeed;
    group->stamp = def->stamp;
    group->spriteIndex = def->spriteIndex;
    group->blendSource = def->blendSource;
    group->blendDest = def->blendDest;
    // A new group shows in both panes and has no bounds until a build first writes a quad for it.
    group->visibleInPane[0] = group->visibleInPane[1] = true;
    group->bounds.isEmpty = true;

    // Each pane gets two copies, one per parity. All are allocated now and reused until the group
    // is freed, and panes past gNumPanes (or past two) get none.
    for (int parity = 0; parity < 2; parity++)
        for (int pane = 0; pane < gNumPanes && pane < 2; pane++)
            group->meshes[parity][pane] = MakeParticleMesh(parity, def->spriteIndex);

    gParticleGroupTable[slot] = group;
    gParticleGroupCount++;
    return int16_t(slot);
}

bool AddParticleToGroup(const ParticleSpec* def)
{
    // The unsigned cast also rejects negative numbers: -1 becomes 65535 and is fatal.
    if (uint16_t(def->group) >= PARTICLE_GROUP_LIMIT)
        ShowFatalAlert("%s:%d: %s", "AddParticleToGroup", 328, "Illegal group #");

    // A group waiting to be freed is never moved or drawn again: a particle added there would be lost.
    ParticleGroupRecord* group = gParticleGroupTable[def->group];
    if (!group || group->pendingFree)
        return true;

    // Finds the first free particle slot. The function returns true when the particle was not
    // stored (no group, group pending free, or group full) and false when it was.
    int i = 0;
    while (i < PARTICLES_PER_GROUP && group->inUse[i])
        i++;
    if (i == PARTICLES_PER_GROUP)
        return true;

    group->alpha[i] = def->alpha;
    group->scale[i] = def->scale;
    group->spin[i] = def->spin;
    group->spinRate[i] = def->spinRate;
    group->position[i] = *def->position;
    group->velocity[i] = *def->velocity;
    group->inUse[i] = true;
    return false;
}

bool IsParticleGroupCurrent(int16_t group, uint32_t stamp)
{
    // A freed slot is reused by later groups. A caller that kept a slot number compares the stamp
    // to tell whether the group there is still the one it created.
    if (group < 0 || group >= PARTICLE_GROUP_LIMIT)
        return false;
    ParticleGroupRecord* record = gParticleGroupTable[group];
    return record && !record->pendingFree && record->stamp == stamp;
}

void SetParticleGroupVisiblePanes(int16_t group, bool pane0, bool pane1)
{
    if (uint16_t(group) >= PARTICLE_GROUP_LIMIT)
        ShowFatalAlert("%s:%d: %s", "SetParticleGroupVisiblePanes", 369, "Illegal group #");
    ParticleGroupRecord* record = gParticleGroupTable[group];
    if (!record)
        return;
    record->visibleInPane[0] = pane0;
    record->visibleInPane[1] = pane1;
}

// Drops every mesh copy and the record, then clears the slot so a later CreateParticleGroup can
// reuse it.
static void FreeParticleGroup(int slot)
{
    ParticleGroupRecord* group = gParticleGroupTable[slot];
    for (auto& parityMeshes : group->meshes)
        for (MetaObject*& mesh : parityMeshes)
            if (mesh) {
                MO_DisposeObjectReference(mesh);
                mesh = nullptr;
            }
    SafeDisposePtr(group);
    gParticleGroupTable[slot] = nullptr;
    gParticleGroupCount--;
}

void FreeAllParticleGroups()
{
    for (int slot = 0; slot < PARTICLE_GROUP_LIMIT; slot++)
        if (gParticleGroupTable[slot])
            FreeParticleGroup(slot);
}

int CountLiveParticles()
{
    int count = 0;
    // Groups waiting to be freed are not counted, even though their records remain in the table.
    for (ParticleGroupRecord* group : gParticleGroupTable)
        if (group && !group->pendingFree)
            for (bool used : group->inUse)
                count += used;
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// The move pass
// ---------------------------------------------------------------------------------------------------------

// One particle's frame; false when it died.
static bool MoveParticle(ParticleGroupRecord* group, int i, float dt)
{
    Point3D& p = group->position[i];
    Vector3D& v = group->velocity[i];

    // Gravity changes the velocity before the position step, so this frame's move already includes
    // it.
    v.y -= group->gravity * dt;
    group->spin[i] += group->spinRate[i] * dt;
    p.x += v.x * dt;
    p.y += v.y * dt;
    p.z += v.z * dt;

    if (!(group->flags & PGROUP_IGNORE_GROUND)) {
        // Unless PGROUP_IGNORE_GROUND is set, the floor is the terrain plus kGroundClearance. A
        // bouncing particle is lifted onto the floor; any other particle dies below it.
        float ground = TerrainHeightAt(p.x, p.z) + kGroundClearance;
        if (group->flags & PGROUP_BOUNCE) {
            if (v.y < 0 && p.y < ground) {
                p.y = ground;
                v.y *= kBounceDamping;
                v.x += gLastTerrainNormal.x * kBounceKick;
                v.z += gLastTerrainNormal.z * kBounceKick;
            }
        } else if (p.y < ground) {
            return false;
        }
    }

    // Size is checked first, then opacity. With alpha 1 and fadeSpeed 2, a particle dies after 0.5
    // s unless shrinking ends it sooner.
    group->scale[i] -= group->shrinkRate * dt;
    if (group->scale[i] <= 0)
        return false;
    group->alpha[i] -= group->fadeSpeed * dt;
    return group->alpha[i] > 0;
}

static void BuildParticleMeshes(int parity);

void UpdateParticleGroups(ObjNode* manager)
{
    float dt = gFrameSeconds;

    // 1. Groups found empty two frames ago: neither mesh copy is in use any more.
    for (int slot = 0; slot < PARTICLE_GROUP_LIMIT; slot++) {
        ParticleGroupRecord* group = gParticleGroupTable[slot];
        // freeDelay counts down once per pass after the group went pending. With a delay of 2, a
        // group marked in frame N is freed at the start of frame N+2, long after its last drawn
        // copies.
        if (group && group->pendingFree && --group->freeDelay <= 0)
            FreeParticleGroup(slot);
    }

    // 2. This frame draws the copies of its parity.
    int parity = EffectFrameParity();
    // The draw reads vertices from this frame's pool, which matches the parity of the meshes
    // rebuilt below.
    manager->VertexArrayPool = uint8_t(VERTEX_ARRAY_POOL_PARTICLES_0 + parity);

    // 3. Move every particle; 4. a group with none left starts its delayed free.
    for (ParticleGroupRecord* group : gParticleGroupTable) {
        if (!group || group->pendingFree)
            continue;
        // anyUsed is set before the move. A group whose last particle dies now is therefore marked
        // only on the next pass. A group created but given no particles before this pass is marked
        // at once.
        bool anyUsed = false;
        for (int i = 0; i < PARTICLES_PER_GROUP; i++) {
            if (!group->inUse[i])
                continue;
            anyUsed = true;
            if (!MoveParticle(group, i, dt))
                group->inUse[i] = false;
        }
        if (!anyUsed) {
            group->pendingFree = true;
            group->freeDelay = PARTICLE_FREE_DELAY;
        }
    }

    // 5. The quads of this frame, facing each pane's camera.
    BuildParticleMeshes(parity);
}

// ---------------------------------------------------------------------------------------------------------
// The mesh build
// ---------------------------------------------------------------------------------------------------------

static void WidenBox(BoundingBox* box, const Point3D* points, int count)
{
    // Grows the box to hold every given point; starting from the inverted sentinel box, the first
    // point sets all six limits.
    for (int i = 0; i < count; i++) {
        const Point3D& p = points[i];
        box->minX = p.x < box->minX ? p.x : box->minX;
        box->minY = p.y < box->minY ? p.y : box->minY;
        box->minZ = p.z < box->minZ ? p.z : box->minZ;
        box->maxX = p.x > box->maxX ? p.x : box->maxX;
        box->maxY = p.y > box->maxY ? p.y : box->maxY;
        box->maxZ = p.z > box->maxZ ? p.z : box->maxZ;
    }
}

static void BuildGroupMesh(ParticleGroupRecord* group, VertexArrayGeometry* mesh, const ParticleView* view,
                           float* viewCover)
{
    static const Vector3D kUp = {0, 1, 0};
    // The limits start inverted so the first corner replaces them. isEmpty is false because the
    // box is stored only after a quad was written.
    BoundingBox box = {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f, false};
    Matrix4x4 facing;
    bool faced = false;
    // j counts the quads written, so drawn particles are packed at the front of the mesh whatever
    // their slot: slots 3 and 7 become quads 0 and 1.
    int j = 0;
    *viewCover = 0;

    for (int i = 0; i < PARTICLES_PER_GROUP; i++) {
        if (!group->inUse[i])
            continue;
        float s = group->baseSize * group->scale[i];
        const Point3D corners[4] = {{-s, s, 0}, {-s, -s, 0}, {s, -s, 0}, {s, s, 0}};

        // The camera-facing orientation costs a look-at per particle; most groups share the first one's,
        // whether or not that one is drawn.
        const Point3D& p = group->position[i];
        if (!faced || (group->flags & PGROUP_FACE_EACH)) {
            MatrixOrientToward(&facing, &kUp, &p, &view->eye);
            faced = true;
        } else {
            facing.value[12] = p.x;
            facing.value[13] = p.y;
            facing.value[14] = p.z;
        }

        // Alpha is scaled by NearCameraFade of the particle's view height. A particle that ends at
        // zero writes no quad and adds no cover.
        float viewHeight = ParticleViewHeight(view, &p, s);
        float alpha = group->alpha[i] * NearCameraFade(viewHeight);
        if (alpha <= 0)
            continue;
        *viewCover += ParticleViewCover(view, viewHeight);

        Point3D* out = mesh->points + j * 4;
        // A non-zero spin is combined with the facing matrix as a rotation about Z; a zero spin
        // skips the extra multiply.
        if (group->spin[i] != 0) {
            Matrix4x4 spin, spunFacing;
            MatrixRotateZ(&spin, group->spin[i]);
            MatrixMultiply(&spin, &facing, &spunFacing);
            TransformPoints(corners, &spunFacing, out, 4);
        } else {
            TransformPoints(corners, &facing, out, 4);
        }
        WidenBox(&box, out, 4);

        // Each quad takes sixteen floats, RGBA for each of its four corners: white, with the
        // particle's faded alpha.
        float* color = mesh->colors + j * 16;
        for (int c = 0; c < 4; c++) {
            color[c * 4 + 0] = color[c * 4 + 1] = color[c * 4 + 2] = 1;
            color[c * 4 + 3] = alpha;
        }
        j++;
    }

    // The counts cover only the packed quads. With none, numTriangles is 0 and the draw skips the
    // mesh, so the box left from an earlier frame is never used.
    mesh->numPoints = j * 4;
    mesh->numTriangles = j * 2;
    if (j > 0)
        group->bounds = box;
}

static void BuildParticleMeshes(int parity)
{
    // Each pane gets its own camera view and its own mesh copy of this parity, so the quads face
    // that pane's eye; viewCover is also kept per pane.
    for (int pane = 0; pane < gNumPanes && pane < 2; pane++) {
        ParticleView view = ParticleViewOfPane(pane);
        for (ParticleGroupRecord* group : gParticleGroupTable) {
            if (!group || group->pendingFree)
                continue;
            BuildGroupMesh(group, MO_GetGeometryData(group->meshes[parity][pane]), &view,
                           &group->viewCover[pane]);
        }
    }
}
