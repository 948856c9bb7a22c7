#include "linehold.h"

#include "messageboxes.h"

std::optional<LineLease::Hold> holdLine(LineLease &lease, MessageBoxes &boxes)
{
    std::optional<LineLease::Hold> hold = lease.take();
    if (!hold)
        boxes.show(kLineBusy, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
    return hold;
}
