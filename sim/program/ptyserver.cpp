#include "ptyserver.h"

#include "scannermodel.h"
#include "signalpipe.h"
#include "systemclock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// How long one pass may sleep: short enough for a hang-up to come on time.
constexpr int kMaxSleepMs = 50;
// At the line rate a byte is due every half millisecond; wake less often and send a handful.
constexpr int kLineRateTickMs = 5;
// More waiting to be written than a terminal holds: take no more from the scanner until it drains.
constexpr qsizetype kMostOutgoing = 64 * 1024;

QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A line on standard output after the terminal's path, at once: a script or test waits for it
// rather than for a guessed time.
void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

PtyServer::PtyServer(ScannerModel &model)
    : m_model(model)
{
}

PtyServer::~PtyServer()
{
    // Only our own link goes: something else put there since is not ours to remove.
    // The terminal's own path: after a hang-up it no longer exists to be resolved.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath)
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyServer::open(QString *error)
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        *error = systemError(QStringLiteral("openpty"));
        return false;
    }
    const int flags = fcntl(m_master, F_GETFL);
    if (flags < 0 || fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error = systemError(QStringLiteral("fcntl"));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    return true;
}

bool PtyServer::link(const QString &path, QString *error)
{
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isSymLink()) {
            *error = path + QStringLiteral(" exists and is not a symbolic link; it is left alone");
            return false;
        }
        // A link left behind by an earlier run that did not end cleanly.
        QFile::remove(path);
    }
    if (::symlink(QFile::encodeName(m_slavePath).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = systemError(QStringLiteral("symlink ") + path);
        return false;
    }
    m_linkPath = path;
    return true;
}

bool PtyServer::readFromPc(QString *error)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            if (!m_model.docked() && !std::exchange(m_unheardTold, true))
                say("unheard");
            m_model.receive(QByteArray(buffer, n), m_clock.msecs(), m_clock.now());
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        *error = systemError(QStringLiteral("read"));
        return false;
    }
}

bool PtyServer::writeToPc(QString *error)
{
    while (!m_outgoing.isEmpty()) {
        const ssize_t n = ::write(m_master, m_outgoing.constData(), size_t(m_outgoing.size()));
        if (n > 0) {
            m_outgoing.remove(0, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        *error = systemError(QStringLiteral("write"));
        return false;
    }
    return true;
}

void PtyServer::hangUp()
{
    // The utility's side sees the line go; the program then ends.
    ::close(m_master);
    m_master = -1;
    ::close(m_slave);
    m_slave = -1;
    m_hungUp = true;
}

bool PtyServer::takeSignals(SignalPipe &signalPipe)
{
    for (int number : signalPipe.take()) {
        switch (number) {
        case SIGUSR1:
            m_model.setDocked(false);
            // What was about to go out is lost with the rest.
            m_outgoing.clear();
            m_unheardTold = false;
            say("undocked");
            break;
        case SIGUSR2:
            m_model.setDocked(true);
            say("docked");
            break;
        default: // SIGINT, SIGTERM
            return false;
        }
    }
    return true;
}

bool PtyServer::serve(SignalPipe &signalPipe, QString *error)
{
    SystemClock &clock = m_clock;
    for (;;) {
        // Only what the terminal can take soon: an endless upload never piles up here.
        if (m_outgoing.size() < kMostOutgoing)
            m_outgoing += m_model.takeDue(clock.msecs());
        if (!writeToPc(error))
            return false;
        if (m_outgoing.isEmpty() && m_model.hasHungUp(clock.msecs())) {
            hangUp();
            return true;
        }

        int sleepMs = kMaxSleepMs;
        if (const std::optional<qint64> next = m_model.nextDueMs()) {
            const qint64 wait = *next - clock.msecs();
            sleepMs = int(std::clamp<qint64>(m_model.fullSpeed() ? wait : std::max<qint64>(wait, kLineRateTickMs), 0,
                                             kMaxSleepMs));
        }
        pollfd fds[2] = {{m_master, short(POLLIN | (m_outgoing.isEmpty() ? 0 : POLLOUT)), 0},
                         {signalPipe.fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, sleepMs);
        if (ready < 0 && errno != EINTR) {
            *error = systemError(QStringLiteral("poll"));
            return false;
        }
        if (ready > 0 && (fds[1].revents & POLLIN) && !takeSignals(signalPipe))
            return true;
        const short revents = ready > 0 ? fds[0].revents : 0;
        if ((revents & POLLIN) && !readFromPc(error))
            return false;
        // Not expected while we hold the other side open, but never spin on it.
        if ((revents & (POLLHUP | POLLERR)) && !(revents & POLLIN))
            ::usleep(kLineRateTickMs * 1000);
    }
}
