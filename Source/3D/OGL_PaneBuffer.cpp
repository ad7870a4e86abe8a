// OGL_PaneBuffer.cpp: the off-screen buffer the 3D panes are drawn into at a lower resolution, then
// stretched over the window, so that the HUD, menus and text drawn after it keep every pixel. It needs
// framebuffer objects with blitting (OpenGL 3.0, or the framebuffer-object extension of 2.x); without
// them, or with a multisampled window, which a blit cannot write into, the panes are drawn directly.
#include "3D/OGL_Local.h"
#include "Core/Log.h"

#include <algorithm>
#include <cmath>

// Entry points resolved at run time through SDL, because a 2.x context reaches them only through
// the extension. Each stays null until LoadEntryPoints runs, and none is called unless
// gBuffersAvailable is true.
static PFNGLGENFRAMEBUFFERSPROC gGenFramebuffers;
static PFNGLDELETEFRAMEBUFFERSPROC gDeleteFramebuffers;
static PFNGLBINDFRAMEBUFFERPROC gBindFramebuffer;
static PFNGLGENRENDERBUFFERSPROC gGenRenderbuffers;
static PFNGLDELETERENDERBUFFERSPROC gDeleteRenderbuffers;
static PFNGLBINDRENDERBUFFERPROC gBindRenderbuffer;
static PFNGLRENDERBUFFERSTORAGEPROC gRenderbufferStorage;
static PFNGLFRAMEBUFFERRENDERBUFFERPROC gFramebufferRenderbuffer;
static PFNGLCHECKFRAMEBUFFERSTATUSPROC gCheckFramebufferStatus;
static PFNGLBLITFRAMEBUFFERPROC gBlitFramebuffer;

// What the current context offers, judged once per context.
static SDL_GLContext gJudgedContext = nullptr;
// True only when the context offers framebuffer objects and every entry point resolved. SizeBuffer
// clears it if the driver refuses a buffer, so the rest of that context draws the panes directly.
static bool gBuffersAvailable = false;

// Names of the single off-screen buffer; zero means none was made in this context. The size stays
// 0x0 until SizeBuffer succeeds.
static GLuint gFramebuffer = 0;
static GLuint gColorBuffer = 0;
static GLuint gDepthBuffer = 0;
static int gBufferWidth = 0;
static int gBufferHeight = 0;

