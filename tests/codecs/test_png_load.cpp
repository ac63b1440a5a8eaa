// The PNG loader against Qt's reader: every file it accepts must come out exactly as Qt's reader
// gives it (same format, same pixels); everything broken or unusual must be declined.
#include "Loaders.h"
#include "TestPictures.h"
#include "PngRows.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the general path gives: Qt's reader, orientation applied, in the native layout.
QImage QtDecode(const QByteArray& bytes) {
    // The reader pulls from a buffer in memory, so a reference picture needs no file on disk. A
    // file that Qt refuses comes back as a null image, which Difference reports as a mismatch.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    // Both target formats take four bytes per pixel, which Difference relies on when it compares
    // width * 4 bytes of each row.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

// Empty when equal, else what differs.
std::string Difference(const QImage& direct, const QImage& qt) {
    if (qt.isNull())
        return "Qt's reader refuses the file";
    // The format and then the size must agree before any row is compared: the memcmp below takes
    // its row length from the Qt picture and would read past a smaller direct one.
    if (direct.format() != qt.format())
        return "format " + std::to_string(direct.format()) + " vs " + std::to_string(qt.format());
    if (direct.size() != qt.size())
        return "size";
    // Whole 32-bit pixels are compared, so the unused byte of an RGB32 pixel counts too and has to
    // hold what Qt puts there.
    for (int y = 0; y < qt.height(); ++y)
        if (std::memcmp(direct.constScanLine(y), qt.constScanLine(y), size_t(qt.width()) * 4))
            return "pixels differ in row " + std::to_string(y);
    return {};
}

// Decodes directly; when accepted, checks the result against Qt's reader. True when accepted.
bool AcceptedAndSame(const QByteArray& bytes, const std::string& what) {
    QImage direct;
    // A declined file must leave the image null, so that the caller can tell it was not touched.
    // Differing pixels are reported here as test failures but still return true: the result says
    // whether the loader accepted the file, not whether the pixels were right.
    if (PngLoad(bytes, {}, direct) != TLoadResult::Loaded) {
        EXPECT_TRUE(direct.isNull()) << what << ": declined but the image was touched";
        return false;
    }
    EXPECT_EQ(Difference(direct, QtDecode(bytes)), "") << what;
    // Rows must follow each other without gaps, so a picture 33 pixels wide has rows of 132 bytes.
    EXPECT_EQ(direct.bytesPerLine(), direct.width() * 4) << what;
    return true;
}

// ---- A small PNG writer with full control over every byte ----

std::uint32_t Crc32(const QByteArray& data) {
    // Filled once, on the first call. Each entry holds the effect of eight single-bit steps on one
    // byte value, so the loop below handles a byte with one lookup.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end, as the PNG checksum requires.
    // Empty input therefore gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ std::uint8_t(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray Be32(std::uint32_t v) {
    // Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D. The first term is a
    // QByteArray, so each following + appends a byte instead of adding integers.
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

QByteArray Chunk(const char* type, const QByteArray& data) {
    // The type must have at least four characters, since four are read whatever its length. The
    // checksum covers the type and the data but not the length field, and the length counts the
    // data alone, so a chunk without data takes 12 bytes.
    const QByteArray body = QByteArray(type, 4) + data;
    return Be32(std::uint32_t(data.size())) + body + Be32(Crc32(body));
}

// A zlib stream (Qt's compressor puts the output size in front).
QByteArray Zlib(const QByteArray& raw, int level = 6) {
    // Level 0 stores the bytes without compressing them; the result is still a valid zlib stream
    // with its header and its Adler-32 sum.
    return qCompress(raw, level).mid(4);
}

// The same stream with a header that claims a window of 1 KiB.
QByteArray SmallWindow(QByteArray z) {
    // The low four bits, 8, name the deflate method; the high four, 2, give a window of 2^(2+8) =
    // 1024 bytes.
    z[0] = char(0x28);
    int flags = std::uint8_t(z[1]) & 0xE0;
    // The two header bytes, read as one number, must divide by 31. The five check bits were
    // cleared above and are filled again here: flags 0x9C leave 0x80, 10240 + 128 has remainder
    // 14, so 17 is added and 10385 = 31 * 335. The outer % 31 adds nothing when the number already
    // divides.
    flags += (31 - (0x28 * 256 + flags) % 31) % 31;
    z[1] = char(flags);
    return z;
}

int Paeth(int a, int b, int c) {
    // The three distances are those of a, b and c from the estimate a + b - c. Ties go to a, then
    // b, then c, and a decoder must use the same order. For a = 10, b = 20, c = 12 they are 8, 2
    // and 6, so b is chosen.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Pixels of `channels` bytes (grey, RGB or RGBA) varying in every channel; the row of `filter`
// (0..4, or -1 for a mix of all), as a filtered data stream.
QByteArray FilteredRows(int width, int height, int channels, int filter, unsigned seed = 7) {
    const int rowBytes = width * channels;
    // The unfiltered pixels of all rows are kept, because the filters predict from the original
    // bytes of the row above and not from its filtered ones.
    std::vector<std::vector<std::uint8_t>> rows(size_t(height),
                                                std::vector<std::uint8_t>(size_t(rowBytes), 0));
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < rowBytes; ++i) {
            // A fixed seed with wrapping 32-bit arithmetic gives the same bytes on every call. The
            // test of the plain and SSE rows needs this: it builds the rows once for itself and
            // once more inside MakePng.
            state = state * 1103515245u + 12345u;
            // Smooth plus noise, so the predictors have something to predict.
            rows[size_t(y)][size_t(i)] = std::uint8_t((i * 5 + y * 3) + ((state >> 16) & 0x1F));
        }
    QByteArray out;
    for (int y = 0; y < height; ++y) {
        // Every filter, and every pair of Average and Paeth rows in both orders.
        static const int mixed[] = {0, 1, 2, 3, 4, 4, 3, 3, 3, 4, 4, 1, 4, 2, 3, 0};
        // The mix repeats after 16 rows, so a shorter picture sees just its beginning: six rows
        // use filters 0, 1, 2, 3, 4, 4.
        const int f = filter >= 0 ? filter : mixed[y % 16];
        // The filter number leads each row, so a row takes rowBytes + 1 bytes in the stream.
        out += char(f);
        const auto& row = rows[size_t(y)];
        for (int i = 0; i < rowBytes; ++i) {
            // The neighbours are the same channel of the pixel to the left, above, and above left.
            // Those outside the picture count as 0, as the format requires.
            const int a = i >= channels ? row[size_t(i - channels)] : 0;
            const int b = y > 0 ? rows[size_t(y - 1)][size_t(i)] : 0;
            const int c = y > 0 && i >= channels ? rows[size_t(y - 1)][size_t(i - channels)] : 0;
            const int x = row[size_t(i)];
            const int predictor = f == 0   ? 0
                                  : f == 1 ? a
                                  : f == 2 ? b
                                  : f == 3 ? (a + b) / 2
                                           : Paeth(a, b, c);
            // The difference wraps modulo 256: a byte 3 predicted as 250 is stored as 9, and the
            // decoder gets 250 + 9 = 259, which wraps back to 3.
            out += char(std::uint8_t(x - predictor));
        }
    }
    return out;
}

QByteArray Header(int width, int height, int depth, int colourType, int interlace = 0) {
    // The header is 13 bytes of data. The two fixed zeros are the compression and filter methods,
    // for which PNG defines no other value.
    return Chunk("IHDR", Be32(std::uint32_t(width)) + Be32(std::uint32_t(height)) + char(depth) +
                             char(colourType) + char(0) + char(0) + char(interlace));
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// Made for 1, 3 or 4 channels; any other count falls through to RGBA. The test with grey and alpha
// therefore writes its colour type 4 by hand.
int ColourTypeOf(int channels) {
    return channels == 1 ? 0 : channels == 3 ? 2 : 6;
}

QByteArray MakePng(int width, int height, int channels, int filter) {
    return PngSignature + Header(width, height, 8, ColourTypeOf(channels)) +
           Chunk("IDAT", Zlib(FilteredRows(width, height, channels, filter))) + Chunk("IEND", {});
}

// The compressed stream cut into `pieces` image data chunks (the first may be empty).
QByteArray Idat(const QByteArray& z, int pieces) {
    QByteArray out;
    // The step is rounded up so that no byte is left over: 10 bytes in 3 pieces are cut 4, 4, 2. A
    // short stream can give fewer chunks than asked for: 9 bytes in 4 pieces are cut 3, 3, 3.
    const qsizetype step = (z.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < z.size(); at += step)
        out += Chunk("IDAT", z.mid(at, step));
    return out;
}

// How the image data is stored: in one chunk, compressed over several chunks, and stored without
// compression over several chunks (for RGB then too large to be joined inside the picture).
struct Storage {
    const char* Name;
    // The compression level passed to Zlib, where 0 means stored.
    int Level;
    int Pieces;
};
const Storage Storages[] = {{"one chunk", 6, 1}, {"split", 6, 3}, {"stored and split", 0, 4}};

// ---- Generated files: every layout, narrow widths, every filter ----

TEST(PngLoad, EveryLayoutWidthAndFilterMatchesQt) {
    for (int channels : {1, 3, 4})
        for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 33})
            for (int filter : {0, 1, 2, 3, 4, -1}) {
                const std::string what = "channels " + std::to_string(channels) + " width " +
                                         std::to_string(width) + " filter " +
                                         std::to_string(filter);
                // Acceptance is demanded as well as equality, since a loader that declined these
                // files would otherwise pass without a pixel being compared.
                EXPECT_TRUE(AcceptedAndSame(MakePng(width, 13, channels, filter), what)) << what;
            }
}

// The plain rows and the SSE rows (where built) each against Qt's reader, on rows short and long,
// odd widths, single rows and pairs of every two filters; an unknown filter stops both.
TEST(PngLoad, PlainAndSseRowsBothMatchQt) {
    const TCodePath paths[] = {TCodePath::Plain, TCodePath::Simd};
    for (int channels : {1, 3, 4})
        for (int width : {1, 2, 3, 5, 6, 7, 8, 16, 17, 33, 101})
            for (int height : {1, 2, 17})
                for (int filter : {0, 1, 2, 3, 4, -1}) {
                    const std::string what = "channels " + std::to_string(channels) + " " +
                                             std::to_string(width) + "x" + std::to_string(height) +
                                             " filter " + std::to_string(filter);
                    // The same filtered rows that MakePng compresses below, handed straight to the
                    // row decoder, so a failure here points at the filters and not at the chunks
                    // or the inflating.
                    const QByteArray rows = FilteredRows(width, height, channels, filter);
                    const QImage qt = QtDecode(MakePng(width, height, channels, filter));
                    const auto rowBytes = std::size_t(width * channels);
                    const auto format =
                        channels == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
                    for (TCodePath path : paths) {
                        QImage picture(width, height, format);
                        ASSERT_TRUE(PngRowsToPicture(
                            reinterpret_cast<const std::uint8_t*>(rows.constData()), rowBytes,
                            channels, picture, path));
                        EXPECT_EQ(Difference(picture, qt), "")
                            << what << (path == TCodePath::Plain ? ", plain" : ", SSE");
                    }
                    QByteArray bad = rows;
                    // Puts an unknown filter number on the last row, so the rows before it are
                    // good and the decoder has to check each row, not just the first. For 17 rows
                    // of 6 bytes the position is 16 * 7 = 112; for a single row it is 0.
                    bad[qsizetype(height - 1) * qsizetype(rowBytes + 1)] = char(5);
                    for (TCodePath path : paths) {
                        QImage picture(width, height, format);
                        EXPECT_FALSE(
                            PngRowsToPicture(reinterpret_cast<const std::uint8_t*>(bad.constData()),
                                             rowBytes, channels, picture, path))
                            << what;
                    }
                }
}

TEST(PngLoad, ImageMagickAndQtFilesMatchQt) {
    // Files from real encoders (their own choice of filters per row): Qt's writer, and
    // ImageMagick writing each layout.
    QTemporaryDir dir;
    const QImage photo = PhotoLike(97, 41);
    const QImage alpha = AlphaRamp(53, 29);
    const QString source = dir.filePath("photo.png"), sourceAlpha = dir.filePath("alpha.png");
    // Both pictures are needed as files, because the convert command below reads them as its
    // sources.
    ASSERT_TRUE(photo.save(source) && alpha.save(sourceAlpha));
    EXPECT_TRUE(AcceptedAndSame(ReadFile(source), "Qt RGB"));
    EXPECT_TRUE(AcceptedAndSame(ReadFile(sourceAlpha), "Qt RGBA"));
    struct Layout {
        const char* Name;
        const QString* Source;
        const char* Options;
    };
    const Layout layouts[] = {{"rgb", &source, "-define png:color-type=2"},
                              {"rgba", &sourceAlpha, "-define png:color-type=6"},
                              {"grey", &source, "-colorspace Gray -define png:color-type=0"}};
    for (const Layout& l : layouts) {
        const QString out = dir.filePath(QString("%1.png").arg(l.Name));
        // Eight bits per channel are forced, since the loader declines 16-bit files. The exit
        // status is not looked at: a run that wrote nothing shows up as empty bytes below, and the
        // command is then printed.
        const std::string command = "convert " + Quoted(*l.Source) + " " + l.Options +
                                    " -define png:bit-depth=8 " + Quoted(out) + " 2>&1";
        RunCapture(command);
        const QByteArray bytes = ReadFile(out);
        ASSERT_FALSE(bytes.isEmpty()) << command;
        EXPECT_TRUE(AcceptedAndSame(bytes, l.Name)) << l.Name;
    }
}

// ---- The corpus: whatever is accepted equals Qt; the photo layouts are accepted ----

TEST(PngLoad, CorpusFilesMatchQtWhenAccepted) {
    const QString root = QUARVEL_CORPUS_DIR;
    QFile manifest(root + "/manifest.tsv");
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    int accepted = 0;
    // Without files that must be accepted, a loader declining the whole corpus would pass, as
    // declining is otherwise allowed.
    const QStringList mustAccept = {"png/pngsuite/basn0g08.png", "png/pngsuite/basn2c08.png",
                                    "png/pngsuite/basn6a08.png", "png/pngsuite/f04n2c08.png",
                                    "png/pngsuite/f02n0g08.png"};
    while (!manifest.atEnd()) {
        const QStringList f = QString::fromUtf8(manifest.readLine()).trimmed().split('\t');
        // Columns are the path, the format and the expected outcome; short lines and other formats
        // are skipped.
        if (f.size() < 3 || f[1] != "png")
            continue;
        const QByteArray bytes = ReadFile(root + "/" + f[0]);
        ASSERT_FALSE(bytes.isEmpty()) << f[0].toStdString();
        const bool ok = AcceptedAndSame(bytes, f[0].toStdString());
        accepted += ok;
        if (mustAccept.contains(f[0])) {
            EXPECT_TRUE(ok) << f[0].toStdString();
        }
        if (f[2] == "must-fail") {
            EXPECT_FALSE(ok) << f[0].toStdString();
        }
        // Cut anywhere, a file is declined (and never read past its end).
        for (qsizetype cut : {qsizetype(8), bytes.size() / 3, bytes.size() / 2, bytes.size() - 13,
                              bytes.size() - 1})
            if (cut > 0 && cut < bytes.size()) {
                EXPECT_FALSE(AcceptedAndSame(bytes.left(cut), f[0].toStdString() + " cut"));
            }
    }
    // The checks on the listed files run just when the manifest names them; this count still fails
    // if those rows are gone and too little else was accepted.
    EXPECT_GE(accepted, int(mustAccept.size()));
}

// ---- What is declined ----

TEST(PngLoad, DeclinesWhatItDoesNotHandleExactly) {
    const int w = 9, h = 6;
    const QByteArray rows = FilteredRows(w, h, 3, -1);
    const QByteArray idat = Chunk("IDAT", Zlib(rows));
    const QByteArray head = PngSignature + Header(w, h, 8, 2);
    const QByteArray end = Chunk("IEND", {});
    // Takes its bytes by value, so head, idat and end stay intact for the other cases. The
    // checksum is not recomputed, which is what makes the chunk bad.
    auto flip = [](QByteArray b, qsizetype at) {
        b[at] = char(b[at] ^ 0x10);
        return b;
    };
    const QByteArray z = Zlib(rows);
    // Positions count from the 8-byte signature: 8 + 12 passes the length, the type and the width,
    // and hits the first byte of the height. In the 12-byte end chunk, 9 lies in the checksum. The
    // 16-bit rows use 2 * w because 9 pixels of 6 bytes take the same 54 bytes as 18 pixels of 3.
    // The small-window picture holds 30 * 121 = 3630 bytes, more than the 1024 its header claims.
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"16-bit", PngSignature + Header(w, h, 16, 2) +
                       Chunk("IDAT", Zlib(FilteredRows(2 * w, h, 3, 0))) + end},
        {"palette", PngSignature + Header(w, h, 8, 3) + Chunk("PLTE", QByteArray(768, 'x')) +
                        Chunk("IDAT", Zlib(FilteredRows(w, h, 1, 0))) + end},
        {"grey and alpha",
         PngSignature + Header(w, h, 8, 4) + Chunk("IDAT", Zlib(FilteredRows(w, h, 2, 0))) + end},
        {"interlaced", PngSignature + Header(w, h, 8, 2, 1) + idat + end},
        {"transparent colour", head + Chunk("tRNS", QByteArray(6, '\0')) + idat + end},
        {"suggested palette", head + Chunk("PLTE", QByteArray(6, 'x')) + idat + end},
        {"orientation", head + Chunk("eXIf", QByteArray("MM\0*\0\0\0\x08\0\0", 10)) + idat + end},
        {"unknown critical chunk", head + Chunk("ABCD", "x") + idat + end},
        {"bad header checksum", flip(head, 8 + 12) + idat + end},
        {"bad data checksum", head + flip(idat, idat.size() - 1) + end},
        {"data split by another chunk", head + Chunk("IDAT", z.left(5)) +
                                            Chunk("tEXt", QByteArray("a\0b", 3)) +
                                            Chunk("IDAT", z.mid(5)) + end},
        {"no data", head + end},
        {"window smaller than the picture",
         PngSignature + Header(40, 30, 8, 2) + Chunk("IDAT", {}) +
             Chunk("IDAT", SmallWindow(Zlib(FilteredRows(40, 30, 3, 0)))) + end},
        {"no end", head + idat},
        {"bytes after the end", head + idat + end + "x"},
        {"bad end", head + idat + flip(end, 9)},
        {"zero width", PngSignature + Header(0, h, 8, 2) + idat + end},
        {"too wide", PngSignature + Header(1000001, 1, 8, 2) + idat + end},
        {"huge", PngSignature + Header(100000, 100000, 8, 2) + idat + end},
        {"not a PNG", QByteArray("GIF89a") + QByteArray(100, '\0')},
    };
    for (const auto& c : cases) {
        QImage image;
        EXPECT_EQ(PngLoad(c.Bytes, {}, image), TLoadResult::NotMine) << c.Name;
        EXPECT_TRUE(image.isNull()) << c.Name;
    }
    // A picture to be turned is the general reader's, which turns it.
    QImage image;
    // Loading the undamaged parts first shows that the turn alone causes the refusal below, and
    // that the cases above were not declined for a fault in the shared parts.
    const QByteArray plain = head + idat + end;
    ASSERT_EQ(PngLoad(plain, {}, image), TLoadResult::Loaded);
    // Reset to null, or the last check could not tell an untouched image from the one just loaded.
    image = QImage();
    EXPECT_EQ(PngLoad(plain, {QSize(), QImageIOHandler::TransformationRotate90}, image),
              TLoadResult::NotMine);
    EXPECT_TRUE(image.isNull());
}

