// Decoding: the header probe, and the dispatch of a file to the loader of its format (Loaders.h)
// and, when there is none or it declines the file, to Qt's readers (QtLoad.cpp). Formats that Qt's
// readers do not know are recognised by their signatures first; TGA, which has none, is tried
// last, when no reader knows the bytes.
#include "Load.h"

#include "Limits.h"
#include "Loaders.h"
#include "QtLoad.h"

namespace {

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
    {"heif", HeifProbe, HeifLoad},
    {"jxl", JxlProbe, JxlLoad},
    {"webp", WebpProbe, WebpLoad},
    {"svg", SvgProbe, SvgLoad},
};
// Tried only when nothing else knows the bytes.
constexpr TSignatureFormat LastResort{"tga", TgaProbe, TgaLoad};

// The probe of the format whose signature the bytes carry: NotMine when none does.
TLoadResult ProbeBySignature(const QByteArray& bytes, const TSignatureFormat& format,
                             TDecodeProbe& probe) {
    THeaderInfo info;
    const TLoadResult result = format.Probe(bytes, info);
    if (result == TLoadResult::Loaded) {
        probe.Format = format.Format;
        probe.StoredSize = info.StoredSize;
        probe.Size = info.Size;
    }
    return result;
}

QImage LoadBySignature(const TSignatureFormat& format, const QByteArray& bytes,
                       TLoadResult& result) {
    QImage image;
    result = format.Load(bytes, TLoadRequest(), image, nullptr);
    if (result == TLoadResult::Loaded && !WithinPixelLimit(image.width(), image.height()))
        return {};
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

// A size known and above the pixel limit; unknown and empty sizes are judged elsewhere.
bool TooLarge(QSize size) {
    return size.isValid() && !size.isEmpty() && !WithinPixelLimit(size.width(), size.height());
}

} // namespace

bool ProbeEncoded(const QByteArray& bytes, TDecodeProbe& probe) {
    for (const TSignatureFormat& format : SignatureFormats) {
        const TLoadResult result = ProbeBySignature(bytes, format, probe);
        if (result != TLoadResult::NotMine)
            return result == TLoadResult::Loaded;
    }
    TQtReader r(bytes);
    if (!r.Reader.canRead() || EmptyIconDirectory(r.Reader.format(), bytes))
        return ProbeBySignature(bytes, LastResort, probe) == TLoadResult::Loaded;
    probe.Format = r.Reader.format();
    probe.StoredSize = QtStoredSize(r, probe.Format);
    if (probe.StoredSize.isValid() && probe.StoredSize.isEmpty())
        return false;
    if (TooLarge(probe.StoredSize))
        return false;
    probe.Size = probe.StoredSize;
    if (probe.Size.isValid() && SwapsAxes(r.Reader.transformation()))
        probe.Size.transpose();
    return true;
}

QImage DecodeEncoded(const QByteArray& bytes, QSize atLeast) {
    TLoadResult result = TLoadResult::NotMine;
    for (const TSignatureFormat& format : SignatureFormats) {
        QImage image = LoadBySignature(format, bytes, result);
        if (result != TLoadResult::NotMine)
            return image;
    }
    TQtReader r(bytes);
    if (!r.Reader.canRead() || EmptyIconDirectory(r.Reader.format(), bytes))
        return LoadBySignature(LastResort, bytes, result);
    const QByteArray format = r.Reader.format();
    const QSize stored = QtStoredSize(r, format);
    if (TooLarge(stored))
        return {};

    TLoadRequest request;
    if (const TLoader load = LoaderOf(format)) {
        // Only a format with a loader of its own asks for the orientation before reading; Qt's
        // reader finds it as it reads.
        request.Orientation = r.Reader.transformation();
        if (atLeast.isValid() && stored.isValid())
            request.Target = SwapsAxes(request.Orientation) ? atLeast.transposed() : atLeast;
        QImage image;
        switch (load(bytes, request, image)) {
        case TLoadResult::Loaded:
            return WithinPixelLimit(image.width(), image.height()) ? image : QImage();
        case TLoadResult::Failed:
            return {};
        case TLoadResult::NotMine:
            break;
        }
    }
    return QtLoad(r, bytes, format, stored, request.Target);
}
