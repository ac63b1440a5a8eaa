// EXIF, IPTC and XMP through Exiv2 (0.27). Exiv2 reports problems by exceptions: each entry point
// catches them all and gives "no metadata" instead.
#include "Metadata.h"

#include <exiv2/exiv2.hpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>

struct TMetadata::TData {
    Exiv2::ExifData Exif;
    Exiv2::IptcData Iptc;
    Exiv2::XmpData Xmp;
    // The XMP packet as read, parsed again under XmpLock() right before it is written.
    std::string XmpPacket;

    // The XMP to write; call with XmpLock() held.
    Exiv2::XmpData FreshXmp() const {
        Exiv2::XmpData xmp;
        if (!XmpPacket.empty() && Exiv2::XmpParser::decode(xmp, XmpPacket) == 0)
            return xmp;
        return Xmp;
    }
};

namespace {

// Exiv2's XMP toolkit is shared by the whole process: it is set up once, with a lock, before any
// thread parses; Exiv2's own messages are muted (a broken block simply gives no metadata).
void SetUpExiv2() {
    static std::mutex lock;
    static const bool ready = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(
            [](void* data, bool take) {
                auto* m = static_cast<std::mutex*>(data);
                if (take)
                    m->lock();
                else
                    m->unlock();
            },
            &lock);
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF(true);
#endif
        return true;
    }();
    (void)ready;
}

// The XMP toolkit's namespace registry is process-wide: parsing a packet registers its prefixes
// there, and writing one takes the prefixes registered at that moment. A packet parsed on another
// thread between the reading of a picture and the writing of its output could give that output
// the other prefix of a namespace ("xap:" for "xmp:"), so that the same picture gave other bytes.
// Every step that parses or writes XMP holds this lock (not the toolkit's own, which Exiv2 takes
// inside those steps), and a packet is written right after it was parsed again (FreshXmp).
std::mutex& XmpLock() {
    static std::mutex lock;
    return lock;
}

// The tags of IFD0 that describe the stored picture, not the photograph: the output has its own.
bool IsImageStructureTag(std::uint16_t tag) {
    switch (tag) {
    case 0x00FE: // NewSubfileType
    case 0x00FF: // SubfileType
    case 0x0100: // ImageWidth
    case 0x0101: // ImageLength
    case 0x0102: // BitsPerSample
    case 0x0103: // Compression
    case 0x0106: // PhotometricInterpretation
    case 0x0111: // StripOffsets
    case 0x0115: // SamplesPerPixel
    case 0x0116: // RowsPerStrip
    case 0x0117: // StripByteCounts
    case 0x011A: // XResolution
    case 0x011B: // YResolution
    case 0x011C: // PlanarConfiguration
    case 0x0128: // ResolutionUnit
    case 0x013D: // Predictor
    case 0x0142: // TileWidth
    case 0x0143: // TileLength
    case 0x0144: // TileOffsets
    case 0x0145: // TileByteCounts
    case 0x014A: // SubIFDs
    case 0x0152: // ExtraSamples
    case 0x0153: // SampleFormat
    case 0x0201: // JPEGInterchangeFormat
    case 0x0202: // JPEGInterchangeFormatLength
    case 0x0211: // YCbCrCoefficients
    case 0x0212: // YCbCrSubSampling
    case 0x0213: // YCbCrPositioning
    case 0x02BC: // XMLPacket: XMP travels on its own
    case 0x83BB: // IPTC-NAA: IPTC travels on its own
    case 0x8649: // Photoshop image resources
    case 0x8773: // InterColorProfile: the profile travels on its own
        return true;
    default:
        return false;
    }
}

// The tags of a camera RAW's first directory that describe the sensor's data, not the photograph
// (the colour filter array and the DNG tags: version, levels, colour matrices, white balance,
// profiles): an output made of developed pixels has none of them. The camera's serial number and
// the lens's description stay.
bool IsSensorDataTag(std::uint16_t tag) {
    if (tag == 0x828D || tag == 0x828E) // CFARepeatPatternDim, CFAPattern
        return true;
    if (tag == 0xC62F || tag == 0xC630) // CameraSerialNumber, LensInfo
        return false;
    return (tag >= 0xC612 && tag <= 0xC7FF) || (tag >= 0xCD00 && tag <= 0xCDFF);
}

