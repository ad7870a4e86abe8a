// OGL_Context.cpp: the OpenGL context of the game window and the multitexture entry points.
#include "3D/OGL_Local.h"
#include "Core/Alerts.h"
#include "Core/Prefs.h"
#include "Core/ProgramState.h"

// gGLContext is non-null only between OGL_CreateDrawContext and OGL_DisposeDrawContext. Creation
// refuses to run twice, and disposal does nothing while it is null.
SDL_GLContext gGLContext = nullptr;
GLActiveTextureProc gGlActiveTextureProc = nullptr;
GLActiveTextureProc gGlClientActiveTextureProc = nullptr;

void OGL_CreateDrawContext()
{
    OGL_BuildGreyCurve();

    if (gGLContext)
        FatalAssertion(__func__, __LINE__, "GL context already exists");
    if (!gGameWindow)
        FatalAssertion(__func__, __LINE__, "Window must be created before the DC!");

    gGLContext = SDL_GL_CreateContext(gGameWindow);
    if (!gGLContext)
        ShowFatalAlert("%s", SDL_GetError());
    GAME_ASSERT(glGetError() == GL_NO_ERROR);

    // The context must be current before the glGetIntegerv query and the entry-point lookups
    // below.
    if (SDL_GL_MakeCurrent(gGameWindow, gGLContext) != 0)
        ShowFatalAlert("%s", SDL_GetError());

    SDL_GL_SetSwapInterval(gPrefs.vsync);

    // Terrain and atlases are made of 2048-texel sheets; anything smaller cannot show them.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (maxTextureSize < 2048)
        ShowFatalAlert("Your video card cannot do 2048x2048 textures, so it is below the game's minimum "
                       "system requirements.");

    // The two multitexture entry points are looked up at run time; if either is missing, the
    // assertion fails.
    gGlActiveTextureProc = (GLActiveTextureProc)SDL_GL_GetProcAddress("glActiveTexture");
    gGlClientActiveTextureProc = (GLActiveTextureProc)SDL_GL_GetProcAddress("glClientActiveTexture");
    GAME_ASSERT(gGlActiveTextureProc);
    GAME_ASSERT(gGlClientActiveTextureProc);
    OGL_InitStaticMeshes();
}

void OGL_DisposeDrawContext()
{
    if (!gGLContext)
        return;
    // The pane buffer is released while its context is still current, before the context is
    // detached and deleted.
    OGL_DisposePaneBuffer();
    SDL_GL_MakeCurrent(gGameWindow, nullptr);
    SDL_GL_DeleteContext(gGLContext);
    gGLContext = nullptr;
}
