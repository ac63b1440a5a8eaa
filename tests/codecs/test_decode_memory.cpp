// Peak memory of fitting small hostile files whose pictures are large: each is read in a child
// process, whose peak resident size (as the kernel counts it, whatever the timing) must stay within
// about 1.3 times the decoded picture beyond what a child reading a tiny picture takes (a quarter
// of it where the decoder scales while it decodes). A second
// full-size buffer (a decoder's own canvas copied into the picture, a copy for a format
// conversion) or working memory that grows with the picture's height fails the bound.
#include "Pipeline.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <webp/encode.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Peak resident bytes of a child process that reads `bytes` fitted into `box`; -1 when the
// child fails to give a picture.
std::int64_t PeakBytes(const QByteArray& bytes, QSize box) {
    const pid_t pid = fork();
    if (pid == 0) {
        TPictureRequest request;
        request.Fit = true;
        request.Box = box;
        const TDecodedPicture picture = ReadPicture(bytes, request);
        _exit(picture.Image.isNull() ? 3 : 0);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::int64_t(use.ru_maxrss) * 1024;
}

// A lossless WebP of the picture at the fastest setting, which codes a flat picture without any
// transform whose data depends on its size.
QByteArray WebpOf(const QImage& bgra) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0) ||
        !WebPPictureInit(&picture))
        return {};
    picture.use_argb = 1;
    picture.width = bgra.width();
    picture.height = bgra.height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    QByteArray bytes;
    if (WebPPictureImportBGRA(&picture, bgra.constBits(), int(bgra.bytesPerLine())) &&
        WebPEncode(&config, &picture))
        bytes = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return bytes;
}

// A lossless WebP of one colour declaring `width` x `height`: a flat picture's pixels take no bits
// at all, so a small one's stream with the sides of its header raised stays valid (some 40 bytes).
QByteArray FlatLosslessWebp(int width, int height) {
    QImage flat(64, 64, QImage::Format_ARGB32);
    flat.fill(qRgb(30, 60, 90));
    QByteArray bytes = WebpOf(flat);
    // "RIFF" size "WEBP" "VP8L" size, then the signature byte and 14 bits each of the sides less
    // one.
    EXPECT_EQ(bytes.mid(12, 4), "VP8L");
    auto* at = reinterpret_cast<uchar*>(bytes.data()) + 21;
    std::uint32_t bits = qFromLittleEndian<std::uint32_t>(at);
    bits = (bits & ~0x0FFFFFFFu) | std::uint32_t(width - 1) | (std::uint32_t(height - 1) << 14);
    qToLittleEndian(bits, at);
    return bytes;
}

void Chunk(QByteArray& out, const char* name, const QByteArray& body) {
    out += QByteArray(name, 4);
    char size[4];
    qToLittleEndian(std::uint32_t(body.size()), size);
    out += QByteArray(size, 4) + body;
    if (body.size() % 2)
        out += '\0';
}

QByteArray Le24(int v) {
    const char b[3] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF)};
    return QByteArray(b, 3);
}

// An animated WebP whose canvas is `width` x `height` and whose one frame is a single pixel.
QByteArray HugeCanvasAnimation(int width, int height) {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(qRgba(200, 10, 10, 255));
    const QByteArray still = WebpOf(pixel);
    const QByteArray frame = still.mid(12); // its VP8L chunk
    QByteArray body;
    Chunk(body, "VP8X",
          QByteArray(1, char(0x02 | 0x10)) + QByteArray(3, '\0') + Le24(width - 1) +
              Le24(height - 1));
    Chunk(body, "ANIM", QByteArray(6, '\0'));
    Chunk(body, "ANMF",
          Le24(0) + Le24(0) + Le24(0) + Le24(0) + Le24(100) + QByteArray(1, '\0') + frame);
    QByteArray riff = "RIFF";
    char size[4];
    qToLittleEndian(std::uint32_t(body.size() + 4), size);
    return riff + QByteArray(size, 4) + "WEBP" + body;
}

