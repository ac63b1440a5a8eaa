// The output-format table: every row's encoder writes a picture that the engine reads back at its
// size and colours, in the format its MIME type and extension name; its -f names and window text
// lead back to it; and a row that says it carries the colour profile does.
#include "CodecStream.h"
#include "FormatTable.h"
#include "Formats.h"
#include "Load.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QColorSpace>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class FormatTable : public TTempFolderTest {};

TEST_F(FormatTable, EveryRowWritesWhatItsNamesSay) {
    const QImage quadrants = QuadrantImage(64, 48);
    std::set<QString> extensions, mimeTypes;
    for (int i = 0; i < OutputFormatCount(); ++i) {
        const TOutputFormat& row = *OutputFormat(i);
        SCOPED_TRACE(row.Name);
        const QString extension = QString::fromLatin1(row.Extension);
        const QString mime = QString::fromUtf16(row.MimeType);
        EXPECT_TRUE(extensions.insert(extension).second);
        EXPECT_TRUE(mimeTypes.insert(mime).second);

        // Written to a file under the row's extension and read back from it.
        TByteArrayStream stream;
        ASSERT_EQ(row.Save(quadrants, stream, {}), TSaveStatus::Ok);
        const QString path = P(QStringLiteral("out") + extension);
        ASSERT_TRUE(WriteFile(path, stream.Bytes()));
        const QByteArray bytes = ReadFile(path);
        TDecodeProbe probe;
        ASSERT_TRUE(ProbeEncoded(bytes, probe));
        // Qt's readers name the formats they know; AVIF and JPEG XL, which Qt may have no reader
        // for, are named by the engine's own loaders.
        const QByteArray ownName = mime == u"image/avif"  ? QByteArray("heif")
                                   : mime == u"image/jxl" ? QByteArray("jxl")
                                                          : QByteArray();
        EXPECT_TRUE(QImageReader::imageFormatsForMimeType(mime.toLatin1()).contains(probe.Format) ||
                    probe.Format == ownName)
            << probe.Format.toStdString();
        const QImage back = DecodeEncoded(bytes);
        ASSERT_EQ(back.size(), quadrants.size());
        for (const QPoint at : {QPoint(16, 12), QPoint(48, 12), QPoint(16, 36), QPoint(48, 36)}) {
            const QRgb want = quadrants.pixel(at), got = back.pixel(at);
            EXPECT_LE(std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                          std::abs(qBlue(want) - qBlue(got)),
                      24)
                << at.x() << "," << at.y();
        }

        // The extension is one the engine reads and one of the format's own name patterns.
        EXPECT_TRUE(HasReadableExtension(path));
        EXPECT_TRUE(
            QString::fromUtf16(row.Patterns).split(u';').contains(u'*' + extension.toUpper()));
        // Every -f name leads to this row, the first being the extension; so do the MIME type in
        // any letter case and the window's item, which names the format and its extension.
        const QStringList cliNames = QString::fromLatin1(row.CliNames).split(u' ');
        EXPECT_EQ(cliNames.first(), extension.mid(1));
        for (const QString& name : cliNames)
            EXPECT_EQ(OutputFormatByCliName(name), &row) << name.toStdString();
        EXPECT_EQ(OutputFormatByMimeType(mime.toUpper()), &row);
        EXPECT_EQ(OutputFormatIndex(&row), i);
        const QString combo = OutputFormatComboTexts().value(i);
        EXPECT_TRUE(combo.startsWith(QString::fromLatin1(row.Name) + " - ")) << combo.toStdString();
        EXPECT_TRUE(combo.endsWith("(*" + extension + ")")) << combo.toStdString();
    }
    EXPECT_EQ(OutputFormat(-1), nullptr);
    EXPECT_EQ(OutputFormat(OutputFormatCount()), nullptr);
    EXPECT_EQ(OutputFormatByCliName(u"heic"), nullptr);
    EXPECT_EQ(OutputFormatByMimeType(u"image/jpe"), nullptr);
}

// The rows keep the items of the window's format box (stored by index in Settings.ini): the first
// six as they always were, AVIF and JPEG XL after them.
TEST_F(FormatTable, KeepsTheOrderOfTheFormatBox) {
    const QStringList names{"BMP", "JPG", "PNG", "GIF", "TIFF", "WEBP", "AVIF", "JPEG XL"};
    ASSERT_GE(OutputFormatCount(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(OutputFormat(i)->Name), names[i]);
}

TEST_F(FormatTable, ProfileTravelsExactlyWhereTheRowSaysSo) {
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ASSERT_FALSE(adobe.isEmpty());
    TSaveParams params;
    params.IccProfile = adobe;
    for (int i = 0; i < OutputFormatCount(); ++i) {
        const TOutputFormat& row = *OutputFormat(i);
        SCOPED_TRACE(row.Name);
        TByteArrayStream stream;
        ASSERT_EQ(row.Save(Smooth(32, 24), stream, params), TSaveStatus::Ok);
        const TDecodedPicture back = DecodePicture(stream.Bytes());
        ASSERT_FALSE(back.Image.isNull());
        EXPECT_EQ(back.Tags.IccProfile == adobe, row.CarriesProfile);
    }
}

} // namespace
