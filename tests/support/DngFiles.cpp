/*
 * Builds raw camera files byte by byte for tests, so that their pixel values, tags and layout are
 * known exactly. MakeDng turns a scene into mosaic samples, lets libtiff write them to a temporary
 * file as one plain strip or as lossless JPEG tiles, and hands the bytes back; tiled files then
 * pass through StrileArraysFirst. DngTileStart, SetDngTag and WriteSparseDng work on finished
 * files by finding entries in the first directory of a little-endian classic TIFF. MakeRw2 uses no
 * libtiff and lays out its header, directory, strings and data by hand. The functions that build
 * bytes report failure as an empty array, the others as -1 or false.
 */
#include "DngFiles.h"

#include <tiffio.h>

#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct TTiffClose {
    void operator()(TIFF* t) const noexcept { TIFFClose(t); }
};

// Black and White scale the samples in SiteValue and are also written as the black and white level
// tags in MakeDng, so both uses have to stay in step or a reader would recover other colours.
constexpr std::uint16_t Black = 256;
constexpr std::uint32_t White = 16383;

// The sensor's value at (x, y) of an RGGB mosaic.
std::uint16_t SiteValue(const QImage& scene, int x, int y) {
    const QRgb c = scene.pixel(x, y);
    // Even rows alternate red and green, odd rows green and blue, the same order as the CFA
    // pattern tag in MakeDng.
    const int channel =
        (y & 1) == 0 ? ((x & 1) == 0 ? qRed(c) : qGreen(c)) : ((x & 1) == 0 ? qGreen(c) : qBlue(c));
    // The scale is linear, with no gamma: channel 0 gives 256, 128 gives 256 + 8095 = 8351 and 255
    // gives 16383. Scene colours therefore count as linear light.
    return std::uint16_t(Black + std::lround(channel / 255.0 * (White - Black)));
}

// 16-bit samples as lossless JPEG (SOF3, one component, predictor 1: the sample to the left, the
// one above at the start of a row), with a Huffman table of 17 codes of 5 bits, one per category.
QByteArray LosslessJpeg(const std::vector<std::uint16_t>& samples, int width, int height) {
    QByteArray out;
    // JPEG is big-endian, so word sends the high byte first, unlike the little-endian TIFF fields
    // below.
    const auto byte = [&](int v) { out.append(char(v & 0xFF)); };
    const auto word = [&](int v) {
        byte(v >> 8);
        byte(v);
    };
    word(0xFFD8);
    word(0xFFC3); // precision 16, the size, component 1 sampled 1 x 1
    // A segment length counts its own two bytes: 8 fixed bytes plus 3 for the one component make
    // 11.
    word(11);
    byte(16);
    word(height);
    word(width);
    byte(1);
    byte(1);
    byte(0x11);
    byte(0);
    word(0xFFC4); // table 0 of class 0: categories 0..16, all of length 5
    word(2 + 1 + 16 + 17);
    byte(0);
    // The sixteen counts say how many codes each length has. With all 17 codes at length 5,
    // assigned in order from 00000, the code of a category is simply its number in five bits,
    // which is why no code table is needed further down.
    for (int length = 1; length <= 16; ++length)
        byte(length == 5 ? 17 : 0);
    for (int category = 0; category <= 16; ++category)
        byte(category);
    word(0xFFDA); // component 1 with table 0, predictor 1, no point transform
    word(8);
    byte(1);
    byte(1);
    byte(0);
    byte(1);
    byte(0);
    byte(0);
    std::uint32_t pending = 0;
    int count = 0;
    // Appends the low n bits of value, highest first, and emits a byte whenever eight are
    // gathered. With n = 0 it writes nothing, as for category 0, where the difference is zero.
    const auto bits = [&](std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            pending = (pending << 1) | ((value >> i) & 1);
            if (++count == 8) {
                // Inside the scan a 0xFF byte would read as the start of a marker, so a zero has
                // to follow it.
                byte(int(pending));
                if (pending == 0xFF)
                    byte(0); // stuffed
                pending = 0;
                count = 0;
            }
        }
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // The very first sample has no neighbour and is predicted as half the 16-bit range,
            // 32768. The decoder makes the same three-way choice, so any change here corrupts
            // every later sample.
            const int predicted = x > 0   ? samples[at - 1]
                                  : y > 0 ? samples[at - std::size_t(width)]
                                          : 1 << 15;
            const int diff = int(samples[at]) - predicted;
            // The category is the bit length of the difference's magnitude: 0 for 0, 2 for 3, 3
            // for 5. Samples from SiteValue lie in 256..16383, so the largest magnitude is that of
            // a first sample, 32768 - 256 = 32512, which is category 15.
            int category = 0;
            while ((std::abs(diff) >> category) != 0)
                ++category;
            bits(std::uint32_t(category), 5);
            // A positive difference is sent as it is, a negative one shifted up so that its top
            // bit is 0, which is how the decoder tells the sign. In category 2, 3 is sent as 11
            // and -3 as -3 + 4 - 1 = 0, that is 00.
            bits(std::uint32_t(diff >= 0 ? diff : diff + (1 << category) - 1), category);
        }
    if (count > 0)
        bits(0xFF, 8 - count); // the last byte filled with ones
    word(0xFFD9);
    return out;
}

