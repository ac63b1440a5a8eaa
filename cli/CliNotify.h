// quarvel-cli --notify: a desktop notification of the run's result through the session bus's
// org.freedesktop.Notifications service, which every Linux desktop provides. Used by the file
// managers' menus, where no terminal shows what was done. A missing bus or notification service
// only means no notification: the run's exit status does not change.
#pragma once

#include <QString>
#include <QStringList>

// The notification's text: "3 pictures converted" / "2 converted, 1 failed", with the failures'
// lines (at most five) as its body, with "&", "<" and ">" escaped as the body's markup wants.
struct TRunNotice {
    QString Summary;
    QString Body;
};
TRunNotice RunNotice(int converted, int skipped, int failed, const QStringList& failures);

// Sends it; false when no notification service took it.
bool NotifyDesktop(const TRunNotice& notice);
