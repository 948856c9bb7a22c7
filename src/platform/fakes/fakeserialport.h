// A serial port for tests: records what is written, hands over what a test or a subclass delivers.
#pragma once

#include "serialport.h"

#include <QList>
#include <QSet>
#include <functional>

class FakeSerialPort : public SerialPort
{
public:
    void bindTo(int portNumber) override { m_portNumber = portNumber; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    // Every fake on one COM number is one device, as the windows' lines on one COM port are.
    QString boundDevice() const override { return QStringLiteral("fake COM%1").arg(m_portNumber); }
    bool write(const QByteArray &bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    void clearReceiveBuffer() override;
    // No real time passes here: FakeClock's waits move simulated time and look at the port.
    bool waitForBytes(int ms, Serving serving, int wakeFd) override;
    QString errorString() const override { return error; }

    // Bytes that arrive from the line.
    void deliver(const QByteArray &bytes) { m_received += bytes; }
    // The line drops: the port closes, as the real one does on a read error.
    void fail();

    // A test's stand-in for the scanner: called after every write, may deliver() an answer.
    std::function<void(const QByteArray &)> onWrite;

    QSet<int> unopenablePorts;
    // What errorString() says; an unopenable port sets "no such device" when it is empty.
    QString error;
    QList<int> openedPorts;
    QList<QByteArray> writes;
    int closes = 0;

    QByteArray written() const { return writes.join(); }

protected:
    // Called before the receive buffer is looked at; a simulated peer delivers here.
    virtual void pump() {}
    // Called after every write, with the bytes written.
    virtual void sent(const QByteArray &) {}

private:
    bool m_open = false;
    int m_portNumber = 1;
    QByteArray m_received;
};
