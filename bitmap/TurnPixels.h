// Turning a flat array of 4-byte pixels by quarter turns, for TMyCustomBitmap::Rotate. Inside of
// the bitmap library; for its own use, its tests and benchmarks.
#pragma once

#include "Gdi.h"
#include "Simd.h"

// Writes the w x h pixels of `source` (rows top-down without gaps) turned into `target`, which
// holds as many and must not overlap it: code 0 a quarter turn counter-clockwise (h x w), 1 a half
// turn, 2 a quarter turn clockwise (h x w); any other code copies them. Both paths give the same
// bytes.
void TurnPixels(const RGBQUAD* source, RGBQUAD* target, int w, int h, BYTE code,
                TCodePath path = TCodePath::Simd);
