// GIF through giflib, one frame. A picture of at most 256 colours keeps them exactly; otherwise
// libimagequant picks a palette of up to 256 colours and the picture is remapped onto it with
// error diffusion, or, when the encoder settings turn dithering off, each colour to its nearest
// entry. GIF knows only fully transparent pixels: pixels less than half opaque become transparent,
// the others are composited over the settings' background (white unless asked).
#include "Limits.h"
#include "Save.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int MaxColours = 256;
constexpr int QuantizerSpeed = 4;
constexpr std::int64_t SampleForPalette = 1 << 20;
constexpr std::uint32_t Transparent = 0; // the colour every transparent pixel becomes

// The pixel as GIF can show it: opaque over the background, or the one transparent colour.
inline std::uint32_t Flatten(std::uint32_t p, QRgb background) {
    return (p >> 24) < 128 ? Transparent : OverBackground(p, background);
}

// The flattened picture as 0xAARRGGBB words, rows without gaps.
std::vector<std::uint32_t> Flattened(const QImage& image, QRgb background) {
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint32_t> out(size_t(w) * h);
    const bool alpha = image.format() == QImage::Format_ARGB32;
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* d = out.data() + size_t(y) * w;
        if (alpha) {
            for (int x = 0; x < w; ++x)
                d[x] = Flatten(s[x], background);
        } else {
            for (int x = 0; x < w; ++x)
                d[x] = s[x] | 0xFF000000u;
        }
    }
    return out;
}

// A small open-addressing set of colours that gives up past 256 of them.
class TColourTable {
public:
    // The index of the colour, adding it; -1 once there would be more than 256.
    int IndexOf(std::uint32_t c) {
        std::uint32_t slot = (c * 2654435761u) >> (32 - Bits);
        for (;;) {
            Slot& s = FSlots[slot];
            if (s.Used && s.Colour == c)
                return s.Index;
            if (!s.Used) {
                if (int(FColours.size()) == MaxColours)
                    return -1;
                s = {c, int(FColours.size()), true};
                FColours.push_back(c);
                return s.Index;
            }
            slot = (slot + 1) & (Size - 1);
        }
    }
    const std::vector<std::uint32_t>& Colours() const { return FColours; }

private:
    static constexpr int Bits = 10;
    static constexpr std::uint32_t Size = 1u << Bits;
    struct Slot {
        std::uint32_t Colour = 0;
        int Index = 0;
        bool Used = false;
    };
    std::array<Slot, Size> FSlots{};
    std::vector<std::uint32_t> FColours;
};

struct TIndexed {
    std::vector<GifByteType> Indexes;
    std::vector<std::uint32_t> Palette; // 0xAARRGGBB
    int TransparentIndex = -1;
};

// Exact palette when the picture has few colours.
bool IndexExactly(const std::vector<std::uint32_t>& pixels, TIndexed& out) {
    auto table = std::make_unique<TColourTable>();
    out.Indexes.resize(pixels.size());
    std::uint32_t last = 0;
    int lastIndex = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t c = pixels[i];
        if (c != last || lastIndex < 0) {
            lastIndex = table->IndexOf(c);
            if (lastIndex < 0)
                return false;
            last = c;
        }
        out.Indexes[i] = GifByteType(lastIndex);
    }
    out.Palette = table->Colours();
    return true;
}

struct TLiqAttr {
    void operator()(liq_attr* a) const noexcept { liq_attr_destroy(a); }
};
struct TLiqImage {
    void operator()(liq_image* i) const noexcept { liq_image_destroy(i); }
};
struct TLiqResult {
    void operator()(liq_result* r) const noexcept { liq_result_destroy(r); }
};

// Nearest palette entry of a colour, through a cache of 64 x 64 x 64 colour cells filled on
// demand (a search of up to 256 entries per cell). Coarser cells cost a photograph more than a
// decibel: every colour of a cell then takes the entry nearest to the first one seen.
class TNearest {
public:
    explicit TNearest(const std::vector<std::uint32_t>& palette) : FPalette(palette) {
        FCache.fill(-1);
    }
    int Find(int r, int g, int b) {
        const int cell = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
        std::int16_t& hit = FCache[size_t(cell)];
        if (hit < 0) {
            int best = 0;
            int bestDistance = 1 << 30;
            for (size_t i = 0; i < FPalette.size(); ++i) {
                const std::uint32_t c = FPalette[i];
                if ((c >> 24) < 128)
                    continue; // the transparent entry is for transparent pixels only
                const int dr = int((c >> 16) & 0xFF) - r, dg = int((c >> 8) & 0xFF) - g,
                          db = int(c & 0xFF) - b;
                const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (d < bestDistance)
                    bestDistance = d, best = int(i);
            }
            hit = std::int16_t(best);
        }
        return hit;
    }

private:
    const std::vector<std::uint32_t>& FPalette;
    std::array<std::int16_t, 1 << 18> FCache;
};

