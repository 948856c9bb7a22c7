// The scanner's two reply frames and the blank password, as literals to compare with.
#pragma once

#include <QByteArray>

inline const QByteArray kAck("\x02\x06\x0D\x33\x03", 5);
inline const QByteArray kNak("\x02\x15\x0D\x22\x03", 5);
inline const QByteArray kBlanks(8, ' ');
