// The main window's preset box: the presets of Presets.h, chosen, saved, deleted, exported and
// imported, and shown as changed when a control no longer matches the chosen one.
#include "Unit1.h"

#include "FileManagerMenus.h"
#include "FormatOptions.h"
#include "PresetChoices.h"
#include "ResizeChoices.h"
#include "Seams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The item data of the preset box: the preset's name (empty for "none") and the item's text
// before a "changed" mark.
constexpr int kNameRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;

// At most this many lines of a preset file's warnings in one message.
constexpr int kShownWarnings = 8;

// Tells the user which keys of a preset file fell back to their defaults.
void TellWarnings(QWidget* owner, const std::vector<TPresetWarning>& warnings) {
    // Besides skipping an empty message, this guards warnings.front() below, which needs at least
    // one entry.
    if (warnings.empty())
        return;
    QStringList lines;
    for (std::size_t i = 0; i < warnings.size() && i < kShownWarnings; ++i)
        lines << TForm1::tr("ключ «%1»").arg(warnings[i].Key);
    // With 11 warnings, the loop lists the first 8 keys and this line adds that 3 more were left
    // out; with exactly 8 nothing is added.
    if (warnings.size() > kShownWarnings)
        lines << TForm1::tr("и ещё %1").arg(warnings.size() - kShownWarnings);
    Seams().MessageBox(owner, QStringLiteral("Quarvel"),
                       TForm1::tr("В файле набора %1 не всё прочитано; эти значения взяты по "
                                  "умолчанию:\n%2")
                           .arg(warnings.front().File, lines.join(u'\n')),
                       TMessageIcon::Warning);
}

} // namespace

// Builds the row and puts it above everything else in the window's column. The format, resize and
// folder controls, FormatDialog and the N8 menu must exist by now, because their signals are
// connected and an action is added here. Texts are left empty until RetranslatePresetBox at the
// end; the box's items come from FillPresetBox, which is not called here.
void TForm1::BuildPresetBox() {
    // The central widget must already have a QVBoxLayout: the cast gives null for any other
    // layout, and insertWidget below uses the result unchecked.
    auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
    PresetGroup = new QGroupBox(centralWidget());
    PresetGroup->setObjectName(QStringLiteral("PresetGroup"));
    auto* row = new QHBoxLayout(PresetGroup);
    row->setContentsMargins(6, 4, 6, 6);
    row->setSpacing(3);
    Preset = new QComboBox(PresetGroup);
    Preset->setObjectName(QStringLiteral("Preset"));
    Preset->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Preset->setMinimumContentsLength(18);
    row->addWidget(Preset, 1);
    // Takes the member pointer by reference, so that one call both creates the button and stores
    // it in the form.
    const auto button = [&](QPushButton*& target, const char* name) {
        target = new QPushButton(PresetGroup);
        target->setObjectName(QString::fromLatin1(name));
        row->addWidget(target);
    };
    button(PresetSaveAs, "PresetSaveAs");
    button(PresetDelete, "PresetDelete");
    button(PresetExport, "PresetExport");
    button(PresetImport, "PresetImport");
    column->insertWidget(0, PresetGroup);

    // QComboBox::activated comes only from the user's choice, never from setCurrentIndex, so
    // FillPresetBox cannot trigger a choice. It also comes when the current item is picked again,
    // which puts a changed preset's values back into the controls.
    connect(Preset, &QComboBox::activated, this, [this](int item) {
        const QString name = Preset->itemData(item, kNameRole).toString();
        if (name.isEmpty()) {
            FPresetName.clear();
            FPresetOptions.reset();
            // Refilling rebuilds every item's text; RefreshPresetState alone touches only the
            // current item and would leave a "changed" mark on the preset just left.
            FillPresetBox();
        } else
            ChoosePreset(name);
    });
    connect(PresetSaveAs, &QPushButton::clicked, this, [this] { PresetSaveAsClick(); });
    connect(PresetDelete, &QPushButton::clicked, this, [this] { PresetDeleteClick(); });
    connect(PresetExport, &QPushButton::clicked, this, [this] { PresetExportClick(); });
    connect(PresetImport, &QPushButton::clicked, this, [this] { PresetImportClick(); });

    // Every control a preset sets; the dialogs' buttons report after their dialogs have closed.
    const auto refresh = [this] { RefreshPresetState(); };
    // These signals also come when code sets a control, not just the user, which is why
    // ChoosePreset raises FShowingPreset while it fills them.
    for (QComboBox* box : {Format, Rotate, ResizeMode, Anchor, Filter})
        connect(box, &QComboBox::currentIndexChanged, this, refresh);
    for (QCheckBox* box : {Autoresize, NoEnlarge, Sharpen, LinearLight})
        connect(box, &QCheckBox::toggled, this, refresh);
    for (QLineEdit* edit : {X, Y, OutputDir})
        connect(edit, &QLineEdit::textChanged, this, refresh);
    // Qt runs the slots of one signal in the order they were connected, so refresh sees a newly
    // picked colour only if the handler that changes it was connected before this method ran.
    connect(PadColour, &QToolButton::clicked, this, refresh);
    connect(FormatSettings, &QPushButton::clicked, this, refresh);
    connect(FormatDialog, &QDialog::accepted, this, refresh);

    FileManagerMenus = N8->addAction(QString());
    FileManagerMenus->setObjectName(QStringLiteral("FileManagerMenus"));
    connect(FileManagerMenus, &QAction::triggered, this, [this] { FileManagerMenusClick(); });

    // Each call places its second widget right after the first, so the chain must run in this
    // order; its last link leads from the preset row to the format box.
    QWidget::setTabOrder(Preset, PresetSaveAs);
    QWidget::setTabOrder(PresetSaveAs, PresetDelete);
    QWidget::setTabOrder(PresetDelete, PresetExport);
    QWidget::setTabOrder(PresetExport, PresetImport);
    QWidget::setTabOrder(PresetImport, Format);
    RetranslatePresetBox();
}

