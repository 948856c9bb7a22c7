// Reading the settings files that orvixctl is given, refusing what is no settings file.
#include "settingsfileinput.h"
#include "cliio.h"
#include "settingsfile.h"

#include <cctype>

namespace {

// The 1-based position of the first byte digit that is no hex digit, 0 when all are. The
// utility reads such a digit as 0; a script is told instead.
qsizetype firstNonHexDigit(const QByteArray &text)
{
    constexpr int kLines = 8;
    constexpr int kBytesPerLine = SettingsImage::kDataBytes / kLines;
    for (int line = 0; line < kLines; ++line) {
        for (int k = 0; k < kBytesPerLine; ++k) {
            const int pos = settingsfile::kLineLength * line + 3 * k + 1;
            for (int digit = pos; digit < pos + 2; ++digit)
                if (!std::isxdigit(static_cast<unsigned char>(text.at(digit))))
                    return digit + 1;
        }
    }
    return 0;
}

} // namespace

std::optional<ExitStatus> readSettingsFile(const QString &path, SettingsImage &image)
{
    // One character more than the format holds tells a longer file; nothing more is read of it.
    const std::optional<QByteArray> text =
        cliio::readHead(path, settingsfile::kFileLength + 1, cliio::InputKind::RegularFile);
    if (!text)
        return ExitStatus::Usage;
    if (text->size() != settingsfile::kFileLength) {
        cliio::error(cliio::inputName(path)
                     + QStringLiteral(": not a settings file: it must be exactly %1 characters long")
                           .arg(settingsfile::kFileLength));
        return ExitStatus::Usage;
    }
    if (const qsizetype bad = firstNonHexDigit(*text)) {
        cliio::error(cliio::inputName(path)
                     + QStringLiteral(": not a settings file: character %1 is not a hex digit").arg(bad));
        return ExitStatus::Usage;
    }
    settingsfile::fromText(*text, image);
    return std::nullopt;
}
