// The generated model set: shapes wound outward with normals that keep hard edges, the project's own
// trigonometry, every model file read by the game's reader with the model numbers and structure the
// game relies on, and forging that gives the same bytes twice.
#include "3D/TQ3D.h"
#include "DataForge/Content/MeshBuilder.h"
#include "DataForge/Content/ModelsFiles.h"
#include "DataForge/Content/ModelsKit.h"
#include "DataForge/Content/ModelsNature.h"
#include "DataForge/Forge.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// For a shape closed around its centre, every face must face away from it, or the renderer culls
// the outside and shows the inside.
static void ExpectFacesPointOutward(const Mesh& mesh, Vec3 centre, const char* what)
{
    int inward = 0;
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        Vec3 a = mesh.points[mesh.triangles[t]], b = mesh.points[mesh.triangles[t + 1]],
             c = mesh.points[mesh.triangles[t + 2]];
        Vec3 face = Cross(b - a, c - a);
        if (Length(face) > 1e-6f && Dot(face, (a + b + c) * (1.0f / 3) - centre) < 0)
            inward++;
    }
    EXPECT_EQ(inward, 0) << what;
}

TEST(MeshBuilder, ClosedPrimitivesWindOutward)
{
    ExpectFacesPointOutward(Sphere(2, 8, 6), {0, 0, 0}, "sphere");
    ExpectFacesPointOutward(Box({-1, -2, -3}, {1, 2, 3}), {0, 0, 0}, "box");
    ExpectFacesPointOutward(Cylinder(1, 0.5f, 2, 7), {0, 1, 0}, "cylinder");
    ExpectFacesPointOutward(Extrude({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 1), {0, 0, 0}, "extrusion");
    ExpectFacesPointOutward(Extrude({{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, 1), {0, 0, 0}, "clockwise outline");
    Mesh turned = Sphere(1, 8, 6);
    Scale(turned, {-1, 1, 1});
    ExpectFacesPointOutward(turned, {0, 0, 0}, "mirrored sphere");
}

TEST(MeshBuilder, SmoothNormalsKeepBoxEdgesHardAndCloseLatheSeams)
{
    Mesh box = Box({-1, -1, -1}, {1, 1, 1});
    SmoothNormals(box);
    for (size_t i = 0; i < box.points.size(); i++)
        EXPECT_NEAR(std::fabs(box.normals[i].x) + std::fabs(box.normals[i].y) + std::fabs(box.normals[i].z),
                    1, 1e-5)
            << "corner normals must not be averaged across faces";

    Mesh sphere = Sphere(1, 8, 6);
    SmoothNormals(sphere);
    for (size_t i = 0; i < sphere.points.size(); i++) {
        if (std::fabs(sphere.points[i].y) < 0.99f) {
            EXPECT_GT(Dot(sphere.normals[i], Normalize(sphere.points[i])), 0.97f) << "point " << i;
        }
    }
}

TEST(MeshBuilder, OwnTrigonometryMatchesTheLibraryClosely)
{
    for (float x = -20; x <= 20; x += 0.37f) {
        EXPECT_NEAR(DetSin(x), std::sin(double(x)), 2e-6) << x;
        EXPECT_NEAR(DetCos(x), std::cos(double(x)), 2e-6) << x;
        EXPECT_NEAR(DetAtan2(std::sin(x), std::cos(x)), std::atan2(std::sin(x), std::cos(x)), 0.003) << x;
    }
}

TEST(ModelFileBuilder, RefusesBrokenRulesBeforeWriting)
{
    ModelFileBuilder outOfOrder("a.tq3d");
    uint32_t plain = outOfOrder.Colored("plain", {1, 1, 1});
    EXPECT_THROW(outOfOrder.Add(1, {{Sphere(1, 6, 4), plain}}), std::runtime_error);

    ModelFileBuilder tooDense("b.tq3d");
    tooDense.Add(0, {{Sphere(1, 60, 30), tooDense.Colored("plain", {1, 1, 1})}});
    EXPECT_THROW(tooDense.Finish(), std::runtime_error) << "more than 1000 points in a mesh";

    ModelFileBuilder untextured("c.tq3d");
    untextured.Add(0, {{Sphere(1, 6, 4), untextured.Colored("plain", {1, 1, 1})}});
    untextured.RequireSphereMapped(0);
    EXPECT_THROW(untextured.Finish(), std::runtime_error) << "sphere-mapped mesh without a texture";

    ModelFileBuilder grouped("d.tq3d");
    uint32_t m = grouped.Colored("plain", {1, 1, 1});
    grouped.Add(0, {{Sphere(1, 6, 4), m}, {Sphere(1, 6, 4), m}});
    grouped.RequireSingleMesh(0);
    EXPECT_THROW(grouped.Finish(), std::runtime_error) << "a group where one mesh is needed";
}

class GeneratedModelFiles : public ::testing::Test
{
protected:
    void SetUp() override { TQ3D_InitContainers(); }
    void TearDown() override
    {
        TQ3D_FreeParsedFile(&parsed);
        TQ3D_DisposeAllContainers();
    }
    // Reads the file with the game's reader into group 0 and returns its model count.
    int Load(const TQ3DFile& file)
    {
        TQ3D_FreeParsedFile(&parsed);
        TQ3D_DisposeAllContainers();
        bytes = SerializeTQ3D(file);
        TQ3D_ParseFile("generated.tq3d", bytes.data(), int32_t(bytes.size()), -1, &parsed);
        return TQ3D_PublishContainer(&parsed, MODEL_GROUP_GLOBAL);
    }
    static MetaObject* Model(int t) { return gTQ3DModelList[MODEL_GROUP_GLOBAL][t]; }

    // Every mesh of the model has a textured first material and UVs, as a sphere-mapped layer needs.
    static void ExpectSphereMappable(int t, const char* file)
    {
        std::vector<MetaObject*> meshes;
        if (Model(t)->type == MO_TYPE_GROUP)
            for (int i = 0; i < MO_GetGroupData(Model(t))->numObjectsInGroup; i++)
                meshes.push_back(MO_GetGroupData(Model(t))->objects[i]);
        else
            meshes.push_back(Model(t));
        for (MetaObject* mesh : meshes) {
            ASSERT_EQ(mesh->type, MO_TYPE_GEOMETRY) << file << " model " << t;
            VertexArrayGeometry* data = MO_GetGeometryData(mesh);
            ASSERT_GE(data->numMaterials, 1) << file << " model " << t;
            EXPECT_TRUE(MO_GetMaterialData(data->materials[0])->flags & MO_MATERIAL_FLAG_TEXTURED)
                << file << " model " << t;
            EXPECT_NE(data->uvs[0], nullptr) << file << " model " << t;
            EXPECT_NE(data->normals, nullptr) << file << " model " << t;
        }
    }

    std::vector<uint8_t> bytes;
    TQ3DParsedFile parsed = {};
};

TEST_F(GeneratedModelFiles, EachFileHoldsEveryModelNumberTheGameUses)
{
    EXPECT_GE(Load(BuildGlobalModels()), 32);
    EXPECT_GE(Load(BuildWeaponModels()), 6);
    EXPECT_GE(Load(BuildPlayerPartModels()), 2);
    EXPECT_GE(Load(BuildLevelIntroModels()), 1);
    EXPECT_EQ(Load(BuildForestModels()), 50);
    EXPECT_EQ(Load(BuildDesertModels()), 52);
    EXPECT_EQ(Load(BuildSwampModels()), 41);
}

TEST_F(GeneratedModelFiles, ModelsTheGameChangesAtRunTimeHaveTheShapeItNeeds)
{
    Load(BuildGlobalModels());
    for (int t : {2, 3, 4, 5, 6, 21})
        ExpectSphereMappable(t, "Global");
    EXPECT_EQ(Model(20)->type, MO_TYPE_GEOMETRY) << "the wormhole must be one mesh";
    EXPECT_TRUE(MO_GetMaterialData(MO_GetGeometryData(Model(20))->materials[0])->flags &
                MO_MATERIAL_FLAG_TEXTURED);

    Load(BuildPlayerPartModels());
    ExpectSphereMappable(0, "playerparts");
    Load(BuildForestModels());
    ExpectSphereMappable(45, "forest");
    Load(BuildDesertModels());
    ExpectSphereMappable(4, "desert");
    ExpectSphereMappable(33, "desert");
}

TEST_F(GeneratedModelFiles, TheSkyDomeStaysInsideTheFarClipAndTheMineHangsFromItsChain)
{
    for (TQ3DFile (*build)() : {BuildForestModels, BuildDesertModels, BuildSwampModels}) {
        Load(build());
        // Scaled by farClip x 0.01, the dome must stay within farClip.
        EXPECT_LT(gTQ3DModelRadii[MODEL_GROUP_GLOBAL][0], 100.0f);
        EXPECT_GT(gTQ3DModelRadii[MODEL_GROUP_GLOBAL][0], 60.0f);
    }
    Load(BuildForestModels());
    EXPECT_NEAR(gTQ3DModelBBoxes[MODEL_GROUP_GLOBAL][44].maxY, 1000, 1)
        << "the mine sits at chain height 1000";
    Load(BuildSwampModels());
    EXPECT_NEAR(gTQ3DModelBBoxes[MODEL_GROUP_GLOBAL][30].maxY, 2000, 1) << "and at 2000 outside the forest";
}

static int TrianglesOf(const MetaObject* obj)
{
    if (obj->type == MO_TYPE_GEOMETRY)
        return MO_GetGeometryData(const_cast<MetaObject*>(obj))->numTriangles;
    int total = 0;
    const MetaObjectGroupData* group = MO_GetGroupData(const_cast<MetaObject*>(obj));
    for (int i = 0; i < group->numObjectsInGroup; i++)
        total += TrianglesOf(group->objects[i]);
    return total;
}

// Boxes and reaches of tree models as the game measured them when each crown was six whole lumps
// (1048 triangles a swamp crown): trees take their collision box, their culling box and their picking
// sphere from these, so a lighter crown must leave them where they were.
struct TreeExtent
{
    int model;
    Vec3 low, high;
    float reach;
};

static void ExpectExtentsKept(const std::vector<TreeExtent>& extents, const char* file)
{
    for (const TreeExtent& e : extents) {
        const BoundingBox& box = gTQ3DModelBBoxes[MODEL_GROUP_GLOBAL][e.model];
        const float tolerance = 0.01f; // optimisation levels may round the last bits differently
        EXPECT_NEAR(box.minX, e.low.x, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(box.minY, e.low.y, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(box.minZ, e.low.z, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(box.maxX, e.high.x, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(box.maxY, e.high.y, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(box.maxZ, e.high.z, tolerance) << file << " model " << e.model;
        EXPECT_NEAR(gTQ3DModelRadii[MODEL_GROUP_GLOBAL][e.model], e.reach, tolerance)
            << file << " model " << e.model;
    }
}

TEST_F(GeneratedModelFiles, LighterTreeCrownsKeepTheBoxesCollisionAndPickingUse)
{
    Load(BuildSwampModels());
    ExpectExtentsKept(
        {{20, {-207.481873f, 128.716263f, -198.324265f}, {247.744568f, 483.954102f, 198.971603f}, 506.81846f},
         {21,
          {-210.526138f, 206.076508f, -242.393936f},
          {205.532227f, 528.634338f, 229.538513f},
          533.510904f},
         {22,
          {-193.335144f, 249.630768f, -248.694214f},
          {197.211929f, 587.650513f, 227.260559f},
          599.639919f}},
        "swamp");
    Load(BuildForestModels());
    ExpectExtentsKept(
        {{9, {-161.882996f, 0, -174.810577f}, {251.554352f, 517.42627f, 229.088806f}, 519.574596f},
         {12, {-242.455612f, 0, -223.090942f}, {241.55957f, 526.931641f, 241.769058f}, 541.826946f},
         {15, {-218.113449f, 0, -193.732422f}, {253.105774f, 501.904297f, 266.511871f}, 525.852069f}},
        "forest");
    Load(BuildDesertModels());
    ExpectExtentsKept({{10,
                        {-260.985657f, 318.702118f, -193.073547f},
                        {362.092712f, 414.956268f, 276.283112f},
                        509.092432f}},
                      "desert");
}

TEST_F(GeneratedModelFiles, TreeCrownsStayWithinTheirTriangleBudget)
{
    // The swamp's crowns (1048 triangles each) were a third of every triangle the time demo drew.
    Load(BuildSwampModels());
    for (int crown : {20, 21, 22})
        EXPECT_LE(TrianglesOf(Model(crown)), 370) << "swamp crown " << crown;
    Load(BuildForestModels());
    for (int tree = 9; tree <= 15; tree++)
        EXPECT_LE(TrianglesOf(Model(tree)), 420) << "broadleaf tree " << tree << " (788 before)";
}

// What a model's meshes hold, point for point and triangle for triangle: their triangle count and a
// hash of the points and indices as the file stores them (big-endian words).
struct MeshDigest
{
    int triangles = 0;
    uint32_t hash = 2166136261u;

    void Word(uint32_t word)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            hash = (hash ^ ((word >> shift) & 0xff)) * 16777619u;
    }
    void Add(const MetaObject* obj)
    {
        if (obj->type == MO_TYPE_GROUP) {
            const MetaObjectGroupData* group = MO_GetGroupData(const_cast<MetaObject*>(obj));
            for (int i = 0; i < group->numObjectsInGroup; i++)
                Add(group->objects[i]);
            return;
        }
        const VertexArrayGeometry* mesh = MO_GetGeometryData(const_cast<MetaObject*>(obj));
        for (int i = 0; i < mesh->numPoints; i++)
            for (float f : {mesh->points[i].x, mesh->points[i].y, mesh->points[i].z}) {
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Word(bits);
            }
        for (int i = 0; i < mesh->numTriangles * 3; i++)
            Word(mesh->triangles[i]);
        triangles += mesh->numTriangles;
    }
};

TEST_F(GeneratedModelFiles, HitShapesAreTheDenseModelsTheLightOnesReplacedAndBoundThem)
{
    // Taken from the files made before the crowns were lightened: shots, the laser and bodies must
    // meet exactly those triangles, or the same play takes another course.
    struct Expected
    {
        TQ3DFile (*build)();
        const char* file;
        std::vector<int> models;
        int triangles;
        uint32_t hash;
    };
    const Expected expected[] = {
        {BuildForestModels, "forest", {9, 10, 11, 12, 13, 14, 15}, 5516, 0xa2d3a72du},
        {BuildDesertModels, "desert", {10, 11, 12, 13, 14, 23, 25}, 4616, 0x89faeecbu},
        {BuildSwampModels, "swamp", {4, 20, 21, 22}, 3738, 0xb98adaccu},
    };
    for (const Expected& e : expected) {
        int models = Load(e.build());
        MeshDigest shapes;
        int drawn = 0;
        for (int t = 0; t < models; t++) {
            MetaObject* shape = gTQ3DHitShapes[MODEL_GROUP_GLOBAL][t];
            bool listed = std::find(e.models.begin(), e.models.end(), t) != e.models.end();
            ASSERT_EQ(shape != nullptr, listed) << e.file << " model " << t;
            if (!shape)
                continue;
            shapes.Add(shape);
            drawn += TrianglesOf(Model(t));
            // The drawn model must fill the box the game culls and collides by, and stay inside it.
            BoundingBox own;
            MO_CalcBoundingBox(Model(t), &own, nullptr);
            const BoundingBox& box = gTQ3DModelBBoxes[MODEL_GROUP_GLOBAL][t];
            EXPECT_EQ(own.minX, box.minX) << e.file << " model " << t;
            EXPECT_EQ(own.minY, box.minY) << e.file << " model " << t;
            EXPECT_EQ(own.minZ, box.minZ) << e.file << " model " << t;
            EXPECT_EQ(own.maxX, box.maxX) << e.file << " model " << t;
            EXPECT_EQ(own.maxY, box.maxY) << e.file << " model " << t;
            EXPECT_EQ(own.maxZ, box.maxZ) << e.file << " model " << t;
        }
        EXPECT_EQ(shapes.triangles, e.triangles) << e.file;
        EXPECT_EQ(shapes.hash, e.hash) << e.file << ": the hit shapes differ from the dense models";
        EXPECT_LT(drawn * 2, e.triangles) << e.file << ": the drawn models are not much lighter";
    }
}

TEST(NatureShapes, LumpyCrownFacesOutwardAndSpansItsLumps)
{
    // Wound inward, the renderer would cull the outside (one lump: it sits just above the centre).
    Vec3 centre = {0, 400, 0}, radii = {220, 110, 220};
    ExpectFacesPointOutward(LumpyCrownMesh(centre, radii, 1, 445), centre + Vec3{0, 11, 0}, "one lump");
    // With too many faces dropped as covered, the crown would shrink to its middle lump.
    Mesh crown = LumpyCrownMesh(centre, radii, 6, 445);
    Mesh drawn; // only the points some triangle uses
    for (uint32_t index : crown.triangles)
        drawn.points.push_back(crown.points[index]);
    Bounds box = MeshBounds(drawn);
    EXPECT_GT(box.high.x - box.low.x, 1.4f * radii.x) << "as wide as its lumps";
    EXPECT_GT(box.high.y - box.low.y, 1.4f * radii.y) << "as tall as its lumps";
    for (const Vec3& n : crown.normals)
        EXPECT_NEAR(Length(n), 1, 1e-3);
}

static std::vector<char> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ForgeModels, ForgingTwiceWritesTheSameBytes)
{
    TempFolder first, second;
    ForgeModels(first.Path());
    ForgeModels(second.Path());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(first.Path() / "Models")) {
        std::vector<char> a = ReadAll(entry.path());
        EXPECT_FALSE(a.empty()) << entry.path().filename();
        EXPECT_TRUE(a == ReadAll(second.Path() / "Models" / entry.path().filename()))
            << entry.path().filename();
        files++;
    }
    EXPECT_EQ(files, 7);
}
