// The main window: its controls and menu and their wiring, the output-folder and resize options,
// the image list's commands and the start, stop and end of a batch. While a batch runs, removing
// entries is refused and a close stops the batch first.
#include "Unit1.h"

#include "ConvertImage.h"
#include "EntriesModel.h"
#include "Folders.h"
#include "FormatOptions.h"
#include "Languages.h"
#include "MainWindowRules.h"
#include "Pictures.h"
#include "ResizeChoices.h"
#include "Seams.h"
#include "SingleInstance.h"
#include "SizeTargetRules.h"
#include "Unit2.h"
#include "WindowSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <vector>

QString ProgramDir;
unsigned char Processing = 0;

namespace {

// The window's inside at its smallest: the outer 501 x 539 less a 4-pixel frame and a 26-pixel
// title bar (the menu bar lies inside), before the button beside the format box and the resize
// group below the four boxes were added (FitControlsToFont adds their room).
constexpr int kClientWidth = 493;
constexpr int kClientHeight = 505;
// The top panel before the resize group: two rows of boxes and a gap of 5 pixels to the list.
constexpr int kPanelHeight = 105;
// The resize group's top: below the second row of boxes.
constexpr int kResizeGroupTop = 102;
// The progress bar keeps this distance to the right edge when the window widens.
constexpr int kProgressRightGap = kClientWidth - (376 + 112);

const QString kCaption = QStringLiteral("Quarvel");
QString StoppingText() {
    return TForm1::tr("Остановка: дождитесь окончания обработки начатых изображений…");
}

void Warn(QWidget* owner, const QString& text) {
    Seams().MessageBox(owner, kCaption, text, TMessageIcon::Warning);
}

// Grid lines between the cells of the list.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& caption,
                         const QIcon& icon, QRect place) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setGeometry(place);
    return button;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* box = Named(new QGroupBox(caption, parent), name);
    box->setGeometry(place);
    return box;
}

QComboBox* DropDownList(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    box->setMaxVisibleItems(8);
    box->setGeometry(8, 16, 249, 22);
    return box;
}

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QIcon& icon,
                  const QKeySequence& shortcut) {
    auto* action = Named(menu->addAction(icon, caption), name);
    action->setShortcut(shortcut);
    return action;
}

// The button does what the menu item does, and is enabled when it is.
void ShareAction(QToolButton* button, QAction* action) {
    const QRect place = button->geometry();
    button->setDefaultAction(action);
    button->setToolTip(QString());
    button->setGeometry(place);
}

} // namespace

