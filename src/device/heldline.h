// A scanner line with the lease on its device: the only line an exchange talks on.
#pragma once

#include "linelease.h"

#include <QString>
#include <optional>

class SerialPort;

class HeldLine
{
public:
    // The port with its bound device held until the result goes out of scope; nothing while
    // another exchange, on any thread, holds that device. Bind the port before taking it.
    static std::optional<HeldLine> take(SerialPort &port, LineLease::Holder holder = LineLease::Holder::Exchange);

    HeldLine(HeldLine &&) noexcept = default;
    HeldLine(const HeldLine &) = delete;
    HeldLine &operator=(const HeldLine &) = delete;
    HeldLine &operator=(HeldLine &&) = delete;

    SerialPort &port() const { return *m_port; }
    SerialPort *operator->() const { return m_port; }
    const QString &device() const { return m_hold.device(); }

private:
    HeldLine(SerialPort &port, LineLease::Hold hold);

    SerialPort *m_port;
    LineLease::Hold m_hold;
};
