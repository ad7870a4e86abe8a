// The picture in the window as a PNG: read back from the frame drawn, written to an open file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct FramePixels
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows from the bottom, as the drawable holds them, 3 bytes a pixel
};

// The back buffer of the game window at the drawable's size; false without a window.
bool ReadBackBuffer(FramePixels* frame);
// Encodes the pixels (top row first in the file) into `file`; false when a write failed.
bool WriteFramePng(std::FILE* file, const FramePixels& frame);
