// One subcommand's command line: its options, its help text, and the usage errors it reports.
#pragma once

#include "exitstatus.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>

// "-h" or "--help".
inline bool isHelpFlag(const QString &argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

class CommandLine
{
public:
    // help is the whole text of "orvixctl NAME --help".
    CommandLine(const QString &name, const QString &help);

    void add(const QCommandLineOption &option) { m_parser.addOption(option); }
    // Parses the arguments after the subcommand's name. Nothing when it may go on; else the exit
    // status, the help or the usage error already printed.
    std::optional<ExitStatus> parse(const QStringList &arguments, int minPositional, int maxPositional);

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption &option) const { return m_parser.values(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }

    // Prints "orvixctl NAME: text" and the hint to --help; the status for bad usage.
    ExitStatus usageError(const QString &text) const;

private:
    QString m_name;
    QString m_help;
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
};

// --rtc / --no-rtc and --mid / --no-mid: the flag given, else the per-user store's.
class FlagOption
{
public:
    FlagOption(const QString &name);
    void addTo(CommandLine &line) const;
    // Nothing when neither was given; a usage error when both were.
    std::optional<bool> given(const CommandLine &line, bool *conflict) const;

private:
    QCommandLineOption m_on;
    QCommandLineOption m_off;
};
