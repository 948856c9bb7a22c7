/*
 * Received bytes gather in a buffer that exists only for an open port's callers: a closed one
 * reads as empty. Counting, reading and clearing call pump() first, so that a simulated peer can
 * deliver at that moment. A write is recorded, then passed to sent(), then to onWrite.
 */
#include "fakeserialport.h"

bool FakeSerialPort::open()
{
    const int portNumber = m_portNumber;
    if (m_open)
        close();
    if (unopenablePorts.contains(portNumber)) {
        if (error.isEmpty())
            error = QStringLiteral("no such device");
        return false;
    }
    openedPorts.append(portNumber);
    m_open = true;
    return true;
}

void FakeSerialPort::fail()
{
    // Not done through close(), so a dropped line is not counted in closes.
    m_open = false;
    error = QStringLiteral("the device went away");
}

void FakeSerialPort::close()
{
    if (m_open)
        ++closes;
    m_open = false;
}

bool FakeSerialPort::write(const QByteArray &bytes)
{
    if (!m_open)
        return false;
    writes.append(bytes);
    sent(bytes);
    if (onWrite)
        onWrite(bytes);
    return true;
}

qint64 FakeSerialPort::bytesWaiting()
{
    if (!m_open)
        return 0;
    pump();
    return m_received.size();
}

QByteArray FakeSerialPort::readAll()
{
    if (!m_open)
        return {};
    pump();
    QByteArray all;
    all.swap(m_received);
    return all;
}

void FakeSerialPort::clearReceiveBuffer()
{
    if (!m_open)
        return;
    // Bytes the peer has ready are fetched first, so that they are dropped too.
    pump();
    m_received.clear();
}

bool FakeSerialPort::waitForBytes(int, Serving, int)
{
    if (!m_open)
        return false;
    // Only what pump() brings now counts; bytes already buffered do not make the answer true.
    const qsizetype before = m_received.size();
    pump();
    return m_received.size() > before;
}
