#include "cliio.h"

#include "standardoutput.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace cliio {

namespace {
bool beQuiet = false;
} // namespace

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
    standardoutput::close();
    const int code = standardoutput::failure();
    if (code == 0)
        return status;
    error(QStringLiteral("standard output: ") + QString::fromLocal8Bit(std::strerror(code)));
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

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    QByteArray bytes;
    if (opened)
        bytes = file.readAll();
    if (!opened || file.error() != QFileDevice::NoError) {
        error(QStringLiteral("%1: %2").arg(inputName(path), file.errorString()));
        return std::nullopt;
    }
    return bytes;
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