// Little-endian fields of a classic TIFF.
std::uint32_t GetLe(const QByteArray& bytes, qsizetype at, int n) {
    // Starts from the highest byte, so the bytes 34 12 give 0x1234. The caller has to make sure
    // that the n bytes, at most 4, lie within the array.
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Overwrites n bytes in place and never grows the array; bits of v above those n bytes are
// dropped.
void PutLe(QByteArray& bytes, qsizetype at, int n, std::uint32_t v) {
    for (int i = 0; i < n; ++i, v >>= 8)
        bytes[at + i] = char(v & 0xFF);
}

// Where the first directory's entry for `tag` begins; -1 when it has none.
qsizetype EntryOf(const QByteArray& tiff, std::uint32_t tag) {
    // Bytes 4..7 of the header hold the directory's offset. The directory is a 2-byte count
    // followed by 12-byte entries: tag at +0, type at +2, value count at +4, and at +8 the value
    // or its offset. The other functions use these same steps from the position returned here.
    const qsizetype ifd = GetLe(tiff, 4, 4);
    const int count = int(GetLe(tiff, ifd, 2));
    for (int i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + qsizetype(i) * 12;
        if (GetLe(tiff, e, 2) == tag)
            return e;
    }
    return -1;
}

// libtiff writes the deferred arrays of tile offsets and byte counts after the tiles; a DNG
// converter writes them with the directory. Moved in front of the tiles, so that a file cut in
// its tiles keeps them. The arrays are of LONGs, the tiles one run before them.
QByteArray StrileArraysFirst(QByteArray tiff) {
    const qsizetype offsetsEntry = EntryOf(tiff, TIFFTAG_TILEOFFSETS);
    const qsizetype countsEntry = EntryOf(tiff, TIFFTAG_TILEBYTECOUNTS);
    if (offsetsEntry < 0 || countsEntry < 0)
        return {};
    // The value fields are taken as offsets of the arrays. That needs two tiles or more, since a
    // single LONG fits in the field and is stored there directly.
    const qsizetype n = GetLe(tiff, offsetsEntry + 4, 4);
    const qsizetype offsetsAt = GetLe(tiff, offsetsEntry + 8, 4);
    const qsizetype countsAt = GetLe(tiff, countsEntry + 8, 4);
    // The first tile has to be the lowest in the file, which holds because MakeDng writes tile 0
    // first. The directory lies before it, so entry positions found in the old bytes stay valid in
    // the new ones.
    const qsizetype dataAt = GetLe(tiff, offsetsAt, 4);
    // The tiles end where the nearer of the two arrays begins; nothing from there on is copied
    // except the arrays themselves.
    const qsizetype dataEnd = std::min(offsetsAt, countsAt);
    const QByteArray offsets = tiff.mid(offsetsAt, n * 4);
    const QByteArray counts = tiff.mid(countsAt, n * 4);
    QByteArray moved = tiff.left(dataAt) + offsets + counts + tiff.mid(dataAt, dataEnd - dataAt);
    // The arrays now stand where the tiles began, offsets first and byte counts right behind them.
    PutLe(moved, offsetsEntry + 8, 4, std::uint32_t(dataAt));
    PutLe(moved, countsEntry + 8, 4, std::uint32_t(dataAt + n * 4));
    // Each tile moved back by the size of both arrays, n * 4 bytes apiece. With 4 tiles that is 32
    // bytes, so an offset of 1000 becomes 1032. The byte counts stay as they are.
    for (qsizetype i = 0; i < n; ++i)
        PutLe(moved, dataAt + i * 4, 4,
              std::uint32_t(GetLe(moved, dataAt + i * 4, 4) + std::uint32_t(n * 8)));
    return moved;
}

} // namespace