TForm1::TForm1(TForm1Options options, QWidget* parent)
    : QMainWindow(parent), FOptions(std::move(options)), FEntries(new TEntriesModel(this)),
      FBatchView(new TBatchView(*FEntries, this)) {
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    setWindowIcon(ApplicationIcon());
    BuildControls();
    BuildMenu();
    RetranslateUi();
    BuildPresetBox();
    FitControlsToFont();
    resize(minimumSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TForm1::~TForm1() {
    if (!FStoppedByGuard)
        FormDestroy();
}

void TForm1::BuildControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel = Named(new QWidget(central), "Panel");
    Panel->setFixedHeight(kPanelHeight);
    column->addWidget(Panel);

    GroupBox1 = GroupBox(Panel, "GroupBox1", QString(), QRect(0, 0, 261, 49));
    Format = DropDownList(GroupBox1, "Format", OutputFormatComboTexts());

    GroupBox2 = GroupBox(Panel, "GroupBox2", QString(), QRect(264, 0, 221, 49));
    OutputDir = Named(new QLineEdit(GroupBox2), "OutputDir");
    OutputDir->setReadOnly(true);
    OutputDir->setGeometry(8, 16, 177, 21);
    change = Named(new QToolButton(GroupBox2), "change");
    change->setText(QStringLiteral("..."));
    change->setGeometry(192, 17, 22, 20);

    GroupBox4 = GroupBox(Panel, "GroupBox4", QString(), QRect(0, 51, 261, 49));
    Rotate = DropDownList(GroupBox4, "Rotate", QStringList(4)); // the four turns

    GroupBox3 = GroupBox(Panel, "GroupBox3", QString(), QRect(264, 51, 221, 49));
    Autoresize = Named(new QCheckBox(GroupBox3), "Autoresize");
    Autoresize->setGeometry(8, 19, 73, 17);
    X = Named(new QLineEdit(QStringLiteral("800"), GroupBox3), "X");
    Y = Named(new QLineEdit(QStringLiteral("600"), GroupBox3), "Y");
    for (QLineEdit* edit : {X, Y}) {
        edit->setMaxLength(kDimensionMaxLength);
        edit->setEnabled(false);
    }

    FormatSettings = Named(new QPushButton(GroupBox1), "FormatSettings");
    FormatDialog = new TFormatOptions(this);
    BuildResizeGroup(Panel);

    ImageList = Named(new QTreeView(central), "ImageList");
    ImageList->setModel(FEntries);
    ImageList->setColumnWidth(0, 380);
    ImageList->setColumnWidth(1, 103);
    ImageList->setRootIsDecorated(false);
    ImageList->setItemsExpandable(false);
    ImageList->setUniformRowHeights(true);
    ImageList->setAllColumnsShowFocus(true);
    ImageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ImageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ImageList->setIconSize(QSize(16, 16));
    ImageList->setItemDelegate(new TGridDelegate(ImageList));
    ImageList->setTextElideMode(Qt::ElideMiddle);
    ImageList->header()->setStretchLastSection(false);
    ImageList->header()->setSectionsMovable(false);
    column->addWidget(ImageList, 1);

    Panel1 = Named(new QWidget(central), "Panel1");
    Panel1->setFixedHeight(37);
    column->addWidget(Panel1);
    Convert = SpeedButton(Panel1, "Convert", QString(), ListIcon(4), QRect(3, 7, 121, 25));
    stop = SpeedButton(Panel1, "stop", QString(), StopIcon(), QRect(3, 7, 121, 25));
    stop->setVisible(false);
    AddFiles = SpeedButton(Panel1, "AddFiles", QString(), ListIcon(6), QRect(127, 7, 121, 25));
    DeleteFiles =
        SpeedButton(Panel1, "DeleteFiles", QString(), ListIcon(5), QRect(251, 7, 121, 25));
    Progress = Named(new QProgressBar(Panel1), "Progress");
    Progress->setGeometry(376, 7, 112, 25);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Progress->setTextVisible(false);

    Status = Named(new QStatusBar(this), "Status");
    Status->setFixedHeight(19);
    setStatusBar(Status);
    FPanels[0] = new QLabel(TotalPanelText(0), Status);
    FPanels[0]->setFixedWidth(100);
    FPanels[1] = new QLabel(ProcessedPanelText(0, 0), Status);
    FPanels[1]->setMinimumWidth(50);
    Status->addWidget(FPanels[0]);
    Status->addWidget(FPanels[1], 1);
    FRefusedNote = Named(new QLabel(Status), "RefusedNote");
    Status->addPermanentWidget(FRefusedNote);
    FRefusedNote->hide();
    FRefusedNoteTimer = new QTimer(this);
    FRefusedNoteTimer->setSingleShot(true);
    FRefusedNoteTimer->setInterval(5000);
    connect(FRefusedNoteTimer, &QTimer::timeout, FRefusedNote, &QLabel::hide);

    connect(OutputDir, &QLineEdit::textChanged, this, [this] { OutputDirChange(); });
    connect(change, &QToolButton::clicked, this, [this] { changeClick(); });
    connect(Autoresize, &QCheckBox::toggled, this, [this] { AutoresizeClick(); });
    connect(X, &QLineEdit::textChanged, this, [this] { XChange(); });
    connect(Y, &QLineEdit::textChanged, this, [this] { YChange(); });
    connect(ResizeMode, &QComboBox::currentIndexChanged, this, [this] { ResizeModeChange(); });
    connect(PadColour, &QToolButton::clicked, this, [this] { PadColourClick(); });
    connect(FormatSettings, &QPushButton::clicked, this, [this] { FormatSettingsClick(); });
    connect(stop, &QToolButton::clicked, this, [this] { stopClick(); });
    connect(FBatchView, &TBatchView::EntryStarted, this, &TForm1::ShowEntryStarted);
    connect(FBatchView, &TBatchView::ChangesShown, this,
            [this](int processed) { ShowProcessed(processed); });
    connect(FBatchView, &TBatchView::Finished, this, &TForm1::ShowBatchFinished);

    for (QWidget* w : std::initializer_list<QWidget*>{
             X, Y, OutputDir, Format, Rotate, ImageList, Autoresize, change, FormatSettings,
             ResizeMode, Anchor, PadColour, Filter, NoEnlarge, Sharpen, LinearLight})
        w->installEventFilter(this);
    Panel1->installEventFilter(this);

    // Tab goes through the options top left to bottom right, then the list and the buttons.
    QWidget* order[] = {
        Format,    FormatSettings, OutputDir, change,    Rotate,   Autoresize, X,
        Y,         ResizeMode,     Anchor,    PadColour, Filter,   Sharpen,    LinearLight,
        NoEnlarge, ImageList,      Convert,   stop,      AddFiles, DeleteFiles};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::BuildResizeGroup(QWidget* parent) {
    GroupBox5 = Named(new QGroupBox(parent), "GroupBox5");
    auto* grid = new QGridLayout(GroupBox5);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    const auto box = [this](const char* name, const auto& choices) {
        auto* combo = Named(new QComboBox(GroupBox5), name);
        for (const auto& choice : choices)
            combo->addItem(ChoiceText(choice));
        combo->setMaxVisibleItems(10);
        return combo;
    };
    ResizeMode = box("ResizeMode", ResizeModeChoices());
    Anchor = box("Anchor", AnchorChoices());
    Anchor->setCurrentIndex(ChoiceIndex(AnchorChoices(), TAnchor::Centre));
    PadColour = Named(new QToolButton(GroupBox5), "PadColour");
    PadColour->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    PadColour->setIcon(ColourSwatchIcon(FPadColour));
    Filter = box("Filter", FilterChoices());
    NoEnlarge = Named(new QCheckBox(GroupBox5), "NoEnlarge");
    Sharpen = Named(new QCheckBox(GroupBox5), "Sharpen");
    LinearLight = Named(new QCheckBox(GroupBox5), "LinearLight");

    const auto label = [this](int index, QWidget* buddy) {
        auto* shown = new QLabel(GroupBox5);
        FResizeLabels[index] = shown;
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label(0, ResizeMode), 0, 0);
    grid->addWidget(ResizeMode, 0, 1);
    grid->addWidget(label(1, Anchor), 0, 2);
    grid->addWidget(Anchor, 0, 3);
    grid->addWidget(PadColour, 0, 4);
    // The second line keeps its own widths: the filter box needs less room than the mode box.
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(label(2, Filter));
    second->addWidget(Filter);
    second->addSpacing(6);
    for (QCheckBox* check : {Sharpen, LinearLight, NoEnlarge}) {
        second->addWidget(check);
        second->addSpacing(4);
    }
    second->addStretch(1);
    grid->addLayout(second, 1, 0, 1, 6);
    grid->setColumnStretch(5, 1);
}

void TForm1::FitControlsToFont() {
    // The boxes are at least 249 pixels wide. When the font and the style leave too little room
    // for an item (Qt's own style draws a wider arrow than the 249 pixels were made for), the
    // left column widens until every item shows whole; the right column moves along and the
    // window's smallest width grows by as much.
    int comboWidth = 249;
    for (QComboBox* box : {Format, Rotate}) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.rect = QRect(0, 0, 249, 22);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // The label is drawn one pixel inside the field on each side.
        const int chrome = 249 - field.width() + 2;
        for (int i = 0; i < box->count(); ++i)
            comboWidth =
                qMax(comboWidth, box->fontMetrics().horizontalAdvance(box->itemText(i)) + chrome);
    }
    const int grow = comboWidth - 249;
    // "Параметры…" beside the format box widens the left column by its width; the rotation box
    // widens along, so that the column keeps one right edge.
    // When the resize group below needs more room than the two columns give (a wide font), the
    // button takes the difference, so that the group and the columns keep one right edge.
    const QSize groupSize = GroupBox5->sizeHint();
    int buttonWidth = qMax(75, FormatSettings->sizeHint().width());
    buttonWidth += qMax(0, groupSize.width() - (485 + grow + buttonWidth + 4));
    const int extra = buttonWidth + 4;
    Format->setGeometry(8, 16, comboWidth, 22);
    FormatSettings->setGeometry(8 + comboWidth + 4, 16, buttonWidth, 22);
    Rotate->setGeometry(8, 16, comboWidth + extra, 22);
    GroupBox1->setGeometry(0, 0, 261 + grow + extra, 49);
    GroupBox4->setGeometry(0, 51, 261 + grow + extra, 49);
    GroupBox2->setGeometry(264 + grow + extra, 0, 221, 49);
    GroupBox3->setGeometry(264 + grow + extra, 51, 221, 49);
    // The resize group spans both columns.
    const int panelWidth = GroupBox2->geometry().right() + 1;
    GroupBox5->setGeometry(0, kResizeGroupTop, panelWidth, groupSize.height());
    const int panelHeight = kPanelHeight + GroupBox5->height() + kResizeGroupTop - 100;
    Panel->setFixedHeight(panelHeight);

    // 33 pixels hold five digits of Tahoma 8 pt. A wider font widens both fields to the left, so
    // that "30000" shows whole; Y keeps its right edge and the 4-pixel gap to X stays.
    const int frame = X->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, X);
    const int fieldWidth =
        qMax(33, X->fontMetrics().horizontalAdvance(QStringLiteral("30000")) + 2 * (frame + 2) + 2);
    Y->setGeometry(181 + 33 - fieldWidth, 17, fieldWidth, 21);
    X->setGeometry(Y->x() - 4 - fieldWidth, 17, fieldWidth, 21);

    // The buttons below the list are 121 pixels wide, or as wide as the longest text needs; the
    // progress bar follows them.
    int buttonsWidth = 121;
    for (QToolButton* button : {Convert, stop, AddFiles, DeleteFiles})
        buttonsWidth = qMax(buttonsWidth, button->sizeHint().width());
    Convert->setGeometry(3, 7, buttonsWidth, 25);
    stop->setGeometry(3, 7, buttonsWidth, 25);
    AddFiles->setGeometry(3 + buttonsWidth + 3, 7, buttonsWidth, 25);
    DeleteFiles->setGeometry(3 + 2 * (buttonsWidth + 3), 7, buttonsWidth, 25);
    PlaceControls();
    // "Обрезать" takes the room left of the size fields that its text needs.
    QStyleOptionButton check;
    check.initFrom(Autoresize);
    const int checkNeeds = Autoresize->style()
                               ->subElementRect(QStyle::SE_CheckBoxContents, &check, Autoresize)
                               .left() +
                           Autoresize->fontMetrics().horizontalAdvance(Autoresize->text());
    Autoresize->resize(qBound(73, checkNeeds, X->x() - 4 - Autoresize->x()), Autoresize->height());

    setMinimumSize(std::max({kClientWidth - 485 + panelWidth, DeleteFiles->geometry().right() + 60,
                             FitPresetBox()}),
                   kClientHeight + panelHeight - kPanelHeight + PresetGroup->sizeHint().height());
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange && Format)
        FitControlsToFont();
    // Another language: the texts anew, and the room they need.
    if (event->type() == QEvent::LanguageChange && Format) {
        RetranslateUi();
        RetranslatePresetBox();
        if (Preset && Preset->count() > 0)
            FillPresetBox(); // the built-in presets' names
        FitControlsToFont();
    }
}

