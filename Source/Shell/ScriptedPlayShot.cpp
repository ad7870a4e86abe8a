// The shots of scripted play: the picture just shown, read back from the window and saved as a PNG.

#include "Shell/ScriptedPlay.h"

#include "Shell/FramePng.h"

#include <cstdio>

bool SaveShownFrame(const char* path)
{
    // The frame just swapped: the back buffer still holds it where buffers are copied on swap.
    FramePixels frame;
    if (!ReadBackBuffer(&frame))
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = WriteFramePng(file, frame);
    return std::fclose(file) == 0 && written;
}
