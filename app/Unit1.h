// The main window: the image list, the format, rotation, output-folder and resize options, the
// menu, and their wiring. What they show and do lives in rooms of its own: the list's entries in
// TEntriesModel, the running batch in TBatchView (over the batch job of convert/Batch.h), the kept
// options in WindowSettings.h.
#pragma once

#include "Batch.h"
#include "BatchView.h"
#include "WindowSettings.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTimer;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeView;
class TEntriesModel;
class TForm2;
class TFormatOptions;
class TInstanceServer;

// The folder of the executable, set when the main window is created.
extern QString ProgramDir;
// 1 while a batch runs, else 0.
extern unsigned char Processing;

struct TForm1Options {
    // The settings file; empty means the usual place (beside the executable, else the user's
    // configuration folder).
    QString SettingsFile;
    // Take the single-instance lock while the window is created; a window that does not get it
    // reports StoppedByGuard() and must not be shown.
    bool SingleInstance = false;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TForm1Options options = {}, QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // True when another instance runs: the program must end at once, showing nothing.
    bool StoppedByGuard() const { return FStoppedByGuard; }
    const QString& SettingsFile() const { return FSettingsFile; }
    // The settings dialog that "Настройки" shows (not owned); the settings are saved when the
    // user saves in it.
    void SetSettingsDialog(TForm2* dialog);

    // Batch options, edited by the settings dialog and kept in the settings file.
    bool FSaveToDir = false;
    bool FDeleteOriginals = false;
    bool FOpenOutputDir = false;
    bool FStripMetadata = false; // write no EXIF, IPTC or XMP of the sources into the outputs
    bool FRawPreview = false;    // camera RAW: the camera's preview when large enough
    // The settings dialog's size target (kilobytes as typed; empty: none) and smaller original.
    QString FMaxKilobytes;
    bool FKeepSmallerOriginal = false;
    // The settings dialog's language: a shipped language's code, empty for the desktop's.
    QString FLanguage;
    std::int64_t FMaxPixels = MaxDecodePixels; // Settings.ini "MaxPixels": the pixel limit
    // Output settings, edited by the format-settings dialog ("Параметры…"), and the pad colour
    // that the colour button shows.
    TEncoderSettings FEncoder;
    bool FKeepDates = false;
    QRgb FPadColour = 0xFFFFFFFF;

