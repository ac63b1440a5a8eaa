// Pictures of today's formats (HEIC, AVIF, JPEG XL, WebP, TGA, SVG, ICO, PNM), made by Debian's own
// encoders, converted into every output format; ImageMagick reads each output back.
#include "ConvertImage.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Eight files showing the same four-colour 64x32 picture are each converted to six output formats,
// 48 conversions in all. One drawing is written as SVG text, and the other seven files are made
// from a PNG by command-line encoders. Each goes through ConvertOneImage, and the output is
// decoded by MagickDecode and checked for size and for the colour at the centre of each quadrant.
class ConvertFormats : public TTempFolderTest {};

TEST_F(ConvertFormats, EveryInputIntoEveryOutput) {
    const QString source = P("quadrants.png");
    ASSERT_TRUE(QuadrantImage(64, 32).save(source));
    // The rectangles must match QuadrantImage in size and colour order, because the drawing gets
    // the same checks as the encoded files.
    const QByteArray drawing =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
        "<rect width=\"32\" height=\"16\" fill=\"#f00\"/>"
        "<rect x=\"32\" width=\"32\" height=\"16\" fill=\"#0f0\"/>"
        "<rect y=\"16\" width=\"32\" height=\"16\" fill=\"#00f\"/>"
        "<rect x=\"32\" y=\"16\" width=\"32\" height=\"16\" fill=\"#fff\"/></svg>";
    ASSERT_TRUE(QDir().mkpath(P("in")));
    ASSERT_TRUE(WriteFile(P("in/drawing.svg"), drawing));
    const struct {
        const char* Name;
        const char* Command; // %1 the source, %2 the file made
    } inputs[] = {
        {"photo.heic", "heif-enc -q 90 %1 -o %2"},
        {"web.avif", "avifenc -s 8 %1 %2"},
        {"web.jxl", "cjxl %1 %2"},
        {"web.webp", "cwebp -q 90 %1 -o %2"},
        {"old.tga", "convert %1 -orient TopLeft %2"},
        {"icon.ico", "convert %1 %2"},
        {"scan.pnm", "convert %1 ppm:%2"},
    };
    QStringList files{P("in/drawing.svg")};
    for (const auto& in : inputs) {
        const QString made = P(QStringLiteral("in/") + QLatin1String(in.Name));
        // Both paths go into one arg call, which replaces the markers in a single pass, so a "%2"
        // inside the first path stays as it is.
        const std::string command =
            QString::fromLatin1(in.Command)
                .arg(QString::fromStdString(Quoted(source)), QString::fromStdString(Quoted(made)))
                .toStdString();
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        files << made;
    }
    // Indexed by FormatIndex, so the order matters: 1 must be ".jpg" and 5 ".webp".
    const char* extensions[] = {".bmp", ".jpg", ".png", ".gif", ".tif", ".webp"};
    for (const QString& file : files) {
        for (int format = 0; format < 6; ++format) {
            SCOPED_TRACE(testing::Message() << file.toStdString() << " -> " << extensions[format]);
            TConvertOptions options;
            options.FormatIndex = format;
            options.SaveToDir = true;
            options.OutputDir = P("out/");
            ASSERT_TRUE(QDir().mkpath(options.OutputDir));
            const TConvertOutcome outcome = ConvertOneImage(file, options);
            ASSERT_EQ(outcome.Result, TConvertResult::Converted);
            EXPECT_TRUE(outcome.OutputPath.endsWith(QLatin1String(extensions[format])));
            const QImage out = MagickDecode(outcome.OutputPath);
            ASSERT_EQ(out.size(), QSize(64, 32));
            // Lossy formats shift colours and blur edges, hence the centres and the tolerance of
            // 40.
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(Near(QuadrantCentre(out, q), QuadrantColors[q], 40)) << q;
            // web.avif, web.jxl and web.webp share a stem, so each would meet the previous one's
            // web.bmp if it stayed.
            ASSERT_TRUE(QFile::remove(outcome.OutputPath));
        }
    }
}

} // namespace
