// The SVG loader: Qt's SVG renderer draws the drawing at its own size (from its width and height,
// else its view box) on a transparent ground, or at the size it is to be fitted to. A drawing whose
// size exceeds the pixel limit is drawn smaller, keeping its proportions, just within the limit: a
// drawing has no pixels of its own to lose.
//
// Qt's renderer reads every picture an <image> names, from any path or URL, as it parses: a drawing
// would read other files of the machine into its output, hang on a FIFO, or name itself until the
// stack runs out. So the document is rewritten before the renderer sees it (RewriteSvg): it keeps
// pictures given inline as data: URIs (of raster formats) and references within the document
// ("#id"), and leaves out everything else that names a resource, with the document type and its
// entities already expanded. The rewrite also bounds the work: Qt's renderer takes time growing
// with the square of a gradient's stops.
#include "Limits.h"
#include "Loaders.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The most elements a drawing may have, and the most gradient stops in all: Qt's renderer takes
// time growing with the square of a gradient's stops.
constexpr qint64 MaxSvgElements = 250'000;
constexpr qint64 MaxSvgStops = 10'000;

// The local part of a qualified XML name ("xlink:href" -> "href").
QStringView LocalName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Bytes that can be an XML text: a '<' after an optional UTF-8 byte-order mark and blanks, or a
// UTF-16 byte-order mark. Checked before the XML reader, which decodes all it is given at once:
// the other formats' files are not read through.
bool MayBeXml(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    return at < bytes.size() && bytes[at] == '<';
}

// An XML document whose first element is <svg>.
bool IsSvg(const QByteArray& bytes) {
    if (!MayBeXml(bytes))
        return false;
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return LocalName(xml.qualifiedName()) == QLatin1String("svg");
    }
    return false;
}

// True for a data: URI that Qt's renderer decodes into a raster picture: the renderer takes the
// base64 text after the last "base64," and reads it with Qt's image readers. A drawing inside is
// not taken (the readers would draw it with no rewrite of its own).
bool IsInlineRasterPicture(const QString& href) {
    if (!href.startsWith(QLatin1String("data:")))
        return false;
    const qsizetype at = href.lastIndexOf(QLatin1String("base64,"));
    if (at < 0)
        return false;
    QByteArray payload = QByteArray::fromBase64(href.mid(at + 7).toLatin1());
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    return !format.isEmpty() && !format.startsWith("svg");
}

// The most characters one entity reference may expand to, entities within it included.
constexpr int EntityExpansionLimit = 4096;

// At most how many characters the references to the document type's entities in `bytes` expand
// to: each "&name;" counted at the length of its entity's text, or at the expansion limit when
// that text refers to other entities. Checked before any is expanded, so that a small file cannot
// make the reader build gigabytes of text.
qint64 ExpandedEntities(const QByteArray& bytes, const QXmlStreamEntityDeclarations& entities) {
    qint64 total = 0;
    for (const QXmlStreamEntityDeclaration& e : entities) {
        const qint64 each = e.value().contains(QLatin1Char('&'))
                                ? EntityExpansionLimit
                                : std::min<qint64>(e.value().size(), EntityExpansionLimit);
        const QByteArray reference = '&' + e.name().toUtf8() + ';';
        total += qint64(bytes.count(reference)) * each;
        if (total > (qint64(1) << 40))
            break;
    }
    return total;
}

// `bytes` rewritten for Qt's renderer into `out`: no document type, no entity references, no
// comments or processing instructions; on <image> only inline raster pictures, elsewhere only
// references within the document; an <image> left without a picture is left out whole. Empty
// when the drawing is taken; otherwise why it is not (an empty reason with a false result for a
// document that is not well formed).
bool RewriteSvg(const QByteArray& bytes, QByteArray& out, QString& refusal) {
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    xml.setEntityExpansionLimit(EntityExpansionLimit);
    out.clear();
    QXmlStreamWriter writer(&out);
    // Entities expand: the rewrite may not grow far beyond the file.
    const qint64 maxOut = 8 * qint64(bytes.size()) + (qint64(1) << 20);
    qint64 elements = 0;
    qint64 stops = 0;
    int skipped = 0; // depth inside an element left out
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case QXmlStreamReader::DTD:
            if (ExpandedEntities(bytes, xml.entityDeclarations()) > maxOut) {
                refusal = QStringLiteral("the SVG's entities expand too far");
                return false;
            }
            break;
        case QXmlStreamReader::StartElement: {
            if (skipped > 0) {
                ++skipped;
                break;
            }
            const QString name = xml.qualifiedName().toString();
            const QStringView local = LocalName(name);
            if (++elements > MaxSvgElements) {
                refusal = QStringLiteral("the SVG has too many elements (more than %1)")
                              .arg(MaxSvgElements);
                return false;
            }
            if (local == QLatin1String("stop") && ++stops > MaxSvgStops) {
                refusal = QStringLiteral("the SVG has too many gradient stops (more than %1)")
                              .arg(MaxSvgStops);
                return false;
            }
            const bool image = local == QLatin1String("image");
            bool picture = false;
            QXmlStreamAttributes kept;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                if (LocalName(a.qualifiedName()) == QLatin1String("href")) {
                    const QString href = a.value().trimmed().toString();
                    const bool ok =
                        image ? IsInlineRasterPicture(href) : href.startsWith(QLatin1Char('#'));
                    if (!ok)
                        continue;
                    picture = picture || image;
                }
                kept.append(a.qualifiedName().toString(), a.value().toString());
            }
            if (image && !picture) {
                skipped = 1;
                break;
            }
            writer.writeStartElement(name);
            writer.writeAttributes(kept);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipped > 0)
                --skipped;
            else
                writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (skipped > 0)
                break;
            if (xml.isCDATA())
                writer.writeCDATA(xml.text().toString());
            else
                writer.writeCharacters(xml.text().toString());
            break;
        default: // the document type, comments, processing instructions, entity references
            break;
        }
        if (out.size() > maxOut) {
            refusal = QStringLiteral("the SVG's entities expand too far");
            return false;
        }
    }
    return !xml.hasError();
}

