// orvixctl's standard streams: results on standard output, messages on standard error, answers
// from standard input.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cliio {

// "orvixctl: " + text + a line end, on standard error.
void error(const QString &text);

// Gathers what error() says on this thread while it lives (the innermost one, when they nest), so
// that a JSON summary's "reason" has the same words as standard error.
class ErrorCapture
{
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    // Every error said so far, joined by "; "; empty when none was.
    QString text() const;
    // The innermost capture of this thread; null when there is none.
    static const ErrorCapture *current();

private:
    friend void error(const QString &text);
    ErrorCapture *m_outer = nullptr;
    QString m_said;
};
// A line on standard error without the program's name (progress, confirmations).
void note(const QString &text);
// Bytes as they are on standard output. A failed write is remembered, and nothing more is written.
void out(const QByteArray &bytes);
// A line on standard output.
void outLine(const QString &text);

// --quiet: no progress and no summary lines; errors are still said.
void setQuiet(bool quiet);
bool quiet();
// A summary line on standard output, and a progress or summary note on standard error; neither
// is said under --quiet.
void summaryLine(const QString &text);
void summaryNote(const QString &text);

// Flushes and closes standard output. A failure there or in any out() is reported once as
// "orvixctl: standard output: <reason>" and turns the exit status into at least 2.
int finish(int status);

// One line of standard input without its line end, read byte by byte so that nothing after it is
// taken; nothing at the end of the input.
std::optional<QByteArray> readLine();
QByteArray withoutLineEnd(QByteArray line);

// An input file as messages name it: its path, or "standard input" for "-".
QString inputName(const QString &path);

// What an input file named by its path may be; "-" is standard input, whatever it is.
enum class InputKind {
    Any,
    // A FIFO, a device or a socket is refused at once: reading it could wait for a writer, or never end.
    RegularFile,
};
// At most `most` bytes of an input file, "-" being standard input: the whole of one that is not
// longer, so that a caller can tell a longer one by its size. Nothing, with
// "orvixctl: NAME: <reason>" printed, when it cannot be read.
std::optional<QByteArray> readHead(const QString &path, qint64 most, InputKind kind = InputKind::Any);
// The whole of an input file of at most limit bytes; a longer one is refused without being read
// to its end: "orvixctl: NAME: larger than 1 MB (1048576 bytes), the most " + what.
std::optional<QByteArray> readFile(const QString &path, qint64 limit, const QString &what);
// "16 MB (16777216 bytes)", as limits are named in messages and --help.
QString sizeText(qint64 bytes);

bool stdinIsTerminal();
bool stderrIsTerminal();

} // namespace cliio