void TForm1::RetranslateUi() {
    GroupBox1->setTitle(tr("Конвертировать в формат"));
    FormatSettings->setText(tr("Параметры…"));
    FormatSettings->setToolTip(tr("Параметры выбранного формата: качество, сжатие, "
                                  "фон вместо прозрачности, дата файлов"));
    GroupBox2->setTitle(tr("Папка для сохранения"));
    change->setToolTip(tr("Выбрать папку для сохранения"));
    GroupBox4->setTitle(tr("Повернуть изображение"));
    Rotate->setToolTip(tr("Поворот против часовой стрелки: «90 градусов» — на четверть "
                          "оборота влево, «270 градусов» — на четверть оборота "
                          "вправо (по часовой стрелке)."));
    const QString turns[] = {tr("Не поворачивать"), tr("Повернуть на 90 градусов"),
                             tr("Повернуть на 180 градусов"), tr("Повернуть на 270 градусов")};
    for (int i = 0; i < Rotate->count() && i < static_cast<int>(std::size(turns)); ++i)
        Rotate->setItemText(i, turns[i]);
    GroupBox3->setTitle(tr("Обрезать изображение"));
    Autoresize->setText(tr("Обрезать"));

    GroupBox5->setTitle(tr("Изменение размера"));
    FResizeLabels[0]->setText(tr("Способ:"));
    FResizeLabels[1]->setText(tr("Привязка:"));
    FResizeLabels[2]->setText(tr("Фильтр:"));
    const auto items = [](QComboBox* box, const auto& choices) {
        for (std::size_t i = 0; i < choices.size() && static_cast<int>(i) < box->count(); ++i)
            box->setItemText(static_cast<int>(i), ChoiceText(choices[i]));
    };
    items(ResizeMode, ResizeModeChoices());
    items(Anchor, AnchorChoices());
    items(Filter, FilterChoices());
    ResizeMode->setToolTip(tr("Как менять размер; числа — в полях «Обрезать "
                              "изображение», размер меняется, когда «Обрезать» "
                              "включено"));
    Anchor->setToolTip(tr("Какую часть изображения оставить, когда лишнее "
                          "обрезается («Заполнить и обрезать»)"));
    PadColour->setText(tr("Цвет полей…"));
    PadColour->setToolTip(tr("Цвет полей вокруг изображения («Вписать с полями»)"));
    Filter->setToolTip(tr("Как пересчитываются точки: Lanczos — самый чёткий, "
                          "ближайший сосед — без сглаживания (для пиксельной "
                          "графики)"));
    NoEnlarge->setText(tr("Не увеличивать"));
    NoEnlarge->setToolTip(tr("Изображения меньше заданного размера остаются как есть"));
    Sharpen->setText(tr("Повысить резкость"));
    Sharpen->setToolTip(tr("Слегка повысить резкость после сильного уменьшения"));
    LinearLight->setText(tr("Линейный свет"));
    LinearLight->setToolTip(tr("Уменьшать с учётом гаммы: мелкие светлые детали "
                               "и тонкие линии не темнеют"));
    X->setToolTip(FirstFieldHint(ShownResizeMode()));
    Y->setToolTip(SecondFieldHint(ShownResizeMode()));
    OutputDir->setToolTip(FSaveToDir ? QString() : OutputDirNotUsedText());

    stop->setText(tr("Остановить"));
    N1->setTitle(tr("&Файл"));
    N2->setText(tr("&Конвертировать"));
    N4->setText(tr("&Добавить файлы"));
    N5->setText(tr("&Удалить файлы"));
    N7->setText(tr("&Выход"));
    N8->setTitle(tr("&Опции"));
    N9->setText(tr("&Настройки"));
    N11->setTitle(tr("&?"));
    N12->setText(tr("&Справка"));
    N13->setText(tr("&Домашняя страница"));
    N14->setText(tr("&Написать письмо"));
    N16->setText(tr("&О программе"));
    // The buttons take their menu item's text; the tooltip that would repeat it stays off.
    for (QToolButton* button : {Convert, AddFiles, DeleteFiles})
        button->setToolTip(QString());

    FEntries->Retranslate();
    // The counts in the new language: the processed count stays what it was.
    SetPanelText(0, TotalPanelText(EntryCount()));
    ShowProcessed(FShownProcessed);
}

