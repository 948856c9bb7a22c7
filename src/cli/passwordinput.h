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
    // What the end of a standard input that is not a terminal means.
    enum class AtEnd {
        NoPassword,    // an error: a password was expected there
        EmptyPassword, // without --password-file: the watch run by a service, nothing on standard input
    };

    // passwordFile: the --password-file value, empty when not given; it answers the first
    // question only (the scanner's current password).
    explicit PasswordInput(const QString &passwordFile, AtEnd atEnd = AtEnd::NoPassword);

    // Nothing, with the reason in error, when no line could be read.
    std::optional<QByteArray> ask(const QString &prompt, QString *error);

private:
    std::optional<QByteArray> fromFile(QString *error);
    std::optional<QByteArray> fromTerminal(const QString &prompt, QString *error);
    std::optional<QByteArray> fromStandardInput(QString *error);

    QString m_passwordFile;
    AtEnd m_atEnd;
    bool m_fileUsed = false;
};
