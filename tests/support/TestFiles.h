// Files for the tests: reading and writing whole files, what a folder holds, and the public test
// images with their manifest. Plain functions that report by their result, so that GoogleTest and
// Qt Test programs use them alike.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Readable QString and QByteArray values in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    static const char hex[] = "0123456789ABCDEF";
    *os << '"';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\')
            *os << c;
        else
            *os << "\\x" << hex[u >> 4] << hex[u & 15];
    }
    *os << '"';
}

// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// Puts `bytes` in place of whatever the file held; false when not all of them were written.
bool WriteFile(const QString& path, const QByteArray& bytes);

// SHA-256 of the file's bytes (of no bytes when it cannot be read).
QByteArray FileHash(const QString& path);

// Every name in a folder, hidden ones and sub-folders included, sorted: what a write leaves
// behind shows here.
QStringList FolderEntries(const QString& folder);

// One file of the public corpus (tests/data/corpus) as its manifest describes it.
struct TCorpusFile {
    QString Path;     // absolute
    QString Expected; // "decode-ok", "must-fail" or "either"
    QSize Shown;      // the stored size with the EXIF orientation applied; invalid when unknown
};

// Every file of the manifest, in its order; empty when the manifest cannot be read.
std::vector<TCorpusFile> CorpusFiles();
