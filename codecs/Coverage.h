// Checks of a file against what its header declares, made before any reader allocates for the
// picture: a PNG chunk that runs past the end of the file (a general reader would allocate its
// declared length first), a BMP whose pixel data is cut short, and a large picture whose data is
// far too small for its declared size (the reader would allocate the whole picture and make up
// the missing part). Each gives the reason a file is refused, or an empty text.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The first chunk of a PNG whose length runs past the end of the file; empty when every chunk up
// to the end chunk fits, or for bytes that are no PNG.
QString PngChunkOverrun(const QByteArray& bytes);

// The same for the chunks in front of the image data, read from `device` chunk header by chunk
// header (its position is restored): what a reader of the header goes through.
QString PngHeaderChunkOverrun(QIODevice& device);

// A BMP (Windows header) whose declared file size or uncompressed pixel data runs past the end of
// the file: a reader would fill the missing part with black.
bool BmpCutShort(const QByteArray& bytes);

// A picture above UncheckedPixels (Limits.h) whose data cannot hold what its header declares,
// judged from the fewest bytes its format needs for that many pixels:
// - GIF: a first frame covering less than half of the screen, or a frame with fewer bytes after
//   its descriptor than one for every 4096 pixels (LZW gives at most about 2730 pixels a byte);
// - run-length BMP: fewer bytes of data than one for every 128 pixels (a run of at most 255
//   pixels takes two bytes; pixels skipped by position moves are not data);
// - JPEG with Huffman coding: fewer bytes from the first scan on than one for every 8192 pixels
//   (each 8 x 8 block of a component takes at least one bit, and a component is sampled at
//   least once in 4 x 4 pixels).
// - MNG: fewer bytes in the file than one for every 8192 pixels of its largest canvas or frame
//   (deflate gives at most about 1032 bytes a byte, and a pixel takes at least one bit).
// - run-length TGA, whatever its size: fewer bytes of data than a packet (its header byte and one
//   pixel value) for every 128 pixels, the most a packet gives.
// `format` is the engine's name of the format ("gif", "bmp", "jpeg", "mng", "tga"); other formats
// pass.
QString UncoveredPicture(const QByteArray& bytes, const QByteArray& format);
