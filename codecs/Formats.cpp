/*
 * Holds one table of names and space-separated extensions and derives the rest from it. The first
 * call to each accessor builds its list, the extension list by flattening the format table, and
 * later calls return a reference to the same static object. The path test walks the flat list, so
 * a new extension needs only a change in the table.
 */
#include "Formats.h"

#include <utility>

const std::vector<TReadableFormat>& ReadableFormats() {
    // What the engine decodes (Load.cpp): its own loaders, the formats it knows by their
    // signatures, and Qt's readers of the rest.
    static const std::vector<TReadableFormat> formats = [] {
        // Extensions must be in lower case, since only the path's letters are folded before
        // comparing. Separate them by exactly one space: split() keeps empty parts, and an empty
        // extension would match a name ending in a dot.
        const std::pair<const char*, const char*> rows[] = {
            {"JPEG", "jpg jpeg jpe jfif"},
            {"PNG", "png"},
            {"BMP", "bmp dib"},
            {"GIF", "gif"},
            {"TIFF", "tif tiff"},
            {"WebP", "webp"},
            {"HEIF/HEIC", "heic heif"},
            {"AVIF", "avif"},
            {"JPEG XL", "jxl"},
            {"SVG", "svg"},
            {"TGA", "tga"},
            {"ICO/CUR", "ico cur"},
            {"PNM", "pnm pbm pgm ppm"},
            // Camera RAW, one row per maker, so that each row of the open dialog stays short.
            {"DNG", "dng"},
            {"RAW Canon", "cr2 cr3 crw"},
            {"RAW Nikon", "nef nrw"},
            {"RAW Sony", "arw srf sr2"},
            {"RAW Fujifilm", "raf"},
            {"RAW Olympus", "orf"},
            {"RAW Panasonic/Leica", "rw2 raw rwl"},
            {"RAW Pentax", "pef"},
            {"RAW Samsung", "srw"},
            {"RAW Sigma", "x3f"},
            {"RAW Hasselblad", "3fr"},
            {"RAW Epson", "erf"},
            {"RAW Kodak", "kdc"},
            {"RAW Minolta", "mrw"},
            {"RAW Phase One", "iiq"},
        };
        std::vector<TReadableFormat> table;
        for (const auto& [name, extensions] : rows)
            table.push_back({QString::fromLatin1(name),
                             QString::fromLatin1(extensions).split(QLatin1Char(' '))});
        return table;
    }();
    return formats;
}

const QStringList& ReadableExtensions() {
    static const QStringList extensions = [] {
        QStringList all;
        for (const TReadableFormat& format : ReadableFormats())
            all << format.Extensions;
        return all;
    }();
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
    // A dot before the last slash belongs to a folder: "a.png/readme" has its dot at 1 and its
    // slash at 5, so it has no extension.
    if (dot < 0 || dot < slash)
        return false;
    const qsizetype length = path.size() - dot - 1;
    for (const QString& ext : ReadableExtensions()) {
        // Equal lengths also keep both indexes below in range.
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
