/*
 * Answers the program's modal requests when no desktop is installed: message boxes and questions
 * become warnings in the log, and dialogs report a cancel. Seams() picks the object afresh on each
 * call, so a change through SetSeams() counts from the next request on. The installed object is
 * only pointed to, so it must stay alive until another one or nullptr takes its place.
 */
#include "Seams.h"

#include <QtDebug>

namespace {

TDesktopSeams gHeadless;
TDesktopSeams* gInstalled = nullptr;

const char* IconName(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information:
        return "information";
    case TMessageIcon::Warning:
        return "warning";
    case TMessageIcon::Error:
        // Leaves the switch for the shared return below, so that a value outside the enum also
        // gives "error".
        break;
    }
    return "error";
}

} // namespace

void TDesktopSeams::MessageBox(QWidget*, const QString& caption, const QString& text,
                               TMessageIcon icon) {
    qWarning().noquote() << IconName(icon) << caption << ":" << text;
}

bool TDesktopSeams::Ask(QWidget*, const QString& caption, const QString& text) {
    qWarning().noquote() << "question" << caption << ":" << text << "(no)";
    return false;
}

QStringList TDesktopSeams::OpenFileNames(QWidget*, const QString&, const QString&) {
    return {};
}

QString TDesktopSeams::ExistingDirectory(QWidget*, const QString&, const QString&) {
    return {};
}

bool TDesktopSeams::OpenUrl(const QUrl&) {
    return false;
}

std::optional<QRgb> TDesktopSeams::ChooseColour(QWidget*, const QString&, QRgb, bool) {
    return std::nullopt;
}

QString TDesktopSeams::SaveFileName(QWidget*, const QString&, const QString&, const QString&) {
    return {};
}

std::optional<QString> TDesktopSeams::TextInput(QWidget*, const QString&, const QString&,
                                                const QString&) {
    return std::nullopt;
}

TDesktopSeams& Seams() {
    return gInstalled ? *gInstalled : gHeadless;
}

void SetSeams(TDesktopSeams* seams) {
    gInstalled = seams;
}

void ShowExceptionBox(QWidget* owner, const std::exception& error) {
    // The text is taken as UTF-8, which is what QString::toStdString() puts into the exceptions.
    Seams().MessageBox(owner, QStringLiteral("Quarvel"), QString::fromUtf8(error.what()),
                       TMessageIcon::Error);
}
