/*
 * Builds a modal dialog that edits the encoder settings of one output format at a time, and paints
 * the swatch its background button shows. The constructor makes the controls once, one stack page
 * per TFormatPage value. Load picks the page by the format's name, fills the controls and
 * remembers the page in FPage; Values then copies the caller's settings and overwrites the fields
 * of that page, so Load must come first, as Edit does. FBackground holds the background colour,
 * and ShowBackground has to follow a change of it. Texts are written apart from construction, in
 * RetranslateUi, which runs again when the language changes.
 */
#include "FormatOptions.h"

#include "DecimalSpinBox.h"
#include "FormatTable.h"
#include "ResizeChoices.h"
#include "Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

// Paints from back to front: checkerboard, colour, frame. An opaque colour hides the squares; one
// with a lower alpha is blended over them.
QIcon ColourSwatchIcon(QRgb colour) {
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    // The squares below take their shade from (x + y) / 4: the one at (1, 1) gives 0, white, and
    // its neighbour at (5, 1) gives 1, grey.
    QPainter p(&pixmap);
    // A checkerboard under it, so that a transparent colour shows as such.
    for (int y = 1; y < 15; y += 4)
        for (int x = 1; x < 15; x += 4)
            p.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(0xcc, 0xcc, 0xcc) : Qt::white);
    // The squares start at 1, 5, 9 and 13, so the last ones run on to pixel 15 and beyond. This
    // fill covers pixels 1 to 14, and the frame drawn after it hides what is left at 15.
    p.fillRect(1, 1, 14, 14, QColor::fromRgba(colour));
    p.setPen(QColor(0x70, 0x70, 0x70));
    // An outline one pixel wide reaches one pixel further than its size: 15 gives a frame over
    // pixels 0 to 15, the full 16.
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// Matches the name of the table row and not its number, so rows can be moved without touching this
// dialog. An index without a row and a name that is not in the list, such as BMP, both give None.
TFormatPage FormatPageOf(int formatIndex) {
    const TOutputFormat* format = OutputFormat(formatIndex);
    if (!format)
        return TFormatPage::None;
    const struct {
        const char* Name;
        TFormatPage Page;
    } pages[] = {{"JPG", TFormatPage::Jpeg},   {"PNG", TFormatPage::Png},
                 {"TIFF", TFormatPage::Tiff},  {"WEBP", TFormatPage::Webp},
                 {"GIF", TFormatPage::Gif},    {"AVIF", TFormatPage::Avif},
                 {"JPEG XL", TFormatPage::Jxl}};
    // strcmp heeds case and spelling: a row renamed from "JPG" to "Jpeg" would fall through to
    // None and lose its page.
    for (const auto& page : pages)
        if (std::strcmp(format->Name, page.Name) == 0)
            return page.Page;
    return TFormatPage::None;
}

namespace {

// Returns the widget with its own type, so a control can be created, named and assigned in one
// expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The range also applies to what Load puts in: QSpinBox::setValue moves a value outside it to the
// nearest end, so with 1 to 100 a stored 150 shows as 100.
QSpinBox* NumberBox(QWidget* parent, const char* name, int min, int max) {
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setAccelerated(true);
    return box;
}

// The position of an entry is the position of its choice in `choices`. Values turns currentIndex
// back into a choice by that position and RetranslateUi renames the entries by it, so they must
// not be sorted or filtered here.
template <typename T>
QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<TChoice<T>>& choices) {
    auto* box = Named(new QComboBox(parent), name);
    for (const TChoice<T>& choice : choices)
        box->addItem(ChoiceText(choice));
    return box;
}

// A page of the stack: a form of labelled rows.
QFormLayout* FormPage(QStackedWidget* pages) {
    // The stack numbers its pages in the order of addWidget, so the calls of this function must
    // follow the order of TFormatPage.
    auto* page = new QWidget(pages);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pages->addWidget(page);
    return form;
}

} // namespace

