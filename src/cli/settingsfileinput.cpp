// Reading the settings files that orvixctl is given.
#include "cliio.h"
#include "commands.h"
#include "settingsfile.h"

std::optional<ExitStatus> readSettingsFile(const QString &path, SettingsImage &image)
{
    switch (settingsfile::read(path, image)) {
    case settingsfile::ReadOutcome::Read:
        return std::nullopt;
    case settingsfile::ReadOutcome::WrongLength:
        cliio::error(path
                     + QStringLiteral(": not a settings file: it must be exactly %1 characters long")
                           .arg(settingsfile::kFileLength));
        return ExitStatus::Usage;
    case settingsfile::ReadOutcome::ReadError:
        break;
    }
    cliio::error(path + QStringLiteral(": cannot be read"));
    return ExitStatus::Usage;
}
