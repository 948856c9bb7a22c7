#include "linehold.h"

#include "messageboxes.h"

std::optional<HeldLine> holdLine(SerialPort &port, MessageBoxes &boxes)
{
    std::optional<HeldLine> line = HeldLine::take(port);
    if (!line)
        boxes.show(kLineBusy, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
    return line;
}
