#include "uploadoptions.h"

#include "appstate.h"
#include "uploadflags.h"

#include <QDate>

void TextOptions::addTo(CommandLine &line) const
{
    m_rtc.addTo(line);
    m_mid.addTo(line);
}

std::optional<UploadTextOptions> TextOptions::resolve(const CommandLine &line, const UserStore &store,
                                                      ExitStatus *status) const
{
    AppState stored;
    readUploadFlags(stored, store);
    bool rtcConflict = false;
    bool midConflict = false;
    const std::optional<bool> rtc = m_rtc.given(line, &rtcConflict);
    const std::optional<bool> mid = m_mid.given(line, &midConflict);
    if (rtcConflict || midConflict) {
        *status = line.usageError(rtcConflict ? QStringLiteral("--rtc and --no-rtc exclude each other")
                                              : QStringLiteral("--mid and --no-mid exclude each other"));
        return std::nullopt;
    }
    return UploadTextOptions{rtc.value_or(stored.realTimeClock), mid.value_or(stored.machineId),
                             QDate::currentDate().year()};
}
