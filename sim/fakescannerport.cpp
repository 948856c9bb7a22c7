/*
 * Joins the scanner model to the fake serial port: sent bytes go into the model stamped with the
 * clock's time, and each pump delivers what the model has due by then.
 */
#include "fakescannerport.h"

#include "clock.h"
#include "scannermodel.h"

FakeScannerPort::FakeScannerPort(ScannerModel &model, const Clock &clock)
    : m_model(model)
    , m_clock(clock)
{
}

bool FakeScannerPort::open()
{
    if (m_model.hasHungUp(m_clock.msecs())) {
        error = QStringLiteral("no such device");
        return false;
    }
    if (!FakeSerialPort::open())
        return false;
    // Drops what was delivered before this opening. m_unread must fall with it, or a later hang-up
    // would stay unreported until the next read or clear.
    FakeSerialPort::clearReceiveBuffer();
    m_unread = false;
    return true;
}

QByteArray FakeScannerPort::readAll()
{
    QByteArray all = FakeSerialPort::readAll();
    m_unread = false;
    return all;
}

void FakeScannerPort::clearReceiveBuffer()
{
    FakeSerialPort::clearReceiveBuffer();
    m_unread = false;
}

void FakeScannerPort::pump()
{
    const QByteArray due = m_model.takeDue(m_clock.msecs());
    if (!due.isEmpty()) {
        deliver(due);
        m_unread = true;
    } else if (!m_unread && isOpen() && m_model.hasHungUp(m_clock.msecs())) {
        fail();
    }
}

void FakeScannerPort::sent(const QByteArray &bytes)
{
    m_model.receive(bytes, m_clock.msecs(), m_clock.now());
}
