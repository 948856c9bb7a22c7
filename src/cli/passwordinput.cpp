#include "passwordinput.h"

#include "cliio.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

PasswordInput::PasswordInput(const QString &passwordFile, AtEnd atEnd)
    : m_passwordFile(passwordFile)
    , m_atEnd(atEnd)
{
}

std::optional<QByteArray> PasswordInput::ask(const QString &prompt, QString *error)
{
    if (!m_passwordFile.isEmpty() && !m_fileUsed) {
        m_fileUsed = true;
        return fromFile(error);
    }
    if (cliio::stdinIsTerminal())
        return fromTerminal(prompt, error);
    return fromStandardInput(error);
}

std::optional<QByteArray> PasswordInput::fromFile(QString *error)
{
    if (m_passwordFile == QLatin1String("-"))
        return fromStandardInput(error);
    QFile file(m_passwordFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = m_passwordFile + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return cliio::withoutLineEnd(file.readLine());
}

std::optional<QByteArray> PasswordInput::fromTerminal(const QString &prompt, QString *error)
{
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    termios saved{};
    const bool canHide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (canHide) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<QByteArray> line = cliio::readLine();
    if (canHide)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!line)
        *error = QStringLiteral("no password given");
    return line;
}

std::optional<QByteArray> PasswordInput::fromStandardInput(QString *error)
{
    std::optional<QByteArray> line = cliio::readLine();
    if (!line && m_atEnd == AtEnd::EmptyPassword && m_passwordFile.isEmpty())
        return QByteArray();
    if (!line)
        *error = QStringLiteral("no password on standard input");
    return line;
}