// Can be called again after a language change, and does nothing before BuildPresetBox has made the
// group. The box's items are not touched: "(не выбран)", the built-in names and the "changed" mark
// get their texts in FillPresetBox and RefreshPresetState.
void TForm1::RetranslatePresetBox() {
    if (!PresetGroup)
        return;
    PresetGroup->setTitle(tr("Набор настроек"));
    Preset->setToolTip(tr("Выбор набора задаёт формат, его параметры, поворот, размер, папку и "
                          "прочие настройки конвертации"));
    PresetSaveAs->setText(tr("Сохранить как…"));
    PresetDelete->setText(tr("Удалить"));
    PresetExport->setText(tr("Экспорт…"));
    PresetImport->setText(tr("Импорт…"));
    PresetExport->setToolTip(tr("Записать настройки, показанные сейчас, в файл набора"));
    PresetImport->setToolTip(tr("Добавить набор из файла"));
    FileManagerMenus->setText(tr("&Добавить в меню файлового менеджера"));
}

// Sets the box's minimum width and returns the width that the preset row plus the central layout's
// side margins needs.
int TForm1::FitPresetBox() {
    // Wide enough for "(не выбран)" and every built-in preset's name; a longer name of the user's
    // own is cut at the box's end rather than widening the window.
    QStyleOptionComboBox option;
    option.initFrom(Preset);
    // The width of 200 is only a trial value: what counts is the difference between it and the
    // edit field the style leaves. If the field comes out 170 wide, chrome is 200 - 170 + 2 = 32,
    // and a widest name of 120 gives a minimum of 152.
    option.rect = QRect(0, 0, 200, Preset->sizeHint().height());
    const int chrome =
        option.rect.width() -
        Preset->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, Preset)
            .width() +
        2;
    const QFontMetrics metrics = Preset->fontMetrics();
    int widest = metrics.horizontalAdvance(tr("(не выбран)"));
    for (const TPreset& preset : BuiltInPresets())
        widest = qMax(widest, metrics.horizontalAdvance(PresetShownName(preset)));
    // Must precede the return below, since the group's minimumSizeHint takes the box's minimum
    // width into account.
    Preset->setMinimumWidth(widest + chrome);
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    return PresetGroup->minimumSizeHint().width() + margins.left() + margins.right();
}

