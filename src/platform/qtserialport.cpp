#include "qtserialport.h"

#include "eventwait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/stat.h>

namespace {
constexpr int kWriteTimeoutMs = 5000;
// Bounds one pull so a scanner that never stops sending cannot keep us here.
constexpr int kMaxPullPasses = 64;
// Waits that serve nothing look at a trickling line at most this often: at 19200 baud some 96
// bytes come meanwhile, and a silence is seen at most this much late, never early.
constexpr int kGatherMs = 50;
// Fewer bytes than this at a wake-up make a trickle; a line at full speed brings far more.
constexpr qint64 kTrickleBytes = 256;

// Sleeps up to ms in one poll of the descriptors given (-1 for none), until one of them can be
// read; true when one could. A signal ends the sleep early, which the callers' deadlines allow.
bool sleepUntilReadable(int ms, int first, int second = -1)
{
    pollfd fds[] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    return ::poll(fds, 2, std::max(ms, 0)) > 0;
}

bool readable(int fd)
{
    return fd >= 0 && sleepUntilReadable(0, fd);
}
} // namespace

QtSerialPort::QtSerialPort(DeviceResolver resolver)
    : m_resolver(std::move(resolver))
{
    // A vanished device reports ReadError endlessly until the port is closed.
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
            m_error = describe(error);
            m_port.close();
        }
    });
}

QtSerialPort::~QtSerialPort()
{
    m_port.close();
}

bool QtSerialPort::open()
{
    if (m_port.isOpen())
        m_port.close();
    m_device = m_resolver(m_portNumber);
    m_error.clear();
    m_trickling = false;
    // The resolver knows of no device (a per-user store that cannot be read).
    if (m_device.isEmpty()) {
        m_error = QStringLiteral("no device is known for the port");
        return false;
    }
    m_port.setPortName(m_device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = notASerialDevice() ? QStringLiteral("not a serial device") : describe(m_port.error());
        return false;
    }
    const bool lineSet = m_port.setBaudRate(QSerialPort::Baud19200) && m_port.setDataBits(QSerialPort::Data8)
                         && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
                         && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        m_error = QStringLiteral("the line settings 19200,n,8,1 were refused: ") + m_port.errorString();
        m_port.close();
        return false;
    }
    return true;
}

void QtSerialPort::close()
{
    m_port.close();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

bool QtSerialPort::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size()) {
        m_error = describe(m_port.error());
        return false;
    }
    QDeadlineTimer deadline(kWriteTimeoutMs);
    while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("the line took nothing for %1 s").arg(kWriteTimeoutMs / 1000);
            return false;
        }
        m_port.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return m_port.isOpen();
}

void QtSerialPort::pullPending()
{
    for (int pass = 0; pass < kMaxPullPasses && m_port.isOpen(); ++pass) {
        if (!m_port.waitForReadyRead(0))
            break;
    }
}

qint64 QtSerialPort::bytesWaiting()
{
    pullPending();
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray QtSerialPort::readAll()
{
    pullPending();
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

void QtSerialPort::clearReceiveBuffer()
{
    if (!m_port.isOpen())
        return;
    pullPending();
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

bool QtSerialPort::notASerialDevice() const
{
    // A regular file, a FIFO or a device that is no terminal: the terminal settings fail with ENOTTY.
    struct stat node = {};
    if (::stat(QFile::encodeName(m_device).constData(), &node) != 0)
        return false;
    return !S_ISCHR(node.st_mode) || m_port.errorString() == QString::fromLocal8Bit(std::strerror(ENOTTY));
}

bool QtSerialPort::waitForBytes(int ms, Serving serving, int wakeFd)
{
    if (!m_port.isOpen())
        return false;
    const qint64 before = m_port.bytesAvailable();
    pullPending();
    if (!m_port.isOpen() || m_port.bytesAvailable() > before)
        return m_port.isOpen();
    if (ms <= 0 || readable(wakeFd))
        return false;
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    if (m_trickling && serving == Serving::PaintOnly) {
        // A line that brings a few bytes at a time: let them gather rather than wake for each few.
        // Only the wake descriptor ends this sleep early.
        const bool woken = sleepUntilReadable(int(std::min<qint64>(kGatherMs, deadline.remainingTime())), wakeFd);
        pullPending();
        if (!m_port.isOpen())
            return false;
        const qint64 gathered = m_port.bytesAvailable() - before;
        if (gathered > 0) {
            m_trickling = gathered < kTrickleBytes;
            return true;
        }
        if (woken || deadline.hasExpired())
            return false;
    }
    {
        // The port's own notifier wakes the loop when data comes; readyRead then has it in the buffer.
        // Without a loop, a poll of the port and the wake descriptor does the same.
        EventWait wait(serving, [this, wakeFd](int rest) {
            if (sleepUntilReadable(rest, int(m_port.handle()), wakeFd))
                pullPending();
        });
        const QMetaObject::Connection data =
            QObject::connect(&m_port, &QSerialPort::readyRead, &wait, &EventWait::quit);
        const QMetaObject::Connection failed =
            QObject::connect(&m_port, &QSerialPort::errorOccurred, &wait, &EventWait::quit);
        std::unique_ptr<QSocketNotifier> wake;
        if (wakeFd >= 0) {
            wake = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
            QObject::connect(wake.get(), &QSocketNotifier::activated, &wait, &EventWait::quit);
        }
        wait.run(int(std::max<qint64>(1, deadline.remainingTime())));
        QObject::disconnect(data);
        QObject::disconnect(failed);
    }
    const qint64 came = m_port.isOpen() ? m_port.bytesAvailable() - before : 0;
    m_trickling = came > 0 && came < kTrickleBytes;
    return came > 0;
}

QString QtSerialPort::errorString() const
{
    return m_error;
}

QString QtSerialPort::describe(QSerialPort::SerialPortError error) const
{
    switch (error) {
    case QSerialPort::NoError:
        return {};
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("no such device");
    case QSerialPort::PermissionError: {
        // A device we may use that still refuses us is held by another program (its lock file).
        const QFileInfo device(m_device);
        if (device.exists() && device.isReadable() && device.isWritable())
            return QStringLiteral("the port is in use by another program");
        return QStringLiteral("permission denied: add the user to the dialout group");
    }
    case QSerialPort::OpenError:
        return QStringLiteral("the port is already open");
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        return QStringLiteral("the device went away");
    default:
        return m_port.errorString();
    }
}