// Follows the entry to the offsets array and reads element `index`, 4 bytes each. The result is a
// position from the start of the file, or -1 for a missing tag or an index outside the array. As
// the value field is read as the array's offset, the file needs at least two tiles.
qsizetype DngTileStart(const QByteArray& dng, int index) {
    const qsizetype entry = EntryOf(dng, TIFFTAG_TILEOFFSETS);
    if (entry < 0 || index < 0 || std::uint32_t(index) >= GetLe(dng, entry + 4, 4))
        return -1;
    return GetLe(dng, GetLe(dng, entry + 8, 4) + qsizetype(index) * 4, 4);
}

// Components are fractions in 0..1, rounded to 8 bits: 0.18 becomes 46. Since SiteValue scales
// linearly, they are linear light, and SrgbOfLinear gives the display value to compare with.
QImage FlatScene(int width, int height, double red, double green, double blue) {
    QImage scene(width, height, QImage::Format_RGB32);
    scene.fill(qRgb(int(std::lround(red * 255)), int(std::lround(green * 255)),
                    int(std::lround(blue * 255))));
    return scene;
}

// Applies the sRGB transfer curve, with its straight segment near black, and scales to 0..255:
// 0.18 gives 118. The input is not clamped, so a value above 1 gives a result above 255.
int SrgbOfLinear(double v) {
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

// Every early return yields an empty array; the TIFF handle and the temporary file are released by
// their owners.
QByteArray MakeDng(const TDngSpec& spec) {
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Opening was needed only to create the file and fix its name. libtiff reopens it by that
    // name, and the QTemporaryFile object keeps it on disk until this function returns.
    file.close();
    const int width = spec.Scene.width();
    const int height = spec.Scene.height();
    {
        // The inner scope matters: the handle is closed at its end, which flushes libtiff's output
        // before the file is read back below.
        std::unique_ptr<TIFF, TTiffClose> tif(
            TIFFOpen(file.fileName().toLocal8Bit().constData(), "w"));
        if (!tif)
            return {};
        TIFF* t = tif.get();
        const bool preview = !spec.PreviewJpeg.isEmpty();
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        const int tile = spec.TileSize;
        // The JPEG tag only labels the tiles. They are compressed by LosslessJpeg and stored raw,
        // so libtiff's own codec does not encode them.
        TIFFSetField(t, TIFFTAG_COMPRESSION, tile > 0 ? COMPRESSION_JPEG : COMPRESSION_NONE);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (tile > 0) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, std::uint32_t(tile));
            TIFFSetField(t, TIFFTAG_TILELENGTH, std::uint32_t(tile));
        } else {
            // The whole picture is one strip, which lets a single write of strip 0 cover all
            // samples and lets WriteSparseDng patch single values.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
        }
        TIFFSetField(t, TIFFTAG_ORIENTATION, std::uint16_t(spec.Orientation));
        TIFFSetField(t, TIFFTAG_MAKE, spec.Make.toUtf8().constData());
        TIFFSetField(t, TIFFTAG_MODEL, spec.Model.toUtf8().constData());
        TIFFSetField(t, TIFFTAG_DATETIME, spec.DateTime.toUtf8().constData());
        const std::uint16_t dim[2] = {2, 2};
        TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dim);
        const std::uint8_t pattern[4] = {0, 1, 1, 2}; // R G / G B
        TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
        const std::uint8_t version[4] = {1, 4, 0, 0};
        TIFFSetField(t, TIFFTAG_DNGVERSION, version);
        TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL,
                     (spec.Make + u' ' + spec.Model).toUtf8().constData());
        // XYZ to linear sRGB (D65): the camera's space is sRGB itself.
        const float matrix[9] = {3.240479f, -1.537150f, -0.498535f, -0.969256f, 1.875992f,
                                 0.041556f, 0.055648f,  -0.204043f, 1.057311f};
        TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
        TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, std::uint16_t(21)); // D65
        // Equal neutral values mean a grey scene gives equal red, green and blue samples, so white
        // balance leaves the colours alone.
        const float neutral[3] = {1, 1, 1};
        TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
        const float black[1] = {float(Black)};
        TIFFSetField(t, TIFFTAG_BLACKLEVEL, 1, black);
        const std::uint32_t white[1] = {White};
        TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, white);
        // Announcing one sub-directory makes libtiff link the next directory written into this
        // tag, replacing the zero. It has to be set before the main directory is written, and the
        // preview has to follow directly.
        if (preview) {
            toff_t offsets[1] = {0};
            TIFFSetField(t, TIFFTAG_SUBIFD, 1, offsets);
        }
        std::vector<std::uint16_t> data(std::size_t(width) * std::size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                    SiteValue(spec.Scene, x, y);
        const tmsize_t bytes = tmsize_t(data.size() * 2);
        if (tile > 0) {
            // The directory first, then the tiles in rows, each written as it is compressed.
            if (!TIFFDeferStrileArrayWriting(t) || !TIFFCheckpointDirectory(t) ||
                !TIFFSetDirectory(t, 0))
                return {};
            std::vector<std::uint16_t> part(std::size_t(tile) * std::size_t(tile));
            // Each tile is copied whole, with no clipping at the right or bottom edge, so width
            // and height have to be multiples of the tile size. A 64 x 32 scene with tiles of 32
            // gives two tiles, at x = 0 and x = 32.
            for (int ty = 0; ty < height; ty += tile)
                for (int tx = 0; tx < width; tx += tile) {
                    for (int y = 0; y < tile; ++y)
                        for (int x = 0; x < tile; ++x)
                            part[std::size_t(y) * std::size_t(tile) + std::size_t(x)] =
                                data[std::size_t(ty + y) * std::size_t(width) +
                                     std::size_t(tx + x)];
                    QByteArray jpeg = LosslessJpeg(part, tile, tile);
                    if (TIFFWriteRawTile(
                            t, TIFFComputeTile(t, std::uint32_t(tx), std::uint32_t(ty), 0, 0),
                            jpeg.data(), tmsize_t(jpeg.size())) < 0)
                        return {};
                }
            // Only now are all offsets and sizes known, so the postponed arrays can be written,
            // behind the tiles.
            if (!TIFFForceStrileArrayWriting(t))
                return {};
        } else if (!preview) {
            // The directory first and the data after it, as cameras write them: a file cut short
            // keeps its tags and loses data.
            if (!TIFFDeferStrileArrayWriting(t) || !TIFFCheckpointDirectory(t) ||
                !TIFFSetDirectory(t, 0) || TIFFWriteEncodedStrip(t, 0, data.data(), bytes) < 0 ||
                !TIFFForceStrileArrayWriting(t))
                return {};
        } else if (TIFFWriteEncodedStrip(t, 0, data.data(), bytes) < 0 || !TIFFWriteDirectory(t)) {
            return {};
        }
        if (preview) {
            // The preview: a whole JPEG file as the one strip of a JPEG-compressed directory.
            const QSize decoded = spec.PreviewDeclared.isValid()
                                      ? spec.PreviewDeclared
                                      : QImage::fromData(spec.PreviewJpeg, "JPEG").size();
            // libtiff starts a fresh directory after the main one is written, so the preview needs
            // its full set of tags. A valid PreviewDeclared is written in place of the JPEG's real
            // size, which lets a file state a size its preview does not have.
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(decoded.width()));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(decoded.height()));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(decoded.height()));
            if (TIFFWriteRawStrip(t, 0, const_cast<char*>(spec.PreviewJpeg.constData()),
                                  tmsize_t(spec.PreviewJpeg.size())) < 0 ||
                !TIFFWriteDirectory(t))
                return {};
        }
    }
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return spec.TileSize > 0 ? StrileArraysFirst(written.readAll()) : written.readAll();
}

