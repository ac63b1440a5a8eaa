// The languages the window speaks: which one a start chooses, and switching to it while the
// program runs. Russian is the language the texts are written in; the others come from the
// translations built into the program (app/translations).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TLanguage {
    const char* Code;       // "en", also the key's value in Settings.ini
    const char* NativeName; // as its speakers name it: "English", "Deutsch"
};

// Every language the window can show, Russian first.
const std::vector<TLanguage>& ShippedLanguages();
bool IsShippedLanguage(const QString& code);

// The language to show: `stored` when it names a shipped language (the settings dialog's
// choice), else the first of the desktop's languages (`uiLanguages`, as
// QLocale::uiLanguages() gives them: "de-DE", "uk", "en_GB") that has a translation, else English.
QString ChooseLanguage(const QStringList& uiLanguages, const QString& stored);

// Installs the translations of `code` (a shipped language): the window's own and Qt's, so that
// the file dialog and the message box buttons speak it as well. Russian needs none of the
// window's own. Every widget then gets QEvent::LanguageChange. Returns the code shown now.
QString ApplyLanguage(const QString& code);
// The code ApplyLanguage last installed ("ru" before any).
QString CurrentLanguage();
