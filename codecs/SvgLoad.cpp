// The SVG loader: Qt's SVG renderer draws the drawing at its own size (from its width and height,
// else its view box) on a transparent ground. A drawing whose size exceeds the pixel limit is
// drawn smaller, keeping its proportions, just within the limit: a drawing has no pixels of its
// own to lose.
#include "Limits.h"
#include "Loaders.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// A text file whose first element is <svg>: after an optional byte-order mark, blanks, the XML
// declaration, comments and a document type.
bool IsSvg(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4096);
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at])))
            ++at;
        if (head.mid(at, 4) == "<svg")
            return true;
        if (head.mid(at, 2) == "<?" || head.mid(at, 2) == "<!") {
            const char* close = head.mid(at, 4) == "<!--" ? "-->" : ">";
            const qsizetype end = head.indexOf(close, at);
            if (end < 0)
                return false;
            at = end + qsizetype(std::strlen(close));
            continue;
        }
        return false;
    }
}

// The size the drawing is drawn at: its own, or within the pixel limit.
QSize DrawnSize(QSize own) {
    if (own.isEmpty())
        return {};
    if (WithinPixelLimit(own.width(), own.height()))
        return own;
    const double scale =
        std::sqrt(double(MaxDecodePixels) / (double(own.width()) * double(own.height())));
    QSize drawn(std::max(1, int(std::floor(own.width() * scale))),
                std::max(1, int(std::floor(own.height() * scale))));
    // A side that scales below one pixel stays at one, and the other then takes the whole limit.
    if (drawn.width() == 1)
        drawn.setHeight(int(std::min<std::int64_t>(drawn.height(), MaxDecodePixels)));
    if (drawn.height() == 1)
        drawn.setWidth(int(std::min<std::int64_t>(drawn.width(), MaxDecodePixels)));
    // Both sides rounded down: at most a rounding error of the product above the limit is left.
    while (!WithinPixelLimit(drawn.width(), drawn.height()))
        drawn -=
            QSize(drawn.width() > drawn.height() ? 1 : 0, drawn.width() > drawn.height() ? 0 : 1);
    return drawn;
}

} // namespace

TLoadResult SvgProbe(const QByteArray& bytes, THeaderInfo& info) {
    if (!IsSvg(bytes))
        return TLoadResult::NotMine;
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
        return TLoadResult::Failed;
    info.StoredSize = info.Size = DrawnSize(renderer.defaultSize());
    return info.Size.isEmpty() ? TLoadResult::Failed : TLoadResult::Loaded;
}

TLoadResult SvgLoad(const QByteArray& bytes, const TLoadRequest&, QImage& image, TEmbeddedData*) {
    if (!IsSvg(bytes))
        return TLoadResult::NotMine;
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
        return TLoadResult::Failed;
    const QSize size = DrawnSize(renderer.defaultSize());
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
