// Where quarvel-cli's entries come from and where their outputs go with --keep-structure: lists of
// names (one per line or NUL-separated), folders walked with -R, the folder below the output folder
// that an entry keeps, and output names that stay apart across processes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

// The names of a list: split at line ends (a "\r" before one is part of the name) or at NUL bytes;
// empty names are left out. Names are decoded as the program's arguments are.
QStringList SplitNameList(const QByteArray& bytes, bool nullSeparated);

// One entry of the batch: its source and the folder below the output folder that --keep-structure
// gives it ("" or "a/b/").
struct TCliEntry {
    QString Source;
    QString KeptFolder;
};

// The entries the inputs stand for, in order. With `recursive` a folder stands for the pictures
// below it (readable extensions, sorted by their path below the folder; hidden names and linked
// folders left out), each keeping its folders below the given one; any other input is one entry
// that keeps the folders of its name as written (KeptFolderOf).
std::vector<TCliEntry> ExpandInputs(const QStringList& inputs, bool recursive);

// The folders of a name as written, as a relative folder that cannot leave the output folder:
// "a/./b/../c/x.png" -> "a/c/", "/m/p/x.png" -> "m/p/", "../../x.png" -> "", "x.png" -> "".
QString KeptFolderOf(const QString& name);

// The name (without extension) that a picture takes in its kept folder, decided from the folder
// of the source alone so that every process decides alike: the readable pictures of that folder
// whose names differ only by extension or by a " (n)" counter (a.jpg, a.png, "a (2).gif") are
// taken in name order, each gets its own stem unless an earlier one of them has it, then
// "stem (2)", "stem (3)", ... (letter case ignored). Folders are listed once. Thread-safe.
class TStemPlanner {
public:
    QString StemFor(const QString& source);

private:
    std::mutex FLock;
    std::map<QString, std::map<QString, QString>> FFolders; // folder -> file name -> stem
};

// Makes the kept folders below one output folder, and refuses those that would lead outside it
// (through a symbolic link found on the way). Answers are remembered per folder. Thread-safe.
class TKeptFolders {
public:
    explicit TKeptFolders(const QString& outputDir);
    // Makes `keptFolder` below the output folder as needed; empty when it is there and inside the
    // output folder, else why not.
    QString Prepare(const QString& keptFolder);

private:
    QString FRoot;          // the output folder as given, ending in "/"
    QString FCanonicalRoot; // its canonical path
    std::mutex FLock;
    std::map<QString, QString> FAnswers;
};
