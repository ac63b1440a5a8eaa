// Shared pieces of the window tests: the scripted desktop seams and a window over a temporary
// settings file.
#pragma once

#include "TestFiles.h"
#include "TestSeams.h"
#include "Unit1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline QString SettingsPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("Settings.ini"));
}

inline std::unique_ptr<TForm1> MakeForm(const QTemporaryDir& dir) {
    return std::make_unique<TForm1>(TForm1Options{SettingsPath(dir), false});
}

inline void ShowActive(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}
