// The window's side of presets (Presets.h), without widgets: a preset's options as the window's
// kept settings and back, the names the preset box shows, and what the window says about a name
// it cannot save under (in Russian).
#pragma once

#include "Presets.h"
#include "WindowSettings.h"

#include <QString>

#include <optional>

// The options a preset keeps, from the window's settings: what the controls, the settings dialog
// ("Del", strip metadata, size target, RAW preview) and the format-settings dialog hold. An
// output folder ends in "/".
TConvertOptions PresetOfSettings(const TWindowSettings& settings);

// The window's settings showing `options`; what no preset holds (opening the output folder, the
// pixel limit) stays as in `shown`. A preset that writes beside the sources leaves the output
// folder empty. A size target that is no whole number of KB is shown rounded down (at least 1).
TWindowSettings SettingsOfPreset(const TConvertOptions& options, const TWindowSettings& shown);

// The name the preset box shows for a preset: a built-in one's in the window's language.
QString PresetShownName(const TPreset& preset);

// Why the window cannot save a preset under `name` (in Russian), or nothing when it can: an empty
// name, "." or "..", a "/", a built-in preset's name.
std::optional<QString> PresetNameRefusal(const QString& name);