// Remaps with Floyd-Steinberg error diffusion onto the palette, passing on three quarters of each
// error: on photographs that is as smooth to the eye, about 3 dB closer to the picture and a fifth
// smaller once compressed, as less noise is added. Transparent pixels take the transparent entry
// and neither take nor pass on any error.
void Dither(const std::vector<std::uint32_t>& pixels, int width, int height, TIndexed& out) {
    int transparent = -1;
    for (size_t i = 0; i < out.Palette.size(); ++i)
        if ((out.Palette[i] >> 24) < 128) {
            transparent = int(i);
            break;
        }
    auto nearest = std::make_unique<TNearest>(out.Palette);
    out.Indexes.resize(pixels.size());
    // Errors of this row and the next, three channels, with a spare cell at each end.
    std::vector<int> now(size_t(width + 2) * 3, 0), next(size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        std::fill(next.begin(), next.end(), 0);
        const std::uint32_t* row = pixels.data() + size_t(y) * width;
        GifByteType* indexes = out.Indexes.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            if ((p >> 24) < 128 && transparent >= 0) {
                indexes[x] = GifByteType(transparent);
                continue;
            }
            int* e = &now[size_t(x + 1) * 3];
            int want[3];
            for (int c = 0; c < 3; ++c) {
                const int v = int((p >> (16 - 8 * c)) & 0xFF) + e[c] * 3 / 64;
                want[c] = std::clamp(v, 0, 255);
            }
            const int index = nearest->Find(want[0], want[1], want[2]);
            indexes[x] = GifByteType(index);
            const std::uint32_t got = out.Palette[size_t(index)];
            for (int c = 0; c < 3; ++c) {
                const int error = want[c] - int((got >> (16 - 8 * c)) & 0xFF);
                e[3 + c] += error * 7;
                next[size_t(x) * 3 + c] += error * 3;
                next[size_t(x + 1) * 3 + c] += error * 5;
                next[size_t(x + 2) * 3 + c] += error;
            }
        }
        std::swap(now, next);
    }
}

