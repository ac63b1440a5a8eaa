// Camera RAW files for the tests and benchmarks, made here through libtiff: a DNG is a TIFF whose
// first directory holds 16-bit colour-filter-array data (RGGB) with the tags a developer needs.
// The camera space is linear sRGB (the colour matrix is the XYZ to sRGB one) and the white balance
// neutral, so a developed pixel is the scene's colour through the sRGB tone curve.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

struct TDngSpec {
    // The scene, in linear light from 0 (black) to 1 (the white level), as a picture whose 8-bit
    // channels are read as fractions of 255; the sensor sees one channel of it at each site.
    QImage Scene;
    int Orientation = 1; // the TIFF orientation tag, 1 to 8
    QString Make = QStringLiteral("Quarvel Test Cameras");
    QString Model = QStringLiteral("Sensor One");
    QString DateTime = QStringLiteral("2024:05:06 07:08:09");
    // A JPEG stored in a SubIFD as the camera's preview; none when empty.
    QByteArray PreviewJpeg;
    // The preview's size its directory declares; the JPEG's own when invalid.
    QSize PreviewDeclared;
    // When above 0: the sensor's data in square tiles of this side, each compressed as lossless
    // JPEG, as DNG converters write it (no preview then); the scene's sides must be multiples
    // of it. One uncompressed strip otherwise.
    int TileSize = 0;
};

// The DNG's bytes; empty when libtiff fails.
QByteArray MakeDng(const TDngSpec& spec);

// Where tile `index` (from 0, in rows) of a tiled DNG of MakeDng begins; -1 when it has none.
qsizetype DngTileStart(const QByteArray& dng, int index);

// A scene of one colour (linear fractions of the white level).
QImage FlatScene(int width, int height, double red, double green, double blue);

// The value an 8-bit sRGB output shows for a linear fraction of white.
int SrgbOfLinear(double linear);

// A DNG at `path` whose header declares `size` and whose data is a hole of the file (a sparse file
// of the full length that takes no disk space): for what reads headers only, such as the batch's
// memory estimate. False when it cannot be written.
bool WriteSparseDng(const QString& path, QSize size);

// A Panasonic RW2 of `size` with 12-bit data in the fourth encoding (16-byte blocks of 14 pixels,
// each row starting a block), the data `dataBytes` bytes of 0x11 from a 16-byte boundary after
// the directory. Empty when the size does not fit the directory's 16-bit fields.
QByteArray MakeRw2(QSize size, qsizetype dataBytes);

// Sets the value of a SHORT or LONG tag of the first directory of a DNG of MakeDng in place, as a
// hostile file would declare it; false when the directory has no such tag.
bool SetDngTag(QByteArray& dng, int tag, std::uint32_t value);