// Creates the controls without their texts and lets RetranslateUi fill them in, which is why that
// call has to wait until the last control exists. No format is chosen yet: FPage stays None until
// Load.
TFormatOptions::TFormatOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormatOptions"));
    // A dialog is a window of its own and does not take its owner's font by itself.
    if (parent)
        setFont(parent->font());
    auto* column = new QVBoxLayout(this);
    Heading = Named(new QLabel(this), "Heading");
    // Copied from the label after the dialog has taken its font, so the heading differs from the
    // other texts by its weight alone.
    QFont bold = Heading->font();
    bold.setBold(true);
    Heading->setFont(bold);
    column->addWidget(Heading);

    Pages = Named(new QStackedWidget(this), "Pages");
    column->addWidget(Pages);

    // The pages in the order of TFormatPage.
    NothingToSet = Named(new QLabel(Pages), "NothingToSet");
    NothingToSet->setWordWrap(true);
    NothingToSet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This is page 0, TFormatPage::None: a text instead of a form.
    Pages->addWidget(NothingToSet);

    QFormLayout* jpeg = FormPage(Pages);
    JpegQuality = NumberBox(Pages, "JpegQuality", 1, 100);
    JpegSubsampling = ChoiceBox(Pages, "JpegSubsampling", SubsamplingChoices());
    JpegProgressive = Named(new QCheckBox(Pages), "JpegProgressive");
    // The label is empty until RetranslateUi finds it through the form. addRow also moves the
    // control from the stack to the form's page, and RetranslateUi relies on that when it asks a
    // field's parent for the layout.
    jpeg->addRow(new QLabel, JpegQuality);
    jpeg->addRow(new QLabel, JpegSubsampling);
    jpeg->addRow(JpegProgressive);

    QFormLayout* png = FormPage(Pages);
    PngLevel = NumberBox(Pages, "PngLevel", 0, 12);
    png->addRow(new QLabel, PngLevel);

    QFormLayout* tiff = FormPage(Pages);
    TiffCompression = ChoiceBox(Pages, "TiffCompression", TiffCompressionChoices());
    tiff->addRow(new QLabel, TiffCompression);

    QFormLayout* webp = FormPage(Pages);
    WebpQuality = NumberBox(Pages, "WebpQuality", 1, 100);
    WebpLossless = Named(new QCheckBox(Pages), "WebpLossless");
    webp->addRow(new QLabel, WebpQuality);
    webp->addRow(WebpLossless);

    QFormLayout* gif = FormPage(Pages);
    GifDither = Named(new QCheckBox(Pages), "GifDither");
    gif->addRow(GifDither);

    QFormLayout* avif = FormPage(Pages);
    AvifQuality = NumberBox(Pages, "AvifQuality", 0, 100);
    AvifSpeed = NumberBox(Pages, "AvifSpeed", 0, 10);
    avif->addRow(new QLabel, AvifQuality);
    avif->addRow(new QLabel, AvifSpeed);

    QFormLayout* jxl = FormPage(Pages);
    JxlDistance = Named(new TDecimalSpinBox(Pages), "JxlDistance");
    JxlDistance->setDecimals(1);
    // A distance of 0 is not offered: lossless has its own check box below, which switches this
    // box off.
    JxlDistance->setRange(0.1, 15.0);
    JxlDistance->setSingleStep(0.1);
    JxlDistance->setAccelerated(true);
    JxlEffort = NumberBox(Pages, "JxlEffort", 1, 9);
    JxlLossless = Named(new QCheckBox(Pages), "JxlLossless");
    JxlLosslessJpeg = Named(new QCheckBox(Pages), "JxlLosslessJpeg");
    jxl->addRow(new QLabel, JxlDistance);
    jxl->addRow(new QLabel, JxlEffort);
    jxl->addRow(JxlLossless);
    jxl->addRow(JxlLosslessJpeg);
    // toggled also fires when setChecked changes the state, so the distance box follows both the
    // user and the program.
    connect(JxlLossless, &QCheckBox::toggled, this,
            [this](bool lossless) { JxlDistance->setEnabled(!lossless); });

    // The row lies below the stack and not on a page because two formats, JPG and GIF, share it;
    // Load shows or hides it as a whole.
    BackgroundRow = Named(new QWidget(this), "BackgroundRow");
    auto* backgroundLine = new QHBoxLayout(BackgroundRow);
    backgroundLine->setContentsMargins(0, 0, 0, 0);
    FBackgroundLabel = new QLabel(BackgroundRow);
    backgroundLine->addWidget(FBackgroundLabel);
    Background = Named(new QToolButton(BackgroundRow), "Background");
    Background->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backgroundLine->addWidget(Background);
    backgroundLine->addStretch(1);
    column->addWidget(BackgroundRow);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    KeepDates = Named(new QCheckBox(this), "KeepDates");
    column->addWidget(KeepDates);

    column->addStretch(1);
    Buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
                    "Buttons");
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    column->addWidget(Buttons);
    // FName is still empty, so this call leaves out the texts that hold the format's name.
    RetranslateUi();

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Background, &QToolButton::clicked, this, [this] { ChooseBackground(); });
    // Shows the initial opaque white of FBackground until Load brings the stored colour.
    ShowBackground();
}