void TForm1::BuildMenu() {
    MainMenu1 = Named(menuBar(), "MainMenu1");
    N1 = Named(MainMenu1->addMenu(QString()), "N1");
    N2 = MenuItem(N1, "N2", QString(), ListIcon(4), QKeySequence(Qt::CTRL | Qt::Key_K));
    N3 = Named(N1->addSeparator(), "N3");
    N4 = MenuItem(N1, "N4", QString(), ListIcon(6), QKeySequence(Qt::CTRL | Qt::Key_F));
    N5 = MenuItem(N1, "N5", QString(), ListIcon(5), QKeySequence(Qt::Key_Delete));
    N6 = Named(N1->addSeparator(), "N6");
    N7 = MenuItem(N1, "N7", QString(), QIcon(), QKeySequence());
    N8 = Named(MainMenu1->addMenu(QString()), "N8");
    N9 = MenuItem(N8, "N9", QString(), HammerIcon(), QKeySequence(Qt::CTRL | Qt::Key_P));
    N11 = Named(MainMenu1->addMenu(QString()), "N11");
    N12 = MenuItem(N11, "N12", QString(), ListIcon(0), QKeySequence(Qt::Key_F1));
    N13 = MenuItem(N11, "N13", QString(), ListIcon(1), QKeySequence());
    N14 = MenuItem(N11, "N14", QString(), ListIcon(2), QKeySequence());
    N16 = MenuItem(N11, "N16", QString(), ListIcon(3), QKeySequence());
    // One command each: the buttons are the menu items' twins.
    ShareAction(Convert, N2);
    ShareAction(AddFiles, N4);
    ShareAction(DeleteFiles, N5);

    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    connect(N12, &QAction::triggered, this, [this] { N12Click(); });
    connect(N13, &QAction::triggered, this, [this] { N13Click(); });
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });
    connect(N16, &QAction::triggered, this, [this] { N16Click(); });

    // F10 opens the first menu, as on other desktops; the arrows and Alt+letter go on from there.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { MainMenu1->setActiveAction(N1->menuAction()); });
}

void TForm1::PlaceControls() {
    const int left = DeleteFiles->geometry().right() + 5;
    Progress->setGeometry(left, 7, qMax(0, Panel1->width() - left - kProgressRightGap), 25);
}

// ---------------------------------------------------------------------------------------------
// Start-up and close

