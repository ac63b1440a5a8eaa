// The numbers of quarvel-cli's options, read one way for every option.
#pragma once

#include <QString>

// Decimal digits only (no sign, at most nine), from `low` to `high`.
bool ParseWhole(const QString& text, int low, int high, int& value);

// The usage error of an option whose value is no whole number in its range:
// "png-level '13' is not a whole number from 0 to 12".
QString NotWholeNumber(const char* option, const QString& value, int low, int high);