// Groups of other pictures in the file (thumbnail, sub-images of raw files): not the output's.
bool IsOtherPicture(const std::string& group) {
    return group == "Thumbnail" || group.rfind("SubImage", 0) == 0 ||
           group.rfind("SubThumb", 0) == 0 ||
           (group.size() == 6 && group.rfind("Image", 0) == 0 && group[5] >= '2' &&
            group[5] <= '9');
}

// The source's EXIF as the output's: no structure of the stored picture, no other pictures,
// orientation 1.
void CleanExif(Exiv2::ExifData& exif) {
    for (auto i = exif.begin(); i != exif.end();) {
        const std::string group = i->groupName();
        if (IsOtherPicture(group) ||
            (group == "Image" && (IsImageStructureTag(i->tag()) || IsSensorDataTag(i->tag()))))
            i = exif.erase(i);
        else
            ++i;
    }
    if (!exif.empty())
        exif["Exif.Image.Orientation"] = std::uint16_t(1);
}

// The pixel dimensions and the orientation of the output, where the source states them.
void SetOutputGeometry(Exiv2::ExifData& exif, Exiv2::XmpData& xmp, QSize size) {
    const auto w = std::uint32_t(size.width());
    const auto h = std::uint32_t(size.height());
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end() ||
        exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end()) {
        exif["Exif.Photo.PixelXDimension"] = w;
        exif["Exif.Photo.PixelYDimension"] = h;
    }
    auto setIf = [&](const char* key, const std::string& value) {
        if (xmp.findKey(Exiv2::XmpKey(key)) != xmp.end())
            xmp[key] = value;
    };
    setIf("Xmp.tiff.Orientation", "1");
    setIf("Xmp.tiff.ImageWidth", std::to_string(w));
    setIf("Xmp.tiff.ImageLength", std::to_string(h));
    setIf("Xmp.exif.PixelXDimension", std::to_string(w));
    setIf("Xmp.exif.PixelYDimension", std::to_string(h));
}

// ---- XMP packets too large to parse ----
//
// Exiv2 parses a file's XMP packet as it reads the file, in time growing with the square of the
// packet's properties (5,000 take 0.3 s, 10,000 1.4 s, 40,000 15 s): a packet above these limits is
// hidden from it in a copy of the file, and the rest of the metadata is read as usual.
constexpr qint64 MaxXmpBytes = qint64(1) << 20;
constexpr qint64 MaxXmpNodes = 10'000;

// The size of a packet and its nodes: elements opened and attributes given.
struct TXmpMeasure {
    qint64 Bytes = 0;
    qint64 Nodes = 0;
    char Previous = 0;

    void Add(const char* data, qsizetype size) {
        Bytes += size;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '=' || (Previous == '<' && c != '/' && c != '?' && c != '!'))
                ++Nodes;
            Previous = c;
        }
    }
    bool TooLarge() const { return Bytes > MaxXmpBytes || Nodes > MaxXmpNodes; }
};

// Blanks with spaces, in `copy`, each packet that `file` holds as plain text (JPEG, TIFF, WebP,
// HEIF, PNG without compression, ...) and that is too large: from its opening element to its
// closing one, or to the end of the file.
void BlankLargePlainPackets(const QByteArray& file, QByteArray& copy) {
    static const std::array<std::pair<QByteArrayView, QByteArrayView>, 3> wrappers{{
        {"<x:xmpmeta", "</x:xmpmeta>"},
        {"<x:xapmeta", "</x:xapmeta>"},
        {"<rdf:RDF", "</rdf:RDF>"},
    }};
    // The next opening of each wrapper at or after `at`, searched again only once passed.
    std::array<qsizetype, 3> next{-2, -2, -2};
    qsizetype at = 0;
    for (;;) {
        qsizetype start = -1;
        QByteArrayView close;
        for (std::size_t i = 0; i < wrappers.size(); ++i) {
            if (next[i] != -1 && next[i] < at)
                next[i] = file.indexOf(wrappers[i].first, at);
            if (next[i] >= 0 && (start < 0 || next[i] < start)) {
                start = next[i];
                close = wrappers[i].second;
            }
        }
        if (start < 0)
            return;
        const qsizetype closed = file.indexOf(close, start);
        const qsizetype end = closed < 0 ? file.size() : closed + close.size();
        TXmpMeasure measure;
        measure.Add(file.constData() + start, end - start);
        if (measure.TooLarge())
            std::memset(copy.data() + start, ' ', std::size_t(end - start));
        at = end;
    }
}

