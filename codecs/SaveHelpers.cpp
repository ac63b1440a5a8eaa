// What the encoders share: the transparency test and the buffered writer.
#include "Save.h"

bool HasTransparency(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32)
        return false;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all >> 24) != 0xFF)
            return true;
    }
    return false;
}

void TStreamSink::Put(const void* data, std::size_t size) {
    if (FFailed)
        return;
    constexpr qsizetype Block = 1 << 18;
    if (FBuffer.size() + qsizetype(size) > Block && !FBuffer.isEmpty()) {
        if (!FStream.WriteAll(FBuffer.constData(), FBuffer.size()))
            FFailed = true;
        FBuffer.resize(0);
    }
    if (qsizetype(size) >= Block) {
        if (!FStream.WriteAll(data, int64_t(size)))
            FFailed = true;
        return;
    }
    if (FBuffer.capacity() < Block)
        FBuffer.reserve(Block);
    FBuffer.append(static_cast<const char*>(data), qsizetype(size));
}

bool TStreamSink::Flush() {
    if (!FFailed && !FBuffer.isEmpty() && !FStream.WriteAll(FBuffer.constData(), FBuffer.size()))
        FFailed = true;
    FBuffer.clear();
    return !FFailed;
}
