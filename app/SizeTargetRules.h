// The window's size target ("Не больше, КБ" in the settings dialog): the text read as a number of
// kilobytes, and what keeps a batch from starting with it, in the window's words.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The bytes of a size target of `kilobytes` (K = 1024); 0 for an empty text, "0" or a text that
// is no whole number of kilobytes (SizeTargetProblem refuses those before a batch).
std::int64_t SizeTargetBytes(const QString& kilobytes);

// Why a batch into the format of `formatIndex` cannot start with this size target: a text that
// is no whole number from 1 to 1,000,000 kilobytes, or a format whose size no quality governs
// (PNG, GIF, BMP, TIFF). Nothing for an empty text (no target) or a target that applies.
std::optional<QString> SizeTargetProblem(const QString& kilobytes, int formatIndex);