// Fills the controls of every page and not just the shown one, so nothing from an earlier Load
// stays behind. A number outside a box's range is moved into it here, so Values can return a
// different number than was loaded.
void TFormatOptions::Load(int formatIndex, const TEncoderSettings& settings, bool keepDates) {
    FPage = FormatPageOf(formatIndex);
    const TOutputFormat* format = OutputFormat(formatIndex);
    const QString name = format ? QString::fromLatin1(format->Name) : QString();
    // Set before ShowFormatName, which reads it. An index without a row leaves the name empty.
    FName = name;
    ShowFormatName();
    // The enum value is the page number: Png is 2, the third page added.
    Pages->setCurrentIndex(static_cast<int>(FPage));

    JpegQuality->setValue(settings.JpegQuality);
    JpegSubsampling->setCurrentIndex(ChoiceIndex(SubsamplingChoices(), settings.JpegSubsampling));
    JpegProgressive->setChecked(settings.JpegProgressive);
    PngLevel->setValue(settings.PngLevel);
    TiffCompression->setCurrentIndex(
        ChoiceIndex(TiffCompressionChoices(), settings.TiffCompression));
    WebpQuality->setValue(settings.WebpQuality);
    WebpLossless->setChecked(settings.WebpLossless);
    GifDither->setChecked(settings.GifDither);
    AvifQuality->setValue(settings.AvifQuality);
    AvifSpeed->setValue(settings.AvifSpeed);
    // As a double, 1.3f is about 1.29999995; the box rounds to its one decimal and holds 1.3.
    JxlDistance->setValue(double(settings.JxlDistance));
    JxlEffort->setValue(settings.JxlEffort);
    JxlLossless->setChecked(settings.JxlLossless);
    // toggled is sent only when the state changes, so the distance box is set here directly and
    // not left to the signal.
    JxlDistance->setEnabled(!settings.JxlLossless);
    JxlLosslessJpeg->setChecked(settings.JxlLosslessJpeg);
    FBackground = settings.Background;
    BackgroundRow->setVisible(FPage == TFormatPage::Jpeg || FPage == TFormatPage::Gif);
    ShowBackground();
    KeepDates->setChecked(keepDates);
    // Comes last so that the new size counts the changed texts and the background row just shown
    // or hidden.
    adjustSize();
}

