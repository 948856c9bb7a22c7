#include "heldline.h"

#include "serialport.h"

HeldLine::HeldLine(SerialPort &port, LineLease::Hold hold)
    : m_port(&port)
    , m_hold(std::move(hold))
{
}

std::optional<HeldLine> HeldLine::take(SerialPort &port)
{
    std::optional<LineLease::Hold> hold = LineLease::take(port.boundDevice());
    if (!hold)
        return std::nullopt;
    return HeldLine(port, std::move(*hold));
}
