// SerialPort over QSerialPort, usable with or without a running event loop.
#pragma once

#include "serialport.h"

#include <QSerialPort>
#include <functional>

class QtSerialPort : public SerialPort
{
public:
    using DeviceResolver = std::function<QString(int portNumber)>;

    explicit QtSerialPort(DeviceResolver resolver);
    ~QtSerialPort() override;

    void bindTo(int portNumber) override { m_portNumber = portNumber; }
    bool open() override;
    void close() override;
    bool isOpen() const override;
    QString boundDevice() const override { return m_resolver(m_portNumber); }
    bool write(const QByteArray &bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    void clearReceiveBuffer() override;
    bool waitForBytes(int ms, Serving serving, int wakeFd) override;

    QString errorString() const override;

private:
    void pullPending();
    // The reason for a failure, in plain words.
    QString describe(QSerialPort::SerialPortError error) const;
    bool notASerialDevice() const;

    DeviceResolver m_resolver;
    int m_portNumber = 1;
    QString m_device;
    // Kept from the failure itself: closing the port afterwards changes QSerialPort's own error.
    QString m_error;
    QSerialPort m_port;
    // The last wait that ended with bytes brought only a few.
    bool m_trickling = false;
};
