// Where orvixctl takes passwords from: never the command line, which every user of the machine
// can read. A terminal is asked without echo; otherwise standard input gives one line each, or
// --password-file its first line. An empty line is the empty password.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class PasswordInput
{
public:
    // passwordFile: the --password-file value, empty when not given; it answers the first
    // question only (the scanner's current password).
    explicit PasswordInput(const QString &passwordFile);

    // Nothing, with the reason in error, when no line could be read.
    std::optional<QByteArray> ask(const QString &prompt, QString *error);

private:
    std::optional<QByteArray> fromFile(QString *error);
    std::optional<QByteArray> fromTerminal(const QString &prompt, QString *error);
    std::optional<QByteArray> fromStandardInput(QString *error);

    QString m_passwordFile;
    bool m_fileUsed = false;
};
