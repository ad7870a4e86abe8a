// Scene pieces shared by the render window tests: a view over the test window and simple meshes.
#pragma once

#include "3D/MetaObjects.h"
#include "3D/OGL_Support.h"
#include "Core/Prefs.h"
#include "Objects/BaseGroup.h"
#include "Objects/ObjNode.h"
#include "Support/AlertCapture.h"
#include "Support/TestWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A 640 x 480 window with a game view made from the setup the test adjusts in AdjustSetup.
class RenderWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gPrefs.stereoMode = 0;
        gPrefs.splitScreenMode = 1;
        gNumPanes = 1;
        MO_InitMetaObjectList();
        OGL_NewViewSetup(&setup);
    }
    void TearDown() override
    {
        if (gGameViewInfoPtr)
            OGL_DisposeGameView();
        gPrefs.stereoMode = 0;
        gNumPanes = 1;
        WindowTest::TearDown();
    }
    void MakeView() { OGL_SetupGameView(&setup); }

    ViewSetupRecord setup;
};

// A material of one colour, optionally with a texture name it then owns.
inline MetaObject* MakeColorMaterial(float r, float g, float b, float a, GLuint texture = 0,
                                     uint32_t flags = 0)
{
    MaterialRecord material;
    memset(&material, 0, sizeof(material));
    material.flags = flags | (texture ? MO_MATERIAL_FLAG_TEXTURED : 0);
    material.diffuseColor[0] = r;
    material.diffuseColor[1] = g;
    material.diffuseColor[2] = b;
    material.diffuseColor[3] = a;
    if (texture) {
        material.numMipmaps = 1;
        material.textureName[0] = texture;
    }
    return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &material);
}

// A rectangle facing +z (counter-clockwise seen from the front), split into cols x rows quads, with
// normals +z and uvs 0..1; corners at (x0, y0) and (x1, y1), depth z. The material (may be null) gains
// a reference.
inline MetaObject* MakeGridMesh(float x0, float y0, float x1, float y1, float z, int cols, int rows,
                                MetaObject* material)
{
    VertexArrayGeometry g;
    memset(&g, 0, sizeof(g));
    g.varPool = -1;
    g.numMaterials = material ? 1 : 0;
    g.materials[0] = material;
    g.numPoints = (cols + 1) * (rows + 1);
    g.numTriangles = cols * rows * 2;
    g.points = (Point3D*)AllocPtr(g.numPoints * sizeof(Point3D));
    g.normals = (Vector3D*)AllocPtr(g.numPoints * sizeof(Vector3D));
    g.uvs[0] = (float*)AllocPtr(g.numPoints * 2 * sizeof(float));
    g.triangles = (uint32_t*)AllocPtr(g.numTriangles * 3 * sizeof(uint32_t));
    for (int row = 0; row <= rows; row++) {
        for (int col = 0; col <= cols; col++) {
            int i = row * (cols + 1) + col;
            float u = (float)col / cols, v = (float)row / rows;
            g.points[i] = {x0 + (x1 - x0) * u, y0 + (y1 - y0) * v, z};
            g.normals[i] = {0, 0, 1};
            g.uvs[0][i * 2] = u;
            g.uvs[0][i * 2 + 1] = v;
        }
    }
    uint32_t* t = g.triangles;
    for (int row = 0; row < rows; row++) {
        for (int col = 0; col < cols; col++) {
            uint32_t a = row * (cols + 1) + col, b = a + 1, c = a + cols + 1, d = c + 1;
            *t++ = a;
            *t++ = b;
            *t++ = d;
            *t++ = a;
            *t++ = d;
            *t++ = c;
        }
    }
    return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &g);
}

// Draws the objects in order in the overlay's 640 x 480 space, y down: unlit, without depth test or
// face culling, the render state as it was afterwards.
inline void DrawInOverlaySpace(const std::vector<MetaObject*>& objects)
{
    OGL_PushState();
    OGL_DisableLighting();
    OGL_DisableCullFace();
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (MetaObject* object : objects)
        MO_DrawObject(object);
    OGL_PopState();
}

// Mean brightness (r + g + b) / 3 of a pixel.
inline int Brightness(Rgba p)
{
    return (p.r + p.g + p.b) / 3;
}

// A render window test whose scene is an object list: the object engine started, the view left for each
// test to make from the setup; every node is deleted afterwards and static meshes go back to buffer
// objects, which a test may have turned off.
class ObjectSceneTest : public RenderWindowTest
{
protected:
    void SetUp() override
    {
        RenderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitObjectManager();
    }
    void TearDown() override
    {
        DisposeAllObjects();
        gStaticMeshBuffersEnabled = true;
        RenderWindowTest::TearDown();
    }
};

// An object scene whose view is made from the setup as the fixture left it.
class ObjectViewTest : public ObjectSceneTest
{
protected:
    void SetUp() override
    {
        ObjectSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MakeView();
    }
};

// Black sky, no fog, full ambient and one light straight down, far clip 20,000: ground and what stands
// on it show in their own colours.
inline void UseGroundLighting(ViewSetupRecord* setup)
{
    setup->clearColor[0] = setup->clearColor[1] = setup->clearColor[2] = 0.0f;
    setup->useFog = false;
    setup->farClip = 20000;
    setup->ambientColor[0] = setup->ambientColor[1] = setup->ambientColor[2] = 1.0f;
    setup->lightCount = 1;
    setup->lightDirection[0] = {0, -1, 0};
}

// A display-group node at position (slot 100, never culled, lighting off): a square of one colour,
// halfSize from its centre to each side, facing +z.
inline ObjNode* MakeFlatSquareNode(Point3D position, float halfSize, float r, float g, float b)
{
    ObjectDefinition def = {};
    def.genre = DISPLAY_GROUP_GENRE;
    def.position = position;
    def.statusFlags = NODEBIT_NO_CULLING | NODEBIT_LIGHTING_OFF;
    def.slot = 100;
    def.scale = 1;
    ObjNode* node = MakeNewObject(&def);
    CreateBaseGroup(node);
    MetaObject* colour = MakeColorMaterial(r, g, b, 1);
    MetaObject* square = MakeGridMesh(-halfSize, -halfSize, halfSize, halfSize, 0, 1, 1, colour);
    MO_AppendToGroup(node->BaseGroup, square);
    MO_DisposeObjectReference(square);
    MO_DisposeObjectReference(colour);
    return node;
}
