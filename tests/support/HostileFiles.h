// Small files made by the tests that declare far more than they hold, the way a hostile user
// crafts them, and the measure of what reading one costs in memory.
#pragma once

#include <QByteArray>

#include <functional>

// A 4 x 4 PNG with a tEXt chunk after its header that declares 2^31 - 1 bytes.
QByteArray PngWithOverlongTextChunk();
// A 43-byte GIF: a 16000 x 16000 screen and one 1 x 1 frame.
QByteArray GifWithTinyFrame();
// A run-length (RLE8) BMP of 16000 x 16000 with no data but the end of the picture.
QByteArray EmptyRunLengthBmp();
// A real 64 x 64 JPEG whose frame header was changed to declare 16384 x 16384: its data ends
// long before the picture it declares.
QByteArray JpegCutShort();

// How much more memory (kB, peak resident) the process needs while `work` runs: run in a child
// process of its own, so that what the test itself held before does not count. -1 when the child
// did not end normally.
long PeakGrowthKB(const std::function<void()>& work);
