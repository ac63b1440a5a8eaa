/*
 * Builds the settings dialog at fixed pixel positions and moves values between its controls and
 * variables owned by the caller. The constructor creates the controls, then sets their texts and
 * sizes, and the Bind methods redirect pointers from the dialog's own placeholders to the caller's
 * fields. ShowSettings copies the fields into the controls and runs the dialog; Button1Click
 * copies them back. A language change comes back through changeEvent, which rewrites the texts and
 * refits the layout.
 */
#include "Unit2.h"

#include "Autostart.h"
#include "Languages.h"
#include "Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Tahoma at 11 pixels where the system has it. Else a sans of Arial's widths, which the captions
// were measured against as well (the usual sans fonts of Linux desktops run some 15 % wider and
// would cut the longer captions), and only then the system's sans font at that height.
QFont DialogFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* family : {"Tahoma", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"}) {
        if (QFontDatabase::hasFamily(QLatin1String(family))) {
            font = QFont(QLatin1String(family));
            break;
        }
    }
    // The height is in pixels, not points, because the controls are placed in pixels as well.
    font.setPixelSize(11);
    return font;
}

// A sheet with two ticked option boxes and a gear at its corner.
QPixmap DialogPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in a 16 by 16 grid: at size 48 the factor is 3, so a pen of width
    // 1 comes out 3 pixels wide.
    p.scale(size / 16.0, size / 16.0);

    p.setPen(QPen(QColor(0x5a, 0x6b, 0x80), 1));
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRoundedRect(QRectF(1.5, 0.5, 11, 14), 1.5, 1.5);

    for (const qreal y : {2.5, 8.0}) {
        p.setPen(QPen(QColor(0x2f, 0x5f, 0xa8), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.0, y, 5, 5));
        QPainterPath tick;
        tick.moveTo(4.0, y + 2.6);
        tick.lineTo(5.3, y + 3.9);
        tick.lineTo(7.4, y + 1.0);
        p.setPen(QPen(QColor(0x1e, 0x9e, 0x3a), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        p.setPen(QPen(QColor(0x9a, 0xa6, 0xb4), 1));
        p.drawLine(QPointF(9.5, y + 2.5), QPointF(11, y + 2.5));
    }

    // The gear: eight teeth around a ring.
    const QPointF centre(12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6b, 0x73, 0x7d));
    // Each tooth is the same rectangle, 2 to 4 units above the centre, turned by 45 degrees times
    // i. Saving and restoring the painter keeps the turns from adding up.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(45.0 * i);
        p.drawRect(QRectF(-0.9, -4.0, 1.8, 2.0));
        p.restore();
    }
    // The disc of radius 3 covers the inner half of the teeth, leaving 1 unit of each showing; the
    // smaller one in the sheet's colour makes the hole.
    p.drawEllipse(centre, 3.0, 3.0);
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawEllipse(centre, 1.2, 1.2);
    return pixmap;
}

QIcon DialogIcon() {
    QIcon icon;
    // Each size is drawn afresh rather than scaled from one bitmap, which keeps the thin lines
    // sharp.
    for (const int size : {16, 24, 32, 48})
        icon.addPixmap(DialogPicture(size));
    return icon;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QRect& place,
                        const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

} // namespace

// The four references are kept, not copied, so the variables behind them must outlive the dialog.
TForm2::TForm2(QWidget* parent, bool& saveToDir, bool& deleteOriginals, bool& openOutputDir,
               bool& stripMetadata)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FSaveToDir(saveToDir), FDeleteOriginals(deleteOriginals), FOpenOutputDir(openOutputDir),
      FStripMetadata(stripMetadata) {
    setObjectName(QStringLiteral("Form2"));
    setWindowIcon(DialogIcon());
    setFont(DialogFont());
    setFixedSize(350, 181);

    // Captions stay empty here because RetranslateUi sets them all, both now and after a language
    // change.
    a = MakeCheckBox(this, "a", QRect(8, 8, 337, 17), QString());
    CheckBox1 = MakeCheckBox(this, "CheckBox1", QRect(8, 32, 249, 17), QString());
    CheckBox2 = MakeCheckBox(this, "CheckBox2", QRect(8, 56, 313, 17), QString());
    CheckBox3 = MakeCheckBox(this, "CheckBox3", QRect(8, 80, 313, 17), QString());
    CheckBox4 = MakeCheckBox(this, "CheckBox4", QRect(8, 104, 337, 17), QString());
    CheckBox5 = MakeCheckBox(this, "CheckBox5", QRect(8, 128, 337, 17), QString());
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(272, 152, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    // Tab goes down the boxes as they stand, then to the button.
    QWidget* order[] = {a, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, Button1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The order matters: each row takes the button's current place, the language row links its tab
    // order to Edit1, and RetranslateUi touches every control. The button goes from y 152 to 204
    // to 232, and the height from 181 to 233 to 261.
    MakeSizeOptions();
    MakeLanguageRow();
    RetranslateUi();
    FormCreate();
}

void TForm2::MakeSizeOptions() {
    // The rows go where the button stood; the button and the dialog's bottom move down by them.
    const int top = Button1->y();
    // This is CheckBox5, by the tab order set in the constructor. It is remembered so that the new
    // controls can be linked in between it and the button.
    QWidget* before = Button1->previousInFocusChain();
    CheckBox6 = MakeCheckBox(this, "CheckBox6", QRect(8, top, 337, 17), QString());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, top + 26, 270, 17);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(280, top + 24, 65, 21);
    // Seven digits allow at most 9999999. The pattern below also accepts an empty field, which
    // stands for no limit.
    Edit1->setMaxLength(7);
    // Kilobytes are whole numbers: anything else is refused where it is typed.
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit1));
    Label1->setBuddy(Edit1);
    Button1->move(Button1->x(), top + 52);
    setFixedSize(width(), height() + 52);
    setTabOrder(before, CheckBox6);
    setTabOrder(CheckBox6, Edit1);
    setTabOrder(Edit1, Button1);
}

