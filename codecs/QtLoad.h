// The general reader behind the engine's loaders: Qt's image readers (every format that Qt and its
// plug-ins read), with checks and repairs per format. Inside of the engine.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

// A reader of Qt's over bytes that are shared, not copied. It applies the file's orientation as it
// reads, and the engine's allocation limit is set before the first one reads.
struct TQtReader {
    QBuffer Buffer;
    QImageReader Reader;

    explicit TQtReader(const QByteArray& bytes);
};

// The size as stored of the picture `r` will read, invalid when unknown. Of an icon file (ICO,
// CUR) the reader is moved to its largest picture first.
QSize QtStoredSize(TQtReader& r, const QByteArray& format);

// Decodes the first frame with `r`, whose header gave `format` and the size as `stored` (invalid
// when unknown). With a valid `target` (as stored) a JPEG is read at the smallest M/8 of its size
// that is no smaller. The picture as shown, in the layout DecodeEncoded gives; null for a file
// that is broken or decodes only in part.
QImage QtLoad(TQtReader& r, const QByteArray& bytes, const QByteArray& format, QSize stored,
              QSize target);
