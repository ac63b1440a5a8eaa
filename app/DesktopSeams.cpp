/*
 * Answers the program's requests for desktop interaction with Qt's stock dialogs and the system's
 * URL handler. The dialogs are run modally: a call returns only when the user has answered, while
 * a nested event loop goes on serving other events. A dismissed dialog comes back as an empty
 * string or list, as nullopt, or as a No. Nothing is kept between calls, so they need no
 * particular order.
 */
#include "DesktopSeams.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace {

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Error:
        break;
    }
    // Error leaves the switch to arrive here, so a value outside the enumeration would also get
    // the critical icon.
    return QMessageBox::Critical;
}

} // namespace

QFileDialog::Options OpenDialogOptions() {
    return QFileDialog::HideNameFilterDetails;
}

void TWidgetSeams::MessageBox(QWidget* owner, const QString& caption, const QString& text,
                              TMessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.exec();
}

bool TWidgetSeams::Ask(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner);
    // Enter then answers No, and so does Escape or closing the box, since No is its only rejecting
    // button; just an explicit Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QStringList TWidgetSeams::OpenFileNames(QWidget* owner, const QString& title,
                                        const QString& filters) {
    return QFileDialog::getOpenFileNames(owner, title, QString(), filters, nullptr,
                                         OpenDialogOptions());
}

QString TWidgetSeams::ExistingDirectory(QWidget* owner, const QString& title,
                                        const QString& start) {
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

bool TWidgetSeams::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

std::optional<QRgb> TWidgetSeams::ChooseColour(QWidget* owner, const QString& title, QRgb initial,
                                               bool alpha) {
    // fromRgba keeps the alpha of the initial colour; constructing a QColor straight from a QRgb
    // would make it opaque.
    const QColor colour = QColorDialog::getColor(QColor::fromRgba(initial), owner, title,
                                                 alpha ? QColorDialog::ShowAlphaChannel
                                                       : QColorDialog::ColorDialogOptions());
    // A cancelled dialog gives an invalid colour, whose rgba() would otherwise pass for opaque
    // black.
    if (!colour.isValid())
        return std::nullopt;
    return colour.rgba();
}

QString TWidgetSeams::SaveFileName(QWidget* owner, const QString& title, const QString& start,
                                   const QString& filters) {
    return QFileDialog::getSaveFileName(owner, title, start, filters);
}

std::optional<QString> TWidgetSeams::TextInput(QWidget* owner, const QString& title,
                                               const QString& label, const QString& text) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // Wide enough for its title, which the window manager would cut otherwise ("Сохра… троек"):
    // the title's width and room for the title bar's buttons.
    dialog.setMinimumWidth(std::max(dialog.sizeHint().width(),
                                    dialog.fontMetrics().horizontalAdvance(title) + 160));
    // Cancelling gives nullopt, which callers can tell from an empty text that was accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
