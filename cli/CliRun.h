// quarvel-cli from its arguments to its printed lines: it reads the command line and the lists of
// names, walks folders, runs the batch job that the window runs too (Batch.h) and prints what the
// job reports, in the order of the entries.
#pragma once

#include "Batch.h"

#include <QStringList>
#include <QTextStream>

// Runs quarvel-cli with the arguments that follow the program name: converts, prints
// "SOURCE -> OUTPUT" per converted file and "SOURCE: reason" on `err` per failure (with
// --report json a JSON object per entry on `out` and the other lines on `err`), and returns the
// exit status (0 all converted or skipped, 1 some failed, 2 usage error). With `progress` a
// progress bar of at most `columns` characters is kept on `err` (meant for a terminal).
// `convert` converts one file (a stand-in in tests). "--files-from -" reads standard input.
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress,
           const TConvertFunction& convert = ConvertOneImage, int columns = 80);