void TForm1::FormCreate() {
    ProgramDir = ExecutableDir();
    FSettingsFile =
        FOptions.SettingsFile.isEmpty() ? DefaultSettingsFile(ProgramDir) : FOptions.SettingsFile;
    Format->setCurrentIndex(0);
    Rotate->setCurrentIndex(0);
    LoadSettings();
    FillPresetBox();
    setAcceptDrops(true);
    Processing = 0;
    if (FOptions.SingleInstance) {
        if (!TakeSingleInstanceLock()) {
            FStoppedByGuard = true;
            return;
        }
        // Without the socket a later start cannot hand its files over; the window still works.
        FInstanceServer = std::make_unique<TInstanceServer>();
        connect(FInstanceServer.get(), &TInstanceServer::FilesArrived, this,
                &TForm1::TakeFilesOfLaterStart);
        FInstanceServer->Listen();
    }
    setWindowTitle(QStringLiteral("Quarvel"));
}

void TForm1::SetSettingsDialog(TForm2* dialog) {
    FSettingsDialog = dialog;
    if (dialog) {
        dialog->BindRawPreview(FRawPreview);
        dialog->BindLanguage(FLanguage);
        connect(dialog, &QDialog::accepted, this, &TForm1::ShowOutputDirState);
        connect(dialog, &QDialog::accepted, this, &TForm1::SaveSettings);
        connect(dialog, &QDialog::accepted, this, &TForm1::RefreshPresetState);
    }
}

