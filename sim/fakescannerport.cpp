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
    if (!FakeSerialPort::open())
        return false;
    FakeSerialPort::clearReceiveBuffer();
    return true;
}

void FakeScannerPort::pump()
{
    const QByteArray due = m_model.takeDue(m_clock.msecs());
    if (!due.isEmpty())
        deliver(due);
}

void FakeScannerPort::sent(const QByteArray &bytes)
{
    m_model.receive(bytes, m_clock.msecs(), m_clock.now());
}
