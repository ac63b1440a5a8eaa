// The orientation a file gives its picture (EXIF in JPEG, the orientation tag in TIFF), in Qt's
// terms, and the one place that applies it to decoded pixels. Loaders that decode themselves turn
// their pictures here; Qt's readers apply the same turns when reading with auto-transform.
#pragma once

#include <QImage>
#include <QImageIOHandler>

using TOrientation = QImageIOHandler::Transformations;

// True when the picture is shown turned by a quarter: width and height trade places.
inline bool SwapsAxes(TOrientation orientation) {
    return orientation & QImageIOHandler::TransformationRotate90;
}

// The picture as shown: mirrored, flipped and turned as `orientation` says, pixel for pixel as
// Qt's readers do it. Null when the memory for the turned picture cannot be had.
QImage Oriented(QImage image, TOrientation orientation);
