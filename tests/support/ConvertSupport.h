// Small helpers shared by the conversion, planner and command-line tests.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdlib>
#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QByteArray FileHash(const QString& path) {
    return QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Decodes a file as it is stored (no orientation applied), with Qt's own readers.
inline QImage ReadImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

// The four quadrants of a test picture, top-left, top-right, bottom-left, bottom-right.
inline const QColor QuadrantColors[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};

// A picture whose four quadrants have the colours above, so every turn and mirror shows.
inline QImage QuadrantImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QuadrantColors[(y >= height / 2) * 2 + (x >= width / 2)]);
    return image;
}

// The colour at the centre of a quadrant (0 top-left .. 3 bottom-right).
inline QColor QuadrantCentre(const QImage& image, int quadrant) {
    const int x = image.width() / 4 + (quadrant % 2) * image.width() / 2;
    const int y = image.height() / 4 + (quadrant / 2) * image.height() / 2;
    return image.pixelColor(x, y);
}

inline bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