    // List entries: caption = the file's full path, one status text, an icon index of the image
    // list.
    int EntryCount() const;
    QString EntryPath(int index) const;
    QString EntryStatus(int index) const;
    int EntryImageIndex(int index) const;
    void SetEntryStatus(int index, const QString& text);
    void SetEntryImageIndex(int index, int imageIndex);
    // Appends an entry for `path`: "Не выполнено", red disc.
    void AppendEntry(const QString& path);
    // Appends an entry for each path, in order, and refreshes the counters.
    void AppendEntries(const QStringList& paths);
    // Both status-bar panels anew, with nothing processed.
    void RefreshCounters();
    // "Обработано: N \\ total", kept for a change of language.
    void ShowProcessed(int processed);
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);

    // Start-up and close.
    void FormCreate();
    void FormClose();
    void FormDestroy();
    // The settings file: read when the window is made, written when it closes and when the
    // settings dialog is saved.
    void LoadSettings();
    void SaveSettings();
    // A new output-folder text: an output folder is used from now on when there is one.
    void OutputDirChange();
    // The output-folder field is enabled while the outputs go into it (FSaveToDir), else greyed
    // with a tooltip that says where they go; call it after changing FSaveToDir.
    void ShowOutputDirState();
    // Output folder and resize options.
    void changeClick();
    QString SelectFolder(const QString& title);
    bool BrowseForFolder(const QString& title, const QString& root, const QString& initialFolder,
                         QString& folder);
    void AutoresizeClick();
    // Key filter of the width and height fields: sets `key` to 0 to refuse it.
    void XKeyPress(QChar& key);
    void YKeyPress(QChar& key);
    void XChange();
    void YChange();
    // A new resize mode: the fields and boxes it does not use are greyed.
    void ResizeModeChange();
    // "Цвет полей…": the colour dialog; a chosen colour is kept.
    void PadColourClick();
    // "Параметры…": the settings of the format chosen in the format box; saved when confirmed.
    void FormatSettingsClick();
    // The image list.
    void AddFilesClick();
    void DeleteFilesClick();
    void ImageListKeyDown(int key);
    // Files and folders dropped on the window, as full paths: the pictures among them and inside
    // the folders are appended; refused files are counted in the status bar for a few seconds.
    void WMDropFiles(const QStringList& paths);
    // Files named on the command line of this or a later start (full paths): added as the open
    // dialog adds its choice.
    void AddFileArguments(const QStringList& paths);
    // Shows the window un-minimised, raised and active (a later start asked for it).
    void BringToFront();
    // A later start handed over its files (possibly none): they are added and the window comes to
    // the front. A close that waits for the pictures in hand is called off, since the user wants
    // the window again; the batch still stops.
    void TakeFilesOfLaterStart(const QStringList& files);
    // The status bar's note on refused files; empty while none is shown.
    QString RefusedNoteText() const;
    // The timer that hides it (five seconds after the last refusal), for tests to hurry.
    QTimer* RefusedNoteTimer() const { return FRefusedNoteTimer; }
    // The batch: ConvertClick checks the options, starts the batch and returns; the batch view
    // shows what it reports, and the window shows its end (BatchFinished).
    void ConvertClick();
    void stopClick();
    // True from the moment ConvertClick accepts a batch until its end.
    bool BatchRunning() const { return FBatchView->Running(); }
    // How many entries a batch converts at once (normally two on two or more cores).
    void SetBatchInFlight(int count) { FBatchInFlight = count; }
    // The conversion of one entry that batches use (ConvertOneImage; a stand-in in tests).
    void SetBatchConversion(TConvertFunction convert) { FBatchConversion = std::move(convert); }
    // Menu commands.
    void N2Click();
    void N4Click();
    void N5Click();
    void N7Click();
    void N9Click();
    void N12Click();
    void N13Click();
    void N14Click();
    void N16Click();

    // Controls, named as in the window's layout (also their object names).
    QWidget* Panel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* Format = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* OutputDir = nullptr;
    QToolButton* change = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QComboBox* Rotate = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* Autoresize = nullptr;
    QLineEdit* X = nullptr;
    QLineEdit* Y = nullptr;
    QPushButton* FormatSettings = nullptr; // "Параметры…", beside the format box
    // Below the four boxes: how the size is changed and how the pixels are resampled.
    QGroupBox* GroupBox5 = nullptr;
    QComboBox* ResizeMode = nullptr;
    QComboBox* Anchor = nullptr;
    QToolButton* PadColour = nullptr;
    QComboBox* Filter = nullptr;
    QCheckBox* NoEnlarge = nullptr;
    QCheckBox* Sharpen = nullptr;
    QCheckBox* LinearLight = nullptr;
    // The dialog of "Параметры…" (a child of the window).
    TFormatOptions* FormatDialog = nullptr;
    QTreeView* ImageList = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* Convert = nullptr;
    QToolButton* stop = nullptr;
    QToolButton* AddFiles = nullptr;
    QToolButton* DeleteFiles = nullptr;
    QProgressBar* Progress = nullptr;
    QStatusBar* Status = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QMenu* N8 = nullptr;
    QAction* N9 = nullptr;
    QMenu* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N16 = nullptr;

    // Presets (Unit1Presets.cpp): the box "Набор настроек" above the options. Choosing a preset
    // sets the controls; a control changed afterwards shows it as changed. The last one chosen is
    // kept in Settings.ini ("Preset").
    QGroupBox* PresetGroup = nullptr;
    QComboBox* Preset = nullptr;
    QPushButton* PresetSaveAs = nullptr;
    QPushButton* PresetDelete = nullptr;
    QPushButton* PresetExport = nullptr;
    QPushButton* PresetImport = nullptr;
    // The name of the chosen preset (empty: none) and whether the controls differ from it.
    const QString& PresetName() const { return FPresetName; }
    bool PresetChanged() const { return FPresetChanged; }
    // The options the controls show now, as a preset keeps them.
    TConvertOptions ShownPresetOptions() const;
    // Selects the preset of that name (a built-in's source name or a saved one) and sets the
    // controls to it; false when there is none (a message says why).
    bool ChoosePreset(const QString& name);
    void PresetSaveAsClick();
    void PresetDeleteClick();
    void PresetExportClick();
    void PresetImportClick();
    // "Добавить в меню файлового менеджера" (menu "Опции"): the file managers' menu entries of
    // every preset for this user (FileManagerMenus.h).
    QAction* FileManagerMenus = nullptr;
    void FileManagerMenusClick();

