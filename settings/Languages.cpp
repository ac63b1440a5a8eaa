/*
 * Decides which language the interface shows and swaps the Qt translators that produce it.
 * ChooseLanguage reduces the stored choice and the desktop's list to one shipped code, which
 * ApplyLanguage turns into installed translators. The installed pair and its code sit in one
 * function-local static, so a later switch can take out exactly what the earlier one put in.
 */
#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

const std::vector<TLanguage>& ShippedLanguages() {
    static const std::vector<TLanguage> languages{
        {"ru", "Русский"}, {"en", "English"},  {"uk", "Українська"},
        {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"},
    };
    return languages;
}

bool IsShippedLanguage(const QString& code) {
    for (const TLanguage& language : ShippedLanguages())
        if (code == QLatin1String(language.Code))
            return true;
    return false;
}

QString ChooseLanguage(const QStringList& uiLanguages, const QString& stored) {
    // Trimmed and lowercased because shipped codes are compared exactly: " DE " counts as "de",
    // while an empty or unknown value falls through to the desktop's list.
    const QString chosen = stored.trimmed().toLower();
    if (IsShippedLanguage(chosen))
        return chosen;
    // The desktop's order decides: with "pt-BR", "de-DE" the first gives "pt", which is not
    // shipped, and the second gives "de".
    for (const QString& name : uiLanguages) {
        // "de-DE", "pt_BR", "uk": the language is the part before the region.
        const QString language = name.section(QLatin1Char('-'), 0, 0)
                                     .section(QLatin1Char('_'), 0, 0)
                                     .trimmed()
                                     .toLower();
        if (IsShippedLanguage(language))
            return language;
    }
    return QStringLiteral("en");
}

namespace {

struct TInstalled {
    QString Code = QStringLiteral("ru");
    std::unique_ptr<QTranslator> Own;
    std::unique_ptr<QTranslator> Qt;
};

TInstalled& Installed() {
    static TInstalled installed;
    return installed;
}

// A translator loaded from `file` in `folder`, or none when there is no such file.
std::unique_ptr<QTranslator> Loaded(const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder))
        return nullptr;
    return translator;
}

} // namespace

QString ApplyLanguage(const QString& code) {
    TInstalled& installed = Installed();
    const QString language = IsShippedLanguage(code) ? code : QStringLiteral("en");
    // The application keeps plain pointers to installed translators, so each is taken out before
    // its owner destroys it.
    for (auto* translator : {&installed.Own, &installed.Qt}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
    if (language != QLatin1String("ru"))
        installed.Own = Loaded(QStringLiteral("quarvel_") + language, QStringLiteral(":/i18n"));
    // Qt's own texts come from the system's translations (qt6-translations-l10n).
    installed.Qt = Loaded(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt asks the translator installed last first, so its own texts are looked up before the
    // window's.
    for (const auto& translator : {installed.Own.get(), installed.Qt.get()})
        if (translator)
            QCoreApplication::installTranslator(translator);
    installed.Code = language;
    return language;
}

QString CurrentLanguage() {
    return Installed().Code;
}
