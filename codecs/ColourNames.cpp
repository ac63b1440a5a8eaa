// Colours as a person writes them: "#RGB", "#RRGGBB", "#AARRGGBB" in hexadecimal digits, or an SVG
// colour name, letter case not minding ("white", "DarkSlateGray", "transparent").
#include "ResizeSpec.h"

#include <QColor>

std::optional<QRgb> ParseColour(const QString& text) {
    if (text.startsWith(u'#')) {
        const qsizetype digits = text.size() - 1;
        if (digits != 3 && digits != 6 && digits != 8)
            return std::nullopt;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        // QColor reads these three forms as they are meant (#AARRGGBB with the alpha first).
        const QColor colour = QColor::fromString(text);
        if (!colour.isValid())
            return std::nullopt;
        return colour.rgba();
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return std::nullopt;
    const QColor colour = QColor::fromString(text.toLower());
    if (!colour.isValid())
        return std::nullopt;
    return colour.rgba();
}
