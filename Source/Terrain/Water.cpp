// Water.cpp: building, scrolling and drawing the water patches, and the questions objects ask them.
//
// A patch is a fan around the mean of its nubs, flat at the patch's height. Both texture layers use the
// water type's sprite; they are stretched differently and scroll at different rates, so the surface
// seems to move without repeating. The playfield records stay as read; the built patches keep world
// units of their own.
#include <algorithm>
#include <cmath>

#include "3D/BoxGrowth.h"
#include "3D/OGL_Support.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Core/Memory.h"
#include "Objects/ObjNode.h"
#include "Terrain/TerrainLocal.h"
#include "Terrain/Water.h"

// One entry per water type, indexed by a patch's type, giving the sprite, opacity, blend and
// scroll rates used by every patch of that type.
struct WaterTypeInfo
{
    // CheckWaterPatch checks this against the global group's sprite count before the sprite is
    // used.
    int sprite; // in the global sprite group
    float alpha;
    // Selects GL_ONE as the destination blend factor in DrawTerrainWater; every entry below has it
    // false.
    bool additive;
    // In texture repeats per second; ScrollWater adds these to gWaterScroll every frame.
    float scroll[4]; // layer 0 u, v, layer 1 u, v per second
};

// Entries 2 to 10 share one sprite, opacity and blend; they differ only in scroll rates.
static const WaterTypeInfo kWaterTypes[NUM_WATER_TYPES] = {
    {5, 0.8f, false, {0.02f, 0.02f, -0.015f, 0.025f}},  // clear water
    {6, 0.6f, false, {0.02f, 0.02f, -0.015f, 0.025f}},  // murky water
    {7, 1.0f, false, {0.08f, 0.03f, -0.06f, 0.05f}},    // churning ooze
    {7, 1.0f, false, {0.0f, 0.02f, 0.0f, 0.03f}},       // flowing ooze, eight directions
    {7, 1.0f, false, {-0.02f, 0.02f, -0.03f, 0.03f}},   //
    {7, 1.0f, false, {-0.02f, 0.0f, -0.03f, 0.0f}},     //
    {7, 1.0f, false, {-0.02f, -0.02f, -0.03f, -0.03f}}, //
    {7, 1.0f, false, {0.0f, -0.02f, 0.0f, -0.03f}},     //
    {7, 1.0f, false, {0.02f, -0.02f, 0.03f, -0.03f}},   //
    {7, 1.0f, false, {0.02f, 0.0f, 0.03f, 0.0f}},       //
    {7, 1.0f, false, {0.02f, 0.02f, 0.03f, 0.03f}},     //
};

// Indexed by height - 1 for patches flagged WATER_FLAG_FIXED_HEIGHT; CheckWaterPatch keeps height
// within 1..kNumFixedWaterHeights.
static const float kFixedWaterHeights[] = {400.0f}; // height index 1
constexpr int kNumFixedWaterHeights = 1;
// A uv is a world coordinate times its stretch. For x = 4000, u is 2 on layer 0 and 1.6 on layer
// 1, so layer 0 repeats every 2000 units and layer 1 every 2500.
constexpr float kLayer0Stretch = 0.0005f; // texture repeats per world unit
constexpr float kLayer1Stretch = 0.0004f;
// In world units: a point this close to an outline edge counts as on it when edges are inclusive.
constexpr float kOnEdgeTolerance = 0.01f;
constexpr uint32_t kWaterDrawFlags = NODEBIT_NO_CULLING | NODEBIT_SHOW_BACKFACES | NODEBIT_LIGHTING_OFF;

struct BuiltWaterPatch
{
    uint16_t type;
    // The outline is held in the first numNubs mesh points.
    int numNubs; // after a closing nub that repeats the first is dropped
    float height;
    VertexArrayGeometry mesh; // numNubs + 1 points, the centre last
    // A flat box at the patch height around all points, used for visibility and as the quick first
    // test in queries.
    BoundingBox bounds;
};

