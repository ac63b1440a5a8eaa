// File names as the file system holds them: bytes. Qt turns a name that is not valid UTF-8 into
// text with U+FFFD in place of the bad bytes, and that text names no file any more. These two
// functions keep such names: each byte that is not part of a valid UTF-8 sequence becomes the lone
// low surrogate U+DC80 + (byte - 0x80) (bytes below 0x80 are always valid), and goes back to the
// same byte. Valid UTF-8 gives the same text as QString::fromUtf8, so ordinary names are unchanged
// and print as they always did.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// The text of a name as the file system gives it; NativeName(NameFromNative(b)) == b for any b.
QString NameFromNative(const QByteArray& bytes);

// The bytes of a name for a system call: UTF-8, except that U+DC80..U+DCFF standing alone give the
// byte they stand for. Any other lone surrogate becomes U+FFFD's bytes, as in QString::toUtf8.
QByteArray NativeName(const QString& name);

// A name together with its bytes, made once: for a name that goes to several system calls.
class TNativeName {
public:
    explicit TNativeName(QString name) : FText(std::move(name)), FBytes(NativeName(FText)) {}
    const QString& Text() const { return FText; }
    const QByteArray& Bytes() const { return FBytes; }
    const char* Data() const { return FBytes.constData(); }
    bool IsEmpty() const { return FText.isEmpty(); }

private:
    QString FText;
    QByteArray FBytes;
};

// True when `name` holds a byte that is not valid UTF-8 (a name QFile::encodeName would lose).
bool HasRawBytes(const QString& name);

// True when `name` is a folder, or a regular file, links followed; asked of the name's bytes, so
// that names Qt would lose are found too.
bool IsFolderNamed(const QString& name);
bool IsRegularFileNamed(const QString& name);
