// Owners of libtiff handles and the silent message handler shared by the TIFF reader and writer.
#pragma once

#include <tiffio.h>

#include <cstdarg>

namespace tiffglue {

// libtiff's messages are not the user's business: a failure shows as a failed call.
inline int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TOptions {
    void operator()(TIFFOpenOptions* o) const noexcept { TIFFOpenOptionsFree(o); }
};
struct TTiff {
    void operator()(TIFF* t) const noexcept { TIFFClose(t); }
};

} // namespace tiffglue