// Only entries below gNumBuiltWater hold geometry.
static BuiltWaterPatch gBuiltWater[MAX_WATER];
// Raised after each patch's mesh is made, so it never counts a patch without geometry.
static int gNumBuiltWater = 0;
// Per type and per scroll component, each kept in [0, 1).
static float gWaterScroll[NUM_WATER_TYPES][4];
int32_t gWaterPatchesDrawn = 0;

int GetWaterPatchCount()
{
    return gNumBuiltWater;
}

// An index out of range gives null and leaves bounds untouched.
const VertexArrayGeometry* GetWaterPatchGeometry(int patch, BoundingBox* bounds)
{
    if (patch < 0 || patch >= gNumBuiltWater)
        return nullptr;
    if (bounds)
        *bounds = gBuiltWater[patch].bounds;
    return &gBuiltWater[patch].mesh;
}

// ---------------------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------------------

static void CheckWaterPatch(int index, const WaterPatchType* water)
{
    // The type is checked before kWaterTypes is indexed with it on the next line.
    if (water->type >= NUM_WATER_TYPES)
        ShowFatalAlert("PrimeTerrainWater: illegal water type (%s: patch %d has type %d)", gPlayfieldName,
                       index, water->type);
    int sprite = kWaterTypes[water->type].sprite;
    if (sprite >= gNumSpritesInGroupList[SPRITE_GROUP_GLOBAL])
        ShowFatalAlert("PrimeTerrainWater: illegal water sprite (%s: patch %d wants global sprite %d)",
                       gPlayfieldName, index, sprite);
    // Only a count of 1 is rejected here. Counts of 0 or 2 fail later in MakeWaterGeometry, which
    // needs 3 or more after a closing nub is dropped.
    if (water->numNubs == 1)
        ShowFatalAlert("PrimeTerrainWater: numNubs == 1 (%s: patch %d)", gPlayfieldName, index);
    if (water->numNubs > MAX_NUBS_IN_WATER)
        ShowFatalAlert("PrimeTerrainWater: numNubs > MAX_NUBS_IN_WATER (%s: patch %d has %d)", gPlayfieldName,
                       index, water->numNubs);
    // Fixed heights are numbered from 1.
    if ((water->flags & WATER_FLAG_FIXED_HEIGHT) &&
        (water->height < 1 || water->height > kNumFixedWaterHeights))
        ShowFatalAlert("PrimeTerrainWater: illegal water height (%s: patch %d asks for height %d)",
                       gPlayfieldName, index, water->height);
}

