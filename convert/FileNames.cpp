#include "FileNames.h"

TPathSplit SplitPath(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return {nameStart, dot >= nameStart ? dot : path.size()};
}

QString FileNamePart(const QString& path) {
    return path.mid(SplitPath(path).NameStart);
}

QString StemPart(const QString& path) {
    const TPathSplit split = SplitPath(path);
    return path.mid(split.NameStart, split.ExtensionStart - split.NameStart);
}

QString ExtensionPart(const QString& path) {
    return path.mid(SplitPath(path).ExtensionStart);
}

QString ChangeFileExt(const QString& path, const QString& extension) {
    return path.left(SplitPath(path).ExtensionStart) + extension;
}

QString NumberedPath(const QString& path, int n) {
    const qsizetype dot = SplitPath(path).ExtensionStart;
    return path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot);
}
