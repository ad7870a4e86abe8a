#include "Unit/Effects/EffectsTestSupport.h"

#include "Gameplay/EffectsLocal.h"

#include <cmath>

// The test view looks from (0, 0, 1000) down -z at the origin with a real lens, so quads grow on screen
// as they come toward the eye.
class ParticleNearFadeTest : public EffectsTest
{
protected:
    static constexpr float kFov = 1.2f;
    static constexpr float kNear = 10;
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override
    {
        EffectsTest::SetUp();
        savedWidth = gWindowWidth;
        savedHeight = gWindowHeight;
        gWindowWidth = 1280;
        gWindowHeight = 1024;
        view.cameras[0].target = {0, 0, 0};
        view.fov[0] = kFov;
        view.nearClip = kNear;
        view.farClip = 5000;
    }

    void TearDown() override
    {
        gWindowWidth = savedWidth;
        gWindowHeight = savedHeight;
        EffectsTest::TearDown();
    }

    // Eye distance at which a quad of half size s stands that share of the view's height.
    static float DepthForViewHeight(float s, float share) { return s / (share * std::tan(kFov / 2)); }

    VertexArrayGeometry* Mesh(int16_t group)
    {
        return MO_GetGeometryData(gParticleGroupTable[group]->meshes[0][0]);
    }
};

TEST_F(ParticleNearFadeTest, QuadFillingTheViewIsDroppedHalfwayOneIsHalfFadedAndADistantOneIsUntouched)
{
    ParticleGroupSpec def = PlainGroupSpec();
    def.fadeSpeed = 0;
    int16_t group = CreateParticleGroup(&def);
    float s = def.baseSize;
    AddParticleAt(group, {0, 0, 0}, {0, 0, 0}, 0.8f);                                  // far: tiny on screen
    AddParticleAt(group, {0, 0, 1000 - DepthForViewHeight(s, 1.5f)}, {0, 0, 0}, 0.8f); // fills the view
    AddParticleAt(group, {0, 0, 1000 - DepthForViewHeight(s, 0.75f)}, {0, 0, 0},
                  0.8f);                                     // halfway into the fade
    AddParticleAt(group, {0, 0, 1000 - 2}, {0, 0, 0}, 0.8f); // nearer than the near plane
    view.frameCount = 0;
    RunFrame();

    VertexArrayGeometry* mesh = Mesh(group);
    ASSERT_EQ(mesh->numTriangles, 4) << "the quads filling the view are not drawn at all";
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(mesh->colors[c * 4 + 3], 0.8f) << "the distant quad keeps its particle's alpha exactly";
        EXPECT_NEAR(mesh->colors[16 + c * 4 + 3], 0.4f, 0.01f) << "halfway into the fade, half the alpha";
    }
    float side = std::fabs(mesh->points[0].y - mesh->points[1].y);
    EXPECT_NEAR(side, 2 * s, 0.01f) << "the distant quad keeps its size";
}

TEST_F(ParticleNearFadeTest, FadingNeverChangesAParticlesAlphaSizeOrLife)
{
    ParticleGroupSpec def = PlainGroupSpec();
    def.fadeSpeed = 1;
    def.shrinkRate = 0.1f;
    int16_t group = CreateParticleGroup(&def);
    AddParticleAt(group, {0, 0, 0}, {0, 0, 0}, 0.5f);
    AddParticleAt(group, {0, 0, 995}, {0, 0, 0}, 0.5f); // at the eye: faded out completely
    ParticleGroupRecord* record = gParticleGroupTable[group];

    int frames = 0;
    while (record->inUse[0] && frames < 100) {
        RunFrame();
        frames++;
        EXPECT_EQ(record->inUse[0], record->inUse[1]) << "frame " << frames;
        EXPECT_EQ(record->alpha[0], record->alpha[1]) << "frame " << frames;
        EXPECT_EQ(record->scale[0], record->scale[1]) << "frame " << frames;
    }
    EXPECT_EQ(frames, 30) << "alpha 0.5 at 1 a second lasts 30 frames of 1/60 s, near the camera or not";
}

TEST_F(ParticleNearFadeTest, AFadedFirstParticleStillGivesTheGroupItsFacing)
{
    ParticleGroupSpec def = PlainGroupSpec();
    def.fadeSpeed = 0;
    int16_t group = CreateParticleGroup(&def);
    AddParticleAt(group, {300, 0, 995}); // beside the eye and faded: the look-at from here is steep
    AddParticleAt(group, {0, 0, 0});
    view.frameCount = 0;
    RunFrame();

    VertexArrayGeometry* mesh = Mesh(group);
    ASSERT_EQ(mesh->numTriangles, 2);
    // Facing the first particle's way, the far quad is turned well away from the plane z = 0.
    EXPECT_GT(std::fabs(mesh->points[0].z - mesh->points[2].z), 1)
        << "the orientation is the first particle's";
}

TEST_F(ParticleNearFadeTest, ViewHeightAndCoverFollowTheLens)
{
    ParticleView lens = ParticleViewOfPane(0);
    ASSERT_GT(lens.tanHalfFov, 0);
    EXPECT_NEAR(lens.widthOverHeight, 1.25f, 0.001f);

    Point3D behind = {0, 0, 1100};
    EXPECT_EQ(ParticleViewHeight(&lens, &behind, 10), 0) << "behind the camera nothing is rasterised";
    Point3D inside = {0, 0, 999};
    EXPECT_EQ(ParticleViewHeight(&lens, &inside, 10), 10 / (kNear * lens.tanHalfFov))
        << "nearer than the near plane counts as on it";

    EXPECT_EQ(NearCameraFade(0.1f), 1);
    EXPECT_EQ(NearCameraFade(2), 0);
    EXPECT_EQ(ParticleViewCover(&lens, 3), 1) << "a quad larger than the view covers it once";
    EXPECT_NEAR(ParticleViewCover(&lens, 0.5f), 0.25f / 1.25f, 1e-5f) << "a small quad its own area";

    view.fov[0] = 0;
    ParticleView bare = ParticleViewOfPane(0);
    EXPECT_EQ(ParticleViewHeight(&bare, &inside, 10), 0) << "a view without a lens fades nothing";
}
