#include "FileNames.h"

#include "NativeNames.h"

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
    const TPathSplit split = SplitPath(path);
    const QString counter = QStringLiteral(" (%1)").arg(n);
    const QString extension = path.mid(split.ExtensionStart);
    QString stem = path.mid(split.NameStart, split.ExtensionStart - split.NameStart);
    // The name's length in bytes, as the file system counts it (a byte that is not UTF-8 is one).
    const qsizetype fixed = NativeName(counter + extension).size();
    qsizetype length = NativeName(stem).size() + fixed;
    // Whole characters come off the end of the stem until the name fits: a pair of surrogates
    // together, so the bytes stay valid UTF-8 where the name was.
    while (length > NameMaxBytes && !stem.isEmpty()) {
        qsizetype cut = 1;
        if (stem.size() >= 2 && stem.back().isLowSurrogate() &&
            stem[stem.size() - 2].isHighSurrogate())
            cut = 2;
        stem.chop(cut);
        length = NativeName(stem).size() + fixed;
    }
    return path.left(split.NameStart) + stem + counter + extension;
}
