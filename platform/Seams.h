// The places where the program meets the user's desktop modally: message boxes, the file, folder
// and colour dialogs and the shell. The program goes through Seams(). The window program installs
// the real desktop (app/DesktopSeams); tests install their own answers, so nothing ever blocks on a
// modal window. Without either, boxes go to the log and dialogs answer "cancelled".
#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

class QWidget;

enum class TMessageIcon { Information, Warning, Error };

class TDesktopSeams {
public:
    virtual ~TDesktopSeams() = default;

    // A box with one OK button; by default a line in the log.
    virtual void MessageBox(QWidget* owner, const QString& caption, const QString& text,
                            TMessageIcon icon);
    // A question with Yes and No (No the default); true for Yes. By default a line in the log and
    // No.
    virtual bool Ask(QWidget* owner, const QString& caption, const QString& text);
    // Several files; empty when cancelled.
    virtual QStringList OpenFileNames(QWidget* owner, const QString& title, const QString& filters);
    // One folder; empty when cancelled.
    virtual QString ExistingDirectory(QWidget* owner, const QString& title, const QString& start);
    // Opens a folder, file or address with the desktop's handler; false when that failed (always,
    // by default).
    virtual bool OpenUrl(const QUrl& url);
    // A colour, starting from `initial`; with `alpha` its opacity can be chosen too. Nothing when
    // cancelled (always, by default).
    virtual std::optional<QRgb> ChooseColour(QWidget* owner, const QString& title, QRgb initial,
                                             bool alpha);
    // The name of a file to write, starting from `start`; empty when cancelled (always, by
    // default).
    virtual QString SaveFileName(QWidget* owner, const QString& title, const QString& start,
                                 const QString& filters);
    // A line of text, starting from `text`; nothing when cancelled (always, by default).
    virtual std::optional<QString> TextInput(QWidget* owner, const QString& title,
                                             const QString& label, const QString& text);
};

// The seams in use.
TDesktopSeams& Seams();
// Installs `seams` (not owned; nullptr restores the headless defaults).
void SetSeams(TDesktopSeams* seams);

// The application-wide error box: the exception's text, caption "Quarvel", the stop icon.
void ShowExceptionBox(QWidget* owner, const std::exception& error);