// Writes a file that claims a picture of the given size while only its header and tags are real: a
// 32 x 32 DNG is built, its size tags are raised and the sample data is left as a hole. No buffer
// of the full size is ever needed.
bool WriteSparseDng(const QString& path, QSize size) {
    TDngSpec spec;
    spec.Scene = FlatScene(32, 32, 0.18, 0.18, 0.18);
    QByteArray dng = MakeDng(spec);
    // Little-endian classic TIFF, the first directory's entries patched in place.
    if (dng.size() < 8 || !dng.startsWith("II*"))
        return false;
    // data() detaches the array once, here, so the pointer stays valid as long as dng is not
    // resized.
    auto* p = reinterpret_cast<unsigned char*>(dng.data());
    const auto get = [&](qsizetype at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[at + i];
        return v;
    };
    const auto put = [&](qsizetype at, int n, std::uint32_t v) {
        for (int i = 0; i < n; ++i, v >>= 8)
            p[at + i] = static_cast<unsigned char>(v & 0xFF);
    };
    const qsizetype ifd = get(4, 4);
    const int count = int(get(ifd, 2));
    std::uint32_t dataAt = 0;
    // The product is held in 32 bits, as are TIFF offsets, so width * height * 2 has to stay below
    // 4 GiB: 40000 x 50000 gives 4,000,000,000 and still fits.
    const std::uint32_t bytes = std::uint32_t(size.width()) * std::uint32_t(size.height()) * 2;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + qsizetype(i) * 12;
        const std::uint32_t tag = get(e, 2);
        // The entry's own type decides how many bytes are patched. A SHORT entry takes values up
        // to 65535 only.
        const int width = get(e + 2, 2) == 3 ? 2 : 4; // SHORT or LONG
        if (tag == 256)
            put(e + 8, width, std::uint32_t(size.width()));
        else if (tag == 257 || tag == 278)
            put(e + 8, width, std::uint32_t(size.height()));
        else if (tag == 279)
            put(e + 8, width, bytes);
        else if (tag == 273)
            dataAt = get(e + 8, width);
    }
    // Zero is free to mean that no strip offset was found, as the file's header occupies that
    // position.
    if (dataAt == 0)
        return false;
    // Keeps all that stands before the samples, tags included, because MakeDng puts the directory
    // ahead of the strip. The resize then extends the file with zeros to the length its tags
    // promise.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(dng.left(dataAt)) != dataAt)
        return false;
    return file.resize(qint64(dataAt) + bytes);
}

