// Decoding: the header probe, and the dispatch of a file to the loader of its format (Loaders.h)
// and, when there is none or it declines the file, to Qt's readers (QtLoad.cpp). Formats that Qt's
// readers do not know are recognised by their signatures first; TGA, which has none, is tried
// last, when no reader knows the bytes.
#include "Load.h"

#include "Colour.h"
#include "Coverage.h"
#include "Limits.h"
#include "Loaders.h"
#include "QtLoad.h"

#include <QColorSpace>

#include <utility>

namespace {

// Sets `failure` to the refusal when `reason` refuses the file; false, leaving it, otherwise.
bool Refused(QString reason, TResult& failure) {
    if (reason.isEmpty())
        return false;
    failure = FailedWith(TResultStatus::Refused, std::move(reason));
    return true;
}

TResult TooLargeToDecode(QSize size) {
    return FailedWith(TResultStatus::TooLarge,
                      QStringLiteral("too large to decode (%1 x %2 pixels, above the limit of %3)")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(PixelLimit()));
}

TResult Undecodable() {
    return FailedWith(TResultStatus::Undecodable);
}

// The engine's loaders, by Qt's name of the format; a format has at most one.
struct TFormatLoader {
    const char* Format;
    TLoader Load;
};
constexpr TFormatLoader FormatLoaders[] = {
    {"jpeg", JpegLoad},
    {"png", PngLoad},
    {"tiff", TiffLoad},
};

// The formats recognised by their own signatures before Qt's readers look at the bytes.
struct TSignatureFormat {
    const char* Format;
    TLoadResult (*Probe)(const QByteArray&, THeaderInfo&);
    TEmbeddedLoader Load;
};
constexpr TSignatureFormat SignatureFormats[] = {
    // First: camera RAWs include TIFF files (DNG, NEF...) that the TIFF readers would take by
    // their preview, and CR3 has a file type box like HEIF's.
    {"raw", RawProbe, RawLoad},    {"heif", HeifProbe, HeifLoad}, {"jxl", JxlProbe, JxlLoad},
    {"webp", WebpProbe, WebpLoad}, {"svg", SvgProbe, SvgLoad},
};
// Tried only when nothing else knows the bytes.
constexpr TSignatureFormat LastResort{"tga", TgaProbe, TgaLoad};

// The PNG that entry `index` of an icon directory holds (the layout of large icons): its bytes, or
// null when the entry holds a bitmap or lies outside the file. Such a picture is read as the PNG
// it is, with the checks and the size of its own header: the icon reader would take the size of
// the directory (at most 256 x 256) and decode the PNG at whatever size it has, into a copy.
QByteArray IconPng(const QByteArray& bytes, int index) {
    const qsizetype entry = 6 + qsizetype(index) * 16;
    if (index < 0 || entry + 16 > bytes.size())
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + entry;
    auto le32 = [](const unsigned char* b) {
        return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
               (std::uint32_t(b[3]) << 24);
    };
    const std::uint32_t size = le32(p + 8);
    const std::uint32_t offset = le32(p + 12);
    if (offset >= std::uint64_t(bytes.size()) || size < 8)
        return {};
    const QByteArray data = bytes.mid(qsizetype(offset), qsizetype(size));
    return data.startsWith("\x89PNG\r\n\x1a\n") ? data : QByteArray();
}

// A size known and above the pixel limit; unknown and empty sizes are judged elsewhere.
bool TooLarge(QSize size) {
    return size.isValid() && !size.isEmpty() && !WithinPixelLimit(size.width(), size.height());
}

// The probe of the format whose signature the bytes carry: NotMine when none does.
TLoadResult ProbeBySignature(const QByteArray& bytes, const TSignatureFormat& format,
                             TDecodeProbe& probe) {
    THeaderInfo info;
    const TLoadResult result = format.Probe(bytes, info);
    if (result == TLoadResult::Loaded) {
        // A probe gives the header's size whatever it is; the limit is judged here, so that the
        // refusal names it.
        if (TooLarge(info.StoredSize)) {
            probe.Failure = TooLargeToDecode(info.StoredSize);
            return TLoadResult::Failed;
        }
        probe.Format = format.Format;
        probe.StoredSize = info.StoredSize;
        probe.Size = info.Size;
    } else if (result == TLoadResult::Failed) {
        Refused(info.Refusal, probe.Failure);
    }
    return result;
}

// `atLeast` (as shown: these formats have no orientation of their own to apply after decoding)
// lets a loader that can decode smaller do so.
QImage LoadBySignature(const TSignatureFormat& format, const QByteArray& bytes, QSize atLeast,
                       TLoadResult& result, TPictureTags& tags, TResult& failure,
                       bool rawPreview = false) {
    QImage image;
    TEmbeddedData embedded;
    TLoadRequest request;
    request.Target = atLeast;
    request.RawPreview = rawPreview;
    result = format.Load(bytes, request, image, &embedded);
    if (result == TLoadResult::Loaded && !WithinPixelLimit(image.width(), image.height())) {
        failure = TooLargeToDecode(image.size());
        return {};
    }
    tags.IccProfile = std::move(embedded.IccProfile);
    tags.Exif = std::move(embedded.Exif);
    return image;
}

TLoader LoaderOf(const QByteArray& format) {
    for (const TFormatLoader& l : FormatLoaders)
        if (format == l.Format)
            return l.Load;
    return nullptr;
}

// Qt's icon reader takes any file that starts with 00 00 01 00 or 00 00 02 00, the most common
// TGA layout among them (no identification field, no colour map, true colour); a real icon
// directory lists at least one picture.
bool EmptyIconDirectory(const QByteArray& format, const QByteArray& bytes) {
    return format == "ico" && (bytes.size() < 6 || (bytes[4] == 0 && bytes[5] == 0));
}

// Qt's SVG reader draws a drawing with no rewrite: every drawing goes through the engine's own
// loader (SvgLoad), and what that one does not take as a drawing is not drawn at all.
bool QtDrawing(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// ProbeEncoded with probe.Failure set to Undecodable beforehand.
bool ProbeHeader(const QByteArray& bytes, TDecodeProbe& probe) {
    if (Refused(PngChunkOverrun(bytes), probe.Failure))
        return false;
    for (const TSignatureFormat& format : SignatureFormats) {
        const TLoadResult result = ProbeBySignature(bytes, format, probe);
        if (result != TLoadResult::NotMine)
            return result == TLoadResult::Loaded;
    }
    TQtReader r(bytes);
    if (!r.Reader.canRead() || EmptyIconDirectory(r.Reader.format(), bytes)) {
        if (Refused(UncoveredPicture(bytes, LastResort.Format), probe.Failure))
            return false;
        return ProbeBySignature(bytes, LastResort, probe) == TLoadResult::Loaded;
    }
    probe.Format = r.Reader.format();
    if (QtDrawing(probe.Format))
        return false;
    if (Refused(UncoveredPicture(bytes, probe.Format), probe.Failure))
        return false;
    probe.StoredSize = QtStoredSize(r, probe.Format);
    if (probe.Format == "ico") {
        if (const QByteArray png = IconPng(bytes, r.Reader.currentImageNumber()); !png.isNull()) {
            const bool known = ProbeHeader(png, probe);
            probe.Format = "ico";
            return known;
        }
    }
    if (probe.StoredSize.isValid() && probe.StoredSize.isEmpty())
        return false;
    if (TooLarge(probe.StoredSize)) {
        probe.Failure = TooLargeToDecode(probe.StoredSize);
        return false;
    }
    probe.Size = probe.StoredSize;
    if (probe.Size.isValid() && SwapsAxes(r.Reader.transformation()))
        probe.Size.transpose();
    return true;
}

// The picture of the format's loader or of Qt's reader, and the profile either found; `failure`
// says why when the picture is null.
QImage DecodeImage(const QByteArray& bytes, QSize atLeast, TPictureTags& tags, TResult& failure,
                   bool rawPreview = false) {
    if (Refused(PngChunkOverrun(bytes), failure))
        return {};
    TLoadResult result = TLoadResult::NotMine;
    for (const TSignatureFormat& format : SignatureFormats) {
        QImage image = LoadBySignature(format, bytes, atLeast, result, tags, failure, rawPreview);
        if (result != TLoadResult::NotMine)
            return image;
    }
    TQtReader r(bytes);
    if (!r.Reader.canRead() || EmptyIconDirectory(r.Reader.format(), bytes)) {
        if (Refused(UncoveredPicture(bytes, LastResort.Format), failure))
            return {};
        return LoadBySignature(LastResort, bytes, atLeast, result, tags, failure);
    }
    const QByteArray format = r.Reader.format();
    if (QtDrawing(format))
        return {};
    if (Refused(UncoveredPicture(bytes, format), failure))
        return {};
    const QSize stored = QtStoredSize(r, format);
    if (format == "ico") {
        if (const QByteArray png = IconPng(bytes, r.Reader.currentImageNumber()); !png.isNull())
            return DecodeImage(png, atLeast, tags, failure);
    }
    if (TooLarge(stored)) {
        failure = TooLargeToDecode(stored);
        return {};
    }

    TLoadRequest request;
    if (const TLoader load = LoaderOf(format)) {
        // Only a format with a loader of its own asks for the orientation before reading; Qt's
        // reader finds it as it reads.
        request.Orientation = r.Reader.transformation();
        if (atLeast.isValid() && stored.isValid())
            request.Target = SwapsAxes(request.Orientation) ? atLeast.transposed() : atLeast;
        request.Tags = &tags;
        QImage image;
        switch (load(bytes, request, image)) {
        case TLoadResult::Loaded:
            if (WithinPixelLimit(image.width(), image.height()))
                return image;
            failure = TooLargeToDecode(image.size());
            return {};
        case TLoadResult::Failed:
            return {};
        case TLoadResult::NotMine:
            break;
        }
    }
    // What the loader found of the file's damage holds for the general reader's picture too.
    const bool damaged = tags.Damaged;
    tags = {};
    tags.Damaged = damaged;
    QImage image = QtLoad(r, bytes, format, stored, request.Target);
    // Qt's PNG reader makes a colour space of gamma and primaries too; only an iCCP chunk is a
    // profile of the file's own. The other readers take a colour space only from an ICC profile.
    if (format == "png")
        tags.IccProfile = PngIccProfile(bytes);
    else if (image.colorSpace().isValid())
        tags.IccProfile = image.colorSpace().iccProfile();
    return image;
}

} // namespace

bool ProbeEncoded(const QByteArray& bytes, TDecodeProbe& probe) {
    probe.Failure = Undecodable(); // unless a check says more
    const bool known = ProbeHeader(bytes, probe);
    if (known)
        probe.Failure = {};
    return known;
}

QImage DecodeEncoded(const QByteArray& bytes, QSize atLeast) {
    return DecodePicture(bytes, atLeast).Image;
}

TDecodedPicture DecodePicture(const QByteArray& bytes, QSize atLeast, bool rawPreview) {
    TDecodedPicture picture;
    picture.Failure = Undecodable(); // unless a check says more
    picture.Image = DecodeImage(bytes, atLeast, picture.Tags, picture.Failure, rawPreview);
    if (picture.Image.isNull()) {
        picture.Tags = {};
    } else {
        picture.Failure = {};
        NormaliseProfile(picture.Image, picture.Tags.IccProfile);
    }
    return picture;
}