// Inflates zlib data into `measure` until it is too large or the data ends; `hex` decodes the
// text as the hexadecimal digits of a raw profile first.
void MeasureText(const char* data, qsizetype size, bool compressed, bool hex,
                 TXmpMeasure& measure) {
    char digit = 0;
    auto add = [&](const char* text, qsizetype length) {
        if (!hex) {
            measure.Add(text, length);
            return;
        }
        for (qsizetype i = 0; i < length; ++i) {
            const char c = text[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                continue;
            if (digit == 0) {
                digit = c;
                continue;
            }
            const char pair[3] = {digit, c, 0};
            const char byte = char(std::strtol(pair, nullptr, 16));
            measure.Add(&byte, 1);
            digit = 0;
        }
    };
    if (!compressed) {
        add(data, size);
        return;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    std::array<char, 1 << 16> out;
    int status = Z_OK;
    while (status == Z_OK && !measure.TooLarge()) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        add(out.data(), qsizetype(out.size() - z.avail_out));
        if (z.avail_out == out.size() && status == Z_OK)
            break; // no progress
    }
    inflateEnd(&z);
}

// The text chunks of a PNG that Exiv2 takes for XMP and whose text is compressed or hexadecimal,
// hidden from it in `copy` (by a changed chunk type: Exiv2 inflates every compressed text chunk)
// when too large: an iTXt chunk
// "XML:com.adobe.xmp" with compression, and the raw profiles "Raw profile type xmp" of tEXt, zTXt
// and iTXt chunks.
void HideLargePngTextPackets(const QByteArray& file, QByteArray& copy) {
    if (!file.startsWith("\x89PNG\r\n\x1a\n"))
        return;
    static const std::array<QByteArrayView, 2> keywords{"XML:com.adobe.xmp",
                                                        "Raw profile type xmp"};
    for (const QByteArrayView keyword : keywords) {
        const bool raw = keyword.startsWith("Raw");
        for (qsizetype at = file.indexOf(keyword, 0); at >= 0; at = file.indexOf(keyword, at + 1)) {
            // The keyword opens a chunk's data: the type before it, the length before that.
            if (at < 8)
                continue;
            const QByteArrayView type(file.constData() + at - 4, 4);
            const bool itxt = type == "iTXt";
            if (!itxt && (!raw || (type != "tEXt" && type != "zTXt")))
                continue;
            const auto* l = reinterpret_cast<const unsigned char*>(file.constData() + at - 8);
            const qint64 length = (qint64(l[0]) << 24) | (l[1] << 16) | (l[2] << 8) | l[3];
            const qint64 end = std::min<qint64>(at + length, file.size());
            qint64 text = at + keyword.size();
            if (text >= end || file[text] != '\0')
                continue;
            ++text;
            bool compressed = type == "zTXt";
            if (compressed) {
                ++text; // the compression method
            } else if (itxt) {
                if (text + 2 > end)
                    continue;
                compressed = file[text] != 0;
                text += 2; // the compression flag and method
                for (int field = 0; field < 2 && text < end; ++field) {
                    const qsizetype zero = file.indexOf('\0', text);
                    text = zero < 0 || zero >= end ? end : zero + 1;
                }
            }
            if (text > end || (!compressed && !raw))
                continue; // plain text: BlankLargePlainPackets sees it
            TXmpMeasure measure;
            MeasureText(file.constData() + text, qsizetype(end - text), compressed, raw, measure);
            if (measure.TooLarge())
                copy[at - 4] = 'x'; // a chunk type Exiv2 passes over
        }
    }
}

// `file` as Exiv2 is to read it: without the XMP packets that are too large to parse.
QByteArray WithoutLargeXmp(const QByteArray& file) {
    QByteArray copy = file; // shared until a packet is hidden
    BlankLargePlainPackets(file, copy);
    HideLargePngTextPackets(file, copy);
    return copy;
}

QByteArray ToBytes(const Exiv2::byte* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace

TMetadata::TMetadata(std::unique_ptr<TData> data) : FData(std::move(data)) {}

TMetadata::~TMetadata() = default;

std::shared_ptr<const TMetadata> TMetadata::Read(const QByteArray& file, const QByteArray& exif) {
    SetUpExiv2();
    auto data = std::make_unique<TData>();
    try {
        const QByteArray readable = WithoutLargeXmp(file);
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(readable.constData()), long(readable.size()));
        if (image.get()) {
            const std::lock_guard xmp(XmpLock());
            image->readMetadata();
            data->Exif = image->exifData();
            data->Iptc = image->iptcData();
            data->Xmp = image->xmpData();
            data->XmpPacket = image->xmpPacket();
        }
    } catch (...) {
        // Unreadable metadata (or a format Exiv2 does not know) gives none; the picture is
        // decoded by its own reader regardless.
        data = std::make_unique<TData>();
    }
    if (!exif.isEmpty()) {
        try {
            Exiv2::ExifData block;
            Exiv2::ExifParser::decode(block, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                      std::uint32_t(exif.size()));
            data->Exif = block;
        } catch (...) {
            data->Exif.clear();
        }
    }
    try {
        CleanExif(data->Exif);
    } catch (...) {
        data->Exif.clear();
    }
    if (data->Exif.empty() && data->Iptc.empty() && data->Xmp.empty())
        return nullptr;
    return std::shared_ptr<const TMetadata>(new TMetadata(std::move(data)));
}

TMetadataBlocks TMetadata::Blocks(QSize size, bool iptcInXmp) const {
    TMetadataBlocks blocks;
    try {
        const std::lock_guard lock(XmpLock());
        Exiv2::ExifData exif = FData->Exif;
        Exiv2::XmpData xmp = FData->FreshXmp();
        if (iptcInXmp && !FData->Iptc.empty())
            Exiv2::copyIptcToXmp(FData->Iptc, xmp);
        SetOutputGeometry(exif, xmp, size);
        if (!exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
            if (!blob.empty())
                blocks.Exif = ToBytes(blob.data(), blob.size());
        }
        if (!xmp.empty()) {
            std::string packet;
            if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) == 0)
                blocks.Xmp = QByteArray::fromStdString(packet);
        }
        if (!iptcInXmp && !FData->Iptc.empty()) {
            const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, FData->Iptc);
            if (irb.size_ > 0)
                blocks.Iptc = ToBytes(irb.pData_, std::size_t(irb.size_));
        }
    } catch (...) {
        return {};
    }
    return blocks;
}