// The distance the remapping minimises: squared differences weighted 2, 4, 3 for red, green, blue.
inline int Distance(int dr, int dg, int db) {
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// The exactly nearest palette entry of a colour. The colours fall into 32 x 32 x 32 cells of
// 8 x 8 x 8 colours; for each cell met, the entries that may be nearest to some colour in it are
// found once (those whose nearest point of the cell is no farther than the cell's farthest point
// from the entry whose farthest point is nearest), and a colour is only compared with those. Ties
// go to the first entry, as a search of the whole palette gives them.
class TExactNearest {
public:
    explicit TExactNearest(const std::vector<std::uint32_t>& palette) : FPalette(palette) {
        FStart.fill(-1);
    }
    int Find(std::uint32_t colour) {
        const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF),
                  b = int(colour & 0xFF);
        const int cell =
            ((r >> CellBits) << (2 * SideBits)) | ((g >> CellBits) << SideBits) | (b >> CellBits);
        std::int32_t& start = FStart[size_t(cell)];
        if (start < 0)
            start = Candidates(r & ~CellMask, g & ~CellMask, b & ~CellMask);
        int best = -1;
        int bestDistance = 1 << 30;
        for (std::int32_t i = start; FList[size_t(i)] >= 0; ++i) {
            const std::uint32_t c = FPalette[size_t(FList[size_t(i)])];
            const int d =
                Distance(int((c >> 16) & 0xFF) - r, int((c >> 8) & 0xFF) - g, int(c & 0xFF) - b);
            if (d < bestDistance)
                bestDistance = d, best = FList[size_t(i)];
        }
        return best < 0 ? 0 : best;
    }

private:
    static constexpr int CellBits = 3;
    static constexpr int CellMask = (1 << CellBits) - 1;
    static constexpr int SideBits = 8 - CellBits;

    // Appends the candidates of the cell whose lowest corner is (r, g, b), in palette order and
    // ended by -1; where they start.
    std::int32_t Candidates(int r, int g, int b) {
        const int lo[3] = {r, g, b};
        std::vector<int> nearest(FPalette.size(), -1);
        int bound = 1 << 30;
        for (size_t i = 0; i < FPalette.size(); ++i) {
            const std::uint32_t c = FPalette[i];
            if ((c >> 24) < 128)
                continue; // the transparent entry is for transparent pixels only
            int nearestDiff[3], farthestDiff[3];
            for (int k = 0; k < 3; ++k) {
                const int v = int((c >> (16 - 8 * k)) & 0xFF);
                const int low = lo[k], high = lo[k] + CellMask;
                nearestDiff[k] = v < low ? low - v : v > high ? v - high : 0;
                farthestDiff[k] = std::max(std::abs(v - low), std::abs(v - high));
            }
            nearest[i] = Distance(nearestDiff[0], nearestDiff[1], nearestDiff[2]);
            bound = std::min(bound, Distance(farthestDiff[0], farthestDiff[1], farthestDiff[2]));
        }
        const auto start = std::int32_t(FList.size());
        for (size_t i = 0; i < FPalette.size(); ++i)
            if (nearest[i] >= 0 && nearest[i] <= bound)
                FList.push_back(std::int16_t(i));
        FList.push_back(-1);
        return start;
    }

    const std::vector<std::uint32_t>& FPalette;
    std::array<std::int32_t, 1 << (3 * SideBits)> FStart;
    std::vector<std::int16_t> FList;
};

// Remaps each pixel to its nearest palette entry, without passing any error on: a colour always
// becomes the same entry, wherever it stands. Transparent pixels take the transparent entry.
void Remap(const std::vector<std::uint32_t>& pixels, TIndexed& out) {
    int transparent = -1;
    for (size_t i = 0; i < out.Palette.size(); ++i)
        if ((out.Palette[i] >> 24) < 128) {
            transparent = int(i);
            break;
        }
    auto nearest = std::make_unique<TExactNearest>(out.Palette);
    out.Indexes.resize(pixels.size());
    std::uint32_t last = 0;
    int lastIndex = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) < 128 && transparent >= 0) {
            out.Indexes[i] = GifByteType(transparent);
            continue;
        }
        if (p != last || lastIndex < 0) {
            lastIndex = nearest->Find(p);
            last = p;
        }
        out.Indexes[i] = GifByteType(lastIndex);
    }
}

// A palette of up to 256 colours chosen by libimagequant, then dithered onto.
bool Quantize(const std::vector<std::uint32_t>& pixels, int width, int height, bool dither,
              TIndexed& out) {
    // The palette is chosen from a sample of about a megapixel (every step-th pixel of every
    // step-th row): plenty for 256 colours, and the cost no longer grows with the picture.
    int step = 1;
    while (std::int64_t(width / step) * (height / step) > SampleForPalette)
        ++step;
    const int sw = std::max(1, width / step), sh = std::max(1, height / step);
    // libimagequant reads bytes red, green, blue, alpha.
    std::vector<std::uint8_t> rgba(size_t(sw) * sh * 4);
    std::uint8_t* d = rgba.data();
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x, d += 4) {
            const std::uint32_t p = pixels[size_t(y) * step * width + size_t(x) * step];
            d[0] = std::uint8_t(p >> 16);
            d[1] = std::uint8_t(p >> 8);
            d[2] = std::uint8_t(p);
            d[3] = std::uint8_t(p >> 24);
        }
    std::unique_ptr<liq_attr, TLiqAttr> attr(liq_attr_create());
    // Speed 4 on the sample: a better palette than the faster settings (about 1 dB on
    // photographs), while the slower ones gain nothing more.
    if (!attr || liq_set_max_colors(attr.get(), MaxColours) != LIQ_OK ||
        liq_set_speed(attr.get(), QuantizerSpeed) != LIQ_OK)
        return false;
    std::unique_ptr<liq_image, TLiqImage> image(
        liq_image_create_rgba(attr.get(), rgba.data(), sw, sh, 0));
    if (!image)
        return false;
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
        return false;
    std::unique_ptr<liq_result, TLiqResult> result(raw);
    const liq_palette* palette = liq_get_palette(result.get());
    out.Palette.clear();
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        out.Palette.push_back((std::uint32_t(c.a) << 24) | (c.r << 16) | (c.g << 8) | c.b);
    }
    if (out.Palette.empty())
        return false;
    // The sample may have missed the transparent pixels: make sure they have their entry.
    const bool anyTransparent =
        std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) < 128; });
    const bool hasEntry = std::any_of(out.Palette.begin(), out.Palette.end(),
                                      [](std::uint32_t c) { return (c >> 24) < 128; });
    if (anyTransparent && !hasEntry) {
        if (out.Palette.size() < size_t(MaxColours))
            out.Palette.push_back(Transparent);
        else
            out.Palette.back() = Transparent;
    }
    // libimagequant's own remapping is exact but takes seconds on a photograph; error diffusion
    // through a colour cache takes a fraction of that.
    if (dither)
        Dither(pixels, width, height, out);
    else
        Remap(pixels, out);
    return true;
}