// Builds a Panasonic-style raw file with dataBytes bytes of constant filler as its data. That
// length is independent of the size, so the data may be shorter or longer than such a picture
// needs. Width and height go into SHORT entries, hence the limits of 1..65535.
QByteArray MakeRw2(QSize size, qsizetype dataBytes) {
    if (size.width() < 1 || size.height() < 1 || size.width() > 0xFFFF || size.height() > 0xFFFF)
        return {};
    const std::uint32_t w = std::uint32_t(size.width()), h = std::uint32_t(size.height());
    // The explicit lengths keep the closing zero of each string, which belongs to an ASCII value
    // and is included in its count.
    const QByteArray make("Panasonic\0", 10), model("DMC-GF1\0", 8);
    struct TEntry {
        std::uint16_t Tag, Type;
        std::uint32_t Value; // a SHORT or LONG value, or where a longer ASCII value begins
    };
    // The directory at 0x18, as the camera writes it (its own tags below 0x100), then the make
    // and model, then the data.
    constexpr int Count = 24;
    // Header 24, entry count 2, entries 24 * 12 = 288 and next-directory offset 4 put the strings
    // at 318. They take 18 bytes, so the data begins at 336, already a multiple of 16.
    const std::uint32_t valuesAt = 0x18 + 2 + Count * 12 + 4;
    const std::uint32_t dataAt = (valuesAt + std::uint32_t(make.size() + model.size()) + 15) & ~15u;
    // Entries stand in ascending tag order, as TIFF requires. Count has to match the rows: the
    // offsets above derive from it, and a missing row would be written as an entry of zeros.
    const TEntry entries[Count] = {
        {0x01, 7, 0x30303230}, // RawVersion "0200"
        {0x02, 3, w},
        {0x03, 3, h}, // the sensor's size
        {0x04, 3, 0},
        {0x05, 3, 0},
        {0x06, 3, h},
        {0x07, 3, w},     // borders
        {0x09, 3, 1},     // CFA pattern
        {0x0a, 3, 12},    // bits per sample
        {0x0b, 3, 34316}, // Panasonic's compression
        {0x1c, 3, 0},
        {0x1d, 3, 0},
        {0x1e, 3, 0}, // black levels
        {0x24, 3, 512},
        {0x25, 3, 256},
        {0x26, 3, 512},                                    // white balance
        {0x2d, 3, 4},                                      // the encoding
        {0x10f, 2, valuesAt},                              // make
        {0x110, 2, valuesAt + std::uint32_t(make.size())}, // model
        {0x111, 4, dataAt},                                // strip offset
        {0x112, 3, 1},                                     // orientation
        {0x116, 3, h},                                     // rows per strip
        {0x117, 4, std::uint32_t(dataBytes)},              // strip byte count
        {0x118, 4, dataAt},                                // the raw data's offset
    };
    // The length of 8 is needed because the literal contains zero bytes. The last four bytes are
    // the directory's offset, 0x18, and the gap up to it is zero-filled.
    QByteArray rw2("IIU\0\x18\0\0\0", 8);
    rw2.resize(0x18, '\0');
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i, v >>= 8)
            rw2.append(char(v & 0xFF));
    };
    put(Count, 2);
    for (const TEntry& e : entries) {
        put(e.Tag, 2);
        put(e.Type, 2);
        // The count is in units of the type: characters for the two strings, bytes for the 4-byte
        // undefined value, and one for the numbers.
        const std::uint32_t count = e.Tag == 0x10f   ? std::uint32_t(make.size())
                                    : e.Tag == 0x110 ? std::uint32_t(model.size())
                                    : e.Type == 7    ? 4
                                                     : 1;
        put(count, 4);
        // Every value field is 4 bytes wide. A SHORT stands in its first two and the rest is
        // padded, otherwise all later entries would shift.
        put(e.Value, e.Type == 3 ? 2 : 4);
        if (e.Type == 3)
            put(0, 2);
    }
    put(0, 4); // no further directory
    rw2 += make + model;
    // Pads up to the position already promised in the strip offset tags.
    rw2.resize(dataAt, '\0');
    rw2 += QByteArray(dataBytes, '\x11');
    return rw2;
}

// Patches the value field of an entry in the first directory, in the width its type asks for, and
// leaves dng untouched when the tag is absent. The field is the value itself only if that fits in
// 4 bytes; for longer values, such as the colour matrix, it is the offset where they begin.
bool SetDngTag(QByteArray& dng, int tag, std::uint32_t value) {
    const qsizetype entry = EntryOf(dng, std::uint32_t(tag));
    if (entry < 0)
        return false;
    PutLe(dng, entry + 8, GetLe(dng, entry + 2, 2) == 3 ? 2 : 4, value);
    return true;
}
