// Writing orvixctl's results and messages: results on standard output, messages on standard error.
#pragma once

#include <QByteArray>
#include <QString>

namespace cliio {

// "orvixctl: " + text + a line end, on standard error.
void error(const QString &text);
// A line on standard error without the program's name (progress, confirmations).
void note(const QString &text);
// Bytes as they are on standard output.
void out(const QByteArray &bytes);
// A line on standard output.
void outLine(const QString &text);

bool stdinIsTerminal();
bool stderrIsTerminal();

} // namespace cliio
