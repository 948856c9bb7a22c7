// Scanner data made safe to show on one line of a terminal or a list: control characters escaped.
#pragma once

#include <QString>

// Every control character (C0, DEL and the C1 range) as an escape: TAB "\t", LF "\n", CR "\r",
// and the others "\xHH" (ESC "\x1b", NUL "\x00"); everything else as it is. A row of such text
// stays one line, and nothing in it reaches a terminal as a control sequence.
QString terminalText(const QString &text);
