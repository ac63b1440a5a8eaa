// Applies a file's orientation to decoded pixels: mirror and flip first, then the quarter turn,
// all exact pixel moves.
#include "Orientation.h"

#include <QTransform>

QImage Oriented(QImage image, TOrientation orientation) {
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    // A three-quarter turn in one move rather than a mirror, a flip and a quarter turn.
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(orientation & QImageIOHandler::TransformationMirror,
                           orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}
