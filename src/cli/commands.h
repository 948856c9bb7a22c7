// orvixctl's subcommands; each takes the arguments after its name and returns the exit status.
#pragma once

#include "exitstatus.h"

#include <QStringList>
#include <optional>

class SettingsImage;
class UserStore;

ExitStatus runConvert(const QStringList &arguments, UserStore &store);
ExitStatus runUpload(const QStringList &arguments, UserStore &store);
ExitStatus runSettings(const QStringList &arguments, UserStore &store);
ExitStatus runTransmit(const QStringList &arguments, UserStore &store);
ExitStatus runErase(const QStringList &arguments, UserStore &store);
ExitStatus runClock(const QStringList &arguments, UserStore &store);
ExitStatus runPasswd(const QStringList &arguments, UserStore &store);
ExitStatus runWatch(const QStringList &arguments, UserStore &store);
ExitStatus runPorts(const QStringList &arguments, UserStore &store);
ExitStatus runRecords(const QStringList &arguments, UserStore &store);

// Reads a settings file for a subcommand; nothing when read, else the message is printed and
// the status returned.
std::optional<ExitStatus> readSettingsFile(const QString &path, SettingsImage &image);
