#include "FormatOptions.h"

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

QIcon ColourSwatchIcon(QRgb colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // A checkerboard under it, so that a transparent colour shows as such.
    for (int y = 1; y < 15; y += 4)
        for (int x = 1; x < 15; x += 4)
            p.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(0xcc, 0xcc, 0xcc) : Qt::white);
    p.fillRect(1, 1, 14, 14, QColor::fromRgba(colour));
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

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
    for (const auto& page : pages)
        if (std::strcmp(format->Name, page.Name) == 0)
            return page.Page;
    return TFormatPage::None;
}

namespace {

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* NumberBox(QWidget* parent, const char* name, int min, int max) {
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setAccelerated(true);
    return box;
}

template <typename T>
QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<TChoice<T>>& choices) {
    auto* box = Named(new QComboBox(parent), name);
    for (const TChoice<T>& choice : choices)
        box->addItem(QString::fromUtf8(choice.Text));
    return box;
}

// A page of the stack: a form of labelled rows.
QFormLayout* FormPage(QStackedWidget* pages) {
    auto* page = new QWidget(pages);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pages->addWidget(page);
    return form;
}

} // namespace

TFormatOptions::TFormatOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormatOptions"));
    // A dialog is a window of its own and does not take its owner's font by itself.
    if (parent)
        setFont(parent->font());
    auto* column = new QVBoxLayout(this);
    Heading = Named(new QLabel(this), "Heading");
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
    Pages->addWidget(NothingToSet);

    QFormLayout* jpeg = FormPage(Pages);
    JpegQuality = NumberBox(Pages, "JpegQuality", 1, 100);
    JpegQuality->setToolTip(QStringLiteral("Чем выше, тем лучше изображение и больше файл"));
    JpegSubsampling = ChoiceBox(Pages, "JpegSubsampling", SubsamplingChoices());
    JpegSubsampling->setToolTip(QStringLiteral(
        "4:2:0 хранит цвет с половинной чёткостью (обычно незаметно), 4:4:4 — полностью"));
    JpegProgressive =
        Named(new QCheckBox(QStringLiteral("Прогрессивный JPEG"), Pages), "JpegProgressive");
    JpegProgressive->setToolTip(
        QStringLiteral("Изображение загружается в браузере постепенно, от грубого к чёткому"));
    jpeg->addRow(QStringLiteral("Качество (1–100):"), JpegQuality);
    jpeg->addRow(QStringLiteral("Цветовая субдискретизация:"), JpegSubsampling);
    jpeg->addRow(JpegProgressive);

    QFormLayout* png = FormPage(Pages);
    PngLevel = NumberBox(Pages, "PngLevel", 0, 12);
    PngLevel->setToolTip(
        QStringLiteral("0 — без сжатия, быстро; 12 — наименьший файл, медленно. Качество "
                       "изображения от уровня не зависит."));
    png->addRow(QStringLiteral("Уровень сжатия (0–12):"), PngLevel);

    QFormLayout* tiff = FormPage(Pages);
    TiffCompression = ChoiceBox(Pages, "TiffCompression", TiffCompressionChoices());
    tiff->addRow(QStringLiteral("Сжатие:"), TiffCompression);

    QFormLayout* webp = FormPage(Pages);
    WebpQuality = NumberBox(Pages, "WebpQuality", 1, 100);
    WebpQuality->setToolTip(QStringLiteral("Чем выше, тем лучше изображение и больше файл"));
    WebpLossless =
        Named(new QCheckBox(QStringLiteral("Без потерь (lossless)"), Pages), "WebpLossless");
    WebpLossless->setToolTip(
        QStringLiteral("Точная копия пикселей; качество тогда задаёт усилие сжатия"));
    webp->addRow(QStringLiteral("Качество (1–100):"), WebpQuality);
    webp->addRow(WebpLossless);

    QFormLayout* gif = FormPage(Pages);
    GifDither =
        Named(new QCheckBox(QStringLiteral("Сглаживать переходы (дизеринг)"), Pages), "GifDither");
    GifDither->setToolTip(
        QStringLiteral("GIF хранит до 256 цветов: с дизерингом плавные переходы передаются "
                       "точками, без него — ровными полосами"));
    gif->addRow(GifDither);

    QFormLayout* avif = FormPage(Pages);
    AvifQuality = NumberBox(Pages, "AvifQuality", 0, 100);
    AvifQuality->setToolTip(QStringLiteral("Чем выше, тем лучше изображение и больше файл"));
    AvifSpeed = NumberBox(Pages, "AvifSpeed", 0, 10);
    AvifSpeed->setToolTip(
        QStringLiteral("Медленное сжатие даёт файл чуть меньше при том же качестве; на качество "
                       "изображения скорость почти не влияет"));
    avif->addRow(QStringLiteral("Качество (0–100):"), AvifQuality);
    avif->addRow(QStringLiteral("Скорость (0 — медленно, файл меньше; 10 — быстро):"), AvifSpeed);

    QFormLayout* jxl = FormPage(Pages);
    JxlDistance = Named(new QDoubleSpinBox(Pages), "JxlDistance");
    JxlDistance->setDecimals(1);
    JxlDistance->setRange(0.1, 15.0);
    JxlDistance->setSingleStep(0.1);
    JxlDistance->setAccelerated(true);
    JxlDistance->setToolTip(
        QStringLiteral("Допустимое отличие от исходного: чем меньше, тем лучше изображение и "
                       "больше файл"));
    JxlEffort = NumberBox(Pages, "JxlEffort", 1, 9);
    JxlEffort->setToolTip(
        QStringLiteral("1 — быстро; 9 — медленно, файл меньше. Качество от усилия не зависит."));
    JxlLossless = Named(new QCheckBox(QStringLiteral("Без потерь"), Pages), "JxlLossless");
    JxlLossless->setToolTip(QStringLiteral("Точная копия пикселей; расстояние тогда не действует"));
    JxlLosslessJpeg =
        Named(new QCheckBox(QStringLiteral("Файлы JPEG переупаковывать без потерь"), Pages),
              "JxlLosslessJpeg");
    JxlLosslessJpeg->setToolTip(
        QStringLiteral("JPEG без изменения размера и поворота сохраняется в JPEG XL без потерь "
                       "(файл обычно меньше исходного, и исходный JPEG из него восстановим)"));
    jxl->addRow(QStringLiteral("Расстояние (0,1–15; 1 — без видимых потерь):"), JxlDistance);
    jxl->addRow(QStringLiteral("Усилие (1–9):"), JxlEffort);
    jxl->addRow(JxlLossless);
    jxl->addRow(JxlLosslessJpeg);
    connect(JxlLossless, &QCheckBox::toggled, this,
            [this](bool lossless) { JxlDistance->setEnabled(!lossless); });

    BackgroundRow = Named(new QWidget(this), "BackgroundRow");
    auto* backgroundLine = new QHBoxLayout(BackgroundRow);
    backgroundLine->setContentsMargins(0, 0, 0, 0);
    backgroundLine->addWidget(
        new QLabel(QStringLiteral("Фон вместо прозрачности:"), BackgroundRow));
    Background = Named(new QToolButton(BackgroundRow), "Background");
    Background->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Background->setToolTip(
        QStringLiteral("Этим цветом заполняются прозрачные места: в JPG прозрачности нет, а GIF "
                       "хранит только полностью прозрачные точки"));
    backgroundLine->addWidget(Background);
    backgroundLine->addStretch(1);
    column->addWidget(BackgroundRow);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    KeepDates = Named(new QCheckBox(QStringLiteral("Сохранять дату файлов"), this), "KeepDates");
    KeepDates->setToolTip(
        QStringLiteral("Результат получает дату изменения исходного файла (для всех форматов)"));
    column->addWidget(KeepDates);

    column->addStretch(1);
    Buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
                    "Buttons");
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    column->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Background, &QToolButton::clicked, this, [this] { ChooseBackground(); });
    ShowBackground();
}

