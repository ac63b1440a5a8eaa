// The real desktop behind the seams: Qt's message boxes, file, folder and colour dialogs, and the
// desktop's handler for folders, files and addresses.
#pragma once

#include "Seams.h"

#include <QFileDialog>

// The options of the open dialog: the filters show their labels, not their long lists of patterns.
QFileDialog::Options OpenDialogOptions();

class TWidgetSeams : public TDesktopSeams {
public:
    void MessageBox(QWidget* owner, const QString& caption, const QString& text,
                    TMessageIcon icon) override;
    bool Ask(QWidget* owner, const QString& caption, const QString& text) override;
    QStringList OpenFileNames(QWidget* owner, const QString& title,
                              const QString& filters) override;
    QString ExistingDirectory(QWidget* owner, const QString& title, const QString& start) override;
    bool OpenUrl(const QUrl& url) override;
    std::optional<QRgb> ChooseColour(QWidget* owner, const QString& title, QRgb initial,
                                     bool alpha) override;
    QString SaveFileName(QWidget* owner, const QString& title, const QString& start,
                         const QString& filters) override;
    std::optional<QString> TextInput(QWidget* owner, const QString& title, const QString& label,
                                     const QString& text) override;
};