void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::FormDestroy() {
    SaveSettings();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (BatchRunning()) {
        // Stop as the button does; the window stays up and says so until the images in hand are
        // done, then the batch's end closes it.
        FBatchView->RequestClose();
        ShowWindingDown(tr("Завершение работы: дождитесь окончания обработки начатых "
                           "изображений…"));
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The settings file

TWindowSettings TForm1::ShownSettings() const {
    TWindowSettings settings;
    settings.Format = Format->currentIndex();
    settings.Rotate = Rotate->currentIndex();
    settings.OutputDir = OutputDir->text();
    settings.DeleteOriginals = FDeleteOriginals;
    settings.SaveToDir = FSaveToDir;
    settings.OpenOutputDir = FOpenOutputDir;
    settings.AutoResize = Autoresize->isChecked();
    settings.X = X->text();
    settings.Y = Y->text();
    settings.StripMetadata = FStripMetadata;
    settings.MaxPixels = FMaxPixels;
    settings.ResizeMode = ShownResizeMode();
    settings.Anchor = AnchorChoices()[static_cast<std::size_t>(Anchor->currentIndex())].Value;
    settings.PadColour = FPadColour;
    settings.NoEnlarge = NoEnlarge->isChecked();
    settings.Filter = FilterChoices()[static_cast<std::size_t>(Filter->currentIndex())].Value;
    settings.Sharpen = Sharpen->isChecked();
    settings.LinearLight = LinearLight->isChecked();
    settings.KeepDates = FKeepDates;
    settings.Encoder = FEncoder;
    settings.RawPreview = FRawPreview;
    settings.MaxKilobytes = FMaxKilobytes;
    settings.KeepSmallerOriginal = FKeepSmallerOriginal;
    settings.Language = FLanguage;
    settings.Preset = FPresetName;
    return settings;
}

void TForm1::LoadSettings() {
    // A key that is missing or bad keeps what the window shows.
    const TWindowSettings stored =
        LoadWindowSettings(FSettingsFile, ShownSettings(), Format->count(), Rotate->count());
    FOpenOutputDir = stored.OpenOutputDir;
    FSaveToDir = stored.SaveToDir;
    FLanguage = stored.Language;
    FPresetName = stored.Preset;
    // Read at start, before any batch decodes: the limit every loader's size check reads.
    FMaxPixels = stored.MaxPixels;
    SetPixelLimit(FMaxPixels);
    ShowOptionSettings(stored);
    // Last, as a new folder text also decides whether the folder is used (OutputDirChange).
    OutputDir->setText(stored.OutputDir);
    ShowOutputDirState();
}

void TForm1::ShowOptionSettings(const TWindowSettings& s) {
    FDeleteOriginals = s.DeleteOriginals;
    FStripMetadata = s.StripMetadata;
    FRawPreview = s.RawPreview;
    FMaxKilobytes = s.MaxKilobytes;
    FKeepSmallerOriginal = s.KeepSmallerOriginal;
    Autoresize->setChecked(s.AutoResize);
    SetEditText(X, s.X);
    SetEditText(Y, s.Y);
    Format->setCurrentIndex(s.Format);
    Rotate->setCurrentIndex(s.Rotate);
    ResizeMode->setCurrentIndex(ChoiceIndex(ResizeModeChoices(), s.ResizeMode));
    Anchor->setCurrentIndex(ChoiceIndex(AnchorChoices(), s.Anchor));
    FPadColour = s.PadColour;
    PadColour->setIcon(ColourSwatchIcon(FPadColour));
    NoEnlarge->setChecked(s.NoEnlarge);
    Filter->setCurrentIndex(ChoiceIndex(FilterChoices(), s.Filter));
    Sharpen->setChecked(s.Sharpen);
    LinearLight->setChecked(s.LinearLight);
    FKeepDates = s.KeepDates;
    FEncoder = s.Encoder;
    ShowResizeState();
}

void TForm1::SaveSettings() {
    // A settings file that cannot be written keeps what it had; nothing to tell the user.
    SaveWindowSettings(FSettingsFile, ShownSettings());
}

void TForm1::OutputDirChange() {
    FSaveToDir = !OutputDir->text().isEmpty();
    ShowOutputDirState();
}

void TForm1::ShowOutputDirState() {
    // While a batch runs every option is locked; SetBatchControls calls this again at its end.
    OutputDir->setEnabled(FSaveToDir && !BatchRunning());
    OutputDir->setToolTip(FSaveToDir ? QString() : OutputDirNotUsedText());
}

QString TForm1::OutputDirNotUsedText() {
    return tr("Изображения сохраняются рядом с исходными файлами. Чтобы "
              "сохранять их в эту папку, выберите папку кнопкой «...» или "
              "включите «Сохранять изображения в указанную папку» в "
              "настройках (Ctrl+P).");
}

// ---------------------------------------------------------------------------------------------
// Output folder and resize options

void TForm1::changeClick() {
    const QString folder = SelectFolder(tr("Выберите папку для сохранения..."));
    if (folder.isEmpty())
        return;
    // Setting the same text changes nothing, so the settings file is then left alone.
    OutputDir->setText(OutputDirText(folder));
}

QString TForm1::SelectFolder(const QString& title) {
    QString folder;
    if (BrowseForFolder(title, QString(), QString(), folder))
        return folder;
    return QString();
}

bool TForm1::BrowseForFolder(const QString& title, const QString& /*root*/,
                             const QString& initialFolder, QString& folder) {
    // The folder dialog always shows the whole file system; only folders can be confirmed.
    const QString start = FolderExists(initialFolder) ? initialFolder : QString();
    folder = Seams().ExistingDirectory(this, title, start);
    return !folder.isEmpty();
}

void TForm1::AutoresizeClick() {
    ShowResizeState();
}

TResizeMode TForm1::ShownResizeMode() const {
    const int index = ResizeMode->currentIndex();
    return index >= 0 ? ResizeModeChoices()[static_cast<std::size_t>(index)].Value
                      : TResizeMode::Classic;
}

void TForm1::ResizeModeChange() {
    ShowResizeState();
}

void TForm1::ShowResizeState() {
    const bool on = Autoresize->isChecked();
    const TResizeMode mode = ShownResizeMode();
    X->setEnabled(on);
    Y->setEnabled(on && !UsesOneNumber(mode));
    for (QWidget* control :
         std::initializer_list<QWidget*>{ResizeMode, Filter, NoEnlarge, Sharpen, LinearLight})
        control->setEnabled(on);
    Anchor->setEnabled(on && mode == TResizeMode::Fill);
    PadColour->setEnabled(on && mode == TResizeMode::Pad);
    // The labels are greyed with the boxes they name.
    for (QLabel* label : GroupBox5->findChildren<QLabel*>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());
    X->setToolTip(FirstFieldHint(mode));
    Y->setToolTip(SecondFieldHint(mode));
}

void TForm1::PadColourClick() {
    if (const auto colour = Seams().ChooseColour(this, tr("Цвет полей"), FPadColour, true)) {
        FPadColour = *colour;
        PadColour->setIcon(ColourSwatchIcon(FPadColour));
    }
}

void TForm1::FormatSettingsClick() {
    if (FormatDialog->Edit(Format->currentIndex(), FEncoder, FKeepDates))
        SaveSettings();
}

void TForm1::XKeyPress(QChar& key) {
    if (!AcceptsDimensionChar(key))
        key = QChar();
}

void TForm1::YKeyPress(QChar& key) {
    if (!AcceptsDimensionChar(key))
        key = QChar();
}

void TForm1::XChange() {
    ClampDimension(X);
}

void TForm1::YChange() {
    ClampDimension(Y);
}

void TForm1::ClampDimension(QLineEdit* edit) {
    if (const auto clamped = ClampedDimension(edit->text()))
        edit->setText(*clamped);
}

void TForm1::SetEditText(QLineEdit* edit, const QString& text) {
    // The length limit is for typing; a stored text arrives whole, so that an over-long number is
    // clamped rather than cut.
    const int limit = edit->maxLength();
    edit->setMaxLength(32767);
    edit->setText(text);
    edit->setMaxLength(limit);
}

bool TForm1::FilterDimensionKeys(QLineEdit* edit, QEvent* event) {
    QString text;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+V and the like are commands, not characters, whatever text the platform attaches.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        text = key->text();
    } else if (event->type() == QEvent::InputMethod)
        text = static_cast<QInputMethodEvent*>(event)->commitString();
    for (QChar ch : text) {
        QChar key = ch;
        if (edit == X)
            XKeyPress(key);
        else
            YKeyPress(key);
        if (key.isNull())
            return true;
    }
    return false;
}

bool TForm1::IsMenuShortcut(QEvent* event) const {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence typed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QAction* action : {N2, N4, N5, N9, N12}) {
        if (action->shortcut() == typed)
            return true;
    }
    return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The menu's shortcuts come before the focused control: Delete in a field removes the
        // selected entries, as it does anywhere else in the window.
        if (IsMenuShortcut(event))
            return true;
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (watched == X || watched == Y) {
            if (FilterDimensionKeys(static_cast<QLineEdit*>(watched), event))
                return true;
        }
        if (watched == ImageList && event->type() == QEvent::KeyPress)
            ImageListKeyDown(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::Resize:
        if (watched == Panel1)
            PlaceControls();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The image list

int TForm1::EntryCount() const {
    return FEntries->Count();
}

QString TForm1::EntryPath(int index) const {
    return FEntries->Path(index);
}

QString TForm1::EntryStatus(int index) const {
    return FEntries->Status(index);
}

int TForm1::EntryImageIndex(int index) const {
    return FEntries->ImageIndex(index);
}

void TForm1::SetEntryStatus(int index, const QString& text) {
    FEntries->SetStatus(index, text);
    FEntries->FlushChanges();
}

void TForm1::SetEntryImageIndex(int index, int imageIndex) {
    FEntries->SetImageIndex(index, imageIndex);
    FEntries->FlushChanges();
}

void TForm1::AppendEntry(const QString& path) {
    FEntries->Append({path});
}

void TForm1::AppendEntries(const QStringList& paths) {
    FEntries->Append(paths);
    RefreshCounters();
}

void TForm1::RefreshCounters() {
    SetPanelText(0, TotalPanelText(EntryCount()));
    ShowProcessed(BatchRunning() ? FBatchView->Processed() : 0);
    // A list changed after a batch: the bar agrees with the count of none processed.
    if (!BatchRunning())
        Progress->setValue(Progress->minimum());
}

void TForm1::ShowProcessed(int processed) {
    FShownProcessed = processed;
    SetPanelText(1, ProcessedPanelText(processed, EntryCount()));
}

QString TForm1::PanelText(int panel) const {
    return panel >= 0 && panel < 2 ? FPanels[panel]->text() : QString();
}

void TForm1::SetPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < 2)
        FPanels[panel]->setText(text);
}

