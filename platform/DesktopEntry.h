// Values of the freedesktop.org key files the program writes for the desktop (its autostart
// entry, the file managers' menu entries): a value escaped so that it never starts a line or a
// key of its own, and an argument of an Exec key.
#pragma once

#include <QString>

// A value as a key file holds it: "\\", "\n", "\r", "\t" and a leading "\s" escaped.
QString KeyFileValue(const QString& value);

// One argument of an Exec key as the file holds it: in double quotes where the desktop-entry
// rules want them (with ", `, $ and \ escaped inside), "%" written twice, then KeyFileValue.
QString DesktopExecArgument(const QString& word);