// The fan: one triangle from the centre to each edge of the polygon, the last edge closing it.
static void MakeWaterGeometry(BuiltWaterPatch* patch, const WaterPatchType* water)
{
    // Five nubs whose last repeats the first give n = 4, which makes 4 triangles and 5 points.
    int n = patch->numNubs;
    if (n < 3)
        ShowFatalAlert("MakeWaterGeometry: numNubs < 3 (%s)", gPlayfieldName);

    VertexArrayGeometry* mesh = &patch->mesh;
    *mesh = {};
    mesh->varPool = -1;
    mesh->numPoints = n + 1;
    mesh->numTriangles = n;
    mesh->points = (Point3D*)AllocPtr(int32_t(sizeof(Point3D)) * mesh->numPoints);
    mesh->uvs[0] = (float*)AllocPtr(int32_t(sizeof(float)) * 2 * mesh->numPoints);
    mesh->uvs[1] = (float*)AllocPtr(int32_t(sizeof(float)) * 2 * mesh->numPoints);
    mesh->triangles = (uint32_t*)AllocPtr(int32_t(sizeof(uint32_t)) * 3 * n);

    float sumX = 0, sumZ = 0;
    // Nubs are in map units and are scaled to world units here.
    for (int j = 0; j < n; j++) {
        float x = water->nubs[j][0] * gMapToWorld, z = water->nubs[j][1] * gMapToWorld;
        mesh->points[j] = {x, patch->height, z};
        sumX += x, sumZ += z;
    }
    // The centre is the mean of the nubs, not the area centroid. The fan covers the outline
    // exactly only when every edge is visible from that point.
    mesh->points[n] = {sumX / float(n), patch->height, sumZ / float(n)};
    for (int j = 0; j < n; j++) {
        uint32_t* t = &mesh->triangles[3 * j];
        // Triangle j joins the centre, nub j and nub j + 1. The modulo closes the last one: with n
        // = 4, j = 3 gives (4, 3, 0).
        t[0] = uint32_t(n), t[1] = uint32_t(j), t[2] = uint32_t((j + 1) % n);
    }

    // Both layers show the type's own sprite material, the second modulating the first.
    MetaObject* material =
        gSpriteGroupList[SPRITE_GROUP_GLOBAL][kWaterTypes[water->type].sprite].materialObject;
    MaterialRecord* record = MO_GetMaterialData(material);
    record->flags |= MO_MATERIAL_FLAG_MULTITEXTURE;
    record->layerCombine = MO_LAYER_COMBINE_MODULATE;
    mesh->numMaterials = 2;
    // Two references are taken, one per layer. DisposeWaterGeometry releases each one.
    mesh->materials[0] = MO_AddReference(material);
    mesh->materials[1] = MO_AddReference(material);

    BoundingBox* b = &patch->bounds;
    *b = {mesh->points[0].x, patch->height, mesh->points[0].z, mesh->points[0].x, patch->height,
          mesh->points[0].z, false};
    for (int i = 0; i < mesh->numPoints; i++) {
        const Point3D& p = mesh->points[i];
        GrowBoxByPoint(b, {p.x, patch->height, p.z});
        // Mapping is planar in world x/z, so neighbouring patches of one type line up, and every
        // patch shares the same scroll.
        mesh->uvs[0][2 * i] = p.x * kLayer0Stretch, mesh->uvs[0][2 * i + 1] = p.z * kLayer0Stretch;
        mesh->uvs[1][2 * i] = p.x * kLayer1Stretch, mesh->uvs[1][2 * i + 1] = p.z * kLayer1Stretch;
    }
    mesh->bounds = *b;
}

static void ScrollWater(ObjNode*)
{
    for (int type = 0; type < NUM_WATER_TYPES; type++) {
        for (int k = 0; k < 4; k++) {
            // Kept within one repeat of the texture so the offsets never lose precision.
            float offset = gWaterScroll[type][k] + kWaterTypes[type].scroll[k] * gFrameSeconds;
            // Wraps into [0, 1): 0.99 + 0.02 gives 0.01, and 0.005 - 0.015 = -0.01 gives 0.99.
            gWaterScroll[type][k] = offset - std::floor(offset);
        }
    }
}

void PrimeTerrainWater()
{
    ClearRipplePool();
    // Frees the previous level's meshes before gBuiltWater is overwritten, and resets
    // gNumBuiltWater to 0.
    DisposeWaterGeometry();
    // Checked before the loop writes into the fixed-size gBuiltWater array.
    if (gNumWaterPatches > MAX_WATER)
        ShowFatalAlert("PrimeTerrainWater: gNumWaterPatches > MAX_WATER (%s has %d)", gPlayfieldName,
                       gNumWaterPatches);
    for (auto& offsets : gWaterScroll)
        std::fill(std::begin(offsets), std::end(offsets), 0.0f);

    for (int i = 0; i < gNumWaterPatches; i++) {
        const WaterPatchType* water = &gWaterPatches[i];
        CheckWaterPatch(i, water);
        BuiltWaterPatch* patch = &gBuiltWater[i];
        patch->type = water->type;
        // A negative count becomes 0, which MakeWaterGeometry then rejects as fewer than 3.
        patch->numNubs = std::max<int>(water->numNubs, 0);
        int last = patch->numNubs - 1;
        // last > 0 requires at least two nubs before the closing repeat is compared.
        if (last > 0 && water->nubs[last][0] == water->nubs[0][0] &&
            water->nubs[last][1] == water->nubs[0][1])
            patch->numNubs--; // a closed outline repeats its first nub
        if (water->flags & WATER_FLAG_FIXED_HEIGHT)
            patch->height = kFixedWaterHeights[water->height - 1];
        else
            patch->height = TerrainHeightAt(water->hotSpotX * gMapToWorld, water->hotSpotZ * gMapToWorld);
        MakeWaterGeometry(patch, water);
        gNumBuiltWater = i + 1;
    }

    // The single water object scrolls every type each frame through ScrollWater and draws every
    // patch through DrawTerrainWater.
    ObjectDefinition def = {};
    def.genre = CUSTOM_DRAW_GENRE;
    def.slot = WATER_DRAW_SLOT;
    def.statusFlags = kWaterDrawFlags;
    def.moveProc = ScrollWater;
    def.drawProc = DrawTerrainWater;
    def.scale = 1;
    MakeNewObject(&def);
}

