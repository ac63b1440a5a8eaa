// The TGA loader: stb_image's TGA decoder (built here with no other format) reads true-colour,
// grey and colour-mapped pictures, plain or run-length, as RGBA, rows in the order the header's
// origin gives. It fills whatever lies past the end of the data with zeros, so the loader watches
// for that: a plain picture must be covered by the file, and a run-length one must not ask for
// bytes beyond its end.
#include "Coverage.h"
#include "Limits.h"
#include "Loaders.h"

#include <algorithm>
#include <cstring>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

namespace {

// The bytes of the file as stb_image's reader wants them, noting when it asks for more than
// there is.
struct TTgaInput {
    const QByteArray* Bytes;
    qsizetype Position = 0;
    bool PastEnd = false;
};

// stb_image refills its own buffer of this size; a shorter answer to such a request is the
// normal end of a file. Any other request it makes is for bytes it needs.
constexpr int RefillSize = 128;

int ReadTga(void* user, char* data, int size) {
    auto* in = static_cast<TTgaInput*>(user);
    const qsizetype n = std::min<qsizetype>(size, in->Bytes->size() - in->Position);
    if (n <= 0 || (n < size && size != RefillSize))
        in->PastEnd = true;
    if (n <= 0)
        return 0;
    std::memcpy(data, in->Bytes->constData() + in->Position, size_t(n));
    in->Position += n;
    return int(n);
}
void SkipTga(void* user, int count) {
    auto* in = static_cast<TTgaInput*>(user);
    in->Position = std::clamp<qsizetype>(in->Position + count, 0, in->Bytes->size());
}
int EndOfTga(void* user) {
    const auto* in = static_cast<const TTgaInput*>(user);
    return in->Position >= in->Bytes->size();
}
constexpr stbi_io_callbacks TgaCallbacks{ReadTga, SkipTga, EndOfTga};

struct TStbFree {
    void operator()(stbi_uc* p) const noexcept { stbi_image_free(p); }
};

const unsigned char* Header(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The header's fields pass stb_image's test of a TGA; `limited`: and give a size within the
// pixel limit.
bool ReadHeader(const QByteArray& bytes, int& width, int& height, bool limited = true) {
    if (bytes.size() < 18)
        return false;
    TTgaInput input{&bytes};
    int channels = 0;
    return stbi_info_from_callbacks(&TgaCallbacks, &input, &width, &height, &channels) &&
           (!limited || WithinPixelLimit(width, height));
}

// A picture stored without run-length coding: its header, identification, colour map and pixels
// must all lie within the file.
bool PlainPictureCutShort(const QByteArray& bytes, int width, int height) {
    const unsigned char* h = Header(bytes);
    const int type = h[2];
    if (type != 1 && type != 2 && type != 3)
        return false;
    const std::int64_t mapEntries = h[5] | (h[6] << 8);
    const std::int64_t mapBytes = h[1] == 1 ? mapEntries * ((h[7] + 7) / 8) : 0;
    const std::int64_t pixelBytes = std::int64_t(width) * height * ((h[16] + 7) / 8);
    return 18 + h[0] + mapBytes + pixelBytes > bytes.size();
}

// A 32-bit picture whose descriptor gives no alpha bits and whose fourth bytes are all zero was
// written by a program that left that byte unused: it is opaque, not invisible.
bool UnusedAlpha(const QByteArray& bytes, const stbi_uc* rgba, std::int64_t pixels) {
    const unsigned char* h = Header(bytes);
    if (h[16] != 32 || (h[17] & 15) != 0)
        return false;
    for (std::int64_t i = 0; i < pixels; ++i)
        if (rgba[4 * i + 3] != 0)
            return false;
    return true;
}

} // namespace

// The header's size whatever it is: the caller judges the limit and names it.
TLoadResult TgaProbe(const QByteArray& bytes, THeaderInfo& info) {
    int width = 0, height = 0;
    if (!ReadHeader(bytes, width, height, false))
        return TLoadResult::NotMine;
    info.StoredSize = info.Size = QSize(width, height);
    return TLoadResult::Loaded;
}

TLoadResult TgaLoad(const QByteArray& bytes, const TLoadRequest&, QImage& image, TEmbeddedData*) {
    int width = 0, height = 0;
    if (!ReadHeader(bytes, width, height))
        return TLoadResult::NotMine;
    if (PlainPictureCutShort(bytes, width, height) || !UncoveredPicture(bytes, "tga").isEmpty())
        return TLoadResult::Failed;
    TTgaInput input{&bytes};
    int w = 0, h = 0, channels = 0;
    const std::unique_ptr<stbi_uc, TStbFree> rgba(
        stbi_load_from_callbacks(&TgaCallbacks, &input, &w, &h, &channels, 4));
    if (!rgba || input.PastEnd || w != width || h != height)
        return TLoadResult::Failed;
    const std::int64_t pixels = std::int64_t(w) * h;
    const bool alpha = (channels == 2 || channels == 4) && !UnusedAlpha(bytes, rgba.get(), pixels);
    QImage decoded =
        QImage(rgba.get(), w, h, w * 4, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888)
            .convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (decoded.isNull())
        return TLoadResult::Failed;
    // stb_image follows the header's vertical origin but not its horizontal one: rows stored
    // right to left are turned round here.
    if (Header(bytes)[17] & 0x10)
        decoded.mirror(true, false);
    image = std::move(decoded);
    return TLoadResult::Loaded;
}