void TForm1::AddFilesClick() {
    const QStringList files =
        Seams().OpenFileNames(this, tr("Добавить файлы"), OpenDialogFilters());
    if (files.isEmpty())
        return;
    AppendEntries(files);
}

void TForm1::DeleteFilesClick() {
    if (BatchRunning()) {
        Warn(this, tr("Нельзя удалять файлы, пока идёт конвертация!"));
        return;
    }
    RemoveSelectedEntries();
    RefreshCounters();
}

void TForm1::RemoveSelectedEntries() {
    // The selection's ranges are read as they are: asking row by row whether it is selected
    // looks through every range each time, which made removing every other entry of a long list
    // take minutes.
    const int count = EntryCount();
    std::vector<bool> selected(static_cast<std::size_t>(count), false);
    int first = count;
    for (const QItemSelectionRange& range : ImageList->selectionModel()->selection()) {
        for (int row = std::max(0, range.top()); row <= range.bottom() && row < count; ++row)
            selected[static_cast<std::size_t>(row)] = true;
        first = std::min(first, std::max(0, range.top()));
    }
    if (first >= count)
        return;
    // The entry at the top of the view and how many kept entries lie above it, to keep the view
    // where it was.
    const int top = ImageList->indexAt(QPoint(0, 0)).row();
    int keptAboveTop = 0;
    for (int i = 0; i < top; ++i)
        keptAboveTop += selected[static_cast<std::size_t>(i)] ? 0 : 1;

    FEntries->Remove(selected);
    // As when rows are removed one by one: the entry that took the place of the first removed one
    // becomes current, without being selected.
    const int kept = EntryCount();
    if (kept > 0) {
        ImageList->selectionModel()->setCurrentIndex(FEntries->index(std::min(first, kept - 1), 0),
                                                     QItemSelectionModel::NoUpdate);
        if (top > 0)
            ImageList->scrollTo(FEntries->index(std::min(keptAboveTop, kept - 1), 0),
                                QAbstractItemView::PositionAtTop);
    }
}

void TForm1::ImageListKeyDown(int key) {
    if (key == Qt::Key_Delete)
        DeleteFilesClick();
}

void TForm1::WMDropFiles(const QStringList& paths) {
    int refused = 0;
    AppendEntries(DroppedPictures(paths, refused));
    if (refused > 0) {
        FRefusedNote->setText(RefusedDropText(refused));
        FRefusedNote->show();
        FRefusedNoteTimer->start();
    }
}

QString TForm1::RefusedNoteText() const {
    return FRefusedNote->isVisible() ? FRefusedNote->text() : QString();
}

void TForm1::AddFileArguments(const QStringList& paths) {
    // Named on a command line or dropped: the same pictures join the list. A later start without
    // names only brings the window to the front.
    if (!paths.isEmpty())
        WMDropFiles(paths);
}

void TForm1::BringToFront() {
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << LocalFileOf(url);
    }
    WMDropFiles(paths);
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------------
// The batch

void TForm1::ConvertClick() {
    // One batch at a time.
    if (BatchRunning())
        return;

    if (EntryCount() == 0) {
        Warn(this, tr("Сначала добавьте файлы!"));
        return;
    }
    if (FSaveToDir) {
        if (OutputDir->text().isEmpty()) {
            Warn(this, tr("Выберите папку для сохранения файлов!"));
            return;
        }
        if (!FolderExists(OutputDir->text())) {
            Warn(this, tr("Выбранной папки для сохранения файлов не существует!"));
            return;
        }
    }

    if (Autoresize->isChecked()) {
        const TResizeMode mode = ShownResizeMode();
        if (const auto problem = ResizeProblem(mode, X->text(), Y->text())) {
            Warn(this, *problem);
            QLineEdit* field = FirstFieldAtFault(mode, X->text(), Y->text()) ? X : Y;
            field->setFocus();
            field->selectAll();
            return;
        }
    }

    // The batch covers the entries listed now; entries added while it runs wait for the next one.
    // With no format chosen there is nothing to convert them to, and the batch runs over none.
    const int format = Format->currentIndex();
    if (const auto problem = SizeTargetProblem(FMaxKilobytes, format)) {
        Warn(this, *problem);
        return;
    }
    const QStringList sources = format >= 0 ? FEntries->Paths() : QStringList();
    SetBatchControls(true);
    Progress->setValue(0);
    Progress->setMaximum(EntryCount());
    ShowProcessed(0);
    FSizeProblem.clear();
    Processing = 1;
    // The options are taken now for the whole batch; the width, height, the output folder switch
    // and the deletion of originals, which stay open to change, apply from the next picture on.
    FBatchView->Start(sources, FBatchInFlight, FBatchConversion,
                      [this, batch = BatchOptions(format)](int) { return EntryOptions(batch); });
}

void TForm1::stopClick() {
    FBatchView->ShowChanges();
    if (BatchRunning()) {
        FBatchView->Stop();
        ShowWindingDown(StoppingText());
        return;
    }
    SetBatchControls(false);
    Processing = 0;
}

