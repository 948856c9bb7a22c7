#include "signalpipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_writeFd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe drops the byte: signals already waiting will wake the loop anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

SignalPipe::~SignalPipe()
{
    if (m_read >= 0)
        ::close(m_read);
    // The write end stays open: a signal may still come while the program ends.
}

bool SignalPipe::install(std::initializer_list<int> signalNumbers, QString *error)
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_read = fds[0];
    m_write = fds[1];
    g_writeFd = m_write;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: the pipe wakes the loop; other calls need not see EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers)
        sigaction(number, &action, nullptr);
    return true;
}

QList<int> SignalPipe::take()
{
    QList<int> numbers;
    unsigned char buffer[64];
    for (;;) {
        const ssize_t n = ::read(m_read, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t k = 0; k < n; ++k)
            numbers.append(buffer[k]);
    }
    return numbers;
}
