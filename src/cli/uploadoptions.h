// What the upload text shows, as orvixctl's convert and upload are told: --rtc/--no-rtc and
// --mid/--no-mid, else the per-user store's settings, as in the utility.
#pragma once

#include "commandline.h"
#include "uploadconversion.h"

#include <memory>

class StoreRecorder;
class UserStore;

inline const QString kTextOptionsHelp =
    QStringLiteral("  --rtc, --no-rtc       show the records' dates and times, or not (default: as the utility's\n"
                   "                        real-time clock setting); the CSV has them unless --no-rtc is given\n"
                   "  --mid, --no-mid       begin with the scanner's machine ID, or not (default: as the utility's\n"
                   "                        machine-ID setting)\n");

// --retries N of upload and watch.
struct RetriesOption
{
    static constexpr int kMost = 99;
    QCommandLineOption option{QStringLiteral("retries"), QString(), QStringLiteral("N")};

    // The number given, else byDefault; nothing, with the usage error printed, when it is no number from 0 to kMost.
    std::optional<int> value(const CommandLine &line, int byDefault, ExitStatus *status) const;
};

inline const QString kStoreOptionHelp = QStringLiteral(
    "  --db URL              the records database every upload goes into, before any erase:\n"
    "                        sqlite:/path/file.sqlite, postgresql://USER@HOST[:PORT]/DB or\n"
    "                        postgresql://USER@/DB?host=/socket/folder (default: [Data] Database in the\n"
    "                        per-user store, else ~/.local/share/Orvix850/records.sqlite)\n");

// --db URL of upload and watch: the records database their uploads are recorded into.
struct StoreOption
{
    QCommandLineOption option{QStringLiteral("db"), QString(), QStringLiteral("URL")};

    // The recorder over the database chosen; nothing, with the usage error printed, when the URL
    // is no database's. The database itself is opened at the first upload, by the thread that records.
    std::unique_ptr<StoreRecorder> recorder(const CommandLine &line, const UserStore &store, ExitStatus *status) const;
};

class TextOptions
{
public:
    void addTo(CommandLine &line) const;
    // Nothing, with the usage error printed, when both forms of a flag were given.
    std::optional<UploadTextOptions> resolve(const CommandLine &line, const UserStore &store, ExitStatus *status) const;

private:
    FlagOption m_rtc{QStringLiteral("rtc")};
    FlagOption m_mid{QStringLiteral("mid")};
};
