/*
 * Reads, writes, hashes and lists files for the tests, and turns the corpus manifest into a list
 * of records. Failures show only in the results, as empty values or false. The hash goes through
 * ReadFile, so a file that cannot be read hashes like an empty one.
 */
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray FileHash(const QString& path) {
    return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256);
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

std::vector<TCorpusFile> CorpusFiles() {
    const QString corpus = QStringLiteral(QUARVEL_CORPUS_DIR);
    QFile manifest(corpus + QStringLiteral("/manifest.tsv"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&manifest);
    in.readLine(); // the column names
    // Orientations 5 to 8 show the picture with its width and height swapped.
    const QRegularExpression turned(QStringLiteral("orientation=[5-8]"));
    std::vector<TCorpusFile> files;
    while (!in.atEnd()) {
        // path, format, expected, width, height, frames, source status, note
        const QStringList cells = in.readLine().split(u'\t');
        // Rows with too few cells, such as a blank line, are passed over; this also keeps the
        // index 7 below in range.
        if (cells.size() < 8)
            continue;
        TCorpusFile file{corpus + u'/' + cells[0], cells[2], QSize()};
        // Without both numbers the size stays invalid. With them, a stored 4000 x 3000 whose note
        // says orientation=6 is shown as 3000 x 4000.
        if (!cells[3].isEmpty() && !cells[4].isEmpty()) {
            file.Shown = QSize(cells[3].toInt(), cells[4].toInt());
            if (turned.match(cells[7]).hasMatch())
                file.Shown.transpose();
        }
        files.push_back(file);
    }
    return files;
}