// One transparent entry at most: the first that is less than half opaque; other such entries
// are folded into it.
void SettleTransparency(TIndexed& out) {
    std::array<GifByteType, 256> map{};
    bool folded = false;
    for (size_t i = 0; i < out.Palette.size(); ++i) {
        map[i] = GifByteType(i);
        if ((out.Palette[i] >> 24) < 128) {
            if (out.TransparentIndex < 0) {
                out.TransparentIndex = int(i);
            } else {
                map[i] = GifByteType(out.TransparentIndex);
                folded = true;
            }
        }
    }
    if (folded)
        for (GifByteType& index : out.Indexes)
            index = map[index];
}

int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<TStreamSink*>(gif->UserData);
    sink->Put(data, size_t(length));
    return sink->Failed() ? 0 : length;
}

struct TGifWriter {
    GifFileType* Gif = nullptr;
    ~TGifWriter() {
        if (Gif) {
            int error = 0;
            EGifCloseFile(Gif, &error);
        }
    }
    // Closes the file (writing its trailer); false when that failed.
    bool Close() {
        int error = 0;
        const bool ok = EGifCloseFile(Gif, &error) == GIF_OK;
        Gif = nullptr;
        return ok;
    }
};

struct TColorMap {
    ColorMapObject* Map;
    ~TColorMap() { GifFreeMapObject(Map); }
};

} // namespace

TSaveStatus GifSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    const int width = image.width();
    const int height = image.height();
    if (width > GifMaxSide || height > GifMaxSide)
        return TSaveStatus::TooLarge;
    TIndexed indexed;
    {
        const std::vector<std::uint32_t> pixels = Flattened(image, params.Encoder.Background);
        if (!IndexExactly(pixels, indexed) &&
            !Quantize(pixels, width, height, params.Encoder.GifDither, indexed))
            return TSaveStatus::Failed;
    }
    SettleTransparency(indexed);

    int bits = 1;
    while ((1 << bits) < int(indexed.Palette.size()))
        ++bits;
    TColorMap map{GifMakeMapObject(1 << bits, nullptr)};
    if (!map.Map)
        return TSaveStatus::OutOfMemory;
    for (int i = 0; i < (1 << bits); ++i) {
        const std::uint32_t c = i < int(indexed.Palette.size()) ? indexed.Palette[size_t(i)] : 0;
        map.Map->Colors[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }

    TStreamSink sink(stream);
    TGifWriter w;
    int error = 0;
    w.Gif = EGifOpen(&sink, WriteGifBytes, &error);
    if (!w.Gif)
        return TSaveStatus::OutOfMemory;
    EGifSetGifVersion(w.Gif, true);
    bool ok = EGifPutScreenDesc(w.Gif, width, height, 8, 0, map.Map) == GIF_OK;
    if (ok && indexed.TransparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = indexed.TransparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(w.Gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(w.Gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(w.Gif, indexed.Indexes.data() + size_t(y) * width, width) == GIF_OK;
    ok = w.Close() && ok;
    const bool flushed = sink.Flush();
    if (sink.Failed() || !flushed)
        return TSaveStatus::WriteFailed;
    return ok ? TSaveStatus::Ok : TSaveStatus::Failed;
}
