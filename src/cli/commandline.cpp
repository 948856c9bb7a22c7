// orvixctl's option parser: the same rules and the same messages in every command.
#include "commandline.h"

#include "cliio.h"

#include <QRegularExpression>

#include <limits>

namespace {

const QString kHelpName = QStringLiteral("help");
// Shared by every CommandLine, so one call of setListingOptions() changes what all later parse()
// calls do.
bool listingOptions = false;

bool isOption(const QString &argument)
{
    // A lone "-" is a positional argument, the name for standard input. Anything longer with a
    // leading dash is an option, so "-5" is one too.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// The help text names the option, and not only as the start of a longer one.
bool helpNames(const QString &help, const QString &written)
{
    // The lookahead rejects a longer name: "--port" is not found in "--port-speed", but it is in
    // "--port P". Escaping keeps characters of the name from acting as pattern syntax.
    const QRegularExpression named(QRegularExpression::escape(written) + QStringLiteral("(?![A-Za-z0-9-])"));
    return help.contains(named);
}

} // namespace

QString unknownOptionText(const QString &argument)
{
    // Cuts the argument at its first "=", so "--x=abc" is reported as '--x' and the value is not
    // echoed.
    return QStringLiteral("unknown option '%1'").arg(argument.section(QLatin1Char('='), 0, 0));
}

QString writtenOption(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

CommandLine::CommandLine(const QString &name, const QString &help)
    : m_name(name)
    , m_help(help)
{
    add(QCommandLineOption(QStringList{QStringLiteral("h"), kHelpName}));
}

void CommandLine::add(const QCommandLineOption &option, Repeat repeat)
{
    m_options.append({option, repeat});
}

void CommandLine::setListingOptions(bool listing)
{
    listingOptions = listing;
}

// The pointer leads into m_options and holds only until the next add(). If two options share a
// name, the one added first is found.
const CommandLine::Added *CommandLine::find(const QString &name) const
{
    for (const Added &added : m_options)
        if (added.option.names().contains(name))
            return &added;
    return nullptr;
}

// Walks the arguments once, filing values under the option's first name and positional arguments
// together with their index. After a problem the results may be partial; parse() then ends with
// the help or a usage error, so the command does not go on with them.
std::optional<QString> CommandLine::read(const QStringList &arguments)
{
    std::optional<QString> problem;
    // Later problems are often consequences of the first, so only the first is kept.
    const auto found = [&problem](const QString &text) {
        if (!problem)
            problem = text;
    };
    for (qsizetype n = 0; n < arguments.size(); ++n) {
        const QString &argument = arguments.at(n);
        if (argument == QLatin1String("--")) {
            // Everything after "--" is positional, even with a leading dash; the "--" itself is
            // not stored.
            for (qsizetype rest = n + 1; rest < arguments.size(); ++rest) {
                m_positional.append(arguments.at(rest));
                m_positionalAt.append(rest);
            }
            break;
        }
        if (!isOption(argument)) {
            m_positional.append(argument);
            m_positionalAt.append(n);
            continue;
        }
        // One dash or two makes no difference to the lookup. "--port=COM1" gives the body
        // "port=COM1" and the name "port"; the dashes are put back below, so messages show the
        // option as it was typed.
        const QString body = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = body.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? body : body.left(equals);
        const Added *added = find(name);
        if (!added) {
            found(unknownOptionText(argument));
            continue;
        }
        const QCommandLineOption &option = added->option;
        const QString written = argument.left(argument.size() - body.size()) + name;
        // This creates the entry at once, even when the value turns out to be missing. The
        // reference must stay valid to the end of the round, so nothing else may be inserted into
        // m_given meanwhile.
        QStringList &given = m_given[option.names().constFirst()];
        // Flags are finished here and never reach the check for repeats, so giving one twice is no
        // error.
        if (option.valueName().isEmpty()) {
            if (equals >= 0)
                found(QStringLiteral("option '%1' takes no value").arg(written));
            else if (option.names().contains(kHelpName))
                m_helpAsked = true;
            else
                given.append(QString());
            continue;
        }
        QString value;
        // An empty value names no file, no port, no number.
        if (equals >= 0) {
            value = body.mid(equals + 1);
            if (value.isEmpty()) {
                found(QStringLiteral("option '%1' needs a value").arg(written));
                continue;
            }
        } else {
            if (n + 1 == arguments.size() || arguments.at(n + 1).isEmpty()) {
                found(QStringLiteral("option '%1' needs a value").arg(written));
                // Steps over the empty argument, which would otherwise be counted as positional;
                // at the end of the list it merely ends the loop.
                ++n;
                continue;
            }
            const QString &next = arguments.at(n + 1);
            // Left to be read as the option it is, a --help among them.
            if (next.startsWith(QLatin1String("--"))) {
                // Both texts go into one arg() call, so a "%1" inside the user's argument is not
                // replaced in turn.
                found(QStringLiteral("option '%1' needs a value, not '%2' (write %1=%2 if that is the value)")
                          .arg(written, next));
                continue;
            }
            // Only a leading "--" is turned away above, so "-" and "-5" are accepted as values.
            value = next;
            ++n;
        }
        // Since values are filed under the first name, a short and a long spelling of one option
        // count as the same option given twice.
        if (!given.isEmpty() && added->repeat == Repeat::Once)
            found(QStringLiteral("%1 given twice").arg(writtenOption(option.names().constFirst())));
        given.append(value);
    }
    return problem;
}

QString CommandLine::strayReason(qsizetype index) const
{
    // The index is translated back to the whole command line, because the argument before may be
    // an option. For "--raw a.raw", with --raw a flag, the file stands at 1 and before is "--raw".
    // The first rule with a reason wins.
    const qsizetype at = m_positionalAt.at(index);
    const QString before = at > 0 ? m_arguments.at(at - 1) : QString();
    for (const StrayRule &rule : m_strayRules) {
        if (const QString reason = rule(m_positional.at(index), before); !reason.isEmpty())
            return reason;
    }
    return {};
}

void CommandLine::listOptions(int minPositional, int maxPositional) const
{
    QByteArray listing;
    for (const Added &added : m_options) {
        for (const QString &name : added.option.names()) {
            const QString written = writtenOption(name);
            // The help option is listed even when the help text does not mention it.
            if (!added.option.names().contains(kHelpName) && !helpNames(m_help, written))
                continue;
            listing += written.toLocal8Bit();
            if (!added.option.valueName().isEmpty())
                listing += ' ' + added.option.valueName().toLocal8Bit();
            listing += '\n';
        }
    }
    // The largest int stands for no upper limit.
    const QByteArray most =
        maxPositional == std::numeric_limits<int>::max() ? QByteArray("many") : QByteArray::number(maxPositional);
    cliio::out(listing + "arguments " + QByteArray::number(minPositional) + ' ' + most + '\n');
}

std::optional<ExitStatus> CommandLine::parse(const QStringList &arguments, int minPositional, int maxPositional)
{
    // Results of an earlier parse() are dropped, so the same object can parse again; options and
    // stray rules stay.
    m_given.clear();
    m_positional.clear();
    m_positionalAt.clear();
    m_helpAsked = false;
    m_arguments = arguments;
    if (listingOptions) {
        listOptions(minPositional, maxPositional);
        return ExitStatus::Done;
    }
    const std::optional<QString> problem = read(arguments);
    if (m_helpAsked) {
        cliio::out(m_help.toLocal8Bit());
        return ExitStatus::Done;
    }
    if (problem)
        return usageError(*problem);
    const qsizetype count = m_positional.size();
    if (count < minPositional)
        return usageError(QStringLiteral("missing argument"));
    if (count > maxPositional) {
        // The first argument too many is the one named: with at most 1 allowed, "a b c" complains
        // about 'b', at index 1.
        const QString reason = strayReason(maxPositional);
        return usageError(QStringLiteral("unexpected argument '%1'").arg(m_positional.at(maxPositional))
                          + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
    return std::nullopt;
}

bool CommandLine::isSet(const QCommandLineOption &option) const
{
    return m_given.contains(option.names().constFirst());
}

QString CommandLine::value(const QCommandLineOption &option) const
{
    const QStringList given = values(option);
    // For a repeated option the last value counts. With none given and no default, the result is
    // an empty string.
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
    // One flag alone decides: on gives true, off gives false. Both and neither return nothing
    // alike, so the caller must look at conflict to tell them apart; it is written on every call
    // and must not be null.
    if (on == off)
        return std::nullopt;
    return on;
}
