// One subcommand's command line: its options, its help text, and the usage errors it reports.
#pragma once

#include "exitstatus.h"

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

// "-h" or "--help".
inline bool isHelpFlag(const QString &argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

// Options are "--name" or "-name"; one that takes a value (a QCommandLineOption with a value
// name) takes "--name=VALUE" or the next argument, which must not begin with "--": a forgotten
// value never swallows the next option. "--" ends the options.
class CommandLine
{
public:
    // help is the whole text of "orvixctl NAME --help".
    CommandLine(const QString &name, const QString &help);

    void add(const QCommandLineOption &option) { m_options.append(option); }
    // Parses the arguments after the subcommand's name. Nothing when it may go on; else the exit
    // status, the help or the usage error already printed.
    std::optional<ExitStatus> parse(const QStringList &arguments, int minPositional, int maxPositional);

    bool isSet(const QCommandLineOption &option) const;
    // The last value given, or the option's default.
    QString value(const QCommandLineOption &option) const;
    QStringList values(const QCommandLineOption &option) const;
    QStringList positional() const { return m_positional; }

    // Prints "orvixctl NAME: text" and the hint to --help; the status for bad usage.
    ExitStatus usageError(const QString &text) const;

private:
    const QCommandLineOption *find(const QString &name) const;
    // The problem with the arguments, empty when they parse.
    QString read(const QStringList &arguments);

    QString m_name;
    QString m_help;
    QList<QCommandLineOption> m_options;
    // Per option (by its first name): the values given, one empty value per flag given.
    QHash<QString, QStringList> m_given;
    QStringList m_positional;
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

// The usage error of an unknown option: "unknown option '--x'".
QString unknownOptionText(const QString &argument);
