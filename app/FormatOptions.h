// The "Параметры…" dialog of the main window: the settings of the output format chosen in the
// format box (JPG quality, subsampling and progressive; PNG compression level; TIFF compression;
// WebP quality and lossless; GIF dithering; AVIF quality and speed; JPEG XL distance, effort,
// lossless and the lossless repacking of JPEG sources), the background laid under transparency
// where the format has no place for it (JPG, GIF), and whether the outputs keep the sources' dates.
// A format with nothing to set (BMP, and any format this dialog does not know) says so.
#pragma once

#include "Save.h"

#include <QDialog>
#include <QIcon>
#include <QRgb>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QToolButton;

// A small square of `colour` framed in grey (a checkerboard shows through where it is
// transparent), for the buttons that choose a colour.
QIcon ColourSwatchIcon(QRgb colour);

// The page of the dialog an output format has: by the format table's name of its row.
enum class TFormatPage { None, Jpeg, Png, Tiff, Webp, Gif, Avif, Jxl };
TFormatPage FormatPageOf(int formatIndex);

class TFormatOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormatOptions(QWidget* parent = nullptr);

    // Shows the page of the output format `formatIndex` (a row of the format table) with the
    // values of `settings` and `keepDates`.
    void Load(int formatIndex, const TEncoderSettings& settings, bool keepDates);
    // `settings` with the values the dialog shows now: those of the shown page and the
    // background; the other formats' values are left as they are.
    TEncoderSettings Values(const TEncoderSettings& settings) const;
    bool KeepDatesChecked() const;
    TFormatPage Page() const { return FPage; }

    // Load, then the dialog modally; "OK" writes the values back and returns true, a cancel
    // changes nothing.
    bool Edit(int formatIndex, TEncoderSettings& settings, bool& keepDates);

    // The controls (also their object names).
    QLabel* Heading = nullptr;
    QStackedWidget* Pages = nullptr;
    QSpinBox* JpegQuality = nullptr;
    QComboBox* JpegSubsampling = nullptr;
    QCheckBox* JpegProgressive = nullptr;
    QSpinBox* PngLevel = nullptr;
    QComboBox* TiffCompression = nullptr;
    QSpinBox* WebpQuality = nullptr;
    QCheckBox* WebpLossless = nullptr;
    QCheckBox* GifDither = nullptr;
    QSpinBox* AvifQuality = nullptr;
    QSpinBox* AvifSpeed = nullptr;
    QDoubleSpinBox* JxlDistance = nullptr;
    QSpinBox* JxlEffort = nullptr;
    QCheckBox* JxlLossless = nullptr;
    QCheckBox* JxlLosslessJpeg = nullptr;
    QLabel* NothingToSet = nullptr;
    QWidget* BackgroundRow = nullptr;
    QToolButton* Background = nullptr;
    QCheckBox* KeepDates = nullptr;
    QDialogButtonBox* Buttons = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every fixed text in the language installed now, and the format's name in its texts.
    void RetranslateUi();
    void ShowFormatName();
    void ChooseBackground();
    void ShowBackground();

    TFormatPage FPage = TFormatPage::None;
    QRgb FBackground = 0xFFFFFFFF;
    QString FName; // of the format shown
    QLabel* FBackgroundLabel = nullptr;
};
