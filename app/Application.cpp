#include "Application.h"

#include "Pictures.h"
#include "Seams.h"

#include <QLibraryInfo>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quarvel"));
    setWindowIcon(ApplicationIcon());
    // The window speaks Russian; so do Qt's own dialogs and buttons where the translation is
    // installed.
    if (FQtTranslator.load(QStringLiteral("qtbase_ru"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&FQtTranslator);
    SetSeams(&FDesktop);
}

TApplication::~TApplication() {
    if (&Seams() == &FDesktop)
        SetSeams(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowExceptionBox(activeWindow(), error);
    }
    return false;
}
