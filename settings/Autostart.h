// Starting the program with the desktop session: the user's own autostart entry
// "$XDG_CONFIG_HOME/autostart/Quarvel.desktop" (default ~/.config/autostart), which every user may
// write. The entry plays the part of a named value: it is "set" when the file exists with a
// non-empty Exec, and its data is that Exec.
#pragma once

#include <QString>

#include <stdexcept>

// A refused write ("Failed to set data for 'Quarvel'.") or an entry that cannot be read as a
// desktop entry ("Invalid data type for 'Quarvel'.").
class EAutostartException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Autostart {

// The name of the entry, also its Name key.
inline constexpr char ValueName[] = "Quarvel";

// Where the entry lives now ($XDG_CONFIG_HOME is read on every call; when it is unset, empty or
// relative, ~/.config).
QString EntryPath();

// The Exec of the entry; empty when there is no entry, its folder is missing, or it has no Exec.
// Raises EAutostartException when the entry exists but is not a readable desktop entry.
QString ReadValue();

// Writes the entry (atomically, readable by every user) so that the session starts `program`.
// Raises EAutostartException when the system refuses the write.
void WriteValue(const QString& program);

// Removes the entry; a missing entry or a refused removal is ignored.
void DeleteValue();

// The Exec value that starts `program` with no arguments: quoted where the desktop-entry rules
// require it, with "%" doubled and backslashes, tabs and line breaks written as escapes.
QString ExecValue(const QString& program);

} // namespace Autostart
