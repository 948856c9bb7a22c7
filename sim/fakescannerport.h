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

    // What arrives while the port is closed is lost, as on a real line.
    bool open() override;

protected:
    void pump() override;
    void sent(const QByteArray &bytes) override;

private:
    ScannerModel &m_model;
    const Clock &m_clock;
};
