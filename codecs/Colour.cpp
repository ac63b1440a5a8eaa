// Colour profiles through Little CMS 2. Transforms work in place on the picture's own rows, in
// bands spread over the thread pool (ParallelFor); lcms transforms may be used by many threads.
#include "Colour.h"

#include "ParallelFor.h"

#include <QFile>

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#ifndef QUARVEL_CMYK_PROFILE
#define QUARVEL_CMYK_PROFILE "/usr/share/color/icc/ghostscript/default_cmyk.icc"
#endif

namespace {

struct TProfileCloser {
    void operator()(void* p) const noexcept { cmsCloseProfile(p); }
};
struct TTransformDeleter {
    void operator()(void* t) const noexcept { cmsDeleteTransform(t); }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;
using TTransform = std::unique_ptr<void, TTransformDeleter>;

// lcms reports broken profiles through a process-wide handler: silence it once; every call here
// checks what it gets.
void Quiet() {
    static const bool quiet = [] {
        cmsSetLogErrorHandler(nullptr);
        return true;
    }();
    (void)quiet;
}

TProfile Open(const QByteArray& bytes) {
    Quiet();
    if (bytes.isEmpty())
        return {};
    return TProfile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

TProfile Srgb() {
    return TProfile(cmsCreate_sRGBProfile());
}

// True when the profile maps a grid of colours onto sRGB within one step: such a profile changes
// nothing a viewer shows, and the picture is treated as untagged.
bool ActsAsSrgb(void* profile) {
    const TProfile srgb = Srgb();
    const TTransform t(cmsCreateTransform(profile, TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!t)
        return false;
    constexpr int Steps[] = {0, 16, 64, 128, 192, 240, 255};
    constexpr int N = int(std::size(Steps));
    std::uint8_t in[N * N * N * 3];
    std::uint8_t out[N * N * N * 3];
    int i = 0;
    for (int r : Steps)
        for (int g : Steps)
            for (int b : Steps) {
                in[i++] = std::uint8_t(r);
                in[i++] = std::uint8_t(g);
                in[i++] = std::uint8_t(b);
            }
    cmsDoTransform(t.get(), in, out, N * N * N);
    for (int k = 0; k < i; ++k)
        if (std::abs(int(in[k]) - int(out[k])) > 1)
            return false;
    return true;
}

// Runs the transform over every row of the picture, in place, in bands.
void TransformRows(void* transform, QImage& image) {
    constexpr int BandRows = 64;
    const int height = image.height();
    const int width = image.width();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    ParallelFor((height + BandRows - 1) / BandRows, [&](int band) {
        const int first = band * BandRows;
        const int last = std::min(height, first + BandRows);
        for (int y = first; y < last; ++y) {
            uchar* row = bits + std::ptrdiff_t(y) * stride;
            cmsDoTransform(transform, row, row, cmsUInt32Number(width));
        }
    });
}

// The grey channel of a Format_RGB32/ARGB32 pixel is its first byte (blue; all three are equal),
// the three bytes after it are skipped.
constexpr cmsUInt32Number GreyOfBgra =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

QByteArray StockCmykProfile() {
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(QUARVEL_CMYK_PROFILE));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

void MakeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

} // namespace

TProfileKind ProfileKind(const QByteArray& profile) {
    const TProfile p = Open(profile);
    if (!p)
        return TProfileKind::None;
    switch (cmsGetColorSpace(p.get())) {
    case cmsSigRgbData:
        return ActsAsSrgb(p.get()) ? TProfileKind::None : TProfileKind::Rgb;
    case cmsSigGrayData:
        return TProfileKind::Grey;
    default:
        return TProfileKind::Other;
    }
}

void NormaliseProfile(QImage& image, QByteArray& profile) {
    if (profile.isEmpty())
        return;
    switch (ProfileKind(profile)) {
    case TProfileKind::Rgb:
        return;
    case TProfileKind::Grey:
        ConvertToSrgb(image, profile);
        break;
    case TProfileKind::None:
    case TProfileKind::Other:
        break;
    }
    profile.clear();
}

bool ConvertToSrgb(QImage& image, const QByteArray& profile) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return false;
    const TProfile source = Open(profile);
    if (!source)
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    if (space != cmsSigRgbData && space != cmsSigGrayData)
        return false;
    const TProfile srgb = Srgb();
    const TTransform t(cmsCreateTransform(
        source.get(), space == cmsSigGrayData ? GreyOfBgra : TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8,
        INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION));
    if (!t)
        return false;
    TransformRows(t.get(), image);
    return true;
}

void ConvertCmykToSrgb(QImage& image, const QByteArray& profile, bool inverted) {
    TProfile source = Open(profile);
    if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData)
        source = Open(StockCmykProfile());
    TTransform t;
    if (source) {
        const TProfile srgb = Srgb();
        t.reset(cmsCreateTransform(source.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                   srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                   cmsFLAGS_BLACKPOINTCOMPENSATION));
    }
    if (t) {
        TransformRows(t.get(), image);
    } else {
        // No CMYK profile on the system at all: ink against white, the best guess without one.
        for (int y = 0; y < image.height(); ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x, p += 4) {
                int c = p[0], m = p[1], yl = p[2], k = p[3];
                if (inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yl = 255 - yl;
                    k = 255 - k;
                }
                const int white = 255 - k;
                p[0] = uchar((255 - yl) * white / 255);
                p[1] = uchar((255 - m) * white / 255);
                p[2] = uchar((255 - c) * white / 255);
            }
        }
    }
    MakeOpaque(image);
}
