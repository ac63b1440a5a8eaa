// The settings dialog: the four batch options of the main window and the start with the desktop
// session.
#pragma once

#include <QDialog>

#include <exception>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm2 : public QDialog {
    Q_OBJECT

public:
    // The four references are the main window's option fields; the dialog reads them when it is
    // opened and writes them when the user saves.
    TForm2(QWidget* parent, bool& saveToDir, bool& deleteOriginals, bool& openOutputDir,
           bool& stripMetadata);

    // The "Настройки" command: fills the boxes from the fields and the autostart entry, then
    // shows the dialog modally. When the entry cannot be read, the error box is shown instead.
    void ShowSettings();

    // Checks `a` when the autostart entry is set. Raises EAutostartException for an entry that
    // is not a readable desktop entry (and then leaves `a` as it was).
    void ReadAutostart();

    // "Сохранить": writes or removes the autostart entry, hands the options over and closes.
    // When the entry cannot be written, the error box is shown and nothing else happens.
    void Button1Click();

    QCheckBox* a;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4; // strip EXIF, IPTC and XMP from the outputs
    QPushButton* Button1;
    // Camera RAW: the camera's embedded JPEG instead of the development when large enough.
    QCheckBox* CheckBox5;

    // The main window's field behind CheckBox5, read when the dialog opens and written on save.
    void BindRawPreview(bool& rawPreview);
    // Size target and smaller original, below the other switches.
    QCheckBox* CheckBox6; // copy the source when the output would be larger
    QLabel* Label1;
    QLineEdit* Edit1; // at most this many KB per output; empty: no target

    // The main window's fields behind Edit1 and CheckBox6, read when the dialog opens and written
    // on save.
    void BindSizeOptions(QString& maxKilobytes, bool& keepSmallerOriginal);

    // The language row: "Автоматически" or one of the shipped languages.
    QLabel* Label2 = nullptr;
    QComboBox* Language = nullptr;
    // The main window's field behind Language (a language code, empty: automatic), read when the
    // dialog opens and written on save; a changed choice is applied at once.
    void BindLanguage(QString& language);

protected:
    void FormCreate();
    void changeEvent(QEvent* event) override;

private:
    // The application-wide error box, over this dialog when it is shown, else over its owner.
    void ReportError(const std::exception& error);

    bool& FSaveToDir;
    bool& FDeleteOriginals;
    bool& FOpenOutputDir;
    bool& FStripMetadata;
    bool FOwnRawPreview = false; // edited until BindRawPreview names the window's field
    bool* FRawPreview = &FOwnRawPreview;
    // Edited until BindSizeOptions names the window's fields.
    QString FOwnMaxKilobytes;
    bool FOwnKeepSmaller = false;
    QString* FMaxKilobytes = &FOwnMaxKilobytes;
    bool* FKeepSmallerOriginal = &FOwnKeepSmaller;
    // Puts the size target's rows below the last switch, moving the button down.
    void MakeSizeOptions();
    void MakeLanguageRow();
    // Every text in the language installed now, and room for them.
    void RetranslateUi();
    void FitTexts();
    void ShowLanguage();
    QString FOwnLanguage;
    QString* FLanguage = &FOwnLanguage;
};
