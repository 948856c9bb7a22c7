// orvixctl's option parser: the same rules and the same messages in every command.
#include "commandline.h"

#include "cliio.h"

namespace {

const QString kHelpName = QStringLiteral("help");

bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

} // namespace

QString unknownOptionText(const QString &argument)
{
    return QStringLiteral("unknown option '%1'").arg(argument.section(QLatin1Char('='), 0, 0));
}

CommandLine::CommandLine(const QString &name, const QString &help)
    : m_name(name)
    , m_help(help)
{
    m_options.append(QCommandLineOption(QStringList{QStringLiteral("h"), kHelpName}));
}

const QCommandLineOption *CommandLine::find(const QString &name) const
{
    for (const QCommandLineOption &option : m_options)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

QString CommandLine::read(const QStringList &arguments)
{
    for (qsizetype n = 0; n < arguments.size(); ++n) {
        const QString &argument = arguments.at(n);
        if (argument == QLatin1String("--")) {
            m_positional += arguments.mid(n + 1);
            break;
        }
        if (!isOption(argument)) {
            m_positional.append(argument);
            continue;
        }
        const QString body = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = body.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? body : body.left(equals);
        const QCommandLineOption *option = find(name);
        if (!option)
            return unknownOptionText(argument);
        const QString written = argument.left(argument.size() - body.size()) + name;
        QStringList &given = m_given[option->names().constFirst()];
        if (option->valueName().isEmpty()) {
            if (equals >= 0)
                return QStringLiteral("option '%1' takes no value").arg(written);
            given.append(QString());
            continue;
        }
        // An empty value names no file, no port, no number.
        if (equals >= 0) {
            if (equals + 1 == body.size())
                return QStringLiteral("option '%1' needs a value").arg(written);
            given.append(body.mid(equals + 1));
            continue;
        }
        if (n + 1 == arguments.size() || arguments.at(n + 1).isEmpty())
            return QStringLiteral("option '%1' needs a value").arg(written);
        const QString &next = arguments.at(n + 1);
        if (next.startsWith(QLatin1String("--")))
            return QStringLiteral("option '%1' needs a value, not '%2' (write %1=%2 if that is the value)")
                .arg(written, next);
        given.append(next);
        ++n;
    }
    return QString();
}

std::optional<ExitStatus> CommandLine::parse(const QStringList &arguments, int minPositional, int maxPositional)
{
    m_given.clear();
    m_positional.clear();
    if (const QString problem = read(arguments); !problem.isEmpty())
        return usageError(problem);
    if (m_given.contains(QStringLiteral("h"))) {
        cliio::out(m_help.toLocal8Bit());
        return ExitStatus::Done;
    }
    const qsizetype count = m_positional.size();
    if (count < minPositional)
        return usageError(QStringLiteral("missing argument"));
    if (count > maxPositional)
        return usageError(QStringLiteral("unexpected argument '%1'").arg(m_positional.at(maxPositional)));
    return std::nullopt;
}

bool CommandLine::isSet(const QCommandLineOption &option) const
{
    return m_given.contains(option.names().constFirst());
}

QString CommandLine::value(const QCommandLineOption &option) const
{
    const QStringList given = values(option);
    if (!given.isEmpty())
        return given.constLast();
    return option.defaultValues().value(0);
}

QStringList CommandLine::values(const QCommandLineOption &option) const
{
    return m_given.value(option.names().constFirst());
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
