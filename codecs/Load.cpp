// Decoding: the header probe, and the dispatch of a file to the loader of its format (Loaders.h)
// and, when there is none or it declines the file, to Qt's readers (QtLoad.cpp).
#include "Load.h"

#include "Colour.h"
#include "Coverage.h"
#include "Limits.h"
#include "Loaders.h"
#include "QtLoad.h"

#include <QColorSpace>

#include <utility>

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

TLoader LoaderOf(const QByteArray& format) {
    for (const TFormatLoader& l : FormatLoaders)
        if (format == l.Format)
            return l.Load;
    return nullptr;
}

// A size known and above the pixel limit; unknown and empty sizes are judged elsewhere.
bool TooLarge(QSize size) {
    return size.isValid() && !size.isEmpty() && !WithinPixelLimit(size.width(), size.height());
}

// Why the last probe or decode on this thread refused its file; see TakeDecodeRefusal.
thread_local QString Refusal;

// True, with the reason kept, when `reason` refuses the file.
bool Refused(QString reason) {
    if (reason.isEmpty())
        return false;
    Refusal = std::move(reason);
    return true;
}

} // namespace

QString TakeDecodeRefusal() {
    return std::exchange(Refusal, QString());
}

bool ProbeEncoded(const QByteArray& bytes, TDecodeProbe& probe) {
    Refusal.clear();
    if (Refused(PngChunkOverrun(bytes)))
        return false;
    TQtReader r(bytes);
    if (!r.Reader.canRead())
        return false;
    probe.Format = r.Reader.format();
    if (Refused(UncoveredPicture(bytes, probe.Format)))
        return false;
    probe.StoredSize = r.Reader.size();
    if (probe.StoredSize.isValid() && probe.StoredSize.isEmpty())
        return false;
    if (TooLarge(probe.StoredSize))
        return false;
    probe.Size = probe.StoredSize;
    if (probe.Size.isValid() && SwapsAxes(r.Reader.transformation()))
        probe.Size.transpose();
    return true;
}

namespace {

// The picture of the format's loader or of Qt's reader, and the profile either found.
QImage DecodeImage(const QByteArray& bytes, QSize atLeast, TPictureTags& tags) {
    if (Refused(PngChunkOverrun(bytes)))
        return {};
    TQtReader r(bytes);
    if (!r.Reader.canRead())
        return {};
    const QByteArray format = r.Reader.format();
    if (Refused(UncoveredPicture(bytes, format)))
        return {};
    const QSize stored = r.Reader.size();
    if (TooLarge(stored))
        return {};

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
            return WithinPixelLimit(image.width(), image.height()) ? image : QImage();
        case TLoadResult::Failed:
            return {};
        case TLoadResult::NotMine:
            break;
        }
    }
    tags = {};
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

QImage DecodeEncoded(const QByteArray& bytes, QSize atLeast) {
    return DecodePicture(bytes, atLeast).Image;
}

TDecodedPicture DecodePicture(const QByteArray& bytes, QSize atLeast) {
    TDecodedPicture picture;
    picture.Image = DecodeImage(bytes, atLeast, picture.Tags);
    if (picture.Image.isNull())
        picture.Tags = {};
    else
        NormaliseProfile(picture.Image, picture.Tags.IccProfile);
    return picture;
}
