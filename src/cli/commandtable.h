// orvixctl's commands, one row each: the table finds the command to run and renders the top --help,
// with the exit status of each outcome for each command and the environment it reads.
#pragma once

#include "exitstatus.h"

#include <QString>
#include <QStringList>
#include <span>

class UserStore;

// Takes the arguments after the command's name; returns the exit status.
using CommandRun = ExitStatus (*)(const QStringList &arguments, UserStore &store);

// The outcomes a command can end with, each with its one exit status (kOutcomes in the table).
namespace ends {
constexpr unsigned Done = 1u << 0;
constexpr unsigned Refused = 1u << 1;
constexpr unsigned Usage = 1u << 2;
constexpr unsigned NoAnswer = 1u << 3;
constexpr unsigned PortError = 1u << 4;
constexpr unsigned Incomplete = 1u << 5;
constexpr unsigned Stopped = 1u << 6; // by a signal: 130
} // namespace ends

// What a records database that cannot be opened, read or written does to the exit status.
enum class OnDatabaseError {
    NotUsed,    // the command has none
    Usage,      // it ends with 2
    StatusKept, // it is said, the status stays the upload's, and nothing is erased
};

struct CommandEntry
{
    const char *name;    // one word, or a group and its action: "settings show"
    const char *summary; // the top --help's line for it
    CommandRun run;
    unsigned ends; // the outcomes it can end with (ends::)
    OnDatabaseError onDatabaseError;
};

std::span<const CommandEntry> commandTable();

// One variable of the environment that orvixctl reads.
struct EnvironmentEntry
{
    const char *name;
    const char *meaning;
};

std::span<const EnvironmentEntry> environmentTable();

// "Usage: orvixctl COMMAND [options]", the commands of the table with their summaries, the exit
// statuses with the table of each command's, and the environment.
QString topHelp();

// The row named by the first words of arguments; nothing when none is.
const CommandEntry *findCommand(const QStringList &arguments);

// The rows of a group ("settings"), nothing when the word names none.
QList<const CommandEntry *> commandGroup(const QString &word);

// The group's help: its actions with their summaries.
QString groupHelp(const QString &word);
