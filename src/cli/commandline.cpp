#include "commandline.h"

#include "cliio.h"

CommandLine::CommandLine(const QString &name, const QString &help)
    : m_name(name)
    , m_help(help)
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_helpOption);
}

std::optional<ExitStatus> CommandLine::parse(const QStringList &arguments, int minPositional, int maxPositional)
{
    // QCommandLineParser skips the first argument as the program's name.
    if (!m_parser.parse(QStringList{QStringLiteral("orvixctl")} + arguments))
        return usageError(m_parser.errorText());
    if (m_parser.isSet(m_helpOption)) {
        cliio::out(m_help.toLocal8Bit());
        return ExitStatus::Done;
    }
    const qsizetype count = m_parser.positionalArguments().size();
    if (count < minPositional)
        return usageError(QStringLiteral("missing argument"));
    if (count > maxPositional)
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(m_parser.positionalArguments().at(maxPositional)));
    return std::nullopt;
}

ExitStatus CommandLine::usageError(const QString &text) const
{
    cliio::error(m_name + QStringLiteral(": ") + text);
    cliio::note(QStringLiteral("Try 'orvixctl %1 --help'.").arg(m_name));
    return ExitStatus::Usage;
}

FlagOption::FlagOption(const QString &name)
    : m_on(name)
    , m_off(QStringLiteral("no-") + name)
{
}

void FlagOption::addTo(CommandLine &line) const
{
    line.add(m_on);
    line.add(m_off);
}

std::optional<bool> FlagOption::given(const CommandLine &line, bool *conflict) const
{
    const bool on = line.isSet(m_on);
    const bool off = line.isSet(m_off);
    *conflict = on && off;
    if (on == off)
        return std::nullopt;
    return on;
}
