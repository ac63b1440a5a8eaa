// quarvel-cli from its arguments to its printed lines: it reads the command line, runs the batch
// job that the window runs too (Batch.h) and prints what the job reports, in the order of the
// files.
#pragma once

#include "Batch.h"

#include <QStringList>
#include <QTextStream>

// Runs quarvel-cli with the arguments that follow the program name: converts, prints
// "SOURCE -> OUTPUT" on `out` per converted file and "SOURCE: reason" on `err` per failure, and
// returns the exit status (0 all converted, 1 some failed, 2 usage error). With `progress` a
// progress line is kept on `err` (meant for a terminal). `convert` converts one file (a stand-in
// in tests).
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress,
           const TConvertFunction& convert = ConvertOneImage);
