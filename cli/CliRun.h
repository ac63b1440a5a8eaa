// The batch driver of quarvel-cli: one conversion per file, through the same conversion of one
// image and output-name planner as the window's batch.
#pragma once

#include "ConvertImage.h"
#include "OutputPlanner.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What became of one file of the command line.
struct TCliEntryReport {
    QString Source;
    bool Converted = false;
    QString OutputPath; // the file written, when converted
    QString Reason;     // why not, when not converted
};

// The files of one run. ConvertEntry may be called for different entries from several threads at
// once; the planner keeps their outputs apart.
class TCliBatch {
public:
    TCliBatch(const TConvertOptions& options, const QStringList& files);
    qsizetype Count() const { return FFiles.size(); }
    const QString& Source(qsizetype i) const { return FFiles[i]; }
    TCliEntryReport ConvertEntry(qsizetype i);

private:
    TConvertOptions FOptions;
    QStringList FFiles;
    TOutputPlanner FPlanner;
};

// Runs quarvel-cli with the arguments that follow the program name: converts, prints
// "SOURCE -> OUTPUT" on `out` per converted file and "SOURCE: reason" on `err` per failure, and
// returns the exit status (0 all converted, 1 some failed, 2 usage error). With `progress` a
// progress line is kept on `err` (meant for a terminal).
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress);
