// Opening the scanner line for an exchange, and the message shown when that fails.
#pragma once

#include <QString>

class HeldLine;

inline const QString kCommPortError = QStringLiteral("Comm Port Error ! ");

// Closes the line if open and opens its device again at 19200,n,8,1. On failure the line is
// closed and its errorString() says why.
bool reopenLine(HeldLine &line);
// reopenLine, then what the line holds cleared.
bool openPort(HeldLine &line);
