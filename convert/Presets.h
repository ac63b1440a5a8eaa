// Presets: a named set of every conversion option, kept one INI file per preset in the user's
// presets folder ($XDG_CONFIG_HOME/Quarvel/presets/NAME.ini), plus a few built-in ones that are
// no files and cannot be deleted. The window, quarvel-cli and the watched folder read the same
// files through this one model.
#pragma once

#include "ConvertImage.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TPreset {
    QString Name;            // as shown and as the file is named (without ".ini")
    TConvertOptions Options; // every conversion option, the format among them
    bool BuiltIn = false;
    // A built-in preset's short ASCII name for command lines and unit instances ("web"); empty
    // for the user's presets.
    QString Id;
};

// What a preset file held that could not be used as it was: the file, the key and why, in
// English. The key fell back alone to the program's default.
struct TPresetWarning {
    QString File;
    QString Key;
    QString Text;
    // "FILE: key 'KEY': TEXT", as quarvel-cli prints it.
    QString Line() const;
};

// The folder of the user's presets: $XDG_CONFIG_HOME/Quarvel/presets, or ~/.config/... when the
// variable is not set or not absolute. Not made here.
QString PresetFolder();

// Why `name` cannot name a preset, in English (empty when it can): empty, "." or "..", a "/", a
// control character or line break in it, ending in ".ini", or longer than 251 bytes (NAME.ini
// takes at most 255). A name never leads out of the
// presets folder, and never starts a line of its own in a file that names it.
QString PresetNameProblem(const QString& name);

// The file of the user's preset `name` (checked with PresetNameProblem first).
QString PresetFile(const QString& name);

// The built-in presets, in the order they are listed. Their names are the source (Russian) texts.
const std::vector<TPreset>& BuiltInPresets();
// The built-in preset of that name or id; nullptr when none.
const TPreset* BuiltInPreset(const QString& nameOrId);

// The names of the user's presets in the presets folder, in name order (files whose names
// PresetNameProblem refuses are left out).
QStringList UserPresetNames();

// Reads a preset file. Each key falls back alone to the program's default (TConvertOptions{}):
// a missing key, a value that is not what the key takes, and a key this program does not know
// each add a warning. nullopt (and `error` says why) only when the file cannot be read at all.
std::optional<TPreset> ReadPresetFile(const QString& file, std::vector<TPresetWarning>& warnings,
                                      QString& error);

// Writes `options` as a preset file (replaced whole). False, and `error` says why, on failure.
bool WritePresetFile(const QString& file, const TConvertOptions& options, QString& error);

// "KEY=VALUE" for every key, as a preset file holds them: two sets of options with the same lines
// make the same preset (the window shows a preset as changed when they differ).
QStringList PresetValues(const TConvertOptions& options);

// The preset that `nameOrFile` names: a built-in's name or id, a user preset's name, or a path of
// a preset file (one with a "/" or ending in ".ini"). nullopt, `error` saying why, otherwise.
std::optional<TPreset> FindPreset(const QString& nameOrFile, std::vector<TPresetWarning>& warnings,
                                  QString& error);

// Saves the user's preset `name` into the presets folder (made when missing). Refused for a name
// PresetNameProblem refuses and for a built-in's name or id.
bool SaveUserPreset(const QString& name, const TConvertOptions& options, QString& error);

// Deletes the user's preset `name`; refused for a built-in one.
bool DeleteUserPreset(const QString& name, QString& error);
