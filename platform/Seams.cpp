#include "Seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

TDesktopSeams gDesktop;
TDesktopSeams* gInstalled = nullptr;

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

void TDesktopSeams::MessageBox(QWidget* owner, const QString& caption, const QString& text,
                               TMessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.exec();
}

QStringList TDesktopSeams::OpenFileNames(QWidget* owner, const QString& title,
                                         const QString& filters) {
    return QFileDialog::getOpenFileNames(owner, title, QString(), filters);
}

QString TDesktopSeams::ExistingDirectory(QWidget* owner, const QString& title,
                                         const QString& start) {
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

bool TDesktopSeams::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

TDesktopSeams& Seams() {
    return gInstalled ? *gInstalled : gDesktop;
}

void SetSeams(TDesktopSeams* seams) {
    gInstalled = seams;
}

void ShowExceptionBox(QWidget* owner, const std::exception& error) {
    Seams().MessageBox(owner, QStringLiteral("Quarvel"), QString::fromUtf8(error.what()),
                       TMessageIcon::Error);
}
