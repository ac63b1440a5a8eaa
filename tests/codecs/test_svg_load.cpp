// The SVG loader on drawings made here: nothing outside the file is read (pictures named by path or
// URL, the drawing itself, a FIFO), inline pictures are still drawn, the work a small file can ask
// for is bounded, and a fitted drawing is drawn at the fit's size.
#include "HostileFiles.h"
#include "Limits.h"
#include "Load.h"
#include "Pipeline.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

class SvgLoad : public TTempFolderTest {};

const QRgb Red = qRgba(255, 0, 0, 255);
const QRgb Blue = qRgba(0, 0, 255, 255);

// A 40 x 20 drawing: a blue rectangle on its left half, and `image` (an <image> element, or
// anything else) over its right half.
QByteArray Drawing(const QString& image) {
    return (QStringLiteral("<?xml version=\"1.0\"?>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" "
                           "height=\"20\">"
                           "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>") +
            image + QStringLiteral("</svg>"))
        .toUtf8();
}

// An <image> over the right half naming `href`.
QString ImageOf(const QString& href, const char* attribute = "xlink:href") {
    return QStringLiteral("<image x=\"20\" y=\"0\" width=\"20\" height=\"20\" %1=\"%2\"/>")
        .arg(QLatin1String(attribute), href);
}

QByteArray RedPng() {
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return png;
}

// The drawing decoded: the probe and the loader take it, and its left half is blue. The picture
// in its right half is what the test looks at.
QImage Decoded(const QByteArray& drawing) {
    TDecodeProbe probe;
    EXPECT_TRUE(ProbeEncoded(drawing, probe)) << drawing.toStdString();
    EXPECT_EQ(probe.Format, "svg");
    const QImage image = DecodeEncoded(drawing);
    EXPECT_EQ(image.size(), QSize(40, 20));
    if (image.size() != QSize(40, 20))
        return {};
    EXPECT_EQ(image.pixel(10, 10), Blue);
    return image;
}

// Pictures named by path (absolute, relative to the working folder), by file: or http: URL, or
// by a reference that is no inline picture are not read; an inline PNG is drawn.
TEST_F(SvgLoad, OnlyInlinePicturesAreDrawn) {
    ASSERT_TRUE(WriteFile(P("red.png"), RedPng()));
    const QString inlinePng =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(RedPng().toBase64());
    // A drawing inline would be drawn by Qt's own SVG reader, with all it names.
    const QString inlineSvg = QStringLiteral("data:image/svg+xml;base64,") +
                              QString::fromLatin1(Drawing(ImageOf(P("red.png"))).toBase64());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    const struct {
        QString Image;
        bool Drawn;
    } cases[] = {
        {ImageOf(P("red.png")), false},
        {ImageOf(P("red.png"), "href"), false},
        {ImageOf(QStringLiteral("red.png")), false},
        {ImageOf(QStringLiteral("./red.png")), false},
        {ImageOf(QStringLiteral("file://") + P("red.png")), false},
        {ImageOf(QStringLiteral("http://127.0.0.1:9/red.png")), false},
        {ImageOf(QStringLiteral("#red")), false},
        {ImageOf(inlineSvg), false},
        // The picture in a <use> of a group of the document.
        {QStringLiteral("<defs><g id=\"s\">") + ImageOf(P("red.png")) +
             QStringLiteral("</g></defs><use xlink:href=\"#s\"/>"),
         false},
        // Named by an entity of the document type.
        {ImageOf(QStringLiteral("&pic;")), false},
        {ImageOf(inlinePng), true},
    };
    for (const auto& c : cases) {
        QByteArray drawing = Drawing(c.Image);
        if (c.Image.contains(QLatin1String("&pic;")))
            drawing.replace("<svg ", "<!DOCTYPE svg [<!ENTITY pic '" +
                                         QFile::encodeName(P("red.png")) + "'>]>\n<svg ");
        const QImage image = Decoded(drawing);
        ASSERT_FALSE(image.isNull()) << c.Image.toStdString();
        if (c.Drawn)
            EXPECT_EQ(image.pixel(30, 10), Red) << c.Image.left(60).toStdString();
        else
            EXPECT_EQ(qAlpha(image.pixel(30, 10)), 0) << c.Image.left(60).toStdString();
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
}

// A drawing naming itself, two naming each other, and one naming a FIFO: each is read once, its
// own shapes drawn, and nothing else is waited for.
TEST_F(SvgLoad, DrawingsNamingThemselvesOrAFifoAreReadOnce) {
    ASSERT_TRUE(WriteFile(P("self.svg"), Drawing(ImageOf(P("self.svg")))));
    ASSERT_TRUE(WriteFile(P("a.svg"), Drawing(ImageOf(P("b.svg")))));
    ASSERT_TRUE(WriteFile(P("b.svg"), Drawing(ImageOf(P("a.svg")))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("pipe.fifo")).constData(), 0600), 0);
    ASSERT_TRUE(WriteFile(P("fifo.svg"), Drawing(ImageOf(P("pipe.fifo")))));
    for (const char* name : {"self.svg", "a.svg", "fifo.svg"}) {
        const QImage image = Decoded(ReadFile(P(QLatin1String(name))));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(qAlpha(image.pixel(30, 10)), 0) << name;
    }
}