// Rebuilds the list from the built-in presets and the user's files, then selects the item of
// FPresetName. Call it after FPresetName and FPresetOptions are set or cleared; it brings the mark
// and the delete button up to date itself.
void TForm1::FillPresetBox() {
    // Clearing and adding items moves the current index several times; listeners of the box should
    // not see those passing states.
    const QSignalBlocker quiet(Preset);
    Preset->clear();
    const auto add = [&](const QString& text, const QString& name) {
        Preset->addItem(text);
        Preset->setItemData(Preset->count() - 1, name, kNameRole);
        Preset->setItemData(Preset->count() - 1, text, kTextRole);
    };
    // Has to stay the first item: the tooltip below and the fallback further down address it as
    // index 0.
    add(tr("(не выбран)"), QString());
    // Choosing no preset changes no control: say so where the choice is made.
    Preset->setItemData(0,
                        tr("Без набора: настройки остаются такими, как показаны; их можно "
                           "сохранить как новый набор"),
                        Qt::ToolTipRole);
    for (const TPreset& preset : BuiltInPresets())
        add(PresetShownName(preset), preset.Name);
    // A user's file named like a built-in preset is left out, because PresetOptions looks among
    // the built-in ones first and would never read that file.
    for (const QString& name : UserPresetNames())
        if (!BuiltInPreset(name))
            add(name, name);
    // findData gives -1 when no item carries the name, for example after the preset's file was
    // removed outside the program.
    int item = FPresetName.isEmpty() ? 0 : Preset->findData(FPresetName, kNameRole);
    if (item < 0) {
        // The kept preset is gone: the controls stay as they are, no preset is chosen.
        FPresetName.clear();
        FPresetOptions.reset();
        item = 0;
    }
    // A name can be set while its options are not yet loaded. They are read without messages here,
    // since refilling the box is no request of the user's. If the read fails, the name stays and
    // the preset is simply not shown as changed.
    if (!FPresetName.isEmpty() && !FPresetOptions)
        FPresetOptions = PresetOptions(FPresetName, false);
    Preset->setCurrentIndex(item);
    // Comes after setCurrentIndex, because it marks whichever item is current.
    RefreshPresetState();
}

// Compares the controls with the chosen preset, then updates the item's mark and the delete
// button. It returns at once while ChoosePreset is filling the controls: each one signals as it is
// set, and a half-filled window would count as changed.
void TForm1::RefreshPresetState() {
    if (FShowingPreset || !Preset)
        return;
    const int item = Preset->currentIndex();
    // With no preset chosen, or with one whose options could not be read, there is nothing to
    // compare with and the result is false.
    FPresetChanged = !FPresetName.isEmpty() && FPresetOptions &&
                     PresetValues(ShownPresetOptions()) != PresetValues(*FPresetOptions);
    if (item >= 0) {
        // The text is built from the unmarked copy, not from the shown text, so repeated changes
        // cannot stack marks and returning to the preset's values removes the mark.
        const QString text = Preset->itemData(item, kTextRole).toString();
        Preset->setItemText(item, FPresetChanged ? tr("%1 (изменён)").arg(text) : text);
    }
    PresetDelete->setEnabled(!FPresetName.isEmpty() && !BuiltInPreset(FPresetName));
}

// The one source for comparing, saving and exporting, so that all three work from the same reading
// of the controls.
TConvertOptions TForm1::ShownPresetOptions() const {
    return PresetOfSettings(ShownSettings());
}

// Looks among the built-in presets first and reads the user's file only if none matches. An
// unreadable file gives nullopt; keys that fell back to defaults still give options. `tell`
// decides whether either case is reported to the user.
std::optional<TConvertOptions> TForm1::PresetOptions(const QString& name, bool tell) {
    if (const TPreset* builtIn = BuiltInPreset(name))
        return builtIn->Options;
    std::vector<TPresetWarning> warnings;
    QString error;
    const auto preset = ReadPresetFile(PresetFile(name), warnings, error);
    if (!preset) {
        if (tell)
            Seams().MessageBox(
                this, QStringLiteral("Quarvel"),
                tr("Не удалось прочитать набор «%1» из файла %2.").arg(name, PresetFile(name)),
                TMessageIcon::Warning);
        return std::nullopt;
    }
    if (tell)
        TellWarnings(this, warnings);
    return preset->Options;
}

