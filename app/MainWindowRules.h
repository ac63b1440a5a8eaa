// The rules of the main window that need no widget: texts, the key filter and limits of the width
// and height fields, the extension test for dropped files, the places of the settings and help
// files.
#pragma once

#include "ConvertImage.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Section of the settings file and the limits of the width and height fields.
inline constexpr const char* kOptionsSection = "Options";
inline constexpr int kDimensionMax = 30000;
inline constexpr int kDimensionMaxLength = 5;

// Status texts and icon indexes of a list entry.
inline constexpr const char* kStatusNotDone = QT_TRANSLATE_NOOP("TEntriesModel", "Не выполнено");
inline constexpr const char* kStatusProcessing =
    QT_TRANSLATE_NOOP("TEntriesModel", "Обработка ...");
inline constexpr const char* kStatusDone = QT_TRANSLATE_NOOP("TEntriesModel", "Выполнено!");
inline constexpr int kIconNotDone = 7;
inline constexpr int kIconDone = 8;
inline constexpr int kIconProcessing = 9;

// True when the width and height fields refuse the character of this code-page-1251 code.
bool IsRejectedDimensionCode(unsigned char code);
// True when the width and height fields take the typed character.
bool AcceptsDimensionChar(QChar ch);

// The text a width or height field must show instead of `text`, when the number in it lies beyond
// 1..30000; nothing when the text is within the limits or is no integer.
std::optional<QString> ClampedDimension(const QString& text);

// True when a width or height text is an integer from 1 to 30000, as a fit needs.
bool IsValidDimension(const QString& text);
// What is wrong with the width and height texts of a fit, as the window tells the user (the width
// first): each must be an integer from 1 to 30000. Nothing when both are.
std::optional<QString> DimensionProblem(const QString& widthText, const QString& heightText);

// True when a dropped file's name ends in an extension of a picture the program reads (any letter
// case of A to Z).
bool HasAcceptedDropExtension(const QString& path);

// The local file a file:// address names, its bytes kept where they are not UTF-8 (NativeNames.h),
// as a drop or a file manager passes them; empty for other addresses.
QString LocalFileOf(const QUrl& url);

// The names on the command line: each argument is a path (relative ones to `workingDir`) or a
// file:// address, as a file manager passes them. Existing files and folders come back as full
// paths in their order (the window then takes them as a drop: DroppedPictures); the arguments that
// name neither go to `missing` as they were given. Names whose bytes are not UTF-8 are kept as
// NativeNames.h has them.
QStringList FileArguments(const QStringList& arguments, const QString& workingDir,
                          QStringList& missing);

// What the program prints for an argument that names no file, and when the running instance does
// not take the files of a later start.
QString NoSuchFileText(const QString& argument);
// What the program prints for an argument FileArguments did not take: NoSuchFileText, or that
// the name is there but no regular file or folder (a FIFO, a device, a socket).
QString RefusedArgumentText(const QString& argument, const QString& workingDir);
QString NoRunningInstanceText();
// Why an entry failed, in the window's language, for its tooltip: the step ("не удалось
// прочитать", "не удалось записать FILE") and the kind of failure; a system call's error by its
// errno. Only a failure of no known kind keeps the engine's own (English) words.
QString FailureText(const TConvertOutcome& outcome);
// What a drop adds: each dropped file with an accepted extension, and for each dropped folder the
// pictures inside it and its sub-folders (folders reached through symbolic links are not entered),
// every folder's entries in name order (case aside, numbers by value), each sub-folder's files at
// its place. Dropped files refused for their extension are counted in `refused`; other files
// inside folders are passed over without a count, since the folder was dropped for its pictures.
QStringList DroppedPictures(const QStringList& paths, int& refused);

// The status-bar note after a drop that refused files; empty when none was refused.
QString RefusedDropText(int refused);

// The output-folder text for a folder chosen in the dialog: it always ends in "/".
QString OutputDirText(const QString& chosenFolder);

// The filter list of the open dialog, in Qt's form, the first item chosen by default: every
// picture read, then one item per format (ReadableFormats). Each item is a short label followed by
// its patterns in parentheses, every extension in lower and in upper case; the dialog is to hide
// the patterns (QFileDialog::HideNameFilterDetails), which would make the first item wider than
// a screen.
QString OpenDialogFilters();

// Texts of the two status-bar panels.
QString TotalPanelText(int total);
QString ProcessedPanelText(int processed, int total);

// The box at the end of a batch of `total` entries, of which `processed` were converted and
// `failed` failed. A batch stopped before every entry was reached says how far it got; otherwise
// it says whether there were failures. The warning icon goes with any failure.
struct TBatchEndBox {
    QString Text;
    bool Warning = false;
};
TBatchEndBox BatchEndBox(int processed, int failed, int total, bool stopped);

// Settings.ini beside the executable when that folder is writable, else in the user's
// configuration folder (created when missing).
QString DefaultSettingsFile(const QString& programDir);

// The help file to open: Help.chm or Help.html beside the executable, else the installed help page
// (share/quarvel/Help.html next to the executable's bin folder, then in the data folders of
// $XDG_DATA_DIRS). A window in another language than Russian ("ru") looks for the English page,
// Help.en.html, first. Empty when there is none.
QString HelpFilePath(const QString& programDir, const QString& language = QStringLiteral("ru"));

// The home page and the mail link of the help menu.
QString HomePageAddress();
QString SupportMailLink();

// The About text, lines separated by line feeds: the formats read and written, the fit rule of
// "Обрезать" and what becomes of metadata.
QString AboutText();

// The output formats as a person reads their names ("BMP, JPG, ..., WebP"), in the table's order.
QString OutputFormatNames();

// What the window says when the desktop has no program to open the help page, and a folder.
QString HelpNotOpenedText(const QString& helpFile);
QString FolderNotOpenedText(const QString& folder);

// Tahoma 8 pt where the system has it or the set-up installed its metric-compatible substitute
// (Debian's fonts-wine, loaded from its folder), else the fallback below.
QFont WindowFont();
// The desktop's own font at the same pixel height; the window widens its boxes to fit it.
QFont FallbackWindowFont();
