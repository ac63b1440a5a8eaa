#include "IniFile.h"

#include "NativeNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value comes back in a buffer of 2048 characters with its terminating zero.
constexpr qsizetype MaxValueLength = 2047;

// The file as lines without their line ends. Lines that a write does not touch are written back
// byte for byte, so comments, spacing, other sections and even text in another encoding survive.
struct TProfileText {
    QByteArray bom;
    QByteArray eol = "\n";
    QList<QByteArray> lines;
    bool unreadable = false; // the file is there but could not be read
};

// Only a regular file is read: anything else under the name (a FIFO that no one writes into, a
// device) counts as no file at all, so that opening it never waits and reading it never ends.
TProfileText LoadProfile(const QString& fileName) {
    TProfileText text;
    const int fd = ::open(NativeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        text.unreadable = errno != ENOENT && errno != ENOTDIR;
        return text;
    }
    struct stat st {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return text;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        text.unreadable = true;
        return text;
    }
    if (data.startsWith("\xEF\xBB\xBF")) {
        text.bom = data.left(3);
        data.remove(0, 3);
    }
    if (data.isEmpty())
        return text;
    if (data.contains("\r\n"))
        text.eol = "\r\n";
    text.lines = data.split('\n');
    if (data.endsWith('\n'))
        text.lines.removeLast();
    for (QByteArray& line : text.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return text;
}

// UTF-8, except that bytes that are not UTF-8 (a folder named in another encoding) keep their
// bytes as NativeNames.h does, so that such a value is written back exactly as it was read.
QString Decode(const QByteArray& bytes) {
    return NameFromNative(bytes);
}

QByteArray Encode(const QString& text) {
    return NativeName(text);
}

// "[name]" with any spacing around it; the name is what lies between "[" and the last "]".
std::optional<QByteArray> SectionName(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    qsizetype end = trimmed.lastIndexOf(']');
    if (end < 1)
        end = trimmed.size();
    return trimmed.mid(1, end - 1).trimmed();
}

struct TKeyLine {
    QByteArray key;
    QByteArray value;
};

// "key=value" with both sides trimmed; comment lines (";") and lines without "=" are no keys.
std::optional<TKeyLine> KeyLine(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return TKeyLine{trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed()};
}

// Where the sections are, found in one cheap pass over the lines (only lines that begin with "["
// are looked at closely); keys are then searched only among the lines of the sections asked for.
// Names are compared without regard to case (folded), after trimming.
struct TSectionLines {
    QString name;     // folded
    qsizetype header; // the "[name]" line
    qsizetype end;    // the line after its last line
};

struct TLocation {
    qsizetype keyLine = -1;     // the line holding the key, when it exists
    qsizetype insertAfter = -1; // where a new key of that section goes (-1: no such section)
};

QString Folded(const QByteArray& name) {
    return Decode(name).toCaseFolded();
}

bool StartsSection(const QByteArray& line) {
    for (const char c : line) {
        if (c == '[')
            return true;
        if (c != ' ' && (c < '\t' || c > '\r')) // the blanks trimmed() removes
            return false;
    }
    return false;
}

std::vector<TSectionLines> IndexSections(const TProfileText& text) {
    std::vector<TSectionLines> sections;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (!StartsSection(text.lines[i]))
            continue;
        if (!sections.empty())
            sections.back().end = i;
        sections.push_back({Folded(*SectionName(text.lines[i])), i, text.lines.size()});
    }
    return sections;
}

// Sections of the same name are searched in file order; the first key found wins. A new key goes
// after the last key of the first section of that name.
TLocation Locate(const TProfileText& text, const std::vector<TSectionLines>& sections,
                 const QString& section, const QString& key) {
    const QString wantedSection = section.trimmed().toCaseFolded();
    const QString wantedKey = key.trimmed().toCaseFolded();
    TLocation at;
    bool first = true;
    for (const TSectionLines& lines : sections) {
        if (lines.name != wantedSection)
            continue;
        if (first)
            at.insertAfter = lines.header;
        for (qsizetype i = lines.header + 1; i < lines.end; ++i) {
            const auto entry = KeyLine(text.lines[i]);
            if (!entry)
                continue;
            if (first)
                at.insertAfter = i;
            if (Folded(entry->key) == wantedKey) {
                at.keyLine = i;
                return at;
            }
        }
        first = false;
    }
    return at;
}

