// The file-name extensions of the pictures the engine reads. One list for the window (drop, open
// dialog) and quarvel-cli (folders given as arguments), so both accept the same files.
#pragma once

#include <QString>
#include <QStringList>

// Lower-case extensions without the dot, in the order the open dialog lists them.
const QStringList& ReadableExtensions();

// True when the last component of `path` ends in one of ReadableExtensions(); only the letters
// A to Z fold, so the test does not depend on the locale.
bool HasReadableExtension(const QString& path);
