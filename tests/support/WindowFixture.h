// Shared pieces of the window tests: scripted desktop seams and a window over a temporary
// settings file.
#pragma once

#include "Seams.h"
#include "Unit1.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TFakeSeams : public TDesktopSeams {
public:
    struct TBox {
        QString Caption;
        QString Text;
        TMessageIcon Icon;
    };
    QList<TBox> Boxes;
    QStringList FilesAnswer;  // what the open dialog returns
    QString FolderAnswer;     // what the folder dialog returns
    QList<QUrl> Opened;       // what was handed to the shell
    QStringList DialogTitles; // titles of the dialogs shown
    QString LastFilters;

    void MessageBox(QWidget*, const QString& caption, const QString& text,
                    TMessageIcon icon) override {
        Boxes.append({caption, text, icon});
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
        return true;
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

inline QString SettingsPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("Settings.ini"));
}

inline void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

inline QByteArray ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline std::unique_ptr<TForm1> MakeForm(const QTemporaryDir& dir) {
    return std::make_unique<TForm1>(TForm1Options{SettingsPath(dir), false});
}

inline void ShowActive(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}
