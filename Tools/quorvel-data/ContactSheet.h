// What the picture-making commands share: a view read back from the renderer, and contact sheets that
// lay such pictures in a grid of cells.
#pragma once

#include "DataForge/Writers/ImageWriter.h"

#include <cstdint>
#include <vector>

// Reads width x height RGBA pixels, bottom row first, into `pixels` (sized for them) from the back
// buffer once drawing has finished: the front buffer of a software renderer under Xvfb reads as zeros.
void ReadBackBuffer(int width, int height, std::vector<uint8_t>* pixels);

// Copies one cellSize x cellSize picture as ReadBackBuffer left it into the sheet's cell at (column,
// row) of a grid with `gap` pixels before and between the cells, opaque.
void CopyCellIntoSheet(Image* sheet, const std::vector<uint8_t>& cell, int cellSize, int gap, int column,
                       int row);