// A partial set counts as none: the result is true only when all ten pointers are non-null.
static bool LoadEntryPoints()
{
    gGenFramebuffers = (PFNGLGENFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glGenFramebuffers");
    gDeleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteFramebuffers");
    gBindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)SDL_GL_GetProcAddress("glBindFramebuffer");
    gGenRenderbuffers = (PFNGLGENRENDERBUFFERSPROC)SDL_GL_GetProcAddress("glGenRenderbuffers");
    gDeleteRenderbuffers = (PFNGLDELETERENDERBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteRenderbuffers");
    gBindRenderbuffer = (PFNGLBINDRENDERBUFFERPROC)SDL_GL_GetProcAddress("glBindRenderbuffer");
    gRenderbufferStorage = (PFNGLRENDERBUFFERSTORAGEPROC)SDL_GL_GetProcAddress("glRenderbufferStorage");
    gFramebufferRenderbuffer =
        (PFNGLFRAMEBUFFERRENDERBUFFERPROC)SDL_GL_GetProcAddress("glFramebufferRenderbuffer");
    gCheckFramebufferStatus =
        (PFNGLCHECKFRAMEBUFFERSTATUSPROC)SDL_GL_GetProcAddress("glCheckFramebufferStatus");
    gBlitFramebuffer = (PFNGLBLITFRAMEBUFFERPROC)SDL_GL_GetProcAddress("glBlitFramebuffer");
    return gGenFramebuffers && gDeleteFramebuffers && gBindFramebuffer && gGenRenderbuffers &&
           gDeleteRenderbuffers && gBindRenderbuffer && gRenderbufferStorage && gFramebufferRenderbuffer &&
           gCheckFramebufferStatus && gBlitFramebuffer;
}

// Runs its checks once per context. A different gGLContext pointer forgets the old names and
// judges the new context afresh.
static void JudgeContext()
{
    if (gJudgedContext == gGLContext)
        return;
    gJudgedContext = gGLContext;
    gFramebuffer = gColorBuffer = gDepthBuffer = 0; // names of an earlier context are gone with it
    gBufferWidth = gBufferHeight = 0;

    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetError(); // a 2.x context does not know the query
    // OpenGL 3.0 has framebuffer objects with blitting built in; a 2.x context needs the ARB
    // extension.
    bool offered = major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
    gBuffersAvailable = offered && LoadEntryPoints();
    if (!gBuffersAvailable)
        LogLine(kLogWarning, "Automatic detail draws at full resolution: no framebuffer objects here");
}

// Makes the buffer the given size; false when the driver refuses it.
static bool SizeBuffer(int width, int height)
{
    // An unchanged size reuses the storage, so a steady scale costs no reallocation from frame to
    // frame.
    if (gFramebuffer && width == gBufferWidth && height == gBufferHeight)
        return true;
    // Names are generated once per context; later size changes reallocate storage on the same
    // names.
    if (!gFramebuffer) {
        gGenFramebuffers(1, &gFramebuffer);
        gGenRenderbuffers(1, &gColorBuffer);
        gGenRenderbuffers(1, &gDepthBuffer);
    }
    gBindRenderbuffer(GL_RENDERBUFFER, gColorBuffer);
    gRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gBindRenderbuffer(GL_RENDERBUFFER, gDepthBuffer);
    gRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gBindRenderbuffer(GL_RENDERBUFFER, 0);

    gBindFramebuffer(GL_FRAMEBUFFER, gFramebuffer);
    gFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gColorBuffer);
    gFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gDepthBuffer);
    // Completeness is tested while the buffer is bound, then the window is bound again. The
    // glGetError that follows drops any error the storage calls raised, so it does not reach a
    // later OGL_CheckGLError as a fatal alert.
    bool complete = gCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetError();
    // A refusal frees the names and marks the context unavailable, so later frames do not retry.
    if (!complete) {
        LogLine(kLogWarning, "Automatic detail draws at full resolution: the driver refuses a %dx%d buffer",
                width, height);
        OGL_DisposePaneBuffer();
        gBuffersAvailable = false;
        return false;
    }
    gBufferWidth = width;
    gBufferHeight = height;
    return true;
}

bool OGL_BeginScaledPanes(float scale, int* bufferWidth, int* bufferHeight)
{
    // A scale of 1 or more, no context, or an empty window means drawing directly.
    if (scale >= 1 || !gGLContext || gWindowWidth <= 0 || gWindowHeight <= 0)
        return false;
    JudgeContext();
    // Nothing of ours is bound yet, so this asks about the window; a multisampled window cannot be
    // a blit target from this buffer.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (!gBuffersAvailable || samples > 0)
        return false;

    // Rounded up, and never below one pixel. For example, a 1280x720 window at scale 0.75 gives
    // 960x540, and 720 at scale 0.001 gives ceil(0.72) = 1.
    int width = std::max(1, int(std::ceil(float(gWindowWidth) * scale)));
    int height = std::max(1, int(std::ceil(float(gWindowHeight) * scale)));
    if (!SizeBuffer(width, height))
        return false;
    // Left bound for drawing the panes; the caller sizes its viewports to the width and height
    // returned.
    gBindFramebuffer(GL_FRAMEBUFFER, gFramebuffer);
    *bufferWidth = width;
    *bufferHeight = height;
    return true;
}

// Call only after OGL_BeginScaledPanes returned true. The whole buffer is stretched with linear
// filtering over the whole window; only colour is copied, so the window's depth is not what the
// panes drew.
void OGL_EndScaledPanes()
{
    gBindFramebuffer(GL_READ_FRAMEBUFFER, gFramebuffer);
    gBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gBlitFramebuffer(0, 0, gBufferWidth, gBufferHeight, 0, 0, gWindowWidth, gWindowHeight,
                     GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binding GL_FRAMEBUFFER to 0 returns both the read and draw targets to the window.
    gBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OGL_DisposePaneBuffer()
{
    // Names are deleted only while they belong to the current, still-existing context; names of an
    // earlier context are simply forgotten.
    if (gFramebuffer && gJudgedContext == gGLContext && gGLContext) {
        gDeleteFramebuffers(1, &gFramebuffer);
        gDeleteRenderbuffers(1, &gColorBuffer);
        gDeleteRenderbuffers(1, &gDepthBuffer);
    }
    gFramebuffer = gColorBuffer = gDepthBuffer = 0;
    gBufferWidth = gBufferHeight = 0;
}
