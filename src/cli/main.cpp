// orvixctl: the setting utility's work without windows, for scripts and headless machines.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "orvixversion.h"
#include "qtuserstore.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Not in --help: the bash completion's question, answered from the command table.
const QString kListOptions = QStringLiteral("--list-options");

// A group's word alone, with --help or with something else than one of its actions.
ExitStatus runGroup(const QString &word, const QStringList &arguments)
{
    const QString action = arguments.value(0);
    if (std::any_of(arguments.begin(), arguments.end(), isHelpFlag)) {
        cliio::out(groupHelp(word).toLocal8Bit());
        return ExitStatus::Done;
    }
    const CommandLine line(word, groupHelp(word));
    if (action.startsWith(QLatin1Char('-')) && action != QLatin1String("-"))
        return line.usageError(unknownOptionText(action));
    QStringList actions;
    for (const CommandEntry *entry : commandGroup(word))
        actions.append(QString::fromLatin1(entry->name).section(QLatin1Char(' '), 1));
    return line.usageError(QStringLiteral("say %1 or %2")
                               .arg(actions.mid(0, actions.size() - 1).join(QStringLiteral(", ")), actions.last()));
}

ExitStatus unknownCommand(const QString &word)
{
    cliio::error(QStringLiteral("unknown command '%1'").arg(word));
    cliio::note(QStringLiteral("Try 'orvixctl --help'."));
    return ExitStatus::Usage;
}

// For the bash completion: the commands, a group's actions, or a command's options.
ExitStatus listOptions(const QStringList &words, UserStore &store)
{
    if (words.isEmpty()) {
        QStringList names;
        for (const CommandEntry &entry : commandTable())
            names.append(QString::fromLatin1(entry.name).section(QLatin1Char(' '), 0, 0));
        names.removeDuplicates();
        cliio::out((names.join(QLatin1Char('\n')) + QStringLiteral("\nhelp\n")).toLocal8Bit());
        return ExitStatus::Done;
    }
    if (const CommandEntry *command = findCommand(words)) {
        CommandLine::setListingOptions(true);
        return command->run({}, store);
    }
    const QList<const CommandEntry *> group = commandGroup(words.first());
    if (group.isEmpty() || words.size() > 1)
        return unknownCommand(words.join(QLatin1Char(' ')));
    QByteArray actions;
    for (const CommandEntry *entry : group)
        actions += QByteArray(entry->name).split(' ').value(1) + '\n';
    cliio::out(actions);
    return ExitStatus::Done;
}

int run(const QStringList &arguments)
{
    // Without a command the usage is an error message; asked for, it is the output.
    if (arguments.isEmpty()) {
        cliio::note(topHelp().chopped(1));
        return exitCode(ExitStatus::Usage);
    }
    const QString first = arguments.first();
    // "orvixctl -h upload" is "orvixctl upload --help", as "orvixctl help upload" is.
    if (isHelpFlag(first) || first == QLatin1String("help")) {
        const QStringList rest = arguments.mid(1);
        if (rest.isEmpty() || (isHelpFlag(first) && rest.first().startsWith(QLatin1Char('-')))) {
            cliio::out(topHelp().toLocal8Bit());
            return 0;
        }
        return run(rest + QStringList{QStringLiteral("--help")});
    }
    if (first == QLatin1String("--version")) {
        cliio::outLine(QStringLiteral("orvixctl " ORVIX_VERSION));
        return 0;
    }

    QtUserStore store;
    if (first == kListOptions)
        return exitCode(listOptions(arguments.mid(1), store));
    if (first.startsWith(QLatin1Char('-')) && first != QLatin1String("-")) {
        cliio::error(unknownOptionText(first));
        cliio::note(QStringLiteral("Try 'orvixctl --help'."));
        return exitCode(ExitStatus::Usage);
    }
    if (const CommandEntry *command = findCommand(arguments)) {
        const qsizetype words = QString::fromLatin1(command->name).count(QLatin1Char(' ')) + 1;
        return exitCode(command->run(arguments.mid(words), store));
    }
    if (!commandGroup(first).isEmpty())
        return exitCode(runGroup(first, arguments.mid(1)));
    return exitCode(unknownCommand(first));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvixctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVIX_VERSION));
    // A script must learn when its results did not reach standard output.
    return cliio::finish(run(app.arguments().mid(1)));
}
