// Colour profiles through Little CMS 2: what a profile is, and the pixels of a picture turned into
// sRGB where the output cannot carry the profile, or where the source's pixels are not RGB.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

// What a loader's profile means for its picture (Format_RGB32/ARGB32 pixels, decoded as stored).
enum class TProfileKind {
    None,  // no profile, a broken one, or one that acts as sRGB: the pixels are sRGB
    Rgb,   // an RGB profile other than sRGB: it travels with the pixels
    Grey,  // a grey profile: the pixels (R = G = B) are turned into sRGB
    Other, // a profile of another colour space than the pixels': ignored
};
TProfileKind ProfileKind(const QByteArray& profile);

// Keeps an RGB profile, turns the pixels of a grey one into sRGB and drops the profile then, and
// drops every other profile: afterwards `profile` is empty or an RGB profile other than sRGB.
void NormaliseProfile(QImage& image, QByteArray& profile);

// Turns the pixels of `image` (Format_RGB32 or ARGB32, straight alpha kept as it is) from the
// RGB or grey profile into sRGB in place: perceptual intent with black-point compensation.
// False, with the pixels untouched, when the profile cannot be used.
bool ConvertToSrgb(QImage& image, const QByteArray& profile);

// Turns CMYK pixels, 4 bytes a pixel in C, M, Y, K order laid out like the picture's rows, into
// sRGB in place (Format_RGB32, opaque): through `profile` when it is a usable CMYK profile, else
// through the stock CMYK profile of the system. `inverted` is the Adobe layout (0 = full ink).
void ConvertCmykToSrgb(QImage& image, const QByteArray& profile, bool inverted);
