// The desktop entry offers the program for the image types it reads: every type it lists is a
// picture the engine decodes (checked with a real file of that type), and every extension the
// window and quarvel-cli accept has its type in the list.
#include "DngFiles.h"
#include "Formats.h"
#include "Load.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList ListedTypes() {
    const QString text = QString::fromUtf8(ReadFile(
        QStringLiteral(QUARVEL_DIST_DIR) + QStringLiteral("/org.example.quarvel.desktop")));
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

// A picture of a type Qt writes no files of, made by the format's own encoder from a PNG.
QByteArray EncodedByTool(const QString& type) {
    struct TTool {
        const char* Type;
        const char* Program;
        const char* Extension;
    };
    static const TTool tools[] = {{"image/heif", "heif-enc", "heic"},
                                  {"image/avif", "avifenc", "avif"},
                                  {"image/jxl", "cjxl", "jxl"}};
    for (const TTool& tool : tools) {
        if (type != QLatin1String(tool.Type))
            continue;
        QTemporaryDir dir;
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(qRgb(32, 128, 224));
        const QString in = dir.filePath(QStringLiteral("in.png"));
        const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(tool.Extension));
        if (!picture.save(in))
            return {};
        const QStringList arguments = type == QLatin1String("image/heif")
                                          ? QStringList{in, QStringLiteral("-o"), out}
                                          : QStringList{in, out};
        QProcess process;
        process.start(QString::fromLatin1(tool.Program), arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        return ReadFile(out);
    }
    return {};
}

// The camera RAW types other than DNG: only a camera makes such files, and no Debian package
// ships one. Their files go through the same loader as a DNG, which is decoded in their stead.
bool CameraOnlyType(const QString& type) {
    return type.startsWith(QLatin1String("image/x-")) &&
           type != QLatin1String("image/x-adobe-dng") &&
           QStringList{"canon",  "nikon",   "sony",  "fuji",  "olympus", "panasonic",
                       "pentax", "samsung", "sigma", "kodak", "minolta"}
               .contains(type.mid(8).section(QLatin1Char('-'), 0, 0));
}

// A small picture of the type, written by Qt's writer for it, or taken from the test corpus.
QByteArray Sample(const QString& type) {
    if (type == QLatin1String("image/x-adobe-dng")) {
        TDngSpec spec;
        spec.Scene = FlatScene(32, 32, 0.2, 0.4, 0.6); // LibRaw takes no sensor under 22 pixels
        return MakeDng(spec);
    }
    if (type == QLatin1String("image/svg+xml"))
        return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                                 "height=\"16\"><rect width=\"16\" height=\"16\" "
                                 "fill=\"#2080e0\"/></svg>");
    if (const QByteArray made = EncodedByTool(type); !made.isEmpty())
        return made;
    if (type == QLatin1String("image/gif"))
        return ReadFile(QDir(QStringLiteral(QUARVEL_CORPUS_DIR "/gif/giflib"))
                            .entryInfoList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name)
                            .value(0)
                            .filePath());
    if (type == QLatin1String("image/x-tga")) {
        // Qt reads TGA but does not write it: an uncompressed 24-bit picture, bottom row first.
        QByteArray bytes(18, '\0');
        bytes[2] = 2;              // true colour, uncompressed
        bytes[12] = bytes[14] = 4; // 4 x 4
        bytes[16] = 24;            // bits per pixel
        for (int i = 0; i < 16; ++i)
            bytes += QByteArray::fromRawData("\x20\x80\xe0", 3);
        return bytes;
    }
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        QImageWriter probe;
        probe.setFormat(format);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(
            QStringLiteral("x.") + QString::fromLatin1(format), QMimeDatabase::MatchExtension);
        if (!mime.inherits(type) && mime.name() != type)
            continue;
        QImage picture(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                picture.setPixel(x, y, qRgb(x * 16, y * 16, 128));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (writer.write(picture))
            return bytes;
    }
    return {};
}

TEST(DesktopEntry, EveryListedTypeDecodes) {
    const QStringList types = ListedTypes();
    ASSERT_FALSE(types.isEmpty());
    for (const QString& type : types) {
        if (CameraOnlyType(type)) {
            EXPECT_TRUE(types.contains(QLatin1String("image/x-adobe-dng"))) << type.toStdString();
            continue;
        }
        const QByteArray bytes = Sample(type);
        ASSERT_FALSE(bytes.isEmpty()) << "no sample for " << type.toStdString();
        const QImage picture = DecodeEncoded(bytes);
        EXPECT_FALSE(picture.isNull()) << type.toStdString();
    }
}

TEST(DesktopEntry, ListsTheTypeOfEveryReadableExtension) {
    const QStringList types = ListedTypes();
    const QMimeDatabase mimes;
    for (const QString& extension : ReadableExtensions()) {
        const QMimeType mime =
            mimes.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        if (mime.isDefault())
            continue; // no type of its own (.jfif): a desktop entry cannot name it
        bool listed = types.contains(mime.name());
        for (const QString& alias : mime.aliases())
            listed |= types.contains(alias);
        EXPECT_TRUE(listed) << extension.toStdString() << " (" << mime.name().toStdString() << ")";
    }
}

// Each camera RAW type listed has its extensions among those the window and quarvel-cli accept.
TEST(DesktopEntry, CameraRawTypesAreReadByTheirExtensions) {
    const QMimeDatabase mimes;
    int cameraTypes = 0;
    for (const QString& type : ListedTypes()) {
        if (!CameraOnlyType(type))
            continue;
        ++cameraTypes;
        const QMimeType mime = mimes.mimeTypeForName(type);
        if (!mime.isValid() || mime.suffixes().isEmpty())
            continue; // a type this system's MIME database does not know by name
        for (const QString& suffix : mime.suffixes())
            EXPECT_TRUE(HasReadableExtension(QStringLiteral("x.") + suffix))
                << type.toStdString() << " ." << suffix.toStdString();
    }
    EXPECT_GT(cameraTypes, 0);
}

} // namespace
