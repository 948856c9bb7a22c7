// A serial port for tests with the simulated scanner on the other end, on the test's clock.
#pragma once

#include "fakeserialport.h"

class Clock;
class ScannerModel;

class FakeScannerPort : public FakeSerialPort
{
public:
    // Pass a FakeClock: every wait then brings the scanner's answers exactly when they are due.
    FakeScannerPort(ScannerModel &model, const Clock &clock);

    // What arrives while the port is closed is lost, as on a real line. After a hang-up the
    // device is gone and does not open again.
    bool open() override;
    QByteArray readAll() override;
    void clearReceiveBuffer() override;

protected:
    void pump() override;
    void sent(const QByteArray &bytes) override;

private:
    ScannerModel &m_model;
    const Clock &m_clock;
    // Delivered and not yet taken: a hang-up waits until the reader has had every byte.
    bool m_unread = false;
};
