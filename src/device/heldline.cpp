#include "heldline.h"

#include "serialport.h"

#include <QFileInfo>

namespace {

// One device under two names (a /dev/serial/by-id link and its tty) is one line.
QString leaseKey(const QString &device)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

} // namespace

HeldLine::HeldLine(SerialPort &port, LineLease::Hold hold)
    : m_port(&port)
    , m_hold(std::move(hold))
{
}

std::optional<HeldLine> HeldLine::take(SerialPort &port, LineLease::Holder holder)
{
    std::optional<LineLease::Hold> hold = LineLease::take(leaseKey(port.boundDevice()), holder);
    if (!hold)
        return std::nullopt;
    return HeldLine(port, std::move(*hold));
}
