// ContactSheet.cpp: read-back and sheet cells for the model, skeleton and level pictures.
#include "ContactSheet.h"

#include "3D/OGL_Support.h"

#include <cstring>

// The caller must size pixels to width x height x 4 bytes; glFinish lets drawing complete before
// the read.
void ReadBackBuffer(int width, int height, std::vector<uint8_t>* pixels)
{
    glFinish();
    glReadBuffer(GL_BACK);
    // Alignment 1 packs rows tightly at width x 4 bytes, matching the caller's buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
}

void CopyCellIntoSheet(Image* sheet, const std::vector<uint8_t>& cell, int cellSize, int gap, int column,
                       int row)
{
    // With cellSize 256 and gap 2, column 1 starts at x = 260.
    int left = column * (cellSize + gap) + gap;
    int top = row * (cellSize + gap) + gap;
    for (int y = 0; y < cellSize; y++) {
        // The read-back is bottom row first, so sheet row y takes cell row cellSize - 1 - y.
        const uint8_t* from = &cell[size_t(cellSize - 1 - y) * cellSize * 4];
        uint8_t* to = &sheet->pixels[(size_t(top + y) * sheet->width + left) * 4];
        for (int x = 0; x < cellSize; x++) {
            // Only RGB is copied; alpha is forced to 255.
            memcpy(to + x * 4, from + x * 4, 3);
            to[x * 4 + 3] = 255;
        }
    }
}
