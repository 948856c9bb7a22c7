/*
 * Takes the lease on a port's device for an exchange and, when it is refused, tells the user why.
 * The display names of collected devices live in one table for the whole process, and every access
 * to it goes through the same mutex.
 */
#include "linehold.h"

#include "messageboxes.h"
#include "serialport.h"

#include <QHash>
#include <mutex>

namespace {

std::mutex &namesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, QString> &collectedNames()
{
    static QHash<QString, QString> names;
    return names;
}

QString collectedName(const QString &device)
{
    const std::lock_guard lock(namesMutex());
    // A device without a name is shown by its own path.
    return collectedNames().value(device, device);
}

} // namespace

std::optional<HeldLine> holdLine(SerialPort &port, MessageBoxes &boxes)
{
    std::optional<HeldLine> line = HeldLine::take(port);
    if (line)
        return line;
    const QString device = port.boundDevice();
    const bool collected = LineLease::holderOf(device) == LineLease::Holder::Collection;
    boxes.show(collected ? kCollectedLineBusy.arg(collectedName(device)) : kLineBusy, MsgButtons::Ok,
               MsgIcon::Information, kAppTitle);
    return line;
}

void nameCollectedLine(const QString &device, const QString &label)
{
    const std::lock_guard lock(namesMutex());
    // Naming a device again replaces its earlier label.
    collectedNames().insert(device, label);
}
