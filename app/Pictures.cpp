/*
 * Draws the program's pictures with QPainter calls on a grid of 16 x 16 units. Render scales that
 * grid to a pixel size, and IconOf gathers several sizes into one icon. Painter ties a list index
 * to its drawing; ListPicture and ListIcon turn away indexes outside the table before they reach
 * it. ListIcon fills a shared store on first use, and a post routine empties it when the
 * application ends. The hammer, stop and application icons are painted anew on each call.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QCoreApplication>

#include <array>
#include <functional>
#include <memory>

namespace {

using TPaint = std::function<void(QPainter&)>;

// Paints in a 16 x 16 grid scaled to `size`; a 1-unit stroke at a half coordinate falls on one
// whole pixel at 16 x 16.
QPixmap Render(int size, const TPaint& paint) {
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined, so they are cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The division is in floating point so that 24 gives 1.5, not 1. A stroke from 1 to 2 then
    // covers pixels 1.5 to 3, and antialiasing blends the half pixel.
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pixmap;
}

// Each size is painted from the shapes, not scaled from another pixmap, so small and large icons
// both keep clean edges.
QIcon IconOf(const TPaint& paint) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(Render(size, paint));
    return icon;
}

// The gradient's centre lies up and left of the disc's centre (8, 8), which gives a highlight
// there. Past its radius of 7.5 the fill stays at the base colour, as at the lower right rim.
void Disc(QPainter& p, QColor light, QColor base, QColor edge) {
    QRadialGradient fill(QPointF(6.5, 5.5), 7.5);
    fill.setColorAt(0, light);
    fill.setColorAt(1, base);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
}

// Must be painted before Cross or Plus, which cover its lower right part. It leaves its own pen
// and brush set, so whatever follows sets its own.
void Sheet(QPainter& p) {
    QPainterPath page;
    page.moveTo(2.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x6b, 0x6b, 0x6b), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawPolygon(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
    p.setPen(QPen(QColor(0xa8, 0xb8, 0xd0), 1));
    for (double y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
}

// The two bars overlap. Winding fill keeps the overlap filled, and simplified() merges them into
// one outline, so the dark pen draws no lines across the middle.
void Plus(QPainter& p) {
    QPainterPath plus;
    plus.addRect(QRectF(11, 8, 2, 7));
    plus.addRect(QRectF(8.5, 10.5, 7, 2));
    plus.setFillRule(Qt::WindingFill);
    p.setPen(QPen(QColor(0x1d, 0x6b, 0x1d), 1));
    p.setBrush(QColor(0x3c, 0xb3, 0x3c));
    p.drawPath(plus.simplified());
}

// Both dark strokes come before both bright ones; finishing one diagonal at a time would draw the
// second's dark edge across the first. Widths 3.2 and 1.6 leave a rim of 0.8 on each side.
void Cross(QPainter& p) {
    p.setPen(QPen(QColor(0x9b, 0x10, 0x10), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.drawLine(QPointF(14, 9.5), QPointF(9.5, 14));
    p.setPen(QPen(QColor(0xe8, 0x30, 0x30), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.drawLine(QPointF(14, 9.5), QPointF(9.5, 14));
}

QPolygonF RightArrow(double left, double top, double scale) {
    QPolygonF arrow({{0, 3}, {5, 3}, {5, 0}, {10, 5}, {5, 10}, {5, 7}, {0, 7}});
    for (QPointF& pt : arrow)
        pt = QPointF(left + pt.x() * scale, top + pt.y() * scale);
    return arrow;
}

// The gradient follows the arrow's own bounds, so every scale shows the full run from light to
// dark.
void GreenArrow(QPainter& p, const QPolygonF& arrow) {
    QLinearGradient fill(0, arrow.boundingRect().top(), 0, arrow.boundingRect().bottom());
    fill.setColorAt(0, QColor(0x7e, 0xdc, 0x5a));
    fill.setColorAt(1, QColor(0x21, 0x8a, 0x21));
    p.setPen(QPen(QColor(0x15, 0x5c, 0x15), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPolygon(arrow);
}

void LifeBuoy(QPainter& p) {
    QPainterPath ring;
    ring.addEllipse(QPointF(8, 8), 7, 7);
    ring.addEllipse(QPointF(8, 8), 3.5, 3.5);
    // The path's default odd-even fill makes the inner circle a hole, so the clip lets colour
    // through only between radii 3.5 and 7.
    p.save();
    p.setClipPath(ring);
    p.fillRect(QRectF(0, 0, 16, 16), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x20, 0x20));
    // Qt counts pie angles in sixteenths of a degree. The red sectors span 22 to 68 degrees, 112
    // to 158 and so on, centred on the diagonals.
    for (int k = 0; k < 4; ++k)
        p.drawPie(QRectF(0, 0, 16, 16), (k * 90 + 22) * 16, 46 * 16);
    // The clip must go before the outlines are drawn, or it would cut off the half of each stroke
    // that lies outside the ring.
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x70, 0x20, 0x20), 1));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
}

void Globe(QPainter& p) {
    QRadialGradient sea(QPointF(6, 5.5), 8);
    sea.setColorAt(0, QColor(0x9c, 0xd4, 0xff));
    sea.setColorAt(1, QColor(0x1c, 0x5f, 0xc4));
    p.setPen(QPen(QColor(0x12, 0x3c, 0x85), 1));
    p.setBrush(sea);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
    p.drawEllipse(QPointF(8, 8), 2.8, 6.5);
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // At 3.2 units from the centre the disc reaches from about 2.3 to 13.7, so lines from 2.8 to
    // 13.2 end just inside its edge.
    p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
    p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
}

void Letter(QPainter& p) {
    p.setPen(QPen(QColor(0x6b, 0x6b, 0x6b), 1));
    p.setBrush(QColor(0xfa, 0xf6, 0xe8));
    p.drawRect(QRectF(0.5, 2.5, 12, 9));
    p.drawPolyline(QPolygonF({QPointF(0.5, 2.5), QPointF(6.5, 7.5), QPointF(12.5, 2.5)}));
    GreenArrow(p, RightArrow(7.5, 8.5, 0.75));
}

void Bulb(QPainter& p) {
    QRadialGradient glass(QPointF(6.5, 4.5), 6);
    glass.setColorAt(0, QColor(0xff, 0xff, 0xd0));
    glass.setColorAt(1, QColor(0xf5, 0xc8, 0x10));
    QPainterPath bulb;
    bulb.moveTo(5.5, 10.5);
    bulb.cubicTo(5.5, 8.5, 2.5, 8, 2.5, 5.5);
    bulb.cubicTo(2.5, 2.5, 5, 0.5, 8, 0.5);
    bulb.cubicTo(11, 0.5, 13.5, 2.5, 13.5, 5.5);
    bulb.cubicTo(13.5, 8, 10.5, 8.5, 10.5, 10.5);
    bulb.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x74, 0x00), 1));
    p.setBrush(glass);
    p.drawPath(bulb);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0xb8, 0xb8, 0xb8));
    p.drawRect(QRectF(5.5, 10.5, 5, 3));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawRect(QRectF(6.5, 13.5, 3, 1.5));
}

void Hammer(QPainter& p) {
    p.setPen(QPen(QColor(0x5a, 0x32, 0x0e), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 14), QPointF(9.5, 6.5));
    p.setPen(QPen(QColor(0xc0, 0x7a, 0x36), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 14), QPointF(9.5, 6.5));
    // The head is drawn around its own centre in turned coordinates, so its gradient tilts with
    // it; restore() gives the painter back unturned.
    p.save();
    p.translate(10, 5);
    p.rotate(45);
    QLinearGradient steel(0, -2.5, 0, 2.5);
    steel.setColorAt(0, QColor(0xe0, 0xe4, 0xea));
    steel.setColorAt(1, QColor(0x60, 0x66, 0x70));
    p.setPen(QPen(QColor(0x30, 0x33, 0x38), 1));
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(-5.5, -2.5, 11, 5), 1, 1);
    p.restore();
}

void StopSign(QPainter& p) {
    QPolygonF octagon;
    for (QPointF pt :
         {QPointF(5.5, 1.5), QPointF(10.5, 1.5), QPointF(14.5, 5.5), QPointF(14.5, 10.5),
          QPointF(10.5, 14.5), QPointF(5.5, 14.5), QPointF(1.5, 10.5), QPointF(1.5, 5.5)})
        octagon << pt;
    QLinearGradient fill(0, 1, 0, 15);
    fill.setColorAt(0, QColor(0xff, 0x6a, 0x5a));
    fill.setColorAt(1, QColor(0xb0, 0x12, 0x12));
    p.setPen(QPen(QColor(0x70, 0x08, 0x08), 1));
    p.setBrush(fill);
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 7, 8, 2));
}

// A picture with a green arrow: the program turns pictures into pictures.
void Application(QPainter& p) {
    p.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 1));
    QLinearGradient sky(0, 1, 0, 11);
    sky.setColorAt(0, QColor(0x6f, 0xb6, 0xf2));
    sky.setColorAt(1, QColor(0xd6, 0xee, 0xff));
    p.setBrush(sky);
    p.drawRect(QRectF(0.5, 0.5, 11, 10));
    // Without a pen the sun and hill get no outline. The hill starts at x 1 and ends at y 10,
    // where the frame's strokes begin, so it does not cover the frame.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd2, 0x30));
    p.drawEllipse(QPointF(8.5, 3.5), 1.6, 1.6);
    p.setBrush(QColor(0x3f, 0x9a, 0x3a));
    p.drawPolygon(QPolygonF({QPointF(1, 10), QPointF(4.5, 5.5), QPointF(8, 10)}));
    GreenArrow(p, RightArrow(6.5, 6.5, 0.9));
}

// Does not check the index; callers must. The order is the numbering callers use, and an entry
// left out at the end would be an empty function that throws when called.
const TPaint& Painter(int index) {
    static const TPaint painters[kPictureCount] = {
        LifeBuoy,
        Globe,
        Letter,
        Bulb,
        [](QPainter& p) { GreenArrow(p, RightArrow(1.5, 2.5, 1.3)); },
        [](QPainter& p) {
            Sheet(p);
            Cross(p);
        },
        [](QPainter& p) {
            Sheet(p);
            Plus(p);
        },
        [](QPainter& p) {
            // Entries 7, 8 and 9 serve as the not done, done and processing icons of
            // MainWindowRules.h, so their places must stay in step with those constants.
            Disc(p, QColor(0xff, 0x9a, 0x9a), QColor(0xd0, 0x10, 0x10), QColor(0x80, 0x08, 0x08));
        },
        [](QPainter& p) {
            Disc(p, QColor(0xb8, 0xff, 0xa8), QColor(0x2c, 0xa8, 0x2c), QColor(0x14, 0x60, 0x14));
        },
        [](QPainter& p) {
            Disc(p, QColor(0xff, 0xff, 0xc8), QColor(0xf0, 0xc0, 0x00), QColor(0x8a, 0x6a, 0x00));
        },
    };
    return painters[index];
}

// The image list: each picture painted once per application at every size and shared by all who
// show it (every entry of the list holds a reference, not a copy). Pixmaps belong to the
// application, so the list goes with it and is painted anew for the next one.
using TImageList = std::array<QIcon, kPictureCount>;
std::unique_ptr<TImageList>& ImageListStore() {
    static std::unique_ptr<TImageList> store;
    return store;
}

// Runs while the application is being destroyed; a plain static would keep its pixmaps beyond
// that. The null pointer left behind makes the next ListIcon paint again.
void DropImageList() {
    ImageListStore().reset();
}

} // namespace

// Paints on every call, at any size; an index out of range gives a null pixmap.
QPixmap ListPicture(int index, int size) {
    if (index < 0 || index >= kPictureCount)
        return {};
    return Render(size, Painter(index));
}

QIcon ListIcon(int index) {
    if (index < 0 || index >= kPictureCount)
        return {};
    std::unique_ptr<TImageList>& list = ImageListStore();
    if (!list) {
        list = std::make_unique<TImageList>();
        for (int i = 0; i < kPictureCount; ++i)
            (*list)[i] = IconOf(Painter(i));
        // Registered with each filling of the store, since a later application needs its own
        // clean-up.
        qAddPostRoutine(DropImageList);
    }
    return (*list)[index];
}

QIcon HammerIcon() {
    return IconOf(Hammer);
}
QIcon StopIcon() {
    return IconOf(StopSign);
}
QIcon ApplicationIcon() {
    return IconOf(Application);
}
QPixmap ApplicationPicture(int size) {
    return Render(size, Application);
}
