// What the encoders share: the transparency test, the buffered writer, the names of settings.
#include "Save.h"

bool HasTransparency(const QImage& image) {
    // Any format other than ARGB32 is reported as having no transparency, without looking at its
    // pixels.
    if (image.format() != QImage::Format_ARGB32)
        return false;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // ANDing a whole row leaves the top byte at 0xFF only if every alpha is 255, so one test
        // per row is enough, and the scan ends at the first row that fails it.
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
    // What is buffered goes out before a large block is written directly below, which keeps the
    // bytes in order. resize(0) keeps the allocation for the next round.
    if (FBuffer.size() + qsizetype(size) > Block && !FBuffer.isEmpty()) {
        if (!FStream.WriteAll(FBuffer.constData(), FBuffer.size()))
            FFailed = true;
        FBuffer.resize(0);
    }
    // Blocks of 262144 bytes or more skip the buffer and its copy.
    if (qsizetype(size) >= Block) {
        if (!FStream.WriteAll(data, int64_t(size)))
            FFailed = true;
        return;
    }
    if (FBuffer.capacity() < Block)
        FBuffer.reserve(Block);
    FBuffer.append(static_cast<const char*>(data), qsizetype(size));
}

// Needed after the last Put, which may leave up to 262144 bytes in the buffer.
bool TStreamSink::Flush() {
    if (!FFailed && !FBuffer.isEmpty() && !FStream.WriteAll(FBuffer.constData(), FBuffer.size()))
        FFailed = true;
    FBuffer.clear();
    return !FFailed;
}

QString ChromaSubsamplingName(TChromaSubsampling subsampling) {
    return subsampling == TChromaSubsampling::S444 ? QStringLiteral("444") : QStringLiteral("420");
}

std::optional<TChromaSubsampling> ChromaSubsamplingByName(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted == u"420" || wanted == u"4:2:0")
        return TChromaSubsampling::S420;
    if (wanted == u"444" || wanted == u"4:4:4")
        return TChromaSubsampling::S444;
    return std::nullopt;
}

QString TiffCompressionName(TTiffCompression compression) {
    switch (compression) {
    case TTiffCompression::Deflate:
        return QStringLiteral("deflate");
    case TTiffCompression::None:
        return QStringLiteral("none");
    case TTiffCompression::Lzw:
        break;
    }
    // Lzw leaves the switch to end here, as would a value outside the enum.
    return QStringLiteral("lzw");
}

std::optional<TTiffCompression> TiffCompressionByName(const QString& name) {
    const QString wanted = name.trimmed().toLower();
    // Compares with the names TiffCompressionName writes, so the spellings stand in one place; a
    // new compression must be added to this list as well.
    for (const TTiffCompression c :
         {TTiffCompression::Lzw, TTiffCompression::Deflate, TTiffCompression::None})
        if (wanted == TiffCompressionName(c))
            return c;
    return std::nullopt;
}
