/*
 * Decides from the platform and display names whether a window can open, and catches Qt's fatal
 * message while a guard is alive. The guard installs holdOrFail, which exits on a fatal message
 * and stores the others in g_held. Its destructor puts the old handler back and replays what was
 * stored.
 */
#include "displaycheck.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A Qt message handler is a plain function, so its state lives here, shared by all guards: only
// one may be alive at a time.
QtMessageHandler g_previous = nullptr;
QList<HeldMessage> g_held;

void holdOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoDisplay.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held.append({type, context.category, text});
}

} // namespace

bool displayMissing(const QString &platform, const QString &display, const QString &waylandDisplay)
{
    if (!display.isEmpty() || !waylandDisplay.isEmpty())
        return false;
    // "xcb", "wayland;xcb", "xcb:option=value": only these need a display server.
    const QStringList asked =
        platform.isEmpty() ? QStringList{QStringLiteral("xcb")} : platform.split(QLatin1Char(';'));
    for (const QString &entry : asked) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        // One entry that needs no display settles it: "wayland;offscreen" gives false.
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

DisplayFailureGuard::DisplayFailureGuard()
{
    g_previous = qInstallMessageHandler(holdOrFail);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    // Restored before the replay: otherwise qt_message_output would hand each message back to
    // holdOrFail, which appends to the list being walked.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage &message : std::as_const(g_held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    g_held.clear();
}
