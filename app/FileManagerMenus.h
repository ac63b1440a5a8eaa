// "Добавить в меню файлового менеджера": the per-user menu entries of the file managers, one item
// per preset (the built-in ones and the user's) and one that hands the selection to the window.
// Without widgets:
// - Nautilus: an executable script per item in $XDG_DATA_HOME/nautilus/scripts/Quarvel/ (the
//   folder is this program's own and is written anew each time);
// - Thunar: custom actions in $XDG_CONFIG_HOME/Thunar/uca.xml, merged with the user's own
//   actions (those of an earlier run, unique-id "quarvel-...", are replaced);
// - Dolphin and Nemo: the installed menus list the built-in presets; the user's presets get a
//   service menu in $XDG_DATA_HOME/kio/servicemenus/ and Nemo actions in
//   $XDG_DATA_HOME/nemo/actions/ (removed again when no user preset is left).
#pragma once

#include <QString>
#include <QStringList>

struct TMenuPrograms {
    QString Cli = QStringLiteral("quarvel-cli"); // as the menus start it (a full path or a name)
    QString Window = QStringLiteral("quarvel");
};

// $XDG_DATA_HOME, or ~/.local/share without it.
QString UserDataFolder();

// Writes every file; false, and `error` names the file, when one could not be written. What
// was written before the failure stays (each file is whole).
bool WriteFileManagerMenus(const TMenuPrograms& programs, QString& error);

// A word for a POSIX shell, in single quotes: "it's" -> 'it'\''s'.
QString ShellQuoted(const QString& word);
