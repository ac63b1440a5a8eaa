#include "SizeTarget.h"

#include "Pipeline.h"

#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class TKnob { None, Jpeg, Webp, Avif, Jxl };

TKnob KnobOf(const TOutputFormat& format) {
    if (format.Save == JpegSave)
        return TKnob::Jpeg;
    if (format.Save == WebpSave)
        return TKnob::Webp;
    if (format.Save == AvifSave)
        return TKnob::Avif;
    if (format.Save == JxlSave)
        return TKnob::Jxl;
    return TKnob::None;
}

TEncoderSettings AtQuality(TEncoderSettings settings, TKnob knob, int quality) {
    switch (knob) {
    case TKnob::Jpeg:
        settings.JpegQuality = quality;
        break;
    case TKnob::Webp:
        settings.WebpQuality = quality;
        settings.WebpLossless = false;
        break;
    case TKnob::Avif:
        settings.AvifQuality = quality;
        break;
    case TKnob::Jxl:
        settings.JxlDistance = JxlDistanceOfQuality(quality);
        settings.JxlLossless = false;
        break;
    case TKnob::None:
        break;
    }
    return settings;
}

struct TAttempt {
    TResult Result;
    QByteArray Bytes;
};

TAttempt EncodeInMemory(TDecodedPicture& picture, const TOutputFormat& format,
                        const TEncoderSettings& settings) {
    TByteArrayStream memory;
    TAttempt attempt;
    attempt.Result = EncodePicture(picture, format, settings, memory);
    if (attempt.Result.IsOk())
        attempt.Bytes = memory.Bytes();
    return attempt;
}

// Encodings tried ahead run beside the one needed now only while pool threads are free, only for
// the encoders that work on one thread (AVIF's encoder runs threads of its own and JPEG XL's takes
// the pool's free threads: measured, trying ahead only slowed them), and only for pictures whose
// few encodings side by side stay modest in memory.
constexpr std::int64_t TryAheadPixels = 16'000'000;

bool MayTryAhead(const TDecodedPicture& picture, TKnob knob) {
    return (knob == TKnob::Jpeg || knob == TKnob::Webp) &&
           std::int64_t(picture.Image.width()) * picture.Image.height() <= TryAheadPixels;
}

// Runs attempt(p, 0) on the calling thread with the picture itself and attempt(p, i), i > 0, each
// with its own copy of the picture on a pool thread that is free now. Gives `count` slots; a slot
// stays empty for an attempt not made (no thread was free, or the encoder does not try ahead).
std::vector<std::optional<TAttempt>>
AttemptAhead(TDecodedPicture& picture, TKnob knob, int count,
             const std::function<TAttempt(TDecodedPicture&, int)>& attempt) {
    std::vector<std::optional<TAttempt>> results;
    results.resize(std::size_t(count));
    const int tried = MayTryAhead(picture, knob) ? count : 1;
    std::vector<TDecodedPicture> copies(std::size_t(tried - 1), picture);
    RunOnFreeThreads(tried, [&](int i) {
        TDecodedPicture& own = i == 0 ? picture : copies[std::size_t(i - 1)];
        results[std::size_t(i)] = attempt(own, i);
    });
    return results;
}

// The highest quality from `low` to 100 whose encoding fits, or none (Quality -1). A failure of
// the encoder ends the search with that failure. The qualities tried are those of a plain binary
// search, whatever the machine: with threads free, the next quality either way is encoded beside
// the one it depends on, so the result is the same and only comes sooner.
struct TSearch {
    TResult Result;
    QByteArray Bytes;
    int Quality = -1;
};

TSearch SearchQuality(TDecodedPicture& picture, const TOutputFormat& format,
                      const TEncoderSettings& settings, std::int64_t maxBytes, int low) {
    const TKnob knob = KnobOf(format);
    TSearch found;
    int high = 100;
    std::map<int, TAttempt> known;
    // Each step halves the qualities left: 91 of them take at most 7.
    while (low <= high) {
        const int middle = (low + high + 1) / 2;
        if (known.find(middle) == known.end()) {
            std::vector<int> qualities{middle};
            if (middle - 1 >= low) // the next middle when this one does not fit
                qualities.push_back((low + middle) / 2);
            if (middle + 1 <= high) // and when it does
                qualities.push_back((middle + 1 + high + 1) / 2);
            std::vector<std::optional<TAttempt>> attempts = AttemptAhead(
                picture, knob, int(qualities.size()), [&](TDecodedPicture& own, int i) {
                    return EncodeInMemory(own, format,
                                          AtQuality(settings, knob, qualities[std::size_t(i)]));
                });
            for (std::size_t i = 0; i < attempts.size(); ++i)
                if (attempts[i])
                    known.emplace(qualities[i], std::move(*attempts[i]));
        }
        TAttempt& attempt = known[middle];
        if (!attempt.Result.IsOk()) {
            found.Result = attempt.Result;
            return found;
        }
        if (attempt.Bytes.size() <= maxBytes) {
            found.Quality = middle;
            found.Bytes = std::move(attempt.Bytes);
            found.Result = attempt.Result;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

// The picture at a reduction step: its sides times SizeTargetStep to the power `step`.
QSize ReducedSize(QSize full, int step) {
    const double scale = std::pow(SizeTargetStep, step);
    return {std::max(1, int(std::lround(full.width() * scale))),
            std::max(1, int(std::lround(full.height() * scale)))};
}

bool WriteBytes(TCodecStream& stream, const QByteArray& bytes) {
    return stream.WriteAll(bytes.constData(), bytes.size());
}

} // namespace

bool TakesSizeTarget(const TOutputFormat& format) {
    return KnobOf(format) != TKnob::None;
}

float JxlDistanceOfQuality(int quality) {
    const double q = std::clamp(quality, 1, 100);
    const double distance =
        q >= 30 ? 0.1 + (100 - q) * 0.09 : 6.4 + std::pow(2.5, (30 - q) / 5.0) / 6.25;
    return float(std::min(distance, 15.0));
}

bool IsFileOfFormat(const QByteArray& bytes, const TOutputFormat& format) {
    if (format.Save == JpegSave)
        return bytes.startsWith("\xFF\xD8\xFF");
    if (format.Save == PngSave)
        return bytes.startsWith("\x89PNG\r\n\x1A\n");
    if (format.Save == GifSave)
        return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
    if (format.Save == BmpSave)
        return bytes.startsWith("BM");
    if (format.Save == TiffSave)
        return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4));
    if (format.Save == WebpSave)
        return bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
    if (format.Save == AvifSave)
        return bytes.mid(4, 4) == "ftyp" &&
               (bytes.mid(8, 4) == "avif" || bytes.mid(8, 4) == "avis");
    if (format.Save == JxlSave)
        return bytes.startsWith("\xFF\x0A") ||
               bytes.startsWith(QByteArray("\0\0\0\x0CJXL \r\n\x87\n", 12));
    return false;
}

