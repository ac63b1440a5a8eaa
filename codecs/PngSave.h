// A PNG writer that filters bands of rows on all cores at once and deflates them in one piece, or
// as parts of one zlib stream deflated side by side: each part starts with the last 32 KiB of the
// band before as its dictionary and ends on a byte boundary (a sync flush), so the parts join into
// the stream one compressor would have made, give or take a few bytes per band. Rows get the
// filter libpng's heuristic picks (the smallest sum of absolute differences).
#pragma once

#include "Save.h"

#include <cstddef>
#include <cstdint>

// By default the filtered rows go through one libdeflate call at level 6: on photographs that is
// a little smaller than zlib's level 6 in less than half its time, and leaves the other core to a
// second picture. zlib's level 1 in parallel bands is faster on a lone picture but up to 30 %
// larger on smooth ones.
struct TPngWriteOptions {
    int Level = 6;          // zlib level, or libdeflate's
    int Threads = 0;        // 0: as many as the machine has cores
    bool Libdeflate = true; // one libdeflate call (its own levels 1..12) instead of zlib parts
};

// Writes `image` (Format_RGB32, or Format_ARGB32 with straight alpha) as an 8-bit RGB PNG, or
// RGBA when some pixel is not opaque. Ok, Win32Error when the stream refused bytes, ValueOverflow
// for a picture beyond the format, OutOfMemory or GenericError.
TSaveStatus PngSaveWith(const QImage& image, TCodecStream& stream, TPngWriteOptions options = {});

// The same with the default options: the PNG encoder of the encoder list.
TSaveStatus PngSave(const QImage& image, TCodecStream& stream);

// The raw pixels of one row in PNG order (RGB or RGBA) from a stored BGRX/BGRA row.
void PackPngRow(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out);

// Filters one packed row (`previous` null for the first row) with the filter that gives the
// smallest sum of absolute byte values; writes the filter byte and the filtered bytes to `out`
// (1 + rowBytes bytes). `scratch` holds 5 * rowBytes bytes.
void FilterPngRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t rowBytes,
                  int bpp, std::uint8_t* out, std::uint8_t* scratch);