// Works on a copy, so the fields of the other formats come back as they were given. FPage, set by
// the last Load, decides which fields are written; with None the copy returns unchanged.
TEncoderSettings TFormatOptions::Values(const TEncoderSettings& settings) const {
    TEncoderSettings values = settings;
    switch (FPage) {
    case TFormatPage::Jpeg:
        values.JpegQuality = JpegQuality->value();
        values.JpegSubsampling =
            SubsamplingChoices()[static_cast<std::size_t>(JpegSubsampling->currentIndex())].Value;
        values.JpegProgressive = JpegProgressive->isChecked();
        // The background is written back for the two formats whose page shows the row, this one
        // and GIF; the others keep the colour they came with.
        values.Background = FBackground;
        break;
    case TFormatPage::Png:
        values.PngLevel = PngLevel->value();
        break;
    case TFormatPage::Tiff:
        values.TiffCompression =
            TiffCompressionChoices()[static_cast<std::size_t>(TiffCompression->currentIndex())]
                .Value;
        break;
    case TFormatPage::Webp:
        values.WebpQuality = WebpQuality->value();
        values.WebpLossless = WebpLossless->isChecked();
        break;
    case TFormatPage::Gif:
        values.GifDither = GifDither->isChecked();
        values.Background = FBackground;
        break;
    case TFormatPage::Avif:
        values.AvifQuality = AvifQuality->value();
        values.AvifSpeed = AvifSpeed->value();
        break;
    case TFormatPage::Jxl:
        // The box shows one decimal: the value read back is that decimal, not a float's tail.
        values.JxlDistance = float(JxlDistance->value());
        values.JxlEffort = JxlEffort->value();
        values.JxlLossless = JxlLossless->isChecked();
        values.JxlLosslessJpeg = JxlLosslessJpeg->isChecked();
        break;
    case TFormatPage::None:
        break;
    }
    return values;
}

bool TFormatOptions::KeepDatesChecked() const {
    return KeepDates->isChecked();
}

// exec blocks until the dialog is closed. Both arguments are written after OK alone; `settings` is
// source and target at once, which works because Values returns a new object.
bool TFormatOptions::Edit(int formatIndex, TEncoderSettings& settings, bool& keepDates) {
    Load(formatIndex, settings, keepDates);
    if (exec() != QDialog::Accepted)
        return false;
    settings = Values(settings);
    keepDates = KeepDatesChecked();
    return true;
}

// Without a colour from ChooseColour, FBackground stays as it is. The OR sets the alpha byte:
// 0x80112233 becomes 0xFF112233. The new colour lives in the dialog until Values hands it over, so
// cancelling the dialog drops it.
void TFormatOptions::ChooseBackground() {
    if (const auto colour =
            Seams().ChooseColour(this, tr("Фон вместо прозрачности"), FBackground, false)) {
        // The background covers transparency: it is itself opaque.
        FBackground = *colour | 0xFF000000u;
        ShowBackground();
    }
}

// Other changes arrive here too: setFont in the constructor can send one before the controls
// exist, so they may be touched on LanguageChange only. Qt sends that event when a translator is
// installed or removed.
void TFormatOptions::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

// Kept apart from RetranslateUi because Load changes the name without a change of language. With
// an empty name, trimmed() removes the space left at the end.
void TFormatOptions::ShowFormatName() {
    setWindowTitle(tr("Параметры формата %1").arg(FName).trimmed());
    Heading->setText(tr("Параметры формата %1").arg(FName).trimmed());
    NothingToSet->setText(FName == QLatin1String("BMP")
                              ? tr("У формата BMP нет параметров: изображение записывается без "
                                   "потерь и без сжатия.")
                              : tr("У формата %1 в этом окне нет параметров.").arg(FName));
}