void TForm2::MakeLanguageRow() {
    // Below the size target, where the button stood; the button and the bottom move down.
    const int top = Button1->y();
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, top + 3, 150, 17);
    Language = new QComboBox(this);
    Language->setObjectName(QStringLiteral("Language"));
    Language->setGeometry(160, top, 185, 22);
    Language->addItem(QString(), QString()); // automatic: the desktop's language
    // The visible name and the stored code are kept apart: the code is the item's data. Row 0 is
    // the automatic choice, so a shipped language sits one row below its place in the list, "de"
    // in row 4.
    for (const TLanguage& language : ShippedLanguages())
        Language->addItem(QString::fromUtf8(language.NativeName),
                          QString::fromLatin1(language.Code));
    Label2->setBuddy(Language);
    Button1->move(Button1->x(), top + 28);
    setFixedSize(width(), height() + 28);
    setTabOrder(Edit1, Language);
    setTabOrder(Language, Button1);
}

void TForm2::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Language is the last control created, so once it is set every control that RetranslateUi
    // uses exists. Before that, the event has nothing to update.
    if (event->type() == QEvent::LanguageChange && Language)
        RetranslateUi();
}

// Texts are looked up from the source strings each time, so this can run again after any switch.
// Only row 0 of the language box is translated, and its data stays as it is; FitTexts comes last
// because it measures the new captions.
void TForm2::RetranslateUi() {
    setWindowTitle(tr("Настройки программы"));
    a->setText(tr("Запускать автоматически при старте операционной системы"));
    CheckBox1->setText(tr("Сохранять изображения в указанную папку"));
    CheckBox2->setText(tr("Удалять оригинальные изображения после конвертации"));
    CheckBox3->setText(tr("Открывать папку с изображениями после конвертации"));
    CheckBox4->setText(tr("Удалять метаданные (EXIF, GPS) из изображений"));
    CheckBox5->setText(tr("RAW: брать встроенное превью камеры, когда его хватает"));
    Button1->setText(tr("Сохранить"));
    CheckBox6->setText(tr("Оставлять оригинал, если он меньше результата"));
    Label1->setText(tr("Размер файла не больше, КБ:"));
    const QString sizeHint = tr("Для JPG, WebP, AVIF и JPEG XL: наибольшее качество, при котором "
                                "файл не больше этого размера. Пусто — без ограничения.");
    Label1->setToolTip(sizeHint);
    Edit1->setToolTip(sizeHint);
    Label2->setText(tr("Язык:"));
    Language->setItemText(0, tr("Автоматически"));
    FitTexts();
}

