// Initialisation files read and written key by key, with the private-profile rules: section and
// key names match without regard to case, values are trimmed, the first duplicate wins, a missing
// file or key gives the default. Nothing is cached; every write replaces the file atomically.
#pragma once

#include <QString>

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
