#include "confirmation.h"

#include "cliio.h"

#include <cstdio>

bool confirmed(const QString &question)
{
    std::fprintf(stderr, "%s[y/N] ", question.toLocal8Bit().constData());
    std::fflush(stderr);
    const QByteArray answer = cliio::readLine().value_or(QByteArray()).trimmed().toLower();
    return answer == "y" || answer == "yes";
}

QString needsYes(const QString &what)
{
    return QStringLiteral("standard input is not a terminal to ask on; give --yes to ") + what;
}
