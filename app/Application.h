// The application object: the title "Quarvel", the real desktop behind the seams, and the
// application-wide error box for an exception that no handler caught.
#pragma once

#include "DesktopSeams.h"

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    TWidgetSeams FDesktop;
};
