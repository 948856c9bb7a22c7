#include "cliio.h"

#include <cstdio>
#include <unistd.h>

namespace cliio {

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
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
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

bool stdinIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace cliio