TEST(PngLoad, DeclinesBrokenImageDataHoweverItIsStored) {
    const int w = 9, h = 6;
    const QByteArray rows = FilteredRows(w, h, 3, -1);
    const QByteArray head = PngSignature + Header(w, h, 8, 2);
    const QByteArray end = Chunk("IEND", {});
    QByteArray badFilter = rows;
    // Each row takes 3 * 9 + 1 = 28 bytes, so position 56 is the filter number of the third row.
    badFilter[(3 * w + 1) * 2] = char(5);
    for (const Storage& s : Storages) {
        const QByteArray z = Zlib(rows, s.Level);
        QByteArray badData = z, badAdler = z;
        // In the stored stream the flipped byte is picture data that still inflates, so the
        // Adler-32 sum has to reveal it.
        badData[z.size() / 2] = char(badData[z.size() / 2] ^ 0x10);
        badAdler[z.size() - 1] = char(badAdler[z.size() - 1] ^ 0x10);
        // The streams are damaged before Idat wraps them, so every chunk checksum is correct and
        // the refusal has to come from the image data itself.
        const struct {
            const char* Name;
            QByteArray Stream;
        } cases[] = {
            {"bad data", badData},
            {"bad adler", badAdler},
            {"unknown filter", Zlib(badFilter, s.Level)},
            {"a row short", Zlib(rows.chopped(1), s.Level)},
            {"a byte too many", Zlib(rows + 'x', s.Level)},
            {"bytes after the stream", z + "xy"},
            {"stream cut short", z.chopped(3)},
        };
        // The intact stream must load in the same storage, which ties each refusal below to its
        // damage.
        EXPECT_TRUE(AcceptedAndSame(head + Idat(z, s.Pieces) + end, s.Name)) << s.Name;
        for (const auto& c : cases) {
            QImage image;
            EXPECT_EQ(PngLoad(head + Idat(c.Stream, s.Pieces) + end, {}, image),
                      TLoadResult::NotMine)
                << c.Name << ", " << s.Name;
            EXPECT_TRUE(image.isNull()) << c.Name << ", " << s.Name;
        }
    }
}