// A TIFF of one column `height` rows high, 8-bit grey, its zeros deflated in a single strip.
QByteArray ThinTiff(int height) {
    const QByteArray zeros(height, '\0');
    const QByteArray z = qCompress(zeros, 9).mid(4); // the zlib stream, without Qt's length
    QByteArray t("II*\0", 4);
    auto u16 = [&](int v) {
        char b[2];
        qToLittleEndian(std::uint16_t(v), b);
        t += QByteArray(b, 2);
    };
    auto u32 = [&](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        t += QByteArray(b, 4);
    };
    u32(8);
    const int entries = 9;
    const std::uint32_t data = 8 + 2 + entries * 12 + 4;
    u16(entries);
    auto tag = [&](int id, int type, std::uint32_t value) {
        u16(id);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(int(value));
            u16(0);
        } else {
            u32(value);
        }
    };
    tag(256, 4, 1);                       // width
    tag(257, 4, std::uint32_t(height));   // height
    tag(258, 3, 8);                       // bits
    tag(259, 3, 8);                       // deflate
    tag(262, 3, 1);                       // black is zero
    tag(273, 4, data);                    // strip offset
    tag(277, 3, 1);                       // samples
    tag(278, 4, std::uint32_t(height));   // rows per strip: all
    tag(279, 4, std::uint32_t(z.size())); // strip bytes
    u32(0);
    return t + z;
}

// An icon whose one entry is a PNG of `side` x `side` transparent RGBA zeros (the directory says
// 256 x 256).
QByteArray IconOfLargePng(int side) {
    QByteArray rows;
    rows.reserve(qsizetype(4 * side + 1) * side);
    const QByteArray row(4 * side + 1, '\0'); // filter byte and the row
    for (int y = 0; y < side; ++y)
        rows += row;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* name, const QByteArray& body) {
        char b[4];
        qToBigEndian(std::uint32_t(body.size()), b);
        png += QByteArray(b, 4);
        const QByteArray typed = QByteArray(name, 4) + body;
        png += typed;
        qToBigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                         uInt(typed.size()))),
                     b);
        png += QByteArray(b, 4);
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(std::uint32_t(side), ihdr.data());
    qToBigEndian(std::uint32_t(side), ihdr.data() + 4);
    ihdr[8] = 8; // bits
    ihdr[9] = 6; // RGBA
    chunk("IHDR", ihdr);
    chunk("IDAT", qCompress(rows, 9).mid(4));
    chunk("IEND", {});
    QByteArray ico("\0\0\1\0\1\0", 6);
    QByteArray entry(16, '\0');
    entry[4] = 1;  // planes
    entry[6] = 32; // bits
    qToLittleEndian(std::uint32_t(png.size()), entry.data() + 8);
    qToLittleEndian(std::uint32_t(6 + 16), entry.data() + 12);
    return ico + entry + png;
}

} // namespace

TEST(DecodeMemory, HostileFilesStayWithinTheirPicture) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QSize Decoded; // the picture at full size
        bool Reduced;  // the decoder scales while it decodes: far less than the picture
    };
    const Case cases[] = {
        {"one-colour lossless WebP", FlatLosslessWebp(8192, 8192), QSize(8192, 8192), true},
        {"animated WebP with a huge canvas", HugeCanvasAnimation(8192, 8192), QSize(8192, 8192),
         false},
        {"TIFF of one column", ThinTiff(16 << 20), QSize(1, 16 << 20), false},
        {"icon holding a large PNG", IconOfLargePng(8192), QSize(8192, 8192), false},
    };
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const QByteArray tinyBytes = WebpOf(tiny);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_LT(c.Bytes.size(), 1 << 20);
        const std::int64_t base = PeakBytes(tinyBytes, QSize(100, 100));
        const std::int64_t peak = PeakBytes(c.Bytes, QSize(100, 100));
        ASSERT_GT(base, 0);
        ASSERT_GT(peak, 0) << "the picture was not read";
        const std::int64_t decoded = std::int64_t(c.Decoded.width()) * c.Decoded.height() * 4;
        std::printf("%s: %lld MB over the base for a picture of %lld MB\n", c.Name,
                    static_cast<long long>((peak - base) >> 20),
                    static_cast<long long>(decoded >> 20));
        EXPECT_LE(peak - base, (c.Reduced ? decoded / 4 : decoded * 13 / 10) + (32 << 20))
            << "peak " << (peak >> 20) << " MB over the base of " << (base >> 20)
            << " MB for a picture of " << (decoded >> 20) << " MB";
    }
}
