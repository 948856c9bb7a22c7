// orvixctl's standard streams: results on standard output, messages on standard error, answers
// from standard input.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cliio {

// "orvixctl: " + text + a line end, on standard error.
void error(const QString &text);
// A line on standard error without the program's name (progress, confirmations).
void note(const QString &text);
// Bytes as they are on standard output.
void out(const QByteArray &bytes);
// A line on standard output.
void outLine(const QString &text);

// One line of standard input without its line end, read byte by byte so that nothing after it is
// taken; nothing at the end of the input.
std::optional<QByteArray> readLine();
QByteArray withoutLineEnd(QByteArray line);

bool stdinIsTerminal();
bool stderrIsTerminal();

} // namespace cliio