TEST(PngLoad, AcceptsHarmlessVariations) {
    const int w = 13, h = 7;
    QByteArray badText = Chunk("tEXt", QByteArray("Comment\0hi", 10));
    // The last byte belongs to the chunk's checksum, so the text itself stays whole. A lower-case
    // first letter marks a chunk as ancillary, and damage there must not cost the picture.
    badText[badText.size() - 1] = char(badText[badText.size() - 1] ^ 1);
    for (int channels : {1, 3, 4}) {
        const QByteArray rows = FilteredRows(w, h, channels, -1);
        const QByteArray z = Zlib(rows, 9), stored = Zlib(rows, 0);
        const QByteArray head = PngSignature + Header(w, h, 8, ColourTypeOf(channels));
        const QByteArray end = Chunk("IEND", {});
        // The first case cuts the two-byte zlib header between chunks and puts an empty chunk
        // after it. For the small window, even the four-channel picture has 7 * 53 = 371 bytes,
        // which fit in 1024.
        const struct {
            const char* Name;
            QByteArray Bytes;
        } cases[] = {
            {"data in many chunks", head + Chunk("IDAT", z.left(1)) + Chunk("IDAT", {}) +
                                        Chunk("IDAT", z.mid(1, 7)) + Chunk("IDAT", z.mid(8)) + end},
            {"stored data in many chunks", head + Chunk("IDAT", {}) + Idat(stored, 5) + end},
            {"stored data in one chunk", head + Chunk("IDAT", stored) + end},
            {"text and gamma around the data", head + Chunk("gAMA", Be32(45455)) +
                                                   Chunk("IDAT", z) +
                                                   Chunk("tEXt", QByteArray("k\0v", 3)) + end},
            {"unknown ancillary chunk", head + Chunk("quIr", "abc") + Chunk("IDAT", z) + end},
            {"picture smaller than a small window",
             head + Chunk("IDAT", {}) + Chunk("IDAT", SmallWindow(z)) + end},
            {"damaged ancillary chunk", head + badText + Chunk("IDAT", z) + end},
        };
        for (const auto& c : cases) {
            const std::string what = std::string(c.Name) + ", channels " + std::to_string(channels);
            EXPECT_TRUE(AcceptedAndSame(c.Bytes, what)) << what;
        }
    }
}

