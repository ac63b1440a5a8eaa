// What one entry writes when it has a size target or may keep its smaller original: the encoding
// made in memory first, at the highest quality that fits the target (and the picture reduced
// when even the lowest does not), and the source's own bytes instead when they are smaller.
#pragma once

#include "FormatTable.h"
#include "Load.h"
#include "Result.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>

// The lowest quality the size target goes down to before it reduces the picture.
constexpr int SizeTargetLowestQuality = 10;
// The factor each reduction step applies to the sides, and the most steps taken.
constexpr double SizeTargetStep = 0.8;
constexpr int SizeTargetMaxSteps = 20;

// True for the formats whose size a quality governs: JPEG, WebP, AVIF and JPEG XL.
bool TakesSizeTarget(const TOutputFormat& format);

// The distance of libjxl for a quality of 1..100 (100: 0.1, 90: 1.0, 75: 2.35, 10: about 12.5),
// on the scale JPEG qualities are usually given.
float JxlDistanceOfQuality(int quality);

// True when `bytes` are a file of the output format (by their signature).
bool IsFileOfFormat(const QByteArray& bytes, const TOutputFormat& format);

// What went out besides the plain encoding.
struct TWrittenOutput {
    int Quality = -1;            // the quality the size target reached; -1: no target
    QSize Size;                  // the picture's size as written (a reduction shows here)
    bool Reduced = false;        // the size target reduced the picture
    std::int64_t Bytes = 0;      // the bytes written (0: the picture went straight out)
    bool OriginalCopied = false; // the source's bytes were written instead of the encoding
};

// Writes the picture in `format` with `settings` to the stream. With `maxBytes` > 0 (a format that
// TakesSizeTarget), the highest quality from SizeTargetLowestQuality to 100 whose file has at most
// that many bytes, by a binary search of at most 7 encodings; when even the lowest does not fit,
// the picture is reduced by SizeTargetStep at a time at the lowest quality until it fits, and the
// quality searched again at that size. TooLarge, with the reason, when no step fits. With a
// non-empty `original` (the source, of the same format, to be kept when it is smaller), the
// source's bytes go out instead of an encoding that is larger. Without either, the picture is
// encoded straight into the stream, as EncodePicture does.
TResult WriteOutput(TDecodedPicture& picture, const TOutputFormat& format,
                    const TEncoderSettings& settings, std::int64_t maxBytes,
                    const QByteArray& original, TCodecStream& stream, TWrittenOutput& written);
