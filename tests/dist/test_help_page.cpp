// The help page that F1 opens tells what the program does: every format it writes and reads, from
// the engine's own tables, the fit of "Обрезать" as it is, the turn's direction and the metadata
// option; and each page names every control the window shows, in the page's language.
#include "FormatOptions.h"
#include "FormatTable.h"
#include "Formats.h"
#include "Languages.h"
#include "ResizeChoices.h"
#include "TestFiles.h"
#include "TestSeams.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

QString HelpPage(const char* name = "Help.html") {
    return QString::fromUtf8(
        ReadFile(QStringLiteral(QUARVEL_DIST_DIR "/help/") + QLatin1String(name)));
}

// The text of the page without its tags, blanks run together.
QString PlainText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.simplified();
}

// The text of the element with this id, up to its closing tag.
QString Element(const QString& html, const QString& id, const QString& tag) {
    const qsizetype at = html.indexOf(QStringLiteral("id=\"%1\"").arg(id));
    if (at < 0)
        return {};
    const qsizetype open = html.indexOf(QLatin1Char('>'), at);
    const qsizetype close = html.indexOf(QStringLiteral("</%1>").arg(tag), open);
    return PlainText(html.mid(open + 1, close - open - 1));
}

TEST(HelpPage, ListsEveryOutputFormat) {
    const QString formats =
        Element(HelpPage(), QStringLiteral("output-formats"), QStringLiteral("td"));
    ASSERT_FALSE(formats.isEmpty());
    for (int i = 0; i < OutputFormatCount(); ++i)
        EXPECT_TRUE(formats.contains(QLatin1String(OutputFormat(i)->Name), Qt::CaseInsensitive))
            << OutputFormat(i)->Name;
}

TEST(HelpPage, ListsEveryFormatRead) {
    const QString text = PlainText(HelpPage());
    for (const TReadableFormat& format : ReadableFormats())
        EXPECT_TRUE(text.contains(format.Name)) << format.Name.toStdString();
}

TEST(HelpPage, SaysWhatTheOptionsDo) {
    const QString text = PlainText(HelpPage());
    // The fit: the longer side takes the smaller number, small pictures grow.
    EXPECT_TRUE(text.contains(QString::fromUtf8("длинная сторона изображения становится равной "
                                                "меньшему из двух чисел")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("увеличиваются")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("Вписать каждое изображение")));
    // The turn's direction and the metadata option, by the dialog's caption.
    EXPECT_TRUE(text.contains(QString::fromUtf8("против часовой стрелки")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Удалять метаданные (EXIF, GPS) из изображений")));
}

// Each resize mode of the window's box has a section of its own, under the name the box shows,
// with a drawing that is there.
TEST(HelpPage, ASectionAndADrawingPerResizeMode) {
    const QString html = HelpPage();
    for (const auto& mode : ResizeModeChoices()) {
        const QString key = ChoiceName(mode.Value);
        const QString heading = Element(html, QStringLiteral("mode-") + key, QStringLiteral("h3"));
        EXPECT_EQ(heading, QString::fromUtf8(mode.Text)) << key.toStdString();
        const QString picture = QStringLiteral("images/mode-%1.svg").arg(key);
        const qsizetype at = html.indexOf(QStringLiteral("id=\"mode-") + key);
        const qsizetype next = html.indexOf(QStringLiteral("<h"), at + 1);
        EXPECT_TRUE(html.mid(at, next - at).contains(QStringLiteral("src=\"%1\"").arg(picture)))
            << key.toStdString();
        const QByteArray svg = ReadFile(QStringLiteral(QUARVEL_DIST_DIR "/help/") + picture);
        EXPECT_TRUE(svg.startsWith("<svg") && svg.trimmed().endsWith("</svg>"))
            << key.toStdString();
    }
}

TEST(HelpPage, SaysWhatTheFormatSettingsAndTheFilterDo) {
    const QString text = PlainText(HelpPage());
    for (const char* words : {"Параметры…",
                              "Качество от 1 до 100",
                              "4:4:4",
                              "прогрессивный JPEG",
                              "Уровень сжатия от 0",
                              "LZW (по умолчанию), Deflate или без сжатия",
                              "без потерь",
                              "дизеринг",
                              "Фон вместо прозрачности",
                              "Сохранять дату файлов",
                              "Привязка",
                              "Цвет полей…",
                              "Не увеличивать",
                              "Повысить резкость",
                              "Линейный свет",
                              "процент — от 1 до 1000",
                              "Качество от 0 до 100 (по умолчанию 65)",
                              "скорость от 0",
                              "Расстояние от 0,1 до 15",
                              "усилие от 1",
                              "переупаковывать без потерь"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words), Qt::CaseInsensitive)) << words;
    for (const auto& filter : FilterChoices())
        EXPECT_TRUE(text.contains(QString::fromUtf8(filter.Text), Qt::CaseInsensitive))
            << ChoiceName(filter.Value).toStdString();
}

// The English page, which F1 opens in every other language, tells the same, in the words the
// English window shows.
class EnglishHelpPage : public testing::Test {
protected:
    void SetUp() override { ApplyLanguage(QStringLiteral("en")); }
    void TearDown() override { ApplyLanguage(QStringLiteral("ru")); }
    static QString English(const char* context, const char* russian) {
        return QCoreApplication::translate(context, russian);
    }
    int FArgc = 1;
    char FName[8] = "test";
    char* FArgv[2] = {FName, nullptr};
    QCoreApplication FApplication{FArgc, FArgv};
};

TEST_F(EnglishHelpPage, SaysWhatTheRussianPageSays) {
    const QString html = HelpPage("Help.en.html");
    ASSERT_FALSE(html.isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"en\">")));
    const QString text = PlainText(html);
    const QString formats = Element(html, QStringLiteral("output-formats"), QStringLiteral("td"));
    for (int i = 0; i < OutputFormatCount(); ++i)
        EXPECT_TRUE(formats.contains(QLatin1String(OutputFormat(i)->Name), Qt::CaseInsensitive))
            << OutputFormat(i)->Name;
    for (const TReadableFormat& format : ReadableFormats())
        EXPECT_TRUE(text.contains(format.Name)) << format.Name.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("the longer side of the image becomes the smaller of the two numbers")));
    EXPECT_TRUE(text.contains(QStringLiteral("counterclockwise")));
    // The window's own English captions, as the translation has them.
    for (const auto& [context, russian] :
         {std::pair{"TForm2", "Удалять метаданные (EXIF, GPS) из изображений"},
          {"TForm2", "Сохранять изображения в указанную папку"},
          {"TForm1", "Повысить резкость"},
          {"TForm1", "Линейный свет"},
          {"TForm1", "Не увеличивать"},
          {"TFormatOptions", "Фон вместо прозрачности"},
          {"TFormatOptions", "Сохранять дату файлов"}}) {
        const QString english = English(context, russian);
        EXPECT_NE(english, QString::fromUtf8(russian)) << russian;
        EXPECT_TRUE(text.contains(english, Qt::CaseInsensitive)) << english.toStdString();
    }
    for (const auto& mode : ResizeModeChoices()) {
        const QString key = ChoiceName(mode.Value);
        EXPECT_EQ(Element(html, QStringLiteral("mode-") + key, QStringLiteral("h3")),
                  ChoiceText(mode))
            << key.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("src=\"images/mode-%1.svg\"").arg(key)));
    }
    for (const auto& filter : FilterChoices())
        EXPECT_TRUE(text.contains(ChoiceText(filter), Qt::CaseInsensitive))
            << ChoiceName(filter.Value).toStdString();
}