bool TMetadata::WriteIntoTiff(QByteArray& tiff, QSize size) const {
    try {
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(tiff.constData()), long(tiff.size()));
        if (!image.get())
            return false;
        const std::lock_guard lock(XmpLock());
        image->readMetadata(); // the file's own structure and profile
        Exiv2::ExifData& exif = image->exifData();
        Exiv2::XmpData xmp = FData->FreshXmp();
        Exiv2::ExifData source = FData->Exif;
        SetOutputGeometry(source, xmp, size);
        // Each datum of the source replaces the first of the file's with its key, or is added.
        // The keys are looked up in a map: the list's own lookup walks the whole list and builds
        // every key's text, which took seconds for the thousands of entries of a maker note.
        std::unordered_map<std::string, Exiv2::Exifdatum*> first;
        first.reserve(exif.count() + source.count());
        for (Exiv2::Exifdatum& d : exif)
            first.emplace(d.key(), &d);
        for (const Exiv2::Exifdatum& d : source) {
            const Exiv2::ExifKey key(d.key());
            const auto found = first.find(key.key());
            if (found != first.end()) {
                found->second->setValue(&d.value());
                continue;
            }
            exif.add(key, &d.value());
            first.emplace(key.key(), &*std::prev(exif.end()));
        }
        image->setXmpData(xmp);
        image->setIptcData(FData->Iptc);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0)
            return false;
        const long written = io.size();
        QByteArray out(qsizetype(written), Qt::Uninitialized);
        const bool read = io.read(reinterpret_cast<Exiv2::byte*>(out.data()), written) == written;
        io.close();
        if (!read)
            return false;
        tiff = std::move(out);
        return true;
    } catch (...) {
        return false;
    }
}
