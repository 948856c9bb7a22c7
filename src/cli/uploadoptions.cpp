/*
 * Turns parsed command-line options into what an upload needs: a retry count, a recorder for the
 * chosen store, and the settings of the upload text. Each resolver returns an empty result on bad
 * input and sets status from usageError(); on success status stays untouched, so callers must test
 * the result first.
 */
#include "uploadoptions.h"

#include "storelocation.h"
#include "storerecorder.h"
#include "uploadflags.h"

#include <QDate>

std::optional<int> RetriesOption::value(const CommandLine &line, int byDefault, ExitStatus *status) const
{
    if (!line.isSet(option))
        return byDefault;
    bool number = false;
    const int retries = line.value(option).toInt(&number);
    // number tells a real 0 from the 0 that toInt() returns for text such as "abc". With kMost at
    // 99, 0 and 99 pass, while -1 and 100 are usage errors.
    if (number && retries >= 0 && retries <= kMost)
        return retries;
    *status = line.usageError(QStringLiteral("--retries takes a number from 0 to %1").arg(kMost));
    return std::nullopt;
}

std::unique_ptr<StoreRecorder> StoreOption::recorder(const CommandLine &line, const UserStore &store,
                                                     ExitStatus *status) const
{
    QString error;
    std::optional<StoreLocation> location = chooseStoreLocation(line.value(option), store, &error);
    if (!location) {
        *status = line.usageError(error);
        return nullptr;
    }
    return std::make_unique<StoreRecorder>(std::move(*location));
}

void TextOptions::addTo(CommandLine &line) const
{
    m_rtc.addTo(line);
    m_mid.addTo(line);
}

std::optional<UploadTextOptions> TextOptions::resolve(const CommandLine &line, const UserStore &store,
                                                      ExitStatus *status) const
{
    const UploadFlags stored = storedUploadFlags(store);
    bool rtcConflict = false;
    bool midConflict = false;
    const std::optional<bool> rtc = m_rtc.given(line, &rtcConflict);
    const std::optional<bool> mid = m_mid.given(line, &midConflict);
    if (rtcConflict || midConflict) {
        *status = line.usageError(rtcConflict ? QStringLiteral("--rtc and --no-rtc exclude each other")
                                              : QStringLiteral("--mid and --no-mid exclude each other"));
        return std::nullopt;
    }
    // Without a flag the text follows the stored setting but the CSV keeps its dates: a stored
    // realTimeClock of false gives false here and true in the last field. --no-rtc makes both
    // false.
    return UploadTextOptions{rtc.value_or(stored.realTimeClock), mid.value_or(stored.machineId),
                             QDate::currentDate().year(), rtc.value_or(true)};
}
