/*
 * Checks and converts an option's whole number, and words the error for a bad one.
 */
#include "CliNumbers.h"

bool ParseWhole(const QString& text, int low, int high, int& value) {
    // Nine digits reach 999999999 at most, which fits an int, so toInt cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toInt();
    return value >= low && value <= high;
}

QString NotWholeNumber(const char* option, const QString& value, int low, int high) {
    return QStringLiteral("%1 '%2' is not a whole number from %3 to %4")
        .arg(QLatin1String(option), value)
        .arg(low)
        .arg(high);
}
