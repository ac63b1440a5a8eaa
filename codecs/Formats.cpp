#include "Formats.h"

const QStringList& ReadableExtensions() {
    // The five of the first formats, then their other spellings, then the formats added later.
    static const QStringList extensions = QStringLiteral("bmp jpg png gif tif "
                                                         "dib jpeg jpe jfif tiff "
                                                         "webp heic heif avif jxl tga svg "
                                                         "ico cur pnm pbm pgm ppm")
                                              .split(QLatin1Char(' '));
    return extensions;
}

namespace {

QChar FoldAsciiLetter(QChar ch) {
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + (u'a' - u'A'))) : ch;
}

} // namespace

bool HasReadableExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return false;
    const qsizetype length = path.size() - dot - 1;
    for (const QString& ext : ReadableExtensions()) {
        if (ext.size() != length)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < length && same; ++i)
            same = FoldAsciiLetter(path[dot + 1 + i]) == ext[i];
        if (same)
            return true;
    }
    return false;
}
