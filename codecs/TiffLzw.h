// The LZW compression of TIFF strips (codes of 9 to 12 bits, most significant bit first, a clear
// code first and whenever the table is full, the end code last), as libtiff's encoder writes it
// except for the early clears libtiff adds where the compression ratio drops. One strip per call;
// calls for different strips may run at once.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes TiffLzwCompress writes for `size` bytes of input.
std::size_t TiffLzwBound(std::size_t size);

// Compresses one strip into `out`, which holds TiffLzwBound(size) bytes (not cleared first); the
// number of bytes written.
std::size_t TiffLzwCompress(const std::uint8_t* data, std::size_t size, std::uint8_t* out);
