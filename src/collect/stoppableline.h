// A line and a clock that give up as soon as a stop is requested: the clock's waits end at once
// and the port closes itself, so that every exchange ends within a moment, an upload as one cut
// short (never as a complete one).
#pragma once

#include "clock.h"
#include "serialport.h"

class CollectionStop;

class StoppableClock : public Clock
{
public:
    StoppableClock(Clock &inner, const CollectionStop &stop);

    qint64 msecs() const override { return m_inner.msecs(); }
    QDateTime now() const override { return m_inner.now(); }
    // Every wait sleeps until its time or the stop, whichever comes first: a stop wakes it, the
    // line's waits too, which end as well when bytes come.
    void waitMs(int ms) override;
    void waitSeconds(float seconds) override;
    void waitMsForBytes(SerialPort &port, int ms) override;
    void waitForBytes(SerialPort &port, int ms) override;

private:
    void lineWait(SerialPort &port, int ms, Serving serving);

    Clock &m_inner;
    const CollectionStop &m_stop;
};

class StoppablePort : public SerialPort
{
public:
    StoppablePort(SerialPort &inner, const CollectionStop &stop);

    void bindTo(int portNumber) override { m_inner.bindTo(portNumber); }
    bool open() override;
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    QString boundDevice() const override { return m_inner.boundDevice(); }
    // The wrapped line's device, so that a hold on this line holds that one.
    bool write(const QByteArray &bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override { return m_inner.readAll(); }
    void clearReceiveBuffer() override { m_inner.clearReceiveBuffer(); }
    bool waitForBytes(int ms, Serving serving, int wakeFd) override;
    QString errorString() const override;

    // Whether the stop closed the line.
    bool stoppedHere() const { return m_stoppedHere; }

private:
    bool stopping();

    SerialPort &m_inner;
    const CollectionStop &m_stop;
    bool m_stoppedHere = false;
};
