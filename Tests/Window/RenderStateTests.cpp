/*
 * Checks the OGL_ state wrappers against OpenGL's real state. The wrappers remember what they last
 * set, so a repeated request adds nothing to gGLStateCallsTotal. Push and pop save and restore
 * state and matrices on a stack of 20 entries. Materials take in the global opacity, tint and flag
 * override. The last test checks how a pending OpenGL error is reported.
 */
#include "Support/RenderTestScene.h"

using RenderState = RenderWindowTest;

TEST_F(RenderState, RedundantStateChangesIssueNoOpenGLCall)
{
    MakeView();
    OGL_EnableBlend();
    OGL_SetColor4f(0.5f, 0.5f, 0.5f, 1);
    OGL_BlendFunc(GL_SRC_ALPHA, GL_ONE);
    OGL_DisableLighting();
    // Snapshot taken after the first round; the same four requests again must add nothing.
    int64_t before = gGLStateCallsTotal;

    OGL_EnableBlend();
    OGL_SetColor4f(0.5f, 0.5f, 0.5f, 1);
    OGL_BlendFunc(GL_SRC_ALPHA, GL_ONE);
    OGL_DisableLighting();
    EXPECT_EQ(gGLStateCallsTotal, before);

    OGL_DisableBlend();
    // One real change costs exactly one call.
    EXPECT_EQ(gGLStateCallsTotal, before + 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(RenderState, SameMaterialTwiceCostsNoBindAndNoStateCall)
{
    MakeView();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // An alpha of 0.5 is below 1, so drawing this material turns blending on.
    MetaObject* material = MakeColorMaterial(1, 0.5f, 0.25f, 0.5f, texture);
    MO_DrawMaterial(material);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "alpha below 1 blends";

    int64_t calls = gGLStateCallsTotal;
    // textureBinds counts binds in the frame's statistics, so drawing the same material a second
    // time must add none.
    int binds = gFrameStats.textureBinds;
    MO_DrawMaterial(material);
    EXPECT_EQ(gGLStateCallsTotal, calls);
    EXPECT_EQ(gFrameStats.textureBinds, binds);
    MO_DisposeObjectReference(material);
}

TEST_F(RenderState, OpacityAndTintReachTheColourAndOverrideForcesBlending)
{
    MakeView();
    MetaObject* material = MakeColorMaterial(1, 1, 1, 1);
    // With a white opaque material, the current colour's green must come from the tint (0.25) and
    // its alpha from the opacity (0.5).
    gDrawOpacity = 0.5f;
    gDrawTint[1] = 0.25f;
    MO_DrawMaterial(material);
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[1], 0.25f);
    EXPECT_FLOAT_EQ(color[3], 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    gDrawOpacity = 1;
    gDrawTint[1] = 1;
    MO_DrawMaterial(material);
    // Opacity and alpha are both back to 1, so blending goes off again.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    gMaterialFlagsOverride = MO_MATERIAL_FLAG_ALWAYS_BLEND;
    MO_DrawMaterial(material);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Reset, because the override is global and would force blending on later tests.
    gMaterialFlagsOverride = 0;
    MO_DisposeObjectReference(material);
}

TEST_F(RenderState, PopRestoresWhatPushSavedAndTheMatrices)
{
    MakeView();
    OGL_DisableBlend();
    OGL_EnableLighting();
    OGL_SetColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Everything changed between push and pop must come back, including the direct glDisable, the
    // depth mask and a translation. matrix[12] is the modelview's x translation, so a value of 0
    // there shows the translate was undone.
    OGL_PushState();
    OGL_EnableBlend();
    OGL_DisableLighting();
    OGL_DisableCullFace();
    OGL_BlendFunc(GL_ONE, GL_ONE);
    OGL_SetColor4f(0, 1, 0, 0.5f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glTranslatef(5, 6, 7);
    OGL_PopState();

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    // The source factor from before the push, not the GL_ONE set inside it.
    EXPECT_EQ(src, GL_SRC_ALPHA);
    float color[4], matrix[16];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[0], 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_FLOAT_EQ(matrix[12], 0);
    EXPECT_EQ(OGL_GetStateStackDepth(), 0);
}

TEST_F(RenderState, StackHoldsTwentyEntriesAndRefusesTheTwentyFirstAndAnExtraPop)
{
    MakeView();
    for (int i = 0; i < 20; i++)
        OGL_PushState();
    // The 21st push is refused with a fatal alert, and so is a pop once all 20 entries are gone.
    EXPECT_EQ(FatalAlertMessageOf([] { OGL_PushState(); }), "OGL_PushState: stack overflow");
    for (int i = 0; i < 20; i++)
        OGL_PopState();
    EXPECT_EQ(FatalAlertMessageOf([] { OGL_PopState(); }), "OGL_PopState: stack underflow!");
    // No OpenGL error is pending after the two refused calls.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "the refused calls must leave OpenGL's stacks alone";
}

TEST_F(RenderState, GroupsLeaveTheStackAsTheyFoundIt)
{
    MakeView();
    MetaObject* outer = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
    MetaObject* inner = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
    MetaObject* blended = MakeColorMaterial(1, 1, 1, 0.5f);
    MO_AppendToGroup(inner, blended);
    MO_AppendToGroup(outer, inner);
    // Blending is off before the draw, while the material nested inside the inner group turns it
    // on.
    OGL_DisableBlend();
    MO_DrawObject(outer);
    EXPECT_EQ(OGL_GetStateStackDepth(), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "a material inside a group must not leak out of it";
    for (MetaObject* obj : {blended, inner, outer})
        MO_DisposeObjectReference(obj);
}

TEST(RenderErrors, OpenGLErrorNamesItAndWhereItWasFound)
{
    if (!HasDisplayForWindowTests())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(OpenTestWindow(64, 64));
    // 0x1234 is no capability, so OpenGL records GL_INVALID_ENUM (0x500). The report must name
    // that error and the file and line passed in.
    glEnable(0x1234); // not a capability
    std::string message = FatalAlertMessageOf([] { OGL_CheckGLError("Scene.cpp", 42); });
    EXPECT_EQ(message, "OpenGL error 0x500 (invalid enum)\nin Scene.cpp:42");
    CloseTestWindow();
}
