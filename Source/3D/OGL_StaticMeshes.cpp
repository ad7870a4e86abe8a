// OGL_StaticMeshes.cpp: buffer objects for meshes that never change once made (models, built supertiles).
// Drawn from client memory, a mesh is copied by the driver on every draw call; from a buffer object it is
// copied once. Skinned and rewritten meshes keep drawing from memory, and so does everything on a
// context without buffer objects.
#include "3D/MetaObjects.h"
#include "3D/OGL_Local.h"

#include <cstdint>

bool gStaticMeshBuffersEnabled = true;
int32_t gLiveStaticMeshBuffers = 0;

static PFNGLGENBUFFERSPROC gGenBuffers;
static PFNGLDELETEBUFFERSPROC gDeleteBuffers;
static PFNGLBINDBUFFERPROC gBindBuffer;
static PFNGLBUFFERDATAPROC gBufferData;
static PFNGLBUFFERSUBDATAPROC gBufferSubData;

static bool gBuffersAvailable = false;
// Names belong to one context: a mesh whose generation differs holds names that went with an earlier one.
static uint32_t gGeneration = 0;

void OGL_InitStaticMeshes()
{
    gGeneration++;
    gLiveStaticMeshBuffers = 0; // those of the earlier context went with it
    gGenBuffers = (PFNGLGENBUFFERSPROC)SDL_GL_GetProcAddress("glGenBuffers");
    gDeleteBuffers = (PFNGLDELETEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteBuffers");
    gBindBuffer = (PFNGLBINDBUFFERPROC)SDL_GL_GetProcAddress("glBindBuffer");
    gBufferData = (PFNGLBUFFERDATAPROC)SDL_GL_GetProcAddress("glBufferData");
    gBufferSubData = (PFNGLBUFFERSUBDATAPROC)SDL_GL_GetProcAddress("glBufferSubData");
    // Entry points can resolve on a driver that does not offer them: the version decides.
    int major = 0, minor = 0;
    const char* version = (const char*)glGetString(GL_VERSION);
    if (version)
        SDL_sscanf(version, "%d.%d", &major, &minor);
    bool versionHasThem = major > 1 || (major == 1 && minor >= 5);
    gBuffersAvailable =
        versionHasThem && gGenBuffers && gDeleteBuffers && gBindBuffer && gBufferData && gBufferSubData;
}

// The arrays in buffer order with their sizes in bytes; absent arrays take no room.
static int ArraysOfMesh(const VertexArrayGeometry* mesh, const void* arrays[5], GLsizeiptr sizes[5])
{
    const GLsizeiptr points = mesh->numPoints;
    const void* all[5] = {mesh->points, mesh->normals, mesh->uvs[0], mesh->uvs[1], mesh->colors};
    const GLsizeiptr bytes[5] = {points * 12, points * 12, points * 8, points * 8, points * 16};
    int count = 0;
    for (int i = 0; i < 5; i++) {
        if (!all[i])
            continue;
        arrays[count] = all[i];
        sizes[count] = bytes[i];
        count++;
    }
    return count;
}

static void UploadMesh(VertexArrayGeometry* mesh)
{
    const void* arrays[5];
    GLsizeiptr sizes[5];
    int count = ArraysOfMesh(mesh, arrays, sizes);
    GLsizeiptr total = 0;
    for (int i = 0; i < count; i++)
        total += sizes[i];

    GLuint names[2];
    gGenBuffers(2, names);
    gLiveStaticMeshBuffers += 2;
    mesh->arrayBuffer = names[0];
    mesh->elementBuffer = names[1];
    mesh->bufferGeneration = gGeneration;

    gBindBuffer(GL_ARRAY_BUFFER, names[0]);
    gBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STATIC_DRAW);
    GLintptr offset = 0;
    for (int i = 0; i < count; i++) {
        gBufferSubData(GL_ARRAY_BUFFER, offset, sizes[i], arrays[i]);
        offset += sizes[i];
    }
    gBindBuffer(GL_ELEMENT_ARRAY_BUFFER, names[1]);
    gBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->numTriangles) * 12, mesh->triangles,
                GL_STATIC_DRAW);
}

bool OGL_BindStaticMesh(VertexArrayGeometry* mesh)
{
    if (!mesh->isStatic || !gBuffersAvailable || !gStaticMeshBuffersEnabled || !mesh->points ||
        !mesh->triangles || mesh->numTriangles <= 0)
        return false;
    if (mesh->arrayBuffer && mesh->bufferGeneration == gGeneration) {
        gBindBuffer(GL_ARRAY_BUFFER, mesh->arrayBuffer);
        gBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->elementBuffer);
    } else {
        UploadMesh(mesh);
    }
    return true;
}

const void* OGL_StaticMeshArray(const VertexArrayGeometry* mesh, const void* array)
{
    const void* arrays[5];
    GLsizeiptr sizes[5];
    int count = ArraysOfMesh(mesh, arrays, sizes);
    uintptr_t offset = 0;
    for (int i = 0; i < count; i++) {
        if (arrays[i] == array)
            break;
        offset += uintptr_t(sizes[i]);
    }
    return reinterpret_cast<const void*>(offset);
}

void OGL_UnbindStaticMesh()
{
    gBindBuffer(GL_ARRAY_BUFFER, 0);
    gBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void OGL_ReleaseStaticMesh(VertexArrayGeometry* mesh)
{
    if (!mesh->arrayBuffer)
        return;
    if (mesh->bufferGeneration == gGeneration && gGLContext && gBuffersAvailable) {
        GLuint names[2] = {mesh->arrayBuffer, mesh->elementBuffer};
        gDeleteBuffers(2, names);
        gLiveStaticMeshBuffers -= 2;
    }
    mesh->arrayBuffer = 0;
    mesh->elementBuffer = 0;
    mesh->bufferGeneration = 0;
}
