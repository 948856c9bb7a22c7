// The --verbose log: each frame and its answer in hex and in readable form.
#pragma once

#include <QByteArray>
#include <QString>

namespace framelog {

// Two lines, "<- " for what came from the PC and "-> " for the answer; a long answer is shortened.
QString exchange(const QByteArray &frame, const QByteArray &answer, const QString &note);

} // namespace framelog