QString CutToLimit(const QString& value) {
    qsizetype units = 0;
    qsizetype characters = 0;
    while (units < value.size() && characters < MaxValueLength) {
        const bool pair = value[units].isHighSurrogate() && units + 1 < value.size() &&
                          value[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
        ++characters;
    }
    return value.left(units);
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Decimal with an optional sign, or hexadecimal after "0x"/"0X" when more than the prefix is
// there (up to 32 bits, taken as a signed integer as the platform's conversion does).
std::optional<int> ParseInteger(const QString& text) {
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        std::uint64_t value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<std::uint32_t>(value));
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

void SaveProfile(const QString& fileName, const TProfileText& text) {
    const QFileInfo info(fileName);
    if (info.exists() && !info.isWritable())
        throw EIniFileException("The settings file '" + fileName.toStdString() + "' is read-only.");
    qsizetype size = text.bom.size();
    for (const QByteArray& line : text.lines)
        size += line.size() + text.eol.size();
    QByteArray data;
    data.reserve(size);
    data += text.bom;
    for (const QByteArray& line : text.lines) {
        data += line;
        data += text.eol;
    }

    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush() ||
        !file.commit())
        throw EIniFileException("Cannot write the settings file '" + fileName.toStdString() +
                                "': " + file.errorString().toStdString());
}

} // namespace

struct TIniEditor::TState {
    TProfileText text;
    std::vector<TSectionLines> sections;
    bool changed = false;

    std::optional<QByteArray> Find(const QString& section, const QString& key) const {
        const TLocation at = Locate(text, sections, section, key);
        if (at.keyLine < 0)
            return std::nullopt;
        return KeyLine(text.lines[at.keyLine])->value;
    }
};

TIniEditor::TIniEditor(QString fileName)
    : FFileName(std::move(fileName)), FState(std::make_unique<TState>()) {
    FState->text = LoadProfile(FFileName);
    FState->sections = IndexSections(FState->text);
}

TIniEditor::~TIniEditor() = default;

QString TIniEditor::ReadString(const QString& section, const QString& key,
                               const QString& def) const {
    const auto value = FState->Find(section, key);
    return CutToLimit(value ? Decode(*value) : def);
}

std::optional<int> TIniEditor::FindInteger(const QString& section, const QString& key) const {
    const auto value = FState->Find(section, key);
    if (!value)
        return std::nullopt;
    return ParseInteger(CutToLimit(Decode(*value)));
}

int TIniEditor::ReadInteger(const QString& section, const QString& key, int def) const {
    return FindInteger(section, key).value_or(def);
}

bool TIniEditor::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniEditor::WriteString(const QString& section, const QString& key, const QString& value) {
    // A line break would split the entry and leave a stray line behind it.
    QString oneLine = value;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(u'\r', u' ');
    oneLine.replace(u'\n', u' ');
    const QByteArray bytes = Encode(oneLine);

    TProfileText& text = FState->text;
    // Writing what little could be read would throw the rest of the file away.
    if (text.unreadable)
        throw EIniFileException("Cannot read the settings file '" + FFileName.toStdString() + "'.");
    const TLocation at = Locate(text, FState->sections, section, key);
    if (at.keyLine >= 0) {
        const TKeyLine entry = *KeyLine(text.lines[at.keyLine]);
        if (entry.value == bytes)
            return; // already there: the file stays as it is
        text.lines[at.keyLine] = entry.key + '=' + bytes;
        FState->changed = true;
        return;
    }
    if (at.insertAfter >= 0) {
        text.lines.insert(at.insertAfter + 1, key.trimmed().toUtf8() + '=' + bytes);
    } else {
        if (!text.lines.isEmpty() && !text.lines.last().trimmed().isEmpty())
            text.lines.append(QByteArray());
        text.lines.append('[' + section.trimmed().toUtf8() + ']');
        text.lines.append(key.trimmed().toUtf8() + '=' + bytes);
    }
    // A line came in: the sections after it moved. New keys are rare (a first start), so the
    // sections are simply found again.
    FState->sections = IndexSections(text);
    FState->changed = true;
}

void TIniEditor::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniEditor::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniEditor::Save() {
    if (!FState->changed)
        return;
    SaveProfile(FFileName, FState->text);
    FState->changed = false;
}

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return TIniEditor(FFileName).ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    return TIniEditor(FFileName).ReadInteger(section, key, def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    TIniEditor editor(FFileName);
    editor.WriteString(section, key, value);
    editor.Save();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