void TFormatOptions::Load(int formatIndex, const TEncoderSettings& settings, bool keepDates) {
    FPage = FormatPageOf(formatIndex);
    const TOutputFormat* format = OutputFormat(formatIndex);
    const QString name = format ? QString::fromLatin1(format->Name) : QString();
    setWindowTitle(QStringLiteral("Параметры формата %1").arg(name).trimmed());
    Heading->setText(QStringLiteral("Параметры формата %1").arg(name).trimmed());
    NothingToSet->setText(
        name == QLatin1String("BMP")
            ? QStringLiteral("У формата BMP нет параметров: изображение записывается без потерь "
                             "и без сжатия.")
            : QStringLiteral("У формата %1 в этом окне нет параметров.").arg(name));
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
    JxlDistance->setValue(double(settings.JxlDistance));
    JxlEffort->setValue(settings.JxlEffort);
    JxlLossless->setChecked(settings.JxlLossless);
    JxlDistance->setEnabled(!settings.JxlLossless);
    JxlLosslessJpeg->setChecked(settings.JxlLosslessJpeg);
    FBackground = settings.Background;
    BackgroundRow->setVisible(FPage == TFormatPage::Jpeg || FPage == TFormatPage::Gif);
    ShowBackground();
    KeepDates->setChecked(keepDates);
    adjustSize();
}

TEncoderSettings TFormatOptions::Values(const TEncoderSettings& settings) const {
    TEncoderSettings values = settings;
    switch (FPage) {
    case TFormatPage::Jpeg:
        values.JpegQuality = JpegQuality->value();
        values.JpegSubsampling =
            SubsamplingChoices()[static_cast<std::size_t>(JpegSubsampling->currentIndex())].Value;
        values.JpegProgressive = JpegProgressive->isChecked();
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

bool TFormatOptions::Edit(int formatIndex, TEncoderSettings& settings, bool& keepDates) {
    Load(formatIndex, settings, keepDates);
    if (exec() != QDialog::Accepted)
        return false;
    settings = Values(settings);
    keepDates = KeepDatesChecked();
    return true;
}

void TFormatOptions::ChooseBackground() {
    if (const auto colour = Seams().ChooseColour(this, QStringLiteral("Фон вместо прозрачности"),
                                                 FBackground, false)) {
        // The background covers transparency: it is itself opaque.
        FBackground = *colour | 0xFF000000u;
        ShowBackground();
    }
}

void TFormatOptions::ShowBackground() {
    Background->setIcon(ColourSwatchIcon(FBackground));
    Background->setText(ColourText(FBackground));
}