// Loads the options before changing any state, so a failed read leaves the earlier preset and the
// controls as they were.
bool TForm1::ChoosePreset(const QString& name) {
    const auto options = PresetOptions(name, true);
    if (!options) {
        // The user's click has already moved the box to the new item; refilling moves it back to
        // the preset still held in FPresetName.
        FillPresetBox();
        return false;
    }
    FPresetName = name;
    FPresetOptions = options;
    FShowingPreset = true;
    ShowPresetSettings(SettingsOfPreset(*options, ShownSettings()));
    // Lowered before FillPresetBox, whose closing RefreshPresetState would otherwise return
    // without updating the mark and the delete button.
    FShowingPreset = false;
    FillPresetBox();
    return true;
}

void TForm1::ShowPresetSettings(const TWindowSettings& s) {
    ShowOptionSettings(s);
    // Last, as a new folder text also decides whether the folder is used (OutputDirChange).
    OutputDir->setText(s.OutputDir);
    // Assigned after setText, so that the preset's own switch has the last word over what the text
    // change decided.
    FSaveToDir = s.SaveToDir;
    ShowOutputDirState();
}

// Returns the trimmed name, or nullopt both when the user cancels and when PresetNameRefusal
// objects. The refusal is shown here, so callers just stop without a message of their own.
std::optional<QString> TForm1::AskPresetName(const QString& title, const QString& start) {
    const auto answer = Seams().TextInput(this, title, tr("Название набора:"), start);
    if (!answer)
        return std::nullopt;
    const QString name = answer->trimmed();
    if (const auto refusal = PresetNameRefusal(name)) {
        Seams().MessageBox(this, QStringLiteral("Quarvel"), *refusal, TMessageIcon::Warning);
        return std::nullopt;
    }
    return name;
}

void TForm1::PresetSaveAsClick() {
    // The size texts are checked only when resizing is on; with it off, whatever they hold does
    // not prevent saving.
    if (Autoresize->isChecked()) {
        if (const auto problem = ResizeProblem(ShownResizeMode(), X->text(), Y->text())) {
            Seams().MessageBox(this, QStringLiteral("Quarvel"), *problem, TMessageIcon::Warning);
            return;
        }
    }
    // Offers the current name only for a user's own preset; for a built-in one or none the field
    // starts empty.
    const QString start =
        FPresetName.isEmpty() || BuiltInPreset(FPresetName) ? QString() : FPresetName;
    const auto asked = AskPresetName(tr("Сохранить набор настроек"), start);
    if (!asked)
        return;
    const QString name = *asked;
    QString error;
    if (!SaveUserPreset(name, ShownPresetOptions(), error)) {
        Seams().MessageBox(
            this, QStringLiteral("Quarvel"),
            tr("Не удалось сохранить набор «%1» в папку %2.").arg(name, PresetFolder()),
            TMessageIcon::Warning);
        return;
    }
    // Changed only after the save has succeeded, so a failure leaves the former preset chosen.
    FPresetName = name;
    // What the file holds now, so that the box compares the controls with what a later start
    // and quarvel-cli will read.
    FPresetOptions = PresetOptions(name, true);
    FillPresetBox();
}

void TForm1::PresetDeleteClick() {
    // RefreshPresetState disables the button in these cases too; the check here keeps the method
    // correct however it is called.
    if (FPresetName.isEmpty() || BuiltInPreset(FPresetName))
        return;
    if (!Seams().Ask(this, QStringLiteral("Quarvel"),
                     tr("Удалить набор настроек «%1»? Файл набора будет удалён.").arg(FPresetName)))
        return;
    QString error;
    if (!DeleteUserPreset(FPresetName, error)) {
        Seams().MessageBox(this, QStringLiteral("Quarvel"),
                           tr("Не удалось удалить набор «%1».").arg(FPresetName),
                           TMessageIcon::Warning);
        return;
    }
    // Cleared only once the file is gone, and before the refill, which then selects "(не выбран)".
    // The controls keep the deleted preset's values.
    FPresetName.clear();
    FPresetOptions.reset();
    FillPresetBox();
}

