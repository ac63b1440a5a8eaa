/*
 * Escapes text for desktop key files in two layers: the quoting of an Exec argument goes on first
 * and the key-file escaping last, the reverse of the order in which a reader takes them off.
 */
#include "DesktopEntry.h"

namespace {

bool NeedsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Without quotes an empty argument would vanish from the command line.
    if (argument.isEmpty())
        return true;
    for (QChar c : argument)
        if (reserved.contains(c) || c == u'\r')
            return true;
    return false;
}

} // namespace

QString KeyFileValue(const QString& value) {
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        switch (value[i].unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u' ':
            // Only a space in first place is escaped, as readers ignore blanks after the "=": " a
            // b" becomes "\sa b".
            escaped += i == 0 ? QStringLiteral("\\s") : QStringLiteral(" ");
            break;
        default:
            escaped += value[i];
        }
    }
    return escaped;
}

QString DesktopExecArgument(const QString& word) {
    QString argument;
    if (NeedsQuotes(word)) {
        argument += u'"';
        for (QChar c : word) {
            // KeyFileValue later doubles these backslashes: a$b becomes "a\$b" here and "a\\$b" in
            // the file.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                argument += u'\\';
            argument += c;
        }
        argument += u'"';
    } else {
        argument = word;
    }
    // "%" starts a field code.
    argument.replace(u'%', QStringLiteral("%%"));
    return KeyFileValue(argument);
}
