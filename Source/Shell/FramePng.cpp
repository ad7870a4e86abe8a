// Reading the drawn frame back and encoding it as a PNG, for the screenshot key and for the shots
// of scripted play.

#include "Shell/FramePng.h"

#include "Core/ProgramState.h"

#include <GL/gl.h>
#include <SDL.h>

// The encoder is compiled here, private to this file; its own code trips the project's warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool ReadBackBuffer(FramePixels* frame)
{
    if (!gGameWindow)
        return false;
    int width = 0, height = 0;
    // The drawable size is in pixels; a zero or negative size returns false before the frame is
    // touched.
    SDL_GL_GetDrawableSize(gGameWindow, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    frame->width = width;
    frame->height = height;
    frame->rgb.assign(size_t(width) * size_t(height) * 3, 0);
    // glFinish waits until the frame's drawing is done, and since the back buffer is read this
    // must run before the buffer swap.
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are packed tightly: at the default alignment of 4, a width of 1001 gives 3003-byte rows
    // padded to 3004, which would overrun the width*height*3 buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame->rgb.data());
    return true;
}

struct PngSink
{
    std::FILE* file;
    bool failed;
};

// The encoder calls this for each chunk it produces; a short write marks the sink failed instead
// of stopping the encoder, and WriteFramePng checks the flag at the end.
static void WriteToSink(void* context, void* data, int size)
{
    PngSink* sink = static_cast<PngSink*>(context);
    if (size > 0 && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size))
        sink->failed = true;
}

bool WriteFramePng(std::FILE* file, const FramePixels& frame)
{
    // The buffer must match the size exactly: a 4x2 frame needs 24 bytes.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgb.size() != size_t(frame.width) * size_t(frame.height) * 3)
        return false;
    PngSink sink = {file, false};
    // The readback holds rows bottom first, so flipping on write puts the top row first in the
    // file.
    stbi_flip_vertically_on_write(1);
    bool encoded = stbi_write_png_to_func(WriteToSink, &sink, frame.width, frame.height, 3, frame.rgb.data(),
                                          frame.width * 3) != 0;
    // True only when encoding, every chunk write and the flush all succeeded.
    return encoded && !sink.failed && std::fflush(file) == 0;
}