// The words a control shows: its text without the mnemonic's '&' ("&&" is a plain '&') and
// without the colon that ends a field's label.
QString Shown(const QString& text) {
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    QString shown = QString(text).replace(mnemonic, QStringLiteral("\\1")).simplified();
    if (shown.endsWith(QLatin1Char(':')))
        shown.chop(1);
    return shown;
}

struct TControlText {
    QString Where; // the control's object name, or its class
    QString Text;
};

// What a user meets in the window and its settings dialog, as the widgets show it now: every
// main-menu title and item, every button and check box (the preset box's too), every label but
// the status bar's, and each resize mode's name. The format-settings dialog is left out: its
// words are checked with the format settings above.
std::vector<TControlText> ControlTexts(const TForm1& form) {
    std::vector<TControlText> texts;
    const auto add = [&texts](const QObject* control, const QString& text) {
        const QString shown = Shown(text);
        if (shown.isEmpty())
            return;
        const QString name = control->objectName().isEmpty()
                                 ? QString::fromLatin1(control->metaObject()->className())
                                 : control->objectName();
        texts.push_back({name, shown});
    };
    for (const QAction* title : form.MainMenu1->actions()) {
        add(title, title->text());
        if (title->menu())
            for (const QAction* item : title->menu()->actions())
                if (!item->isSeparator())
                    add(item, item->text());
    }
    const auto shownWith = [&form](const QWidget* widget) {
        return !form.FormatDialog->isAncestorOf(widget) && !form.Status->isAncestorOf(widget);
    };
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (shownWith(button))
            add(button, button->text());
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (shownWith(label))
            add(label, label->text());
    for (int i = 0; i < form.ResizeMode->count(); ++i)
        add(form.ResizeMode, form.ResizeMode->itemText(i));
    return texts;
}

} // namespace

// Each help page names every control of the real window and its settings dialog, made in the
// page's language, with the window's own words: a control added or renamed without its help is
// found here.
TEST(HelpPages, NameEveryControlInTheirLanguage) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    struct TPage {
        const char* Language;
        const char* File;
    };
    for (const TPage page : {TPage{"ru", "Help.html"}, TPage{"en", "Help.en.html"}}) {
        ApplyLanguage(QString::fromLatin1(page.Language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString text = PlainText(HelpPage(page.File));
        ASSERT_FALSE(text.isEmpty()) << page.File;
        QTemporaryDir dir;
        TSeamsScope seams;
        TForm1 form(TForm1Options{dir.filePath(QStringLiteral("Settings.ini")), false});
        // The settings dialog, as the window's child like the one the window opens.
        TForm2 settings(&form, form.FSaveToDir, form.FDeleteOriginals, form.FOpenOutputDir,
                        form.FStripMetadata);
        settings.BindSizeOptions(form.FMaxKilobytes, form.FKeepSmallerOriginal);
        const std::vector<TControlText> controls = ControlTexts(form);
        // The settings dialog's button is among them, in the page's language.
        const QString save =
            QString::fromUtf8(page.Language == std::string_view("ru") ? "Сохранить" : "Save");
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const TControlText& c) {
            return c.Where == QLatin1String("Button1") && c.Text == save;
        })) << page.Language;
        for (const TControlText& control : controls)
            EXPECT_TRUE(text.contains(control.Text, Qt::CaseInsensitive))
                << page.File << ": " << control.Where.toStdString() << " \""
                << control.Text.toStdString() << "\"";
    }
    ApplyLanguage(QStringLiteral("ru"));
}
