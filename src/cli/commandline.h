// One subcommand's command line: its options, its help text, and the usage errors it reports.
#pragma once

#include "exitstatus.h"

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// "-h" or "--help".
inline bool isHelpFlag(const QString &argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

// Options are "--name" or "-name"; one that takes a value (a QCommandLineOption with a value
// name) takes "--name=VALUE" or the next argument, which must not begin with "--": a forgotten
// value never swallows the next option. An option with a value is given once unless it is added
// as Repeat::Many. "-h" or "--help" anywhere among the options shows the help, whatever else is
// wrong. "--" ends the options.
class CommandLine
{
public:
    enum class Repeat {
        Once,
        Many
    };
    // A command's own reason for an argument it has no place for, given the argument and the one
    // written before it (empty for the first): "--raw takes no file with --out-dir". Empty when
    // the rule has nothing to say about it.
    using StrayRule = std::function<QString(const QString &argument, const QString &before)>;

    // help is the whole text of "orvixctl NAME --help".
    CommandLine(const QString &name, const QString &help);

    void add(const QCommandLineOption &option, Repeat repeat = Repeat::Once);
    void addStrayRule(StrayRule rule) { m_strayRules.append(std::move(rule)); }
    // Parses the arguments after the subcommand's name. Nothing when it may go on; else the exit
    // status, the help or the usage error already printed.
    std::optional<ExitStatus> parse(const QStringList &arguments, int minPositional, int maxPositional);

    bool isSet(const QCommandLineOption &option) const;
    // The value given, or the option's default.
    QString value(const QCommandLineOption &option) const;
    QStringList values(const QCommandLineOption &option) const;
    QStringList positional() const { return m_positional; }

    // Prints "orvixctl NAME: text" and the hint to --help; the status for bad usage.
    ExitStatus usageError(const QString &text) const;

    // While set, parse() prints the options the command takes instead of parsing, one a line
    // ("--port P", "--quiet"), then "arguments MIN MAX" (MAX "many"), and returns Done: the bash
    // completion reads them. Options the help text does not name (a command's inner switches) are
    // left out.
    static void setListingOptions(bool listing);

private:
    struct Added
    {
        QCommandLineOption option;
        Repeat repeat;
    };

    const Added *find(const QString &name) const;
    // The first problem with the arguments, nothing when they parse; reads on past a problem so
    // that a help flag later on is still seen.
    std::optional<QString> read(const QStringList &arguments);
    QString strayReason(qsizetype index) const;
    void listOptions(int minPositional, int maxPositional) const;

    QString m_name;
    QString m_help;
    QList<Added> m_options;
    QList<StrayRule> m_strayRules;
    // Per option (by its first name): the values given, one empty value per flag given.
    QHash<QString, QStringList> m_given;
    bool m_helpAsked = false;
    QStringList m_arguments;
    QStringList m_positional;
    // Where each positional argument stands in m_arguments.
    QList<qsizetype> m_positionalAt;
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
// An option as it is written: "--port", "-o".
QString writtenOption(const QString &name);