// Every prefix and every single flipped byte of a small file: declined or equal to Qt, no crash.
TEST(PngLoad, DamagedFilesNeverCrashAndNeverDifferFromQt) {
    for (const Storage& s : Storages) {
        const QByteArray good = PngSignature + Header(5, 4, 8, 2) +
                                Idat(Zlib(FilteredRows(5, 4, 3, -1), s.Level), s.Pieces) +
                                Chunk("IEND", {});
        ASSERT_TRUE(AcceptedAndSame(good, s.Name)) << s.Name;
        // The longest prefix lacks a single byte, the last of the IEND checksum, and must still be
        // declined.
        for (qsizetype n = 0; n < good.size(); ++n)
            EXPECT_FALSE(AcceptedAndSame(good.left(n), "prefix " + std::to_string(n)));
        for (qsizetype at = 0; at < good.size(); ++at)
            for (int bit : {0x01, 0x80}) {
                QByteArray bad = good;
                bad[at] = char(bad[at] ^ bit);
                // The result is dropped on purpose: either answer is allowed for a flipped bit,
                // and AcceptedAndSame itself reports an accepted picture that differs from Qt's or
                // a declined one that was touched.
                AcceptedAndSame(bad, std::string(s.Name) + ", flip at " + std::to_string(at));
            }
    }
}

} // namespace
