// orvixctl: the setting utility's work without windows, for scripts and headless machines.
#include "cliio.h"
#include "commandline.h"
#include "commandtable.h"
#include "orvixversion.h"
#include "qtuserstore.h"

#include <QCoreApplication>

namespace {

// A group's word alone, with --help or with something else than one of its actions.
ExitStatus runGroup(const QString &word, const QStringList &arguments)
{
    const QString action = arguments.value(0);
    if (isHelpFlag(action)) {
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

int run(const QStringList &arguments)
{
    // Without a command the usage is an error message; asked for, it is the output.
    if (arguments.isEmpty()) {
        cliio::note(topHelp().chopped(1));
        return exitCode(ExitStatus::Usage);
    }
    if (isHelpFlag(arguments.first())) {
        cliio::out(topHelp().toLocal8Bit());
        return 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        cliio::outLine(QStringLiteral("orvixctl " ORVIX_VERSION));
        return 0;
    }

    if (arguments.first() == QLatin1String("help")) {
        if (arguments.size() == 1) {
            cliio::out(topHelp().toLocal8Bit());
            return 0;
        }
        return run(arguments.mid(1) + QStringList{QStringLiteral("--help")});
    }
    if (arguments.first().startsWith(QLatin1Char('-')) && arguments.first() != QLatin1String("-")) {
        cliio::error(unknownOptionText(arguments.first()));
        cliio::note(QStringLiteral("Try 'orvixctl --help'."));
        return exitCode(ExitStatus::Usage);
    }

    QtUserStore store;
    if (const CommandEntry *command = findCommand(arguments)) {
        const qsizetype words = QString::fromLatin1(command->name).count(QLatin1Char(' ')) + 1;
        return exitCode(command->run(arguments.mid(words), store));
    }
    if (!commandGroup(arguments.first()).isEmpty())
        return exitCode(runGroup(arguments.first(), arguments.mid(1)));
    cliio::error(QStringLiteral("unknown command '%1'; try 'orvixctl --help'").arg(arguments.first()));
    return exitCode(ExitStatus::Usage);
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
