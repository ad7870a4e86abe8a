// The skeleton loader: skin decomposition, the file's resources and every refusal of a damaged file.
#include "SkeletonTestSupport.h"

#include "DataForge/Writers/BigEndianWriter.h"

namespace {

// Turns a four-character literal into the resource type code the fork writer takes.
uint32_t Code(const char (&code)[5])
{
    return FourCharCode(code);
}

// Lets a brace list of bytes be passed where a byte vector is wanted, as in the tweak lambdas.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes)
{
    return bytes;
}

// Header resource: version, animation count and joint count, each a big-endian 16-bit value, six
// bytes in all. This is the 6 in the "counts need 6" message.
std::vector<uint8_t> Header(int version, int anims, int joints)
{
    BigEndianWriter w;
    w.U16(uint16_t(version));
    w.U16(uint16_t(anims));
    w.U16(uint16_t(joints));
    return w.Take();
}

// Bone record: a 32-bit parent, 44 zero bytes, then 16-bit point and normal counts, 52 bytes in
// all. This is the 52 that a one-record Bone resource must hold.
std::vector<uint8_t> Bone(int32_t parent, uint16_t points, uint16_t normals)
{
    BigEndianWriter w;
    w.I32(parent);
    w.Zeros(32 + 12);
    w.U16(points);
    w.U16(normals);
    return w.Take();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Decomposition
// ---------------------------------------------------------------------------------------------------------

TEST_F(SkeletonTest, VerticesSharedAcrossMeshesBecomeOneSkinPointThatMovesThemTogether)
{
    TestSkeleton t;
    Write(t);
    LoadASkeleton(SKELETON_TYPE_RAPTOR);
    const SkeletonInfoType* info = gLoadedSkeletons[SKELETON_TYPE_RAPTOR];
    ASSERT_EQ(info->meshCount, 2);
    EXPECT_EQ(info->skinPointCount, 6); // 4 + 4 vertices, 2 shared
    EXPECT_EQ(info->skinNormalCount, 1);
    const SkinPointRecord& shared = info->skinPoints[2]; // (1, 10, 0): mesh 0 vertex 2, mesh 1 vertex 1
    // refCount counts the mesh and vertex pairs that use this skin point, with refMesh and
    // refPoint listing them in step.
    ASSERT_EQ(shared.refCount, 2);
    EXPECT_EQ(shared.refMesh[0], 0);
    EXPECT_EQ(shared.refPoint[0], 2);
    EXPECT_EQ(shared.refMesh[1], 1);
    EXPECT_EQ(shared.refPoint[1], 1);

    ObjNode* node = MakeCreature();
    Step(node, 0.5f); // joint 1 half-way through its quarter turn
    // Both vertices are written from the one skin point, so they must come out equal after the
    // update.
    UpdateSkinnedGeometry(node);
    const VertexArrayGeometry* meshes = node->Skeleton->skinnedMeshes[0];
    EXPECT_FLOAT_EQ(meshes[0].points[2].x, meshes[1].points[1].x);
    EXPECT_FLOAT_EQ(meshes[0].points[2].y, meshes[1].points[1].y);
    // Point (1, 0) relative to joint 1 at (0, 10), turned by 45 degrees, gives x = cos 45 = 0.7071
    // and y = 10 + sin 45 = 10.7071.
    EXPECT_NEAR(meshes[0].points[2].x, 1 * 0.7071f - 0, 1e-3); // (1, 0) turned by 45 degrees, at (0, 10)
    EXPECT_NEAR(meshes[0].points[2].y, 10 + 0.7071f, 1e-3);
    // Root points stay.
    EXPECT_FLOAT_EQ(meshes[0].points[0].x, -1);
    EXPECT_FLOAT_EQ(meshes[0].points[0].y, 0);
}

TEST_F(SkeletonTest, NormalsMergeOnlyWithinTheTolerance)
{
    TestSkeleton t;
    // In mesh 0, normals 0 and 3 are exactly (0, 1, 0) and normal 1 is within tolerance of them,
    // while normal 2, 0.05 off in x, is not.
    t.model.models[0].members[0].mesh.normals = {{0, 1, 0}, {0.01f, 0.99f, 0}, {0.05f, 1, 0}, {0, 1, 0}};
    Write(t);
    LoadASkeleton(SKELETON_TYPE_RAPTOR);
    const SkeletonInfoType* info = gLoadedSkeletons[SKELETON_TYPE_RAPTOR];
    // (0, 1, 0) and (0.01, 0.99, 0) are one; (0.05, 1, 0) another; mesh 1's (0, 0, 1) a third.
    EXPECT_EQ(info->skinNormalCount, 3);
    // Skin point 1 uses merged normal 0, and skin point 2, mesh 0's vertex with the 0.05-off
    // normal, uses normal 1.
    EXPECT_EQ(info->skinPoints[1].refNormal[0], 0);
    EXPECT_EQ(info->skinPoints[2].refNormal[0], 1);
}

TEST_F(SkeletonTest, TheTwentyFirstVertexOnOnePointIsRefused)
{
    TestSkeleton t;
    TQ3DMesh& mesh = t.model.models[0].members[0].mesh;
    // Each copy gets a normal and a joint too, so the mesh and joint lists stay the same length.
    for (int i = 0; i < 17; i++) { // the first vertex now has 21 sharers
        mesh.points.push_back(mesh.points[0]);
        mesh.normals.push_back(mesh.normals[0]);
        t.skeleton.vertexJoints[0].push_back(0);
    }
    // Three more vertices on mesh 1 at (-1, 0, 0), the position of mesh 0's first vertex, so they
    // share its skin point as well.
    for (int i = 0; i < 3; i++) {
        TQ3DMesh& other = t.model.models[0].members[1].mesh;
        other.points.push_back({-1, 0, 0});
        other.normals.push_back({0, 0, 1});
        t.skeleton.vertexJoints[1].push_back(0);
    }
    Write(t);
    // refNum 20 is the zero-based index of the twenty-first reference, which is the one refused.
    EXPECT_EQ(LoadFatal(), "DecomposeATriMesh: MAX_POINT_REFS exceeded! refNum 20 (in raptor.skeleton)");
}

// ---------------------------------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------------------------------

TEST_F(SkeletonTest, KeyframesOfJointThreeInAnimationTwoComeFromResource1203)
{
    TestSkeleton t;
    // Joints 2 and 3 are added under parents 1 and 2, so joint 3's only parent is 2, as
    // childJoints checks below.
    t.skeleton.joints.push_back({1, "a", {0, 20, 0}});
    t.skeleton.joints.push_back({2, "b", {0, 30, 0}});
    t.skeleton.animations.resize(3);
    for (SkeletonAnimation& anim : t.skeleton.animations)
        anim.keyframes = {
            {Key(0, {0, 0, 0})}, {Key(0, {0, 10, 0})}, {Key(0, {0, 10, 0})}, {Key(0, {0, 10, 0})}};
    // Animation 2, joint 3 gets two keyframes, at ticks 7 and 9.
    t.skeleton.animations[2].keyframes[3] = {Key(7, {1, 2, 3}), Key(9, {4, 5, 6})};
    Write(t);
    LoadASkeleton(SKELETON_TYPE_RAPTOR);
    const SkeletonInfoType* info = gLoadedSkeletons[SKELETON_TYPE_RAPTOR];
    // Keyframes are indexed joint first, then animation. Joint 3 of animation 2 comes from
    // resource 1000 + 100 * 2 + 3 = 1203, matching 'KeyF' 1001 for joint 1 of animation 0 below.
    ASSERT_EQ(info->keyframeCount[3][2], 2);
    EXPECT_EQ(info->keyframes[3][2][1].tick, 9);
    EXPECT_EQ(info->keyframes[3][2][1].position.z, 6);
    EXPECT_EQ(info->keyframeCount[3][1], 1);
    EXPECT_EQ(info->childCount[2], 1);
    EXPECT_EQ(info->childJoints[2][0], 3);

    // Without resource 1203 the file is incomplete.
    FreeAllSkeletonFiles(-1);
    TQ3D_DisposeAllContainers();
    WriteWithout(t, "KeyF", 1203);
    EXPECT_EQ(LoadFatal(), "Error reading joint keyframes resource! (in raptor.skeleton)");
}

TEST_F(SkeletonTest, WrongVersionAndResizedModelAreRefused)
{
    TestSkeleton t;
    Write(t, SKELETON_TYPE_RAPTOR,
          [](Tarnet::ResourceForkWriter& fork) { fork.Add(Code("Hedr"), 1000, Header(0x0100, 1, 2)); });
    // Version 0x0100, where a whole file's header carries 0x0110.
    EXPECT_EQ(LoadFatal(), "Skeleton file has wrong version # (in raptor.skeleton)");

    // 11 relative points for a model of 6 skin points... and of 12.
    Write(t, SKELETON_TYPE_RAPTOR, [](Tarnet::ResourceForkWriter& fork) {
        // RelP is replaced by 5 * 12 zero bytes, a size that disagrees with the model's 6 skin
        // points.
        fork.Add(Code("RelP"), 1000, std::vector<uint8_t>(5 * 12));
    });
    EXPECT_EQ(LoadFatal(), "# of points in Reference Model has changed! (in raptor.skeleton)");
}

TEST_F(SkeletonTest, EachMissingResourceHasItsOwnMessage)
{
    TestSkeleton t;
    struct Case
    {
        const char* type;
        int16_t id;
        const char* message;
    };
    // Each case removes one resource from an otherwise whole file. Every message ends with the
    // file's name in parentheses.
    const Case cases[] = {
        {"Hedr", 1000, "ReadDataFromSkeletonFile: Error reading header resource!"},
        {"alis", 1000, "ReadDataFromSkeletonFile: file is missing the Alias resource"},
        {"Bone", 1001, "Error reading Bone resource!"},
        {"BonP", 1000, "Error reading BonP resource!"},
        {"BonN", 1001, "Error reading BonN resource!"},
        {"RelP", 1000, "Error reading RelP resource!"},
        {"AnHd", 1000, "Error getting anim header resource"},
        {"Evnt", 1000, "Error reading anim-event data resource!"},
        {"NumK", 1000, "Error reading # keyframes/joint resource!"},
    };
    for (const Case& c : cases) {
        WriteWithout(t, c.type, c.id);
        EXPECT_EQ(LoadFatal(), std::string(c.message) + " (in raptor.skeleton)") << c.type;
    }
    // With the resource fork file gone, the error text ends in a reason from the file layer, so
    // only its start is compared.
    std::filesystem::remove(temp.Path() / "Skeletons" / "raptor.skeleton.rsrc");
    EXPECT_EQ(LoadFatal().rfind("Error opening Skel Rez file: Error ", 0), 0u);
    Write(t);
    // A whole resource fork, but without the model file it refers to.
    std::filesystem::remove(temp.Path() / "Skeletons" / "test.tq3d");
    EXPECT_EQ(LoadFatal(),
              "ReadDataFromSkeletonFile: Cannot find Skeleton's TQ3D file! (in raptor.skeleton)");
}

TEST_F(SkeletonTest, LoadingATypeTwiceIsFatalAndFreeingLetsItLoadAgain)
{
    TestSkeleton t;
    Write(t);
    EXPECT_EQ(LoadASkeleton(SKELETON_TYPE_RAPTOR), 2);
    // Loading a type that is already loaded is fatal; freeing it first lets the same load succeed
    // again.
    EXPECT_EQ(LoadFatal(), "LoadASkeleton:  skeleton already loaded!");
    FreeSkeletonFile(SKELETON_TYPE_RAPTOR);
    EXPECT_EQ(LoadASkeleton(SKELETON_TYPE_RAPTOR), 2);
    // MAX_SKELETON_TYPES itself is out of range as a type.
    EXPECT_EQ(FatalAlertMessageOf([] { LoadASkeleton(MAX_SKELETON_TYPES); }),
              "LoadASkeleton: MAX_SKELETON_TYPES exceeded!");
}

// Counts that disagree with what the file holds must never be read past.
TEST_F(SkeletonTest, CountsAndLinksThatDisagreeWithTheFileAreRefused)
{
    TestSkeleton t;
    struct Case
    {
        std::function<void(Tarnet::ResourceForkWriter&)> tweak;
        const char* message;
    };
    // Each tweak overwrites one resource of a whole file, and the message is the first check that
    // fails.
    const Case cases[] = {
        {[](auto& f) { f.Add(Code("Hedr"), 1000, Header(0x0110, 1, 0)); }, "PrimeBoneData: # = 0??"},
        {[](auto& f) { f.Add(Code("Hedr"), 1000, Header(0x0110, 1, 41)); },
         "ReadDataFromSkeletonFile: numJoints > MAX_JOINTS"},
        {[](auto& f) { f.Add(Code("Hedr"), 1000, Header(0x0110, 41, 2)); },
         "ReadDataFromSkeletonFile: 41 animations, at most 40"},
        {[](auto& f) {
             // Three bytes where the version and two counts need 6.
             f.Add(Code("Hedr"), 1000, Bytes({1, 0x10, 0}));
         },
         "ReadDataFromSkeletonFile: 'Hedr' 1000 holds 3 bytes but its counts need 6"},
        {[](auto& f) {
             // Four bytes, not one 52-byte record. In the next case, a joint 1 record claims 9
             // points, which need 9 * 2 = 18 bytes of BonP 1001, but the file's holds 8.
             f.Add(Code("Bone"), 1001, Bytes({0, 0, 0, 0}));
         },
         "ReadDataFromSkeletonFile: 'Bone' 1001 holds 4 bytes but its counts need 52"},
        {[](auto& f) { f.Add(Code("Bone"), 1001, Bone(0, 9, 0)); },
         "ReadDataFromSkeletonFile: 'BonP' 1001 holds 8 bytes but its counts need 18"},
        {[](auto& f) {
             // Four 16-bit skin point indices for joint 1; the last one, 99, is past the 6 skin
             // points.
             f.Add(Code("BonP"), 1001, Bytes({0, 2, 0, 3, 0, 4, 0, 99}));
         },
         "ReadDataFromSkeletonFile: joint 1 lists skin point 99, but there are only 6"},
        {[](auto& f) {
             // One normal index, 7, for joint 0, where the model has a single skin normal.
             f.Add(Code("BonN"), 1000, Bytes({0, 7}));
         },
         "ReadDataFromSkeletonFile: joint 0 lists skin normal 7, but there are only 1"},
        {[](auto& f) { f.Add(Code("Bone"), 1001, Bone(5, 4, 0)); },
         "CreateSkeletonFromBones: joint 1 has parent 5, but there are 2 joints"},
        {[](auto& f) { f.Add(Code("Bone"), 1001, Bone(1, 4, 0)); },
         "CreateSkeletonFromBones: the parents of joint 1 form a cycle"},
        {[](auto& f) { f.Add(Code("Bone"), 1000, Bone(1, 2, 1)); },
         "CreateSkeletonFromBones: joint 0 is not the base (its parent is 1)"},
        {[](auto& f) {
             // A 36-byte animation header whose last byte is the event count, set to 1. One event
             // needs 4 bytes of Evnt, and only 3 are given.
             std::vector<uint8_t> header(36);
             header[35] = 1;
             f.Add(Code("AnHd"), 1000, header);
             f.Add(Code("Evnt"), 1000, Bytes({0, 1, 0}));
         },
         "ReadDataFromSkeletonFile: 'Evnt' 1000 holds 3 bytes but its counts need 4"},
        {[](auto& f) { f.Add(Code("NumK"), 1000, Bytes({1})); },
         "ReadDataFromSkeletonFile: 'NumK' 1000 holds 1 bytes but its counts need 2"},
        {[](auto& f) {
             // One byte per joint: joint 1 claims 61 keyframes, which is over MAX_KEYFRAMES.
             f.Add(Code("NumK"), 1000, Bytes({1, 61}));
         },
         "Error: numKeyframes > MAX_KEYFRAMES"},
        {[](auto& f) {
             // Three keyframes for joint 1 need 132 bytes of KeyF 1001, 44 each, while the file's
             // holds 88, which is two keyframes.
             f.Add(Code("NumK"), 1000, Bytes({1, 3}));
         },
         "ReadDataFromSkeletonFile: 'KeyF' 1001 holds 88 bytes but its counts need 132"},
        {[](auto& f) {
             // 31 events in animation 0, one past the limit of 30 named in the message.
             std::vector<uint8_t> header(36);
             header[35] = 31;
             f.Add(Code("AnHd"), 1000, header);
         },
         "ReadDataFromSkeletonFile: animation 0 has 31 events, at most 30"},
    };
    for (const Case& c : cases) {
        Write(t, SKELETON_TYPE_RAPTOR, c.tweak);
        EXPECT_EQ(LoadFatal(), std::string(c.message) + " (in raptor.skeleton)");
        // After any refusal nothing stays registered: neither the skeleton nor its model file
        // slot.
        EXPECT_EQ(gLoadedSkeletons[SKELETON_TYPE_RAPTOR], nullptr);
        EXPECT_EQ(gLoadedModelFiles[int(MODEL_GROUP_SKELETONBASE) + int(SKELETON_TYPE_RAPTOR)], nullptr);
        // Clearing between cases makes each load start from nothing.
        FreeAllSkeletonFiles(-1);
        TQ3D_DisposeAllContainers();
    }
}

// The walk up from joint 1 goes through joint 2: its parent must have been checked before, not after.
TEST_F(SkeletonTest, ABadParentOnALaterJointIsRefusedBeforeAnEarlierJointsWalkReadsIt)
{
    // Parent 0 for joint 2 gives the valid chain 0 - 2 - 1; only joint 2's parent changes in the
    // loop below.
    Write(ThreeJointsWithSecondOnTop(0));
    LoadASkeleton(SKELETON_TYPE_RAPTOR);
    ASSERT_NE(gLoadedSkeletons[SKELETON_TYPE_RAPTOR], nullptr) << "the chain 0 - 2 - 1 is a tree";
    FreeAllSkeletonFiles(-1);
    TQ3D_DisposeAllContainers();

    // One parent far too large and one negative: both must be refused before joint 1's walk reads
    // joint 2.
    for (int32_t parent : {1000000, -7}) {
        Write(ThreeJointsWithSecondOnTop(parent));
        EXPECT_EQ(LoadFatal(), "CreateSkeletonFromBones: joint 2 has parent " + std::to_string(parent) +
                                   ", but there are 3 joints (in raptor.skeleton)");
        EXPECT_EQ(gLoadedSkeletons[SKELETON_TYPE_RAPTOR], nullptr);
        FreeAllSkeletonFiles(-1);
        TQ3D_DisposeAllContainers();
    }
}
