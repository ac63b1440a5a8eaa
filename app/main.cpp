// The program's entry: one window, one instance per user. Files named on the command line go to
// the list; when an instance runs already, they go to its list instead and this one ends.
#include "Application.h"
#include "Languages.h"
#include "MainWindowRules.h"
#include "NativeNames.h"
#include "SingleInstance.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WriteSignals.h"

#include <QDir>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv) {
    IgnoreWriteSignals(); // a full disk or a file-size limit fails the entry, not the program
    TApplication app(argc, argv);
    // The desktop's language until the settings file, read with the window, may name another.
    ApplyLanguage(ChooseLanguage(QLocale::system().uiLanguages(), QString()));
    // The arguments as bytes: a file name that is not valid UTF-8 keeps its bytes (NativeNames.h),
    // where QCoreApplication::arguments() would put U+FFFD in their place and name no file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NameFromNative(QByteArray(argv[i]));
    QStringList missing;
    const QStringList files = FileArguments(arguments, QDir::currentPath(), missing);
    for (const QString& name : missing)
        std::fprintf(stderr, "quarvel: %s\n",
                     qPrintable(RefusedArgumentText(name, QDir::currentPath())));
    TForm1 form(TForm1Options{QString(), /*SingleInstance=*/true});
    if (form.StoppedByGuard()) {
        // No second window: the running one takes the files (or only comes to the front).
        if (HandToRunningInstance(files))
            return 0;
        std::fprintf(stderr, "quarvel: %s\n", qPrintable(NoRunningInstanceText()));
        return files.isEmpty() ? 0 : 1;
    }
    // Hidden until "Настройки"; its creation reads the autostart entry.
    auto* settings = new TForm2(&form, form.FSaveToDir, form.FDeleteOriginals, form.FOpenOutputDir,
                                form.FStripMetadata);
    settings->BindSizeOptions(form.FMaxKilobytes, form.FKeepSmallerOriginal);
    form.SetSettingsDialog(settings);
    const QString language = ChooseLanguage(QLocale::system().uiLanguages(), form.FLanguage);
    if (language != CurrentLanguage())
        ApplyLanguage(language);
    // The window takes the language's texts before it is first shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    form.AddFileArguments(files);
    form.show();
    return app.exec();
}
