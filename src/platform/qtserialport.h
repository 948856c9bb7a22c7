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

    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    void clearReceiveBuffer() override;

    QString errorString() const { return m_port.errorString(); }

private:
    void pullPending();

    DeviceResolver m_resolver;
    QSerialPort m_port;
};
