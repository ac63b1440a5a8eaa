// The application object: the title "Quarvel" and the application-wide error box for an exception
// that no handler caught.
#pragma once

#include <QApplication>
#include <QTranslator>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator FQtTranslator;
};
