// Not a test: shows the main window with a few entries for screenshots (docs/main-window.png), or
// with "--menu" opens the file menu, with "--format" the format-settings dialog of JPG; with
// "--pictures FILE" writes the painted pictures side by side at 16 x 16.
#include "Pictures.h"
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

int main(int argc, char** argv) {
    // QApplication has to exist before the pixmaps and widgets below are made.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Needs exactly one argument after the option: without the file name the condition fails and
    // the window is shown instead.
    if (args.size() == 3 && args[1] == QLatin1String("--pictures")) {
        QImage sheet(16 * 13 + 24, 20, QImage::Format_ARGB32);
        sheet.fill(QColor(0xf0, 0xf0, 0xf0));
        QPainter p(&sheet);
        // Pictures and icons share one row and one x. Each step is 16 pixels plus a gap of 2, so
        // the second picture starts at 2 + 18 = 20.
        int x = 2;
        for (int i = 0; i < kPictureCount; ++i, x += 18)
            p.drawPixmap(x, 2, ListPicture(i));
        for (const QIcon& icon : {HammerIcon(), StopIcon(), ApplicationIcon()}) {
            p.drawPixmap(x, 2, icon.pixmap(16, 16));
            x += 18;
        }
        // Painting has to end before the image is saved. A failed save gives exit code 1.
        p.end();
        return sheet.save(args[2]) ? 0 : 1;
    }

    // Declared before the form and so destroyed after it: the directory for Settings.ini outlives
    // the form.
    QTemporaryDir dir;
    TForm1 form(TForm1Options{dir.filePath(QStringLiteral("Settings.ini")), false});
    const char* files[] = {
        "/home/anna/Фото/2024-07-12 море.jpg", "/home/anna/Фото/IMG_0412.JPG",
        "/home/anna/Фото/panorama.tif",        "/home/anna/Сканы/договор стр1.png",
        "/home/anna/Сканы/договор стр2.png",   "/home/anna/Рисунки/logo.bmp"};
    for (const char* file : files)
        form.AppendEntry(QString::fromUtf8(file));
    form.RefreshCounters();
    // The states are set by hand: rows 0 and 1 look finished, row 2 in progress, and rows 3 to 5
    // stay as AppendEntry left them.
    for (int i = 0; i < 2; ++i) {
        form.SetEntryImageIndex(i, 8);
        form.SetEntryStatus(i, QString::fromUtf8("Выполнено!"));
    }
    form.SetEntryImageIndex(2, 9);
    form.SetEntryStatus(2, QString::fromUtf8("Обработка ..."));
    form.SetPanelText(1, QString::fromUtf8("Обработано: 2 \\ 6"));
    form.Progress->setRange(0, 6);
    form.Progress->setValue(3);
    // The index names one cell; the Rows flag widens the selection to the whole fifth row.
    form.ImageList->selectionModel()->select(form.ImageList->model()->index(4, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    form.Autoresize->setChecked(true);
    if (args.contains(QLatin1String("--format"))) {
        // The format-settings dialog of JPG over the window.
        form.Format->setCurrentIndex(1);
        // The timer can fire only inside app.exec(), so the click comes after form.show().
        QTimer::singleShot(300, &form, [&form] { form.FormatSettings->click(); });
    }
    form.show();
    if (args.contains(QLatin1String("--menu")))
        QTimer::singleShot(300, &form, [&form] {
            // popup() takes screen coordinates, so the point just below the menu bar is mapped
            // from the form's own.
            form.N1->popup(form.mapToGlobal(QPoint(0, form.MainMenu1->height())));
        });
    return app.exec();
}
