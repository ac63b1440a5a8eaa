// How much memory one entry's conversion is expected to hold at its peak, so that entries run side
// by side only while that stays bounded. Judged from the file alone (its size and header), before
// anything is decoded.
#pragma once

#include "ConvertImage.h"

#include <QString>

#include <cstdint>

// The encoded bytes, the coefficients a progressive JPEG keeps while it decodes, the decoded
// picture (at the reduced size a fitted JPEG decodes at), a turned copy and the encoder's working
// buffers. A camera RAW counts its sensor's data and its development (or its preview, when that
// stands in). A file whose header cannot be read counts as its size.
std::int64_t EstimatedEntryMemory(const QString& source, const TConvertOptions& options);

// What the entries in flight may be expected to hold together: another entry starts beside those
// in flight only while the sum of their estimates stays within this. An entry alone always runs.
// Two photographs of about 12 megapixels fit; the largest ones are converted one at a time.
constexpr std::int64_t SideBySideMemory = std::int64_t(200) << 20;

// True when an entry estimated at `entry` may start while entries estimated at `inFlight` in all
// (`running` of them) are being converted.
inline bool MayRunBeside(int running, std::int64_t inFlight, std::int64_t entry) {
    return running == 0 || inFlight + entry <= SideBySideMemory;
}
