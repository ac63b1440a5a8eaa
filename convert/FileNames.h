// How the program splits a path into folder, file name, stem and extension, and the names it makes
// from them. The file name is what follows the last "/"; its extension runs from the last "." of
// the file name to the end ("x.tar.gz" has ".gz", ".profile" is all extension, "README" has none).
#pragma once

#include <QString>

struct TPathSplit {
    qsizetype NameStart;      // where the file name begins: after the last "/", else 0
    qsizetype ExtensionStart; // the last "." of the file name, else the length of the path
};

TPathSplit SplitPath(const QString& path);

// The file name: the text after the last "/".
QString FileNamePart(const QString& path);
// The stem of the file name: from its start to its extension.
QString StemPart(const QString& path);
// The extension with its ".", or empty.
QString ExtensionPart(const QString& path);
// The path with the extension of its file name replaced by `extension` (appended when it has
// none).
QString ChangeFileExt(const QString& path, const QString& extension);
// The longest file name the file systems take, in bytes (NAME_MAX).
constexpr qsizetype NameMaxBytes = 255;

// "dir/name.ext" -> "dir/name (n).ext"; "dir/name" -> "dir/name (n)". When that name would be
// longer than NameMaxBytes, characters come off the end of the stem (never in the middle of a
// UTF-8 character) until it fits.
QString NumberedPath(const QString& path, int n);