// Writes texts and leaves the values alone, so an open dialog keeps what the user has entered.
void TFormatOptions::RetranslateUi() {
    // The label that a form page shows before `field`.
    const auto label = [](QWidget* field, const QString& text) {
        // labelForField gives the QLabel that addRow put in front of the field. Where no form or
        // label is found, nothing is written.
        if (auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout()))
            if (auto* shown = qobject_cast<QLabel*>(form->labelForField(field)))
                shown->setText(text);
    };
    const QString better = tr("Чем выше, тем лучше изображение и больше файл");
    label(JpegQuality, tr("Качество (1–100):"));
    JpegQuality->setToolTip(better);
    label(JpegSubsampling, tr("Цветовая субдискретизация:"));
    JpegSubsampling->setToolTip(
        tr("4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью"));
    // A check box carries its own text and has no label in the form, so it goes without the helper
    // above.
    JpegProgressive->setText(tr("Прогрессивный JPEG"));
    JpegProgressive->setToolTip(
        tr("Изображение загружается в браузере постепенно, от грубого к чёткому"));
    label(PngLevel, tr("Уровень сжатия (0–12):"));
    PngLevel->setToolTip(tr("0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество "
                            "изображения от уровня не зависит."));
    label(TiffCompression, tr("Сжатие:"));
    label(WebpQuality, tr("Качество (1–100):"));
    WebpQuality->setToolTip(better);
    WebpLossless->setText(tr("Без потерь (lossless)"));
    WebpLossless->setToolTip(tr("Точная копия пикселей; качество тогда задаёт усилие сжатия"));
    GifDither->setText(tr("Сглаживать переходы (дизеринг)"));
    GifDither->setToolTip(tr("GIF хранит до 256 цветов: с дизерингом плавные переходы "
                             "передаются точками, без него — ровными полосами"));
    label(AvifQuality, tr("Качество (0–100):"));
    AvifQuality->setToolTip(better);
    label(AvifSpeed, tr("Скорость (0 — медленно, файл меньше; 10 — быстро):"));
    AvifSpeed->setToolTip(tr("Медленное сжатие даёт файл чуть меньше при том же качестве; на "
                             "качество изображения скорость почти не влияет"));
    label(JxlDistance, tr("Расстояние (0,1–15; 1 — без видимых потерь):"));
    JxlDistance->setToolTip(
        tr("Допустимое отличие от исходного: чем меньше, тем лучше изображение и больше файл"));
    label(JxlEffort, tr("Усилие (1–9):"));
    JxlEffort->setToolTip(tr("1 — быстро; 9 — медленно, файл меньше. Качество от усилия не "
                             "зависит."));
    JxlLossless->setText(tr("Без потерь"));
    JxlLossless->setToolTip(tr("Точная копия пикселей; расстояние тогда не действует"));
    JxlLosslessJpeg->setText(tr("Файлы JPEG переупаковывать без потерь"));
    JxlLosslessJpeg->setToolTip(
        tr("JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь (файл "
           "обычно меньше исходного, и исходный JPEG из него восстановим)"));
    FBackgroundLabel->setText(tr("Фон вместо прозрачности:"));
    Background->setToolTip(tr("Этим цветом заполняются прозрачные места: в JPG прозрачности "
                              "нет, а GIF хранит только полностью прозрачные точки"));
    KeepDates->setText(tr("Сохранять дату файлов"));
    KeepDates->setToolTip(
        tr("Результат получает дату изменения исходного файла (для всех форматов)"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    // Renames the entries in place: clearing and refilling the box would lose currentIndex, and
    // with it the user's choice. The double bound keeps the loop inside both the list and the box.
    const auto items = [](QComboBox* box, const auto& choices) {
        for (std::size_t i = 0; i < choices.size() && static_cast<int>(i) < box->count(); ++i)
            box->setItemText(static_cast<int>(i), ChoiceText(choices[i]));
    };
    items(JpegSubsampling, SubsamplingChoices());
    items(TiffCompression, TiffCompressionChoices());
    if (!FName.isEmpty()) // else Load names the format
        ShowFormatName();
}

// Must follow a change of FBackground: the button shows a picture and a text made from the colour
// and does not watch the field.
void TFormatOptions::ShowBackground() {
    Background->setIcon(ColourSwatchIcon(FBackground));
    Background->setText(ColourText(FBackground));
}