// Common drawings keep rendering: a document type whose entities give the namespaces (as drawing
// programs write them), gradients, a <use> of a group; also compressed with gzip.
TEST_F(SvgLoad, CommonDocumentsStillDraw) {
    const QByteArray drawing =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
        "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
        "  <!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n]>\n"
        "<svg xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\" width=\"40\" height=\"20\">"
        "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/>"
        "<stop offset=\"1\" stop-color=\"#f00\"/></linearGradient>"
        "<g id=\"s\"><rect width=\"20\" height=\"20\" fill=\"url(#g)\"/></g></defs>"
        "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>"
        "<use xlink:href=\"#s\" x=\"20\"/><!-- a comment --></svg>";
    const QImage image = Decoded(drawing);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(30, 10), Red);

    // Compressed with gzip (an .svgz file), drawn the same, through the same rewrite.
    ASSERT_TRUE(WriteFile(P("drawing.svg"), drawing));
    ASSERT_EQ(std::system(("gzip -n " + Quoted(P("drawing.svg"))).c_str()), 0);
    const QImage unpacked = Decoded(ReadFile(P("drawing.svg.gz")));
    ASSERT_FALSE(unpacked.isNull());
    EXPECT_EQ(unpacked, image);
    ASSERT_TRUE(WriteFile(P("self.svg"), Drawing(ImageOf(P("self.svg")))));
    ASSERT_EQ(std::system(("gzip -n " + Quoted(P("self.svg"))).c_str()), 0);
    const QImage self = Decoded(ReadFile(P("self.svg.gz")));
    ASSERT_FALSE(self.isNull());
    EXPECT_EQ(qAlpha(self.pixel(30, 10)), 0);
}

// A gradient of 200,000 stops (Qt's renderer takes minutes over it), a drawing of a million
// elements and one of 300,000 references to an entity of 4,000 characters (1.2 GB of text; the
// reader took 6 GB over it) are refused, saying why.
TEST_F(SvgLoad, DrawingsThatAskForTooMuchWorkAreRefused) {
    const struct {
        const char* Element;
        int Count;
        const char* Reason;
    } cases[] = {
        {"<stop offset=\"0.5\" stop-color=\"#f00\"/>", 200'000, "too many gradient stops"},
        {"<g/>", 1'000'000, "too many elements"},
        {"&a;", 300'000, "entities expand too far"},
    };
    for (const auto& c : cases) {
        QByteArray many;
        many.reserve(qsizetype(std::strlen(c.Element)) * c.Count);
        for (int i = 0; i < c.Count; ++i)
            many += c.Element;
        const bool entity = many.startsWith('&');
        QByteArray drawing =
            Drawing((entity ? QStringLiteral("<text>%1</text>")
                            : QStringLiteral("<linearGradient id=\"g\">%1</linearGradient>"))
                        .arg(QString::fromLatin1(many)));
        if (entity)
            drawing.replace("<svg ",
                            "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, 'x') + "'>]>\n<svg ");
        TDecodeProbe probe;
        EXPECT_FALSE(ProbeEncoded(drawing, probe)) << c.Reason;
        EXPECT_EQ(probe.Failure.Status, TResultStatus::Refused) << c.Reason;
        EXPECT_TRUE(probe.Failure.Reason.contains(QLatin1String(c.Reason)))
            << probe.Failure.Reason.toStdString();
        EXPECT_TRUE(DecodeEncoded(drawing).isNull()) << c.Reason;
    }
}

// A fitted drawing is drawn at the fit's size: crisp when enlarged, and a drawing of 1 x 2^28
// pixels fitted into 100 x 100 takes no memory worth the name (drawn first at its own size, it
// took gigabytes); its thin side stays one pixel wide.
TEST_F(SvgLoad, FittedDrawingsAreDrawnAtTheFitsSize) {
    TPictureRequest request;
    request.Fit = true;
    request.Box = QSize(400, 400);
    const TDecodedPicture large = ReadPicture(Drawing(QString()), request);
    ASSERT_EQ(large.Image.size(), QSize(400, 200));
    // The edge of the blue rectangle is sharp: drawn, not enlarged.
    EXPECT_EQ(large.Image.pixel(199, 100), Blue);
    EXPECT_EQ(qAlpha(large.Image.pixel(200, 100)), 0);

    const QByteArray thin = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" "
                            "height=\"268435456\"><rect width=\"1\" height=\"268435456\" "
                            "fill=\"#f00\"/></svg>";
    request.Box = QSize(100, 100);
    QSize fitted;
    const long growth = PeakGrowthKB([&] {
        const TDecodedPicture picture = ReadPicture(thin, request);
        if (picture.Image.size() != QSize(1, 100) || picture.Image.pixel(0, 50) != Red)
            std::abort();
    });
    ASSERT_GE(growth, 0) << "the fitted drawing was not 1 x 100 and red";
    EXPECT_LT(growth, 64 * 1024);
}

} // namespace
