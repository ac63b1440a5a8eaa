/*
 * Works out what to convert and where each output belongs. SplitNameList() cuts a list of names
 * apart, and ExpandInputs() turns names and folders into entries, each with the folder to keep
 * below the output folder. TStemPlanner picks output stems that do not collide within a source
 * folder, and TKeptFolders creates the kept folders. Both classes remember their answers behind a
 * lock, so threads can share one object.
 */
#include "CliInputs.h"

#include "FileNames.h"
#include "Formats.h"
#include "NativeNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Empty names are skipped and the last one needs no separator: "a\n\nb" gives "a" and "b". Nothing
// is trimmed, so spaces in a name survive.
QStringList SplitNameList(const QByteArray& bytes, bool nullSeparated) {
    const char separator = nullSeparated ? '\0' : '\n';
    QStringList names;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf(separator, start);
        if (end < 0)
            end = bytes.size();
        if (end > start)
            names << NameFromNative(bytes.mid(start, end - start));
        start = end + 1;
    }
    return names;
}

// The result is empty or ends in a slash, and is always relative: "/home/x/../y/a.png" gives
// "home/y/", "../pics/a.png" gives "pics/". Dropping ".." keeps it from climbing out of the output
// folder.
QString KeptFolderOf(const QString& name) {
    const QString clean = QDir::cleanPath(name);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    QString kept;
    for (const QString& part : clean.left(slash).split(u'/', Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            kept += part + u'/';
    return kept;
}

// Entries follow the order of the inputs, and duplicates stay. Without `recursive` a folder passes
// through as an entry of its own.
std::vector<TCliEntry> ExpandInputs(const QStringList& inputs, bool recursive) {
    std::vector<TCliEntry> entries;
    for (const QString& input : inputs) {
        if (!recursive || !QFileInfo(input).isDir()) {
            entries.push_back({input, KeptFolderOf(input)});
            continue;
        }
        // The slash makes mid(base.size()) leave a relative path: "pics/sub/a.png" becomes
        // "sub/a.png", with "sub/" as kept folder.
        const QString base = input.endsWith(u'/') ? input : input + u'/';
        QStringList below;
        QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (HasReadableExtension(path))
                below << path.mid(base.size());
        }
        // The iterator promises no order; sorting makes runs repeatable.
        std::sort(below.begin(), below.end());
        for (const QString& relative : below)
            entries.push_back({base + relative, relative.left(relative.lastIndexOf(u'/') + 1)});
    }
    return entries;
}

namespace {

// "a (2) (3)" -> "a": the names that compete with a stem for outputs.
QString FamilyOf(const QString& stem) {
    static const QRegularExpression counter(QStringLiteral("( \\(\\d+\\))+$"));
    QString family = stem;
    family.remove(counter);
    return family.toCaseFolded();
}

} // namespace

// Numbers the whole folder on first use, not just the sources of this run, so a stem does not
// depend on which files are converted or on thread order. Pictures added later are not in the
// stored map and get their plain stem.
QString TStemPlanner::StemFor(const QString& source) {
    const TPathSplit split = SplitPath(source);
    const QString folder = source.left(split.NameStart);
    const QString name = source.mid(split.NameStart);
    const std::lock_guard guard(FLock);
    auto known = FFolders.find(folder);
    if (known == FFolders.end()) {
        // Every readable picture of the folder, by family, in name order.
        QStringList names = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                .entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& n) { return !HasReadableExtension(n); }),
                    names.end());
        std::sort(names.begin(), names.end());
        std::map<QString, QStringList> families;
        // A numbered stem stays in its family, so looking for clashes inside one family is enough.
        for (const QString& n : names)
            families[FamilyOf(StemPart(n))] << n;
        std::map<QString, QString> stems;
        for (const auto& [family, members] : families) {
            QStringList taken; // case-folded
            for (const QString& member : members) {
                const QString own = StemPart(member);
                QString stem = own;
                // For "a (2).png", "a.jpg" and "a.png", in that sorted order, the stems are "a
                // (2)", "a" and "a (3)".
                for (int n = 2; taken.contains(stem.toCaseFolded()); ++n)
                    stem = own + QStringLiteral(" (%1)").arg(n);
                taken << stem.toCaseFolded();
                stems[member] = stem;
            }
        }
        known = FFolders.emplace(folder, std::move(stems)).first;
    }
    const auto stem = known->second.find(name);
    return stem != known->second.end() ? stem->second : StemPart(name);
}

// The output folder has to exist by now, as canonicalFilePath() is empty for a missing path.
TKeptFolders::TKeptFolders(const QString& outputDir)
    : FRoot(outputDir.endsWith(u'/') ? outputDir : outputDir + u'/'),
      FCanonicalRoot(QFileInfo(outputDir).canonicalFilePath()) {}

// Walks down from the root one part at a time, so each level is checked before anything is made
// below it. Returns an empty text on success; failures are remembered too and not tried again.
QString TKeptFolders::Prepare(const QString& keptFolder) {
    const std::lock_guard guard(FLock);
    const auto known = FAnswers.find(keptFolder);
    if (known != FAnswers.end())
        return known->second;
    QString answer;
    QString path = FRoot;
    for (const QString& part : keptFolder.split(u'/', Qt::SkipEmptyParts)) {
        path += part + u'/';
        // Without the final slash, which would make the system look through a link instead of at
        // it.
        const QFileInfo info(path.chopped(1));
        if (info.isSymLink()) {
            // A link is followed only while it stays inside the output folder.
            const QString target = info.canonicalFilePath();
            // An empty target is a broken link. The slashes on both sides stop "/out2" from
            // passing as inside "/out".
            if (target.isEmpty() || !(target + u'/').startsWith(FCanonicalRoot + u'/')) {
                answer = QStringLiteral("'%1' leads outside the output folder").arg(path);
                break;
            }
        } else if (!info.exists()) {
            // EEXIST is no error, since another process may have made the folder in between; the
            // isDir() test below still catches a plain file.
            if (::mkdir(NativeName(path).constData(), 0777) != 0 && errno != EEXIST) {
                answer = QStringLiteral("could not make the folder '%1': %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
        }
        if (!QFileInfo(path).isDir()) {
            answer = QStringLiteral("'%1' is not a folder").arg(path);
            break;
        }
    }
    FAnswers.emplace(keptFolder, answer);
    return answer;
}
