// Turning a picture by quarter turns, for the conversion and the platform bitmap.
#pragma once

#include "Simd.h"

#include <cstdint>

// Writes the w x h pixels of `source` (rows top-down without gaps) turned into `target`, which
// holds as many and must not overlap it: code 0 a quarter turn counter-clockwise (h x w), 1 a half
// turn, 2 a quarter turn clockwise (h x w); any other code copies them. Both paths give the same
// bytes.
void TurnPixels32(const std::uint32_t* source, std::uint32_t* target, int w, int h, int code,
                  TCodePath path = TCodePath::Simd);
