/*
 * Moves orvixctl's text over the three standard streams. Messages are flushed to standard error at
 * once, while results go through standardoutput, where a failed write waits for finish() to report
 * it. readHead() does the reading of inputs and readFile() puts a size limit on top of it. The
 * quiet switch is one for the whole process, but error captures form a stack for each thread.
 */
#include "cliio.h"

#include "regularfile.h"
#include "standardoutput.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace cliio {

namespace {
bool beQuiet = false;
thread_local ErrorCapture *innermostCapture = nullptr;
} // namespace

ErrorCapture::ErrorCapture()
    : m_outer(innermostCapture)
{
    innermostCapture = this;
}

ErrorCapture::~ErrorCapture()
{
    // Captures must end in the reverse order of their making, on the thread that made them, or
    // innermostCapture could be left pointing at a destroyed one.
    innermostCapture = m_outer;
}

QString ErrorCapture::text() const
{
    return m_said;
}

const ErrorCapture *ErrorCapture::current()
{
    return innermostCapture;
}

void setQuiet(bool quiet)
{
    beQuiet = quiet;
}

bool quiet()
{
    return beQuiet;
}

void summaryLine(const QString &text)
{
    if (!beQuiet)
        outLine(text);
}

void summaryNote(const QString &text)
{
    if (!beQuiet)
        note(text);
}

void error(const QString &text)
{
    std::fprintf(stderr, "orvixctl: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // Only the innermost capture gets the text, without the program's name: "a" and then "b" read
    // back as "a; b".
    if (innermostCapture)
        innermostCapture->m_said += (innermostCapture->m_said.isEmpty() ? QString() : QStringLiteral("; ")) + text;
}

void note(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void out(const QByteArray &bytes)
{
    standardoutput::write(bytes);
}

int finish(int status)
{
    // Closed before the failure is asked for, since buffered bytes may fail only when they are
    // flushed.
    standardoutput::close();
    const int code = standardoutput::failure();
    if (code == 0)
        return status;
    error(QStringLiteral("standard output: ") + QString::fromLocal8Bit(std::strerror(code)));
    // A status of 0 or 1 becomes 2; a 3 stays 3.
    return std::max(status, 2);
}

void outLine(const QString &text)
{
    out(text.toLocal8Bit() + '\n');
}

std::optional<QByteArray> readLine()
{
    QByteArray line;
    for (;;) {
        const int c = std::fgetc(stdin);
        // A last line with no line end still counts as a line; nothing is returned only when no
        // byte was left.
        if (c == EOF)
            return line.isEmpty() ? std::nullopt : std::optional<QByteArray>(withoutLineEnd(line));
        if (c == '\n')
            return withoutLineEnd(line);
        line += char(c);
    }
}

QByteArray withoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString inputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : path;
}

std::optional<QByteArray> readHead(const QString &path, qint64 most, InputKind kind)
{
    std::unique_ptr<QFile> file;
    if (path == QLatin1String("-")) {
        file = std::make_unique<QFile>();
        // Qt leaves a FILE opened this way for its owner to close, so stdin outlives this QFile.
        if (!file->open(stdin, QIODevice::ReadOnly)) {
            error(QStringLiteral("%1: %2").arg(inputName(path), file->errorString()));
            return std::nullopt;
        }
    } else if (kind == InputKind::RegularFile) {
        Result<std::unique_ptr<QFile>> opened = openRegularFile(path);
        if (!opened.ok()) {
            error(opened.failure().message());
            return std::nullopt;
        }
        file = std::move(opened.value());
    } else {
        file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            error(QStringLiteral("%1: %2").arg(inputName(path), file->errorString()));
            return std::nullopt;
        }
    }
    // A pipe gives what it has; the end of the input, or enough, ends the reading.
    QByteArray bytes;
    while (bytes.size() < most) {
        const QByteArray part = file->read(std::min<qint64>(most - bytes.size(), 1 << 20));
        if (part.isEmpty())
            break;
        bytes += part;
    }
    // An empty read means the end or a failure alike, so the error is looked at here; bytes
    // already gathered are then dropped.
    if (file->error() != QFileDevice::NoError) {
        error(QStringLiteral("%1: %2").arg(inputName(path), file->errorString()));
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> readFile(const QString &path, qint64 limit, const QString &what)
{
    // One byte beyond the limit tells a longer file from one that just fits: for 1048576, up to
    // 1048577 bytes are read, and getting them all means refusal.
    std::optional<QByteArray> bytes = readHead(path, limit + 1);
    if (bytes && bytes->size() > limit) {
        error(QStringLiteral("%1: larger than %2, the most %3").arg(inputName(path), sizeText(limit), what));
        return std::nullopt;
    }
    return bytes;
}

QString sizeText(qint64 bytes)
{
    const qint64 megabytes = bytes >> 20;
    // Megabytes are named only when exact: 16777216 >> 20 is 16 and shifts back to the same
    // number, while 1500000 gives 1, shifts back to 1048576 and is shown in bytes alone.
    if (megabytes > 0 && (megabytes << 20) == bytes)
        return QStringLiteral("%1 MB (%2 bytes)").arg(megabytes).arg(bytes);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool stdinIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace cliio
