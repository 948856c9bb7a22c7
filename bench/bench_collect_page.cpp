// What the utility's Collection page costs the PC, windows painted: CPU share and wake-ups.
#include "appstate.h"
#include "benchargs.h"
#include "benchcleanup.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeprinting.h"
#include "fakeuserstore.h"
#include "mdifrmmain.h"
#include "menuitems.h"
#include "procstats.h"
#include "programpages.h"
#include "qtserialport.h"
#include "seams.h"
#include "settingpage.h"
#include "simprocess.h"
#include "systemclock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const BenchUsage kUsage{
    .synopsis = "[waiting|uploading [PORTS [SECONDS]]] [-platform NAME]",
    .about = "What the utility's Collection page costs the PC, windows painted: the main window with the page\n"
             "collecting on orvix-scanner-sim lines, in this process, measured as the CPU share (user and system\n"
             "time over the wall time, from /proc/self/stat) and the wake-ups a second (voluntary context\n"
             "switches, summed over the threads), while the scanners are undocked (waiting) or all upload at the\n"
             "line rate (uploading), after 4 s of start-up. Run it on a display (xvfb-run -a) for the painting\n"
             "as a desktop does it; -platform offscreen works too. The goals for 8 ports: waiting under 0.2 % of\n"
             "a core and 30 wake-ups a second; uploading under 1 %.\n"
             "\n"
             "  PORTS     1 to 16 (default 8)\n"
             "  SECONDS   the measured window, 1 to 3600 (default 20)\n"
             "\n"
             "Exit status: 0 measured, 1 the page could not start, 2 bad usage.\n",
    .maxValues = 3,
    .windowOptions = true,
};

// Start-up, the first link checks and, uploading, the logins and the first records.
constexpr int kSettleMs = 4000;
// At the line rate this lasts well beyond the measured window.
constexpr int kUploadRecords = 4000;

// Waits in the event loop, so that the window goes on showing what comes.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const bool uploading =
        commandLine.word(0, "the state", {QStringLiteral("waiting"), QStringLiteral("uploading")}) == "uploading";
    const int ports = commandLine.number(1, "PORTS", 8, 1, 16);
    const int seconds = commandLine.number(2, "SECONDS", 20, 1, 3600);
    BenchCleanup cleanup;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The archive goes into the bench's own folder, not the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));

    FakeUserStore store;
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < ports; ++i) {
        const QStringList simArguments =
            uploading ? QStringList{QStringLiteral("--generate"), QString::number(kUploadRecords)}
                      : QStringList{QStringLiteral("--undocked")};
        sims.push_back(std::make_unique<SimProcess>(simArguments));
        if (sims.back()->devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sims.back()->errorOutput()));
            return 1;
        }
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(i + 1), sims.back()->devicePath());
    }
    store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), dir.filePath(QStringLiteral("out")));

    SystemClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    FakePrinting printing;
    const Seams seams{clock, boxes, files, printing, store, [&store]() -> std::unique_ptr<SerialPort> {
                          return std::make_unique<QtSerialPort>([](int) { return QString(); });
                      }};
    AppState state;
    state.loginSucceeded = true;
    QTemporaryDir programFolder;
    MDIfrmMain window(state, seams, programPages(), programFolder.path());
    window.show();
    const MenuEntry entry = menuEntry(MenuItem::Collection);
    window.menuItemClicked(entry.group, entry.item);
    SettingPage *page = window.page(MenuItem::Collection);
    auto *start = page ? page->findChild<QPushButton *>(QStringLiteral("cmdStart")) : nullptr;
    if (!start || !start->isEnabled()) {
        std::fprintf(stderr, "the Collection page cannot start\n");
        return 1;
    }
    start->click();

    runFor(kSettleMs);
    const QString windowThread = QStringLiteral("/proc/self/task/%1/stat").arg(getpid());
    const double cpuBefore = procstats::tickedCpuMs(QStringLiteral("/proc/self/stat"));
    const double windowBefore = procstats::tickedCpuMs(windowThread);
    const qint64 switchesBefore = procstats::voluntarySwitches(getpid());
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double cpu = procstats::tickedCpuMs(QStringLiteral("/proc/self/stat")) - cpuBefore;
    const double windowCpu = procstats::tickedCpuMs(windowThread) - windowBefore;
    const qint64 wakeUps = procstats::voluntarySwitches(getpid()) - switchesBefore;
    const double wallS = double(wall.elapsed()) / 1000.0;
    window.close();

    const double share = 100.0 * cpu / (wallS * 1000.0);
    std::printf("Collection page on %s, %d ports %s, %.1f s measured\n", qPrintable(app.platformName()), ports,
                uploading ? "uploading at the line rate" : "undocked", wallS);
    std::printf("  %.3f %% of a core (goal under %s %%), %.1f wake-ups a second%s\n", share, uploading ? "1" : "0.2",
                double(wakeUps) / wallS, uploading ? "" : " (goal under 30)");
    std::printf("  of which the window's thread %.3f %%\n", 100.0 * windowCpu / (wallS * 1000.0));
    return 0;
}
