// Reading the settings files that orvixctl is given; "-" is standard input.
#include "cliio.h"
#include "commands.h"
#include "settingsfile.h"

std::optional<ExitStatus> readSettingsFile(const QString &path, SettingsImage &image)
{
    const std::optional<QByteArray> text = cliio::readFile(path);
    if (!text)
        return ExitStatus::Usage;
    if (!settingsfile::fromText(*text, image)) {
        cliio::error(cliio::inputName(path)
                     + QStringLiteral(": not a settings file: it must be exactly %1 characters long")
                           .arg(settingsfile::kFileLength));
        return ExitStatus::Usage;
    }
    return std::nullopt;
}