void TForm2::FitTexts() {
    // A caption longer than its box (another language, a wider font) widens the box to the
    // dialog's edge, and the dialog as far as the longest caption needs; the fields and the
    // button keep to the right edge.
    int right = 350;
    // The width needed is the box's left edge, the space the style takes for the indicator, the
    // caption and a 5 pixel margin. With x 8, an indicator part of 20 and a caption of 340, right
    // becomes 373.
    for (QCheckBox* box : {a, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) {
        QStyleOptionButton option;
        option.initFrom(box);
        const int indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
        right = std::max(right, box->x() + indicator +
                                    box->fontMetrics().horizontalAdvance(box->text()) + 5);
    }
    // A label ends 2 pixels before its field.
    for (const auto& [label, field] :
         {std::pair<QLabel*, QWidget*>{Label1, Edit1}, {Label2, Language}})
        right = std::max(right, label->x() + label->fontMetrics().horizontalAdvance(label->text()) +
                                    2 + field->width() + 5);
    if (right == width())
        return;
    // Negative when the new captions are shorter than the last ones: going from 400 back to 350
    // gives -50, which moves the fields and the button back.
    const int grow = right - width();
    for (QCheckBox* box : {a, CheckBox4, CheckBox5, CheckBox6})
        box->resize(box->width() + grow, box->height());
    // These boxes start narrower than the others, so their width is taken from the edge instead of
    // adding grow: with right at 373 and x 8 it is 360, the same as 337 + 23 for the others.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->resize(std::max(box->width(), right - 5 - box->x()), box->height());
    // Each field moves before its label is resized, since the label's width is derived from the
    // field's new position: Edit1 at 303 gives Label1 303 - 2 - 8 = 293 pixels.
    Edit1->move(Edit1->x() + grow, Edit1->y());
    Label1->resize(Edit1->x() - 2 - Label1->x(), Label1->height());
    Language->move(Language->x() + grow, Language->y());
    Label2->resize(Language->x() - 2 - Label2->x(), Label2->height());
    Button1->move(Button1->x() + grow, Button1->y());
    setFixedSize(right, height());
}

// Only the address is kept, so the string must outlive the dialog. The combo box shows its value
// at once.
void TForm2::BindLanguage(QString& language) {
    FLanguage = &language;
    ShowLanguage();
}

void TForm2::ShowLanguage() {
    // The same trimming and lowercasing as in ChooseLanguage, so " DE " selects German. A code
    // with no row of its own shows as automatic.
    const int index = Language->findData(FLanguage->trimmed().toLower());
    Language->setCurrentIndex(index < 0 ? 0 : index);
}

// Both variables are held by address and must outlive the dialog; later openings read them again
// through these pointers.
void TForm2::BindSizeOptions(QString& maxKilobytes, bool& keepSmallerOriginal) {
    FMaxKilobytes = &maxKilobytes;
    FKeepSmallerOriginal = &keepSmallerOriginal;
    Edit1->setText(maxKilobytes);
    CheckBox6->setChecked(keepSmallerOriginal);
}

// Runs inside the constructor, so an unreadable entry must not escape as an exception: that would
// abort creating the dialog. The error is shown and `a` stays unticked.
void TForm2::FormCreate() {
    try {
        ReadAutostart();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TForm2::ReadAutostart() {
    // Any non-empty command counts as set; it is not compared with this program's path. Saving
    // with the box ticked writes the current path anew.
    a->setChecked(!Autostart::ReadValue().isEmpty());
}

// Every control is refilled on each opening, which drops edits left over from a dialog closed
// without saving.
void TForm2::ShowSettings() {
    CheckBox2->setChecked(FDeleteOriginals);
    CheckBox1->setChecked(FSaveToDir);
    CheckBox3->setChecked(FOpenOutputDir);
    CheckBox4->setChecked(FStripMetadata);
    CheckBox5->setChecked(*FRawPreview);
    CheckBox6->setChecked(*FKeepSmallerOriginal);
    Edit1->setText(*FMaxKilobytes);
    ShowLanguage();
    try {
        ReadAutostart();
    } catch (const std::exception& error) {
        ReportError(error);
        // Opening the dialog with an unknown autostart state would let a save write or remove the
        // entry according to a stale tick.
        return;
    }
    exec();
}

// The autostart entry goes first because its failure is the one handled here: the caller's fields
// are assigned only after it succeeded, and on an error the dialog stays open with the user's
// edits.
void TForm2::Button1Click() {
    try {
        if (a->isChecked())
            Autostart::WriteValue(QCoreApplication::applicationFilePath());
        else
            Autostart::DeleteValue();
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    FSaveToDir = CheckBox1->isChecked();
    FDeleteOriginals = CheckBox2->isChecked();
    FOpenOutputDir = CheckBox3->isChecked();
    FStripMetadata = CheckBox4->isChecked();
    *FRawPreview = CheckBox5->isChecked();
    *FKeepSmallerOriginal = CheckBox6->isChecked();
    *FMaxKilobytes = Edit1->text().trimmed();
    // Another language is shown at once; "automatic" follows the desktop.
    const QString language = Language->currentData().toString();
    // An unchanged choice skips reloading the translators. The comparison uses the stored text as
    // it is, so an unknown code, shown as automatic, is replaced by an empty one on saving.
    if (language != *FLanguage) {
        *FLanguage = language;
        // For the automatic choice the code is empty, so the desktop's list decides. The dialog is
        // still open and gets the language change like any other widget.
        ApplyLanguage(ChooseLanguage(QLocale::system().uiLanguages(), language));
    }
    accept();
}

// Until this is called, CheckBox5 works on a member of the dialog and its value reaches nobody
// else. The variable must outlive the dialog.
void TForm2::BindRawPreview(bool& rawPreview) {
    FRawPreview = &rawPreview;
    CheckBox5->setChecked(rawPreview);
}

void TForm2::ReportError(const std::exception& error) {
    // The dialog is visible only while saving; errors from the constructor or from ShowSettings
    // come before it is shown and go over the parent.
    ShowExceptionBox(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), error);
}
