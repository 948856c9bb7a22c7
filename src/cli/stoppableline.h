// A line and a clock that give up as soon as a stop is requested: the clock's waits end at once
// and the port closes itself, so that every exchange ends within a moment, an upload as one cut
// short (never as a complete one).
#pragma once

#include "clock.h"
#include "serialport.h"

#include <functional>

class StoppableClock : public Clock
{
public:
    StoppableClock(Clock &inner, std::function<bool()> stopped);

    qint64 msecs() const override { return m_inner.msecs(); }
    QDateTime now() const override { return m_inner.now(); }
    void waitMs(int ms) override;
    void waitSeconds(float seconds) override;
    void waitMsForBytes(SerialPort &port, int ms) override;
    void waitForBytes(SerialPort &port, int ms) override;

    static constexpr int kSliceMs = 50;

private:
    // The line waits in slices, so that a stop is seen within one.
    void sliceLineWait(SerialPort &port, int ms, bool serving);

    Clock &m_inner;
    std::function<bool()> m_stopped;
};

class StoppablePort : public SerialPort
{
public:
    StoppablePort(SerialPort &inner, std::function<bool()> stopped);

    void bindTo(int portNumber) override { m_inner.bindTo(portNumber); }
    bool open() override;
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // The wrapped line's device, so that a hold on this line holds that one.
    QString boundDevice() const override { return m_inner.boundDevice(); }
    bool write(const QByteArray &bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override { return m_inner.readAll(); }
    void clearReceiveBuffer() override { m_inner.clearReceiveBuffer(); }
    bool waitForBytes(int ms, Serving serving) override;
    QString errorString() const override;

private:
    bool stopping();

    SerialPort &m_inner;
    std::function<bool()> m_stopped;
    bool m_stoppedHere = false;
};