void DisposeWaterGeometry()
{
    // Walks only the built entries. Zeroing each mesh and the count makes a second call do
    // nothing.
    for (int i = 0; i < gNumBuiltWater; i++) {
        VertexArrayGeometry* mesh = &gBuiltWater[i].mesh;
        for (int m = 0; m < 2; m++) {
            if (mesh->materials[m])
                MO_DisposeObjectReference(mesh->materials[m]);
        }
        SafeDisposePtr(mesh->points);
        SafeDisposePtr(mesh->uvs[0]);
        SafeDisposePtr(mesh->uvs[1]);
        SafeDisposePtr(mesh->triangles);
        *mesh = {};
    }
    gNumBuiltWater = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------------------

static float DistanceToEdge(float px, float pz, const Point3D* a, const Point3D* b)
{
    float ex = b->x - a->x, ez = b->z - a->z;
    float lengthSquared = ex * ex + ez * ez;
    // A zero-length edge gives t = 0, so the distance is measured to a.
    float t = lengthSquared > 0 ? ((px - a->x) * ex + (pz - a->z) * ez) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    // With a = (0,0), b = (10,0) and p = (15,3), t clamps from 1.5 to 1. The nearest point is
    // (10,0) and the distance is √34 ≈ 5.83.
    float dx = px - (a->x + ex * t), dz = pz - (a->z + ez * t);
    return std::sqrt(dx * dx + dz * dz);
}

// Even-odd rule over the outline; onEdgeCounts lets points on the outline itself count as inside.
static bool IsInsideOutline(const BuiltWaterPatch* patch, float x, float z, bool onEdgeCounts)
{
    const Point3D* p = patch->mesh.points;
    int n = patch->numNubs;
    bool inside = false;
    // j trails i, starting at the last nub, so the closing edge n-1→0 is tested first.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // An on-edge point returns at once, before the crossing count.
        if (onEdgeCounts && DistanceToEdge(x, z, &p[j], &p[i]) <= kOnEdgeTolerance)
            return true;
        // Counts edges crossed by a ray from (x, z) toward +x. The strict comparison counts a
        // vertex at exactly z for one of its edges only, and the straddle test ensures the
        // division never has zero z-extent.
        if ((p[i].z > z) != (p[j].z > z) && x < (p[j].x - p[i].x) * (z - p[i].z) / (p[j].z - p[i].z) + p[i].x)
            inside = !inside;
    }
    return inside;
}

// The first patch over (x, z); inclusive takes the bounds and outline with their edges.
static const BuiltWaterPatch* FindWaterPatch(float x, float z, bool inclusive)
{
    // Patches are tried in list order, and the first match wins even when patches overlap.
    for (int i = 0; i < gNumBuiltWater; i++) {
        const BuiltWaterPatch* patch = &gBuiltWater[i];
        const BoundingBox& b = patch->bounds;
        // With inclusive set, a point exactly on a bounds face passes; otherwise it is rejected.
        bool inBounds = inclusive ? (x >= b.minX && x <= b.maxX && z >= b.minZ && z <= b.maxZ)
                                  : (x > b.minX && x < b.maxX && z > b.minZ && z < b.maxZ);
        if (inBounds && IsInsideOutline(patch, x, z, inclusive))
            return patch;
    }
    return nullptr;
}

