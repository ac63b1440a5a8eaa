// Scripted desktop seams for the tests: message boxes are recorded instead of shown, the file and
// folder and colour dialogs give prepared answers, and what would go to the shell is kept.
#pragma once

#include "Seams.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

class TFakeSeams : public TDesktopSeams {
public:
    struct TBox {
        QString Caption;
        QString Text;
        TMessageIcon Icon;
        QWidget* Owner;
    };
    QList<TBox> Boxes;
    QStringList FilesAnswer;  // what the open dialog returns
    QString FolderAnswer;     // what the folder dialog returns
    QList<QUrl> Opened;       // what was handed to the shell
    bool OpenAnswer = true;   // whether the shell found a program for it
    QStringList DialogTitles; // titles of the dialogs shown
    QString LastFilters;
    std::optional<QRgb> ColourAnswer; // what the colour dialog returns (nothing: cancelled)
    QRgb ColourShown = 0;             // the colour the last colour dialog started from
    bool ColourAlpha = false;         // whether it offered the opacity

    void MessageBox(QWidget* owner, const QString& caption, const QString& text,
                    TMessageIcon icon) override {
        Boxes.append({caption, text, icon, owner});
    }
    QStringList Questions; // the questions asked
    bool AskAnswer = true; // the answer to every question
    bool Ask(QWidget*, const QString&, const QString& text) override {
        Questions << text;
        return AskAnswer;
    }
    QStringList OpenFileNames(QWidget*, const QString& title, const QString& filters) override {
        DialogTitles << title;
        LastFilters = filters;
        return FilesAnswer;
    }
    QString ExistingDirectory(QWidget*, const QString& title, const QString&) override {
        DialogTitles << title;
        return FolderAnswer;
    }
    bool OpenUrl(const QUrl& url) override {
        Opened << url;
        return OpenAnswer;
    }
    QString SaveAnswer;                // what the save dialog returns
    std::optional<QString> TextAnswer; // what the text input returns (nothing: cancelled)
    QString TextShown;                 // the text the last text input started from
    QString SaveFileName(QWidget*, const QString& title, const QString&,
                         const QString& filters) override {
        DialogTitles << title;
        LastFilters = filters;
        return SaveAnswer;
    }
    std::optional<QString> TextInput(QWidget*, const QString& title, const QString&,
                                     const QString& text) override {
        DialogTitles << title;
        TextShown = text;
        return TextAnswer;
    }
    std::optional<QRgb> ChooseColour(QWidget*, const QString& title, QRgb initial,
                                     bool alpha) override {
        DialogTitles << title;
        ColourShown = initial;
        ColourAlpha = alpha;
        return ColourAnswer;
    }
};

// Installs the fake seams for the life of the object.
class TSeamsScope {
public:
    TSeamsScope() { SetSeams(&Fake); }
    ~TSeamsScope() { SetSeams(nullptr); }
    TSeamsScope(const TSeamsScope&) = delete;
    TSeamsScope& operator=(const TSeamsScope&) = delete;
    TFakeSeams Fake;
};
