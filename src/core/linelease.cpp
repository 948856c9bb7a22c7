// The process-wide set of held devices, behind one mutex.
#include "linelease.h"

#include <QHash>
#include <mutex>

namespace {

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, LineLease::Holder> &heldDevices()
{
    static QHash<QString, LineLease::Holder> devices;
    return devices;
}

quint64 takeCount = 0;

} // namespace

LineLease::Hold::~Hold()
{
    if (!m_device)
        return;
    const std::lock_guard lock(registryMutex());
    heldDevices().remove(*m_device);
}

std::optional<LineLease::Hold> LineLease::take(const QString &device, Holder holder)
{
    const std::lock_guard lock(registryMutex());
    if (heldDevices().contains(device))
        return std::nullopt;
    heldDevices().insert(device, holder);
    ++takeCount;
    return Hold(device);
}

bool LineLease::held(const QString &device)
{
    const std::lock_guard lock(registryMutex());
    return heldDevices().contains(device);
}

bool LineLease::anyHeld()
{
    const std::lock_guard lock(registryMutex());
    return !heldDevices().isEmpty();
}

bool LineLease::anyHeldBy(Holder holder)
{
    const std::lock_guard lock(registryMutex());
    for (const Holder one : std::as_const(heldDevices()))
        if (one == holder)
            return true;
    return false;
}

std::optional<LineLease::Holder> LineLease::holderOf(const QString &device)
{
    const std::lock_guard lock(registryMutex());
    const auto found = heldDevices().constFind(device);
    if (found == heldDevices().constEnd())
        return std::nullopt;
    return *found;
}

quint64 LineLease::takes()
{
    const std::lock_guard lock(registryMutex());
    return takeCount;
}