// The most text a compressed drawing (gzip, as .svgz files are) may expand to.
constexpr qsizetype MaxSvgText = qsizetype(64) << 20;

// The text of gzip data, up to MaxSvgText; false when the data is broken or expands further.
bool Gunzipped(const QByteArray& bytes, QByteArray& text) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    text.clear();
    int status = Z_OK;
    while (status == Z_OK && text.size() <= MaxSvgText) {
        const qsizetype at = text.size();
        text.resize(at + (1 << 16));
        z.next_out = reinterpret_cast<Bytef*>(text.data() + at);
        z.avail_out = 1 << 16;
        status = inflate(&z, Z_NO_FLUSH);
        text.resize(at + (1 << 16) - qsizetype(z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && text.size() <= MaxSvgText;
}

// Qt's renderer over the rewritten drawing; Failed with the reason in `refusal` when it is not
// taken, NotMine for bytes that are no SVG. A drawing compressed with gzip is inflated first.
TLoadResult LoadRenderer(const QByteArray& file, QSvgRenderer& renderer, QString& refusal) {
    QByteArray inflated;
    const bool compressed = file.startsWith("\x1F\x8B");
    if (compressed && !Gunzipped(file, inflated))
        return TLoadResult::NotMine;
    const QByteArray& bytes = compressed ? inflated : file;
    if (!IsSvg(bytes))
        return TLoadResult::NotMine;
    QByteArray rewritten;
    if (!RewriteSvg(bytes, rewritten, refusal))
        return TLoadResult::Failed;
    if (!renderer.load(rewritten) || !renderer.isValid())
        return TLoadResult::Failed;
    return TLoadResult::Loaded;
}

// The size the drawing is drawn at: its own, or within the pixel limit.
QSize DrawnSize(QSize own) {
    if (own.isEmpty())
        return {};
    if (WithinPixelLimit(own.width(), own.height()))
        return own;
    const double scale =
        std::sqrt(double(PixelLimit()) / (double(own.width()) * double(own.height())));
    QSize drawn(std::max(1, int(std::floor(own.width() * scale))),
                std::max(1, int(std::floor(own.height() * scale))));
    // A side that scales below one pixel stays at one, and the other then takes the whole limit.
    if (drawn.width() == 1)
        drawn.setHeight(int(std::min<std::int64_t>(drawn.height(), PixelLimit())));
    if (drawn.height() == 1)
        drawn.setWidth(int(std::min<std::int64_t>(drawn.width(), PixelLimit())));
    // Both sides rounded down: at most a rounding error of the product above the limit is left.
    while (!WithinPixelLimit(drawn.width(), drawn.height()))
        drawn -=
            QSize(drawn.width() > drawn.height() ? 1 : 0, drawn.width() > drawn.height() ? 0 : 1);
    return drawn;
}

} // namespace

TLoadResult SvgProbe(const QByteArray& bytes, THeaderInfo& info) {
    QSvgRenderer renderer;
    const TLoadResult result = LoadRenderer(bytes, renderer, info.Refusal);
    if (result != TLoadResult::Loaded)
        return result;
    info.StoredSize = info.Size = DrawnSize(renderer.defaultSize());
    return info.Size.isEmpty() ? TLoadResult::Failed : TLoadResult::Loaded;
}

TLoadResult SvgLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image,
                    TEmbeddedData*) {
    QSvgRenderer renderer;
    QString refusal;
    const TLoadResult result = LoadRenderer(bytes, renderer, refusal);
    if (result != TLoadResult::Loaded)
        return result;
    // Drawn at the size asked for (that of a fit) when there is one, never larger first.
    const QSize size = request.Target.isValid() &&
                               WithinPixelLimit(request.Target.width(), request.Target.height())
                           ? request.Target
                           : DrawnSize(renderer.defaultSize());
    if (size.isEmpty())
        return TLoadResult::Failed;
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull())
        return TLoadResult::Failed;
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    drawn.convertTo(QImage::Format_ARGB32);
    if (drawn.isNull())
        return TLoadResult::Failed;
    image = std::move(drawn);
    return TLoadResult::Loaded;
}
