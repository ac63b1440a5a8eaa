// Initialisation files read and written key by key, with the private-profile rules: section and
// key names match without regard to case, values are trimmed, the first duplicate wins, a missing
// file or key gives the default. TIniFile caches nothing: each call reads the file, and every write
// replaces the file atomically. TIniEditor reads and writes many keys with one reading and at most
// one replacement of the file, for a window that loads or stores all its settings at once. Only a
// regular file is read; anything else under the name counts as no file. Text is UTF-8; a value
// holding bytes that are not UTF-8 (a folder name as Linux keeps it, NativeNames.h) is stored as
// those bytes and read back as the same text.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// Raised when a write is refused (read-only file or folder, disk full).
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return FFileName; }

    // At most 2047 characters come back.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after "0x"/"0X"; text that is no integer gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer, true when not 0; text that is no integer gives def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"

private:
    QString FFileName;
};

// Many keys of one file at once, by the same rules as TIniFile: the file is read (and indexed) once
// when the editor is made; reads answer from that copy, writes change it, and Save() replaces the
// file once, only when a write changed something. Reads and writes cost no more than a look-up
// however large the file.
class TIniEditor {
public:
    explicit TIniEditor(QString fileName);
    ~TIniEditor();
    TIniEditor(const TIniEditor&) = delete;
    TIniEditor& operator=(const TIniEditor&) = delete;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // The stored value when the key exists and is an integer; nothing otherwise, so that a caller
    // can tell a bad value from a stored one.
    std::optional<int> FindInteger(const QString& section, const QString& key) const;

    // Raise EIniFileException when the file exists but could not be read (writing the little that
    // was read would throw the rest away).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Replaces the file when something changed; raises EIniFileException when that is refused.
    void Save();

private:
    struct TState;
    QString FFileName;
    std::unique_ptr<TState> FState;
};
