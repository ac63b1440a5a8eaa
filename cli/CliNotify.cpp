/*
 * Turns a run's counts and failure lines into a notification's text and hands it to the session
 * bus. RunNotice only builds strings; NotifyDesktop sends them and blocks its caller until a
 * reply, an error or the timeout. The body leaves RunNotice already escaped, "&" first so that the
 * "&" of "&lt;" is not escaped again, and is sent as it is.
 */
#include "CliNotify.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

constexpr int kShownFailures = 5;
// The longest wait for the service's answer: a hung service must not hold the menu's command.
constexpr int kAnswerMs = 5000;

} // namespace

TRunNotice RunNotice(int converted, int skipped, int failed, const QStringList& failures) {
    TRunNotice notice;
    QStringList parts;
    // The converted count is given even at 0, so the summary always has a part: 0, 0, 2 gives
    // "Quarvel: 0 converted, 2 failed".
    parts << QStringLiteral("%1 converted").arg(converted);
    if (skipped > 0)
        parts << QStringLiteral("%1 skipped").arg(skipped);
    if (failed > 0)
        parts << QStringLiteral("%1 failed").arg(failed);
    notice.Summary = QStringLiteral("Quarvel: ") + parts.join(QStringLiteral(", "));
    notice.Body = failures.mid(0, kShownFailures).join(u'\n');
    // 7 failures give five lines and "... and 2 more".
    if (failures.size() > kShownFailures)
        notice.Body += QStringLiteral("\n... and %1 more").arg(failures.size() - kShownFailures);
    // The body is markup to the services that show markup: a file name's "&", "<" and ">" are
    // text.
    notice.Body.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    return notice;
}

bool NotifyDesktop(const TRunNotice& notice) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Quarvel") << 0U << QStringLiteral("org.example.quarvel")
         << notice.Summary << notice.Body << QStringList() << QVariantMap() << -1;
    const QDBusMessage answer = bus.call(call, QDBus::Block, kAnswerMs);
    // An error answer, a timeout among them, is no ReplyMessage and so gives false.
    return answer.type() == QDBusMessage::ReplyMessage;
}
