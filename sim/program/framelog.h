// The --verbose log: each frame and its answer in hex and in readable form.
#pragma once

#include <QByteArray>
#include <QString>

namespace framelog {

// Two lines, "<- " for what came from the PC and "-> " for the answer; a long answer is shortened.
QString exchange(const QByteArray &frame, const QByteArray &answer, const QString &note);

// One line for the --frame-log file: the whole frame in hex, a blank, the note.
QString frameLine(const QByteArray &frame, const QString &note);

} // namespace framelog
