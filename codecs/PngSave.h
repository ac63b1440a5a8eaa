// The PNG writer: 8-bit RGB, or RGBA when some pixel is not opaque. Each row gets the filter
// libpng's heuristic picks (the smallest sum of absolute differences); the rows are filtered in
// bands of about 1 MiB on the process's thread pool and deflated in one libdeflate call at the
// level of the encoder settings (0..12; 0 stores the data without compressing it). The default, 6,
// is on photographs a little smaller than zlib's level 6 in less than half its time.
#pragma once

#include "Save.h"

#include <cstddef>
#include <cstdint>

// Writes `image` (Format_RGB32, or Format_ARGB32 with straight alpha) as PngSave does, filtering
// on at most `maxThreads` threads (0: as many as the machine has cores). The bands follow from the
// picture alone, so the bytes do not depend on the number of threads. Ok, WriteFailed when the
// stream refused bytes, InvalidInput for an empty picture, TooLarge for a picture beyond the
// format, OutOfMemory or Failed. The profile goes into an iCCP chunk, the EXIF into eXIf and the
// XMP (with the IPTC record carried over into it) into an iTXt chunk, all before the image data.
TSaveStatus PngSaveWith(const QImage& image, TCodecStream& stream, int maxThreads,
                        const TSaveParams& params = {});

// PngSave (Save.h), the PNG encoder of the encoder list, is PngSaveWith on every core.

// The raw pixels of one row in PNG order (RGB or RGBA) from a stored BGRX/BGRA row.
void PackPngRow(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out);

// Filters one packed row (`previous` null for the first row) with the filter that gives the
// smallest sum of absolute byte values; writes the filter byte and the filtered bytes to `out`
// (1 + rowBytes bytes). `scratch` holds 5 * rowBytes bytes.
void FilterPngRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t rowBytes,
                  int bpp, std::uint8_t* out, std::uint8_t* scratch);
