#include "Application.h"

#include "Pictures.h"
#include "Seams.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quarvel"));
    setWindowIcon(ApplicationIcon());
    // The window's language, and Qt's own dialogs with it, are installed by ApplyLanguage
    // (Languages.h) once the settings are read.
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
