// Which language the window shows, from the desktop's languages and the stored choice.
#include "Languages.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    QStringList Desktop; // QLocale::uiLanguages(), first preferred
    const char* Stored;  // Settings.ini "Language"; empty: automatic
    const char* Shown;
};

TEST(Languages, ChosenFromDesktopAndSettings) {
    const TCase cases[] = {
        // A Russian desktop keeps the window's own language.
        {{"ru-RU"}, "", "ru"},
        {{"ru"}, "", "ru"},
        // The first desktop language with a translation, in whatever spelling the system gives.
        {{"de-DE", "en-US"}, "", "de"},
        {{"uk_UA"}, "", "uk"},
        {{"es-419"}, "", "es"},
        {{"FR-ca"}, "", "fr"},
        {{"it-IT", "uk-UA", "de"}, "", "uk"},
        // No translated language on the desktop: English.
        {{"it-IT"}, "", "en"},
        {{"pt_BR", "ja"}, "", "en"},
        {{"C"}, "", "en"},
        {{}, "", "en"},
        // A stored choice wins over the desktop.
        {{"ru-RU"}, "en", "en"},
        {{"de-DE"}, "ru", "ru"},
        {{"it-IT"}, " ES ", "es"},
        // A stored code without a translation counts as automatic.
        {{"de-DE"}, "xx", "de"},
        {{"ru-RU"}, "pt", "ru"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseLanguage(c.Desktop, QString::fromLatin1(c.Stored)),
                  QString::fromLatin1(c.Shown))
            << c.Desktop.join(u',').toStdString() << " / '" << c.Stored << "'";
}

TEST(Languages, ListedByTheirOwnNamesRussianFirst) {
    const auto& languages = ShippedLanguages();
    ASSERT_GE(languages.size(), 6u);
    EXPECT_STREQ(languages.front().Code, "ru");
    QStringList codes;
    for (const TLanguage& language : languages)
        codes << QString::fromLatin1(language.Code);
    for (const char* code : {"ru", "en", "uk", "de", "fr", "es"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
    EXPECT_STREQ(languages[2].NativeName, "Українська");
    EXPECT_FALSE(IsShippedLanguage(QStringLiteral("it")));
}

} // namespace