signals:
    // An entry of the running batch has been announced: the list shows it as in hand
    // ("Обработка ...") and the progress counts it. It is converted after the slots return.
    void EntryStarted(int index);
    // A batch is over: the window is idle again and its closing box has been shown.
    void BatchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    // Every fixed text of the window in the language installed now (QEvent::LanguageChange).
    void RetranslateUi();
    void RetranslatePresetBox();
    // Widens the preset box for the built-in presets' names; the window's least width for it.
    int FitPresetBox();
    static QString OutputDirNotUsedText();
    void PlaceControls();
    // Widens the format and rotation boxes and the size fields until their texts fit the font.
    void FitControlsToFont();
    bool FilterDimensionKeys(QLineEdit* edit, QEvent* event);
    bool IsMenuShortcut(QEvent* event) const;
    void SetEditText(QLineEdit* edit, const QString& text);
    void ClampDimension(QLineEdit* edit);
    // Enables the size fields and the resize controls as "Обрезать" and the mode ask, and gives
    // the fields the tooltips of the mode.
    void ShowResizeState();
    TResizeMode ShownResizeMode() const;
    void BuildResizeGroup(QWidget* parent);
    // The kept options as the controls and fields hold them now.
    TWindowSettings ShownSettings() const;
    void RemoveSelectedEntries();
    // The options of an entry as the controls show them; sizes that are no numbers are noted in
    // FSizeProblem.
    TConvertOptions BatchOptions(int formatIndex);
    // An entry's options: the batch's, with what may change while it runs read anew.
    TConvertOptions EntryOptions(const TConvertOptions& batch);
    void SetBatchControls(bool running);
    // No entry starts any more, but those in hand are still converted: until the batch ends the
    // window stays busy, with the stop already given, and says what it waits for.
    void ShowWindingDown(const QString& message);
    void ShowEntryStarted(int index);
    void ShowBatchFinished(const TBatchSummary& summary);

    TForm1Options FOptions;
    QString FSettingsFile;
    bool FStoppedByGuard = false;
    // Listens for later starts while this window holds the single-instance lock.
    std::unique_ptr<TInstanceServer> FInstanceServer;
    TForm2* FSettingsDialog = nullptr;
    QLabel* FPanels[2] = {nullptr, nullptr};
    int FShownProcessed = 0; // the processed count the second panel shows
    // "Способ:", "Привязка:", "Фильтр:" of the resize group.
    QLabel* FResizeLabels[3] = {nullptr, nullptr, nullptr};
    // The note on files a drop refused, at the right of the status bar while it is shown.
    QLabel* FRefusedNote = nullptr;
    QTimer* FRefusedNoteTimer = nullptr;
    TEntriesModel* FEntries = nullptr; // owned as a child
    TBatchView* FBatchView = nullptr;  // owned as a child
    int FBatchInFlight = TBatch::DefaultInFlight();
    TConvertFunction FBatchConversion = ConvertOneImage;
    // What was wrong with the sizes an entry of the running batch was given, if anything.
    QString FSizeProblem;

    // Presets (Unit1Presets.cpp).
    void BuildPresetBox();
    // The items of the preset box anew (built-in, then saved presets), the chosen one selected.
    void FillPresetBox();
    // Compares the controls with the chosen preset and shows the result in the box.
    void RefreshPresetState();
    // Sets every control and kept option a preset holds.
    void ShowPresetSettings(const TWindowSettings& settings);
    // The name asked for a preset (trimmed), or none when the person cancels or the name is
    // refused (told in a message box).
    std::optional<QString> AskPresetName(const QString& title, const QString& start);
    // The options' controls and fields as `settings` has them (not the folder, the language,
    // the preset or the pixel limit).
    void ShowOptionSettings(const TWindowSettings& settings);
    // The options of the preset `name`; nothing (and the user is told why) when it cannot be read.
    std::optional<TConvertOptions> PresetOptions(const QString& name, bool tell);
    QString FPresetName;
    std::optional<TConvertOptions> FPresetOptions; // what the chosen preset holds
    bool FPresetChanged = false;
    bool FShowingPreset = false; // the controls are being set to a preset
};
