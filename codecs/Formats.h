// The formats of the pictures the engine reads, by the file-name extensions they go by. One table
// for the window (drop, open dialog, About box) and quarvel-cli (folders given as arguments), so
// both accept the same files.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One format the engine reads: the name a person knows it by and its extensions.
struct TReadableFormat {
    QString Name;           // "JPEG"
    QStringList Extensions; // lower case, without the dot, the usual one first: "jpg", "jpeg", ...
};

// Every format read, in the order the open dialog lists them.
const std::vector<TReadableFormat>& ReadableFormats();

// The extensions of every format read, in the table's order.
const QStringList& ReadableExtensions();

// True when the last component of `path` ends in one of ReadableExtensions(); only the letters
// A to Z fold, so the test does not depend on the locale.
bool HasReadableExtension(const QString& path);
