// The serial devices of the machine: what Qt knows of each, its stable /dev/serial/by-id/ name,
// and the COM numbers the per-user store maps to it.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class UserStore;

inline const QString kSerialByIdFolder = QStringLiteral("/dev/serial/by-id");

struct PortInfo
{
    QString device; // the device path, /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QString byId;          // the by-id name that leads to the device, or empty
    QList<int> comNumbers; // the COM numbers mapped to it, lowest first
};

// Qt's list of the machine's serial ports, with their by-id names and COM numbers.
QList<PortInfo> systemPorts(const UserStore &store, const QString &byIdFolder = kSerialByIdFolder);
// One device by its path alone: what the folder and the store tell of it.
PortInfo portByPath(const QString &device, const UserStore &store, const QString &byIdFolder = kSerialByIdFolder);

// The name in the by-id folder that leads to the same device; empty when none does.
QString byIdName(const QString &device, const QString &byIdFolder = kSerialByIdFolder);
// The COM numbers (1 to 16) whose store entry leads to the device, by path or through a link.
QList<int> mappedComNumbers(const QString &device, const UserStore &store);

// "0403:6001", or empty when the device is no USB device.
QString usbIds(const PortInfo &port);
