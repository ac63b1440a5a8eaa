// How large a picture is decoded when a smaller one will do, in one place. A JPEG decoder reduces
// by M/8 (M from 1 to 8) inside the inverse DCT; the engine takes the smallest such size that is
// still no smaller than what the caller asks for. A caller that shrinks the decoded picture to a
// target asks for twice the target, and the memory estimate of a conversion assumes just that.
#pragma once

#include <QSize>

#include <cstdint>

// How a size of M/8 is rounded: up by libjpeg's own reduction, down when an exact size is asked of
// Qt's reader.
enum class TEighthsRounding { Up, Down };

// `stored` at M/8, rounded as said.
QSize EighthsOf(QSize stored, int m, TEighthsRounding rounding);

// The M of the smallest reduction of `stored` to M/8 that is not empty and no smaller than `target`
// in either direction; 8 (the full size) when no smaller one is, or when `target` is invalid.
int ReducedDecodeEighths(QSize stored, QSize target, TEighthsRounding rounding);

// The size of that reduction: the picture a decoder that reduces by eighths gives for `target`.
QSize ReducedDecodeSize(QSize stored, QSize target,
                        TEighthsRounding rounding = TEighthsRounding::Up);

// The smallest size of `stored`'s proportions that is no smaller than `target` in either direction
// and no larger than `stored`, for a decoder that scales to any size (WebP); `stored` itself when
// `target` is invalid or not smaller.
QSize ProportionalDecodeSize(QSize stored, QSize target);

// A picture to be shrunk to a target is decoded at no less than twice the target in each
// direction: the shrinking filter then takes at least 2 x 2 decoded pixels into each target pixel,
// and the result matches a shrink of the full decode closely.
constexpr int ShrinkHeadroom = 2;

// What to ask the decoder for when its picture is to be shrunk to `target`.
inline QSize DecodeTargetForShrink(QSize target) {
    return target * ShrinkHeadroom;
}

// About how many pixels a reduced decode for a shrink to `targetPixels` holds, for a picture of
// `storedPixels`, judged without the sides: four times the target (twice in each direction) plus a
// sixteenth of the stored picture for the step up to the next eighth, never more than the stored
// picture. The stored picture itself when the target is not smaller. For planning memory.
std::int64_t ReducedDecodePixelsEstimate(std::int64_t storedPixels, std::int64_t targetPixels);