TResult WriteOutput(TDecodedPicture& picture, const TOutputFormat& format,
                    const TEncoderSettings& settings, std::int64_t maxBytes,
                    const QByteArray& original, TCodecStream& stream, TWrittenOutput& written) {
    written = {};
    written.Size = picture.Image.size();
    if (maxBytes <= 0 && original.isEmpty()) {
        return EncodePicture(picture, format, settings, stream);
    }

    TResult result;
    QByteArray bytes;
    if (maxBytes > 0) {
        if (!TakesSizeTarget(format))
            return FailedWith(TResultStatus::Failed,
                              QStringLiteral("a size target applies to JPEG, WebP, AVIF and JPEG "
                                             "XL only"));
        // The search changes the pixels' coding; a repacked JPEG has no quality to search.
        picture.Tags.SourceJpeg.clear();
        TSearch search =
            SearchQuality(picture, format, settings, maxBytes, SizeTargetLowestQuality);
        if (!search.Result.IsOk())
            return search.Result;
        if (search.Quality < 0) {
            // Even the lowest quality is too large: smaller pictures at that quality until one
            // fits, then the highest quality that fits at that size.
            const QImage full = picture.Image;
            const TKnob knob = KnobOf(format);
            // Reductions tried ahead: this step and the next two, on threads that are free.
            constexpr int Ahead = 3;
            std::map<int, std::pair<QImage, TAttempt>> reduced;
            for (int step = 1; step <= SizeTargetMaxSteps && search.Quality < 0; ++step) {
                if (reduced.find(step) == reduced.end()) {
                    const int count = std::min(Ahead, SizeTargetMaxSteps - step + 1);
                    std::vector<QImage> images;
                    images.resize(std::size_t(count));
                    std::vector<std::optional<TAttempt>> attempts =
                        AttemptAhead(picture, knob, count, [&](TDecodedPicture& own, int i) {
                            own.Image = FitPixels(full, ReducedSize(full.size(), step + i));
                            if (own.Image.isNull())
                                return TAttempt{OutOfMemoryFailure(), {}};
                            images[std::size_t(i)] = own.Image;
                            return EncodeInMemory(
                                own, format, AtQuality(settings, knob, SizeTargetLowestQuality));
                        });
                    for (int i = 0; i < int(attempts.size()); ++i)
                        if (attempts[std::size_t(i)])
                            reduced.emplace(step + i,
                                            std::make_pair(std::move(images[std::size_t(i)]),
                                                           std::move(*attempts[std::size_t(i)])));
                }
                auto& [image, lowest] = reduced[step];
                if (!lowest.Result.IsOk())
                    return lowest.Result;
                if (lowest.Bytes.size() > maxBytes)
                    continue;
                picture.Image = image;
                written.Reduced = true;
                search =
                    SearchQuality(picture, format, settings, maxBytes, SizeTargetLowestQuality + 1);
                if (!search.Result.IsOk())
                    return search.Result;
                if (search.Quality < 0) {
                    search.Quality = SizeTargetLowestQuality;
                    search.Bytes = std::move(lowest.Bytes);
                    search.Result = lowest.Result;
                }
            }
            if (search.Quality < 0)
                return FailedWith(TResultStatus::TooLarge,
                                  QStringLiteral("no quality or size of the picture fits in %1 "
                                                 "bytes")
                                      .arg(maxBytes));
        }
        result = search.Result;
        bytes = std::move(search.Bytes);
        written.Quality = search.Quality;
        written.Size = picture.Image.size();
    } else {
        TAttempt attempt = EncodeInMemory(picture, format, settings);
        if (!attempt.Result.IsOk())
            return attempt.Result;
        result = attempt.Result;
        bytes = std::move(attempt.Bytes);
    }
    if (!original.isEmpty() && original.size() < bytes.size()) {
        bytes = original;
        written.OriginalCopied = true;
        written.Quality = -1;
        written.Reduced = false;
        result.Reason.clear(); // the encoding's remarks are not of the file written
    }
    written.Bytes = bytes.size();
    if (!WriteBytes(stream, bytes))
        return FailedWith(TResultStatus::Failed);
    return result;
}
