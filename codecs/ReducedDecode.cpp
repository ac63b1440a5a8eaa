// The sizes of a reduced decode: M/8 of the stored size, the smallest M that still covers the
// target, and the estimate of its pixels.
#include "ReducedDecode.h"

#include <algorithm>

namespace {

int Eighths(int side, int m, TEighthsRounding rounding) {
    const std::int64_t scaled = std::int64_t(side) * m;
    return int(rounding == TEighthsRounding::Up ? (scaled + 7) / 8 : scaled / 8);
}

} // namespace

QSize EighthsOf(QSize stored, int m, TEighthsRounding rounding) {
    return QSize(Eighths(stored.width(), m, rounding), Eighths(stored.height(), m, rounding));
}

int ReducedDecodeEighths(QSize stored, QSize target, TEighthsRounding rounding) {
    if (!target.isValid())
        return 8;
    for (int m = 1; m < 8; ++m) {
        const QSize scaled = EighthsOf(stored, m, rounding);
        if (scaled.width() >= target.width() && scaled.height() >= target.height() &&
            !scaled.isEmpty())
            return m;
    }
    return 8;
}

QSize ReducedDecodeSize(QSize stored, QSize target, TEighthsRounding rounding) {
    return EighthsOf(stored, ReducedDecodeEighths(stored, target, rounding), rounding);
}

QSize ProportionalDecodeSize(QSize stored, QSize target) {
    if (!target.isValid() || target.isEmpty() || stored.isEmpty() ||
        (target.width() >= stored.width() && target.height() >= stored.height()))
        return stored;
    // The larger of the two scales, each side rounded up; whole numbers, so that the side a scale
    // is taken from comes out exactly.
    const std::int64_t w = stored.width(), h = stored.height();
    const std::int64_t tw = std::min<std::int64_t>(target.width(), w);
    const std::int64_t th = std::min<std::int64_t>(target.height(), h);
    if (tw * h >= th * w) // the width decides
        return QSize(int(tw), int(std::clamp<std::int64_t>((h * tw + w - 1) / w, 1, h)));
    return QSize(int(std::clamp<std::int64_t>((w * th + h - 1) / h, 1, w)), int(th));
}

std::int64_t ReducedDecodePixelsEstimate(std::int64_t storedPixels, std::int64_t targetPixels) {
    if (targetPixels >= storedPixels)
        return storedPixels;
    return std::min(storedPixels,
                    targetPixels * ShrinkHeadroom * ShrinkHeadroom + storedPixels / 16);
}
