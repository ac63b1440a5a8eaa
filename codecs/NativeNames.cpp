/*
 * Turns file names from bytes into UTF-16 text and back, and asks stat() what kind of file a name
 * is. Both directions rest on one rule: ValidSequence refuses surrogates encoded in UTF-8, so a
 * lone low surrogate in decoded text can only stand for a raw byte. The file checks pass their
 * text through NativeName first, so stat() gets the bytes the name was decoded from.
 */
#include "NativeNames.h"

#include <sys/stat.h>

namespace {

constexpr char16_t RawBase = 0xDC00; // raw byte b >= 0x80 becomes RawBase + b (U+DC80..U+DCFF)

// The length of the valid UTF-8 sequence that starts at `at` (1..4), or 0 when its bytes are no
// valid sequence (bad lead, missing or bad continuation, overlong form, surrogate or a value above
// U+10FFFF).
int ValidSequence(const unsigned char* s, qsizetype at, qsizetype size, char32_t& value) {
    const unsigned char lead = s[at];
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    int length;
    char32_t min;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0x80..0xBF are continuation bytes, so
    // these fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the name
    // is not read past it.
    if (size - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = s[at + i];
        if ((c & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // E0 80 AF passes the bit tests but gives 0x2F, below the minimum of 0x800: overlong.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

QString NameFromNative(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(size);
    for (qsizetype at = 0; at < size;) {
        char32_t value = 0;
        const int length = ValidSequence(s, at, size, value);
        if (length == 0) {
            // Only one byte is consumed, so what follows a bad lead is examined afresh: C3 41
            // becomes U+DCC3 and then "A".
            out += QChar(char16_t(RawBase + s[at]));
            ++at;
            continue;
        }
        if (value < 0x10000) {
            out += QChar(char16_t(value));
        } else {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            const char32_t v = value - 0x10000;
            out += QChar(char16_t(0xD800 + (v >> 10)));
            out += QChar(char16_t(0xDC00 + (v & 0x3FF)));
        }
        at += length;
    }
    return out;
}

QByteArray NativeName(const QString& name) {
    QByteArray out;
    out.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = name[i].unicode();
        // Pairs are tested first: the low half of a real pair may lie in U+DC80..U+DCFF and must
        // not be taken for a raw byte.
        if (QChar::isHighSurrogate(u) && i + 1 < size && name[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= RawBase + 0x80 && u <= RawBase + 0xFF) {
            out += char(u - RawBase);
        } else if (QChar::isSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

bool HasRawBytes(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Steps over the low half too, for the same reason as in NativeName.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (u >= RawBase + 0x80 && u <= RawBase + 0xFF)
            return true;
    }
    return false;
}

namespace {

bool IsOfKind(const QString& name, mode_t kind) {
    struct stat st {};
    // A name that stat() fails on is of neither kind, so both checks give false.
    return ::stat(NativeName(name).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

} // namespace

bool IsFolderNamed(const QString& name) {
    return IsOfKind(name, S_IFDIR);
}

bool IsRegularFileNamed(const QString& name) {
    return IsOfKind(name, S_IFREG);
}