void TForm1::PresetExportClick() {
    // The chosen preset gives only the suggested file name; what is written is the controls as
    // shown, including changes not saved to the preset.
    const QString stem = FPresetName.isEmpty() ? tr("Набор настроек") : FPresetName;
    QString path = Seams().SaveFileName(this, tr("Экспорт набора настроек"),
                                        QDir::home().filePath(stem + QStringLiteral(".ini")),
                                        tr("Наборы настроек (*.ini)"));
    if (path.isEmpty())
        return;
    // Case does not matter: "a.INI" stays as it is, while "a" becomes "a.ini" and "a.txt" becomes
    // "a.txt.ini".
    if (!path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        path += QStringLiteral(".ini");
    QString error;
    if (!WritePresetFile(path, ShownPresetOptions(), error))
        Seams().MessageBox(this, QStringLiteral("Quarvel"),
                           tr("Не удалось записать набор в файл %1.").arg(path),
                           TMessageIcon::Warning);
}

// Reads the file, asks for a name, stores a copy among the user's presets and chooses it. Each
// step returns on failure or cancel, and nothing is stored before SaveUserPreset. Of several files
// selected, only the first is imported.
void TForm1::PresetImportClick() {
    const QStringList files =
        Seams().OpenFileNames(this, tr("Импорт набора настроек"), tr("Наборы настроек (*.ini)"));
    if (files.isEmpty())
        return;
    std::vector<TPresetWarning> warnings;
    QString error;
    const auto preset = ReadPresetFile(files.first(), warnings, error);
    if (!preset) {
        Seams().MessageBox(this, QStringLiteral("Quarvel"),
                           tr("Не удалось прочитать набор из файла %1.").arg(files.first()),
                           TMessageIcon::Warning);
        return;
    }
    // The name inside the file is just the starting text; the user may change it, and the answer
    // passes the same checks as in saving.
    const auto asked = AskPresetName(tr("Импорт набора настроек"), preset->Name);
    if (!asked)
        return;
    const QString name = *asked;
    // An import never replaces a preset file that is already there; the user has to start again
    // with another name.
    if (QFileInfo::exists(PresetFile(name))) {
        Seams().MessageBox(this, QStringLiteral("Quarvel"),
                           tr("Набор «%1» уже есть. Выберите другое название.").arg(name),
                           TMessageIcon::Warning);
        return;
    }
    if (!SaveUserPreset(name, preset->Options, error)) {
        Seams().MessageBox(
            this, QStringLiteral("Quarvel"),
            tr("Не удалось сохранить набор «%1» в папку %2.").arg(name, PresetFolder()),
            TMessageIcon::Warning);
        return;
    }
    // The warnings are the imported file's own; the copy holds every key.
    TellWarnings(this, warnings);
    // Takes the same path as a choice in the box: the stored copy is read back, the controls are
    // set from it and the list is refilled with the new name.
    ChoosePreset(name);
}

void TForm1::FileManagerMenusClick() {
    TMenuPrograms programs;
    // The programs beside this one when they are there (a build folder, a folder of one's own),
    // else those on the PATH.
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quarvel-cli");
    // When no executable file is there, Cli keeps its default value.
    if (QFileInfo(cli).isExecutable())
        programs.Cli = cli;
    programs.Window = QCoreApplication::applicationFilePath();
    QString error;
    // Unlike in the preset handlers above, `error` is shown to the user: it fills the place in the
    // message that says what could not be written.
    if (!WriteFileManagerMenus(programs, error)) {
        Seams().MessageBox(this, QStringLiteral("Quarvel"),
                           tr("Не удалось записать %1: пункты меню файлового менеджера добавлены "
                              "не все.")
                               .arg(error),
                           TMessageIcon::Warning);
        return;
    }
    Seams().MessageBox(
        this, QStringLiteral("Quarvel"),
        tr("Наборы настроек добавлены в меню файловых менеджеров: Nautilus (Сценарии → Quarvel), "
           "Thunar (пункты «Quarvel → …»), Dolphin и Nemo (ваши наборы; встроенные приходят с "
           "установкой программы). После нового набора выберите этот пункт ещё раз."),
        TMessageIcon::Information);
}
