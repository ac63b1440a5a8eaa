// Folders as the program sees them: the folder of the executable and the test for a folder.
#pragma once

#include <QString>

// The folder of the running executable, without a trailing "/" (except for the root "/").
QString ExecutableDir();

// True when `path` names an existing folder; a trailing "/" is allowed, the empty path is false.
bool FolderExists(const QString& path);
