// The scanner line taken for one exchange, as every window takes it.
#pragma once

#include "linelease.h"

#include <QString>
#include <optional>

class MessageBoxes;

inline const QString kLineBusy =
    QStringLiteral("The scanner is busy with another command; try again when it has finished.");

// The run's lease for the exchange about to start; nothing, with the user told, while another
// exchange holds the line.
std::optional<LineLease::Hold> holdLine(LineLease &lease, MessageBoxes &boxes);
