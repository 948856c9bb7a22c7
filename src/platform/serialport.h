// The serial line to the scanner, as the exchanges use it.
#pragma once

#include "serving.h"

#include <QByteArray>
#include <QString>

class SerialPort
{
public:
    virtual ~SerialPort() = default;

    // Binds the line to COM portNumber's device, for every open that follows; a line made for
    // one device opens that whatever it is bound to. Lines start bound to COM1.
    virtual void bindTo(int portNumber) = 0;
    // Opens the bound device at 19200,n,8,1; false when it cannot be opened.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The device the bound line opens, as the line's lease knows it.
    virtual QString boundDevice() const = 0;

    // Sends the bytes; they have reached the line when this returns.
    virtual bool write(const QByteArray &bytes) = 0;
    // Pulls in what the system holds and tells how many bytes are waiting.
    virtual qint64 bytesWaiting() = 0;
    // Everything waiting; the receive buffer is empty afterwards.
    virtual QByteArray readAll() = 0;
    virtual void clearReceiveBuffer() = 0;
    // Sleeps until bytes come that were not waiting before, the line fails, ms pass, or the
    // descriptor wakeFd (-1 for none) can be read; true when bytes came. The user interface is
    // served or only painted meanwhile, as serving says.
    virtual bool waitForBytes(int ms, Serving serving, int wakeFd) = 0;

    // Why the last open failed or the line was lost, in plain words ("no such device").
    virtual QString errorString() const = 0;
};
