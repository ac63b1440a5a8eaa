// The decoder entries under fuzzing: one target per loader of the engine, each a function of the
// bytes of one file that probes and decodes them through the engine's own entry points and stops
// the process (abort) when a result breaks the engine's promises. A refusal is never a fault: a
// broken file that gives a null picture is what the engine is for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The largest picture a target decodes, in pixels (4 megapixels). Files whose header declares
// more are left after the probe, so that each run stays within milliseconds and a few tens of
// megabytes; the engine's own, larger limit still applies to everything decoded.
constexpr std::int64_t FuzzMaxPixels = std::int64_t(1) << 22;

struct TFuzzTarget {
    std::string_view Name;
    void (*Run)(const std::uint8_t* data, std::size_t size);
};

// jpeg, png, tiff (the engine's loaders, then the general reader for what they decline), gif and
// bmp (the general reader with their checks), qt (the general reader alone, for any format),
// heif, jxl, webp, svg and tga (the loaders of the formats Qt's readers do not know, after their
// header probes), raw (camera RAW through LibRaw, also at half size and with the preview),
// metadata (the EXIF, IPTC and XMP reader of any file); save_bmp, save_jpeg,
// save_png, save_gif, save_tiff and save_webp (the encoders, SaveTargets.h).
std::span<const TFuzzTarget> FuzzTargets();

// The target of that name, or null.
const TFuzzTarget* FindFuzzTarget(std::string_view name);