bool WaterHeightAt(float x, float z, float* outY)
{
    const BuiltWaterPatch* patch = FindWaterPatch(x, z, true);
    *outY = patch ? patch->height : 0.0f;
    return patch != nullptr;
}

int WaterTypeAt(float x, float z)
{
    const BuiltWaterPatch* patch = FindWaterPatch(x, z, true);
    return patch ? int(patch->type) : -1;
}

bool IsPointOverWater(float x, float z)
{
    // Strict bounds and no edge tolerance, so points on a patch's box faces never count.
    return FindWaterPatch(x, z, false) != nullptr;
}

bool IsNodeInWater(ObjNode* node, float x, float z, float* outY)
{
    bool inWater = WaterHeightAt(x, z, outY);
    if (inWater)
        node->StatusFlags |= NODEBIT_IN_WATER;
    else
        node->StatusFlags &= ~NODEBIT_IN_WATER;
    return inWater;
}

bool CollideWithWater(ObjNode* node)
{
    // In the water means touching it: a node high above a lake is not in it.
    float surface;
    // The foot of the collision box: y plus the bottom offset. A node with no hit boxes uses y
    // itself.
    float bottom = gWorkPos.y + (node->HitBoxCount > 0 ? node->CollisionOffsets.bottom : 0.0f);
    // surface is read only when a patch was found, because the || stops at a miss first.
    if (!WaterHeightAt(gWorkPos.x, gWorkPos.z, &surface) || bottom > surface) {
        node->StatusFlags &= ~NODEBIT_IN_WATER;
        return false;
    }
    // Marks the node on ground as well, so it stands on the surface.
    node->StatusFlags |= NODEBIT_IN_WATER | NODEBIT_ON_GROUND;
    // With the surface at 400 and the bottom at 390, y rises by 10.
    gWorkPos.y += surface - bottom;
    // Only downward speed is cancelled; upward speed is kept.
    if (gWorkVel.y < 0)
        gWorkVel.y = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------

static void LoadTextureTranslation(int unit, float u, float v)
{
    OGL_SetActiveTextureUnit(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // A zero offset leaves the identity matrix loaded.
    if (u != 0 || v != 0)
        glTranslatef(u, v, 0);
}

void DrawTerrainWater(ObjNode*)
{
    gWaterPatchesDrawn = 0;
    // -1 matches no type, so the first visible patch always loads the matrices.
    int lastType = -1;
    for (int i = 0; i < gNumBuiltWater; i++) {
        BuiltWaterPatch* patch = &gBuiltWater[i];
        if (!IsBoxVisible(&patch->bounds, nullptr))
            continue;
        const WaterTypeInfo* info = &kWaterTypes[patch->type];
        // Opacity and blend are set per patch, because consecutive patches may be of different
        // types.
        gDrawOpacity = info->alpha;
        OGL_BlendFunc(GL_SRC_ALPHA, info->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Patches of one type share their scroll, so the texture matrices change only between types.
        if (patch->type != lastType) {
            const float* scroll = gWaterScroll[patch->type];
            LoadTextureTranslation(0, scroll[0], scroll[1]);
            LoadTextureTranslation(1, scroll[2], scroll[3]);
            // Leaves modelview mode and unit 0 active for the mesh draw.
            glMatrixMode(GL_MODELVIEW);
            OGL_SetActiveTextureUnit(0);
            lastType = patch->type;
        }
        MO_DrawGeometry_VertexArray(&patch->mesh);
        gWaterPatchesDrawn++;
    }

    // Restores default opacity, blend and unscrolled texture matrices for later drawing. Unit 1 is
    // reset before unit 0 so that unit 0 ends active.
    gDrawOpacity = 1.0f;
    OGL_BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    LoadTextureTranslation(1, 0, 0);
    LoadTextureTranslation(0, 0, 0);
    glMatrixMode(GL_MODELVIEW);
}