void TForm1::TakeFilesOfLaterStart(const QStringList& files) {
    if (FBatchView->CloseRequested()) {
        FBatchView->KeepOpen();
        ShowWindingDown(StoppingText());
    }
    AddFileArguments(files);
    BringToFront();
}

void TForm1::ShowWindingDown(const QString& message) {
    stop->setEnabled(false);
    Status->showMessage(message);
}

TConvertOptions TForm1::BatchOptions(int formatIndex) {
    TConvertOptions options;
    options.FormatIndex = formatIndex;
    options.Resize = Autoresize->isChecked();
    options.RotationIndex = Rotate->currentIndex();
    options.OutputDir = OutputDir->text();
    options.StripMetadata = FStripMetadata;
    // The mode and each format's settings, with the sizes ConvertClick has checked; each entry
    // reads the sizes and the switches that may change again (EntryOptions).
    options.XText = X->text();
    options.YText = Y->text();
    ApplyResizeAndOutput(ShownSettings(), options);
    options.RawPreview = FRawPreview;
    options.MaxBytes = SizeTargetBytes(FMaxKilobytes);
    options.KeepSmallerOriginal = FKeepSmallerOriginal;
    return options;
}

TConvertOptions TForm1::EntryOptions(const TConvertOptions& batch) {
    TConvertOptions options = batch;
    options.XText = X->text();
    options.YText = Y->text();
    options.SaveToDir = FSaveToDir;
    options.DeleteOriginals = FDeleteOriginals;
    // Sizes changed to ones the mode cannot use end the batch; the window then says why.
    if (options.Resize) {
        if (const auto problem = DimensionProblem(options.XText, options.YText))
            FSizeProblem = *problem;
    }
    if (const auto problem = ApplyResizeNumbers(options))
        FSizeProblem = *problem;
    return options;
}

void TForm1::SetBatchControls(bool running) {
    // The buttons follow their menu items.
    for (QAction* command : {N2, N4, N5})
        command->setEnabled(!running);
    Convert->setVisible(!running);
    Rotate->setEnabled(!running);
    stop->setVisible(running);
    stop->setEnabled(true);
    // A preset chosen or imported would change options the batch has taken already.
    for (QWidget* control : std::initializer_list<QWidget*>{Format, change, Autoresize,
                                                            FormatSettings, GroupBox5, PresetGroup})
        control->setEnabled(!running);
    OutputDir->setEnabled(!running && FSaveToDir);
    if (!running)
        ShowOutputDirState();
}

void TForm1::ShowEntryStarted(int index) {
    if (Progress->value() < Progress->maximum())
        Progress->setValue(index + 1);
    emit EntryStarted(index);
}

void TForm1::ShowBatchFinished(const TBatchSummary& summary) {
    SetBatchControls(false);
    Status->clearMessage();
    Processing = 0;
    // The bar shows how many entries were taken in hand, the panel how many were converted.
    Progress->setValue(std::min(Progress->maximum(), summary.Processed + summary.Failed));
    ShowProcessed(summary.Processed);
    if (summary.Error) {
        try {
            std::rethrow_exception(summary.Error);
        } catch (const EConvertError&) {
            // The sizes were changed to no numbers after the start; the engine's text is not
            // for the user.
            Warn(this,
                 FSizeProblem.isEmpty() ? *DimensionProblem(QString(), QString()) : FSizeProblem);
        } catch (const std::exception& e) {
            ShowExceptionBox(this, e);
        } catch (...) {
            ShowExceptionBox(this, std::runtime_error(tr("Неизвестная ошибка").toStdString()));
        }
    } else if (!summary.CloseRequested) {
        const TBatchEndBox box =
            BatchEndBox(summary.Processed, summary.Failed, summary.Total, summary.Stopped);
        Seams().MessageBox(this, kCaption, box.Text,
                           box.Warning ? TMessageIcon::Warning : TMessageIcon::Information);
        // The folder the outputs went into: the chosen one, or beside the sources the first
        // output's.
        const QString folder = FSaveToDir
                                   ? OutputDir->text()
                                   : (summary.FirstOutput.isEmpty()
                                          ? QString()
                                          : QFileInfo(summary.FirstOutput).absolutePath() + u'/');
        if (FOpenOutputDir && !folder.isEmpty()) {
            if (!Seams().OpenUrl(QUrl::fromLocalFile(folder)))
                Warn(this, FolderNotOpenedText(folder));
        }
    }
    // A close asked for while the batch ran happens now that the images in hand are done.
    if (summary.CloseRequested) {
        close();
        QCoreApplication::quit();
    }
    emit BatchFinished();
}

// ---------------------------------------------------------------------------------------------
// Menu commands

void TForm1::N2Click() {
    ConvertClick();
}

void TForm1::N4Click() {
    AddFilesClick();
}

void TForm1::N5Click() {
    DeleteFilesClick();
}

void TForm1::N7Click() {
    close();
}

void TForm1::N9Click() {
    if (FSettingsDialog)
        FSettingsDialog->ShowSettings();
}

void TForm1::N12Click() {
    const QString help = HelpFilePath(ProgramDir, CurrentLanguage());
    if (!help.isEmpty()) {
        if (!Seams().OpenUrl(QUrl::fromLocalFile(help)))
            Warn(this, HelpNotOpenedText(help));
    } else
        Seams().MessageBox(this, QStringLiteral("Quarvel"), tr("Не найден файл помощи!"),
                           TMessageIcon::Warning);
}

void TForm1::N13Click() {
    Seams().OpenUrl(QUrl(HomePageAddress()));
}

void TForm1::N14Click() {
    Seams().OpenUrl(QUrl(SupportMailLink()));
}

void TForm1::N16Click() {
    Seams().MessageBox(this, tr("О программе"), AboutText(), TMessageIcon::Information);
}
