// Undoing the PNG row filters into picture rows, for the direct PNG reader (PngLoad.cpp). Inside
// of the engine; for its own use, its tests and benchmarks.
#pragma once

#include "Simd.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// Undoes the filters of picture.height() rows of `rowBytes` bytes, each after its filter byte,
// starting at `raw` (8-bit samples; `channels` 1 grey, 3 RGB or 4 RGBA) and writes the picture
// rows (Format_RGB32 or Format_ARGB32). Picture row y is written only once raw row y has been
// read, so the raw rows may lie in the picture's own memory, behind the rows written so far.
// False at an unknown filter type, the rows before it written. Both paths give the same bytes.
bool PngRowsToPicture(const std::uint8_t* raw, std::size_t rowBytes, int channels, QImage& picture,
                      TCodePath path = TCodePath::Simd);
