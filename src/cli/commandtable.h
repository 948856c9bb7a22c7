// orvixctl's commands, one row each: the table finds the command to run and renders the top --help.
#pragma once

#include "exitstatus.h"

#include <QString>
#include <QStringList>
#include <span>

class UserStore;

// Takes the arguments after the command's name; returns the exit status.
using CommandRun = ExitStatus (*)(const QStringList &arguments, UserStore &store);

struct CommandEntry
{
    const char *name;    // one word, or a group and its action: "settings show"
    const char *summary; // the top --help's line for it
    CommandRun run;
};

std::span<const CommandEntry> commandTable();

// "Usage: orvixctl COMMAND [options]", the commands of the table with their summaries, and the
// exit statuses.
QString topHelp();

// The row named by the first words of arguments; nothing when none is.
const CommandEntry *findCommand(const QStringList &arguments);

// The rows of a group ("settings"), nothing when the word names none.
QList<const CommandEntry *> commandGroup(const QString &word);

// The group's help: its actions with their summaries.
QString groupHelp(const QString &word);
