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

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Runs the main window in this process against simulated scanners that are processes of their own,
// so the readings of /proc/self hold the page's cost and not the scanners'. main starts the
// scanners, enters their device paths in the fake user store, opens the Collection page and clicks
// its start button. After the settling time it notes run times, CPU time and context switches,
// serves the event loop for the time asked, and reports the differences. Work added between those
// two sets of readings would count as the page's own.
const BenchUsage kUsage{
    .synopsis = "[waiting|uploading [PORTS [SECONDS]]] [-platform NAME]",
    .about = "What the utility's Collection page costs the PC, windows painted: the main window with the page\n"
             "collecting on orvix-scanner-sim lines, in this process, measured as the CPU share (user and system\n"
             "time over the wall time, from /proc/self/stat) and the wake-ups a second (voluntary context\n"
             "switches, summed over the threads), and each thread's share, while every scanner has been uploaded\n"
             "once and taken out, so that the tiles wait with their verdicts (waiting), or while all upload at the\n"
             "line rate (uploading), after 4 s of start-up. Run it on a display (xvfb-run -a) for the painting\n"
             "as a desktop does it; -platform offscreen works too. With a screen reader's accessibility on\n"
             "(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and a session bus: dbus-run-session -- xvfb-run -a ...) it\n"
             "says so, and the window's work includes what the accessibility bridge is told. The goals for\n"
             "8 ports: waiting under 0.2 % of a core and 30 wake-ups a second, under 0.5 % with accessibility\n"
             "on; uploading under 1 %.\n"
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
// Waiting, each scanner has first given this many, at full speed.
constexpr int kFirstRecords = 30;

// Waits in the event loop, so that the window goes on showing what comes.
void runFor(int ms)
{
    // A nested event loop rather than a sleep: the window's timers and painting are served on this
    // thread, so a sleep would stop the very work that is measured.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The run time of each thread of this process so far, in nanoseconds, by thread id.
std::map<QString, double> threadRunTimes()
{
    // The first number in a thread's schedstat is its time on the CPU. A thread that ends between
    // the listing and the open is left out. Where the kernel has no such file the map stays empty,
    // and main then falls back on the process's ticks.
    std::map<QString, double> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            times[thread] = schedstat.readAll().split(' ').value(0).toDouble();
    }
    return times;
}

QString threadName(const QString &thread)
{
    // A thread may end after its run time was read, and its time is then kept under "gone" rather
    // than dropped. The kernel closes the name with a newline, which trimmed() takes off.
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QStringLiteral("gone");
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before QApplication is made, which takes the options it knows, such as -platform, out
    // of argv.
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
    // Declared before the window and so destroyed after it: the devices last as long as the page
    // that reads them.
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < ports; ++i) {
        // A waiting scanner has to be done before the readings begin, so it gives few records at
        // full speed. An uploading one has to be sending still when they end: at about 23 s of
        // line for 2000 records, 4000 last some 46 s, against 4 s of settling and the default 20
        // s.
        const QStringList simArguments =
            uploading ? QStringList{QStringLiteral("--generate"), QString::number(kUploadRecords)}
                      : QStringList{QStringLiteral("--generate"), QString::number(kFirstRecords),
                                    QStringLiteral("--full-speed")};
        sims.push_back(std::make_unique<SimProcess>(simArguments));
        // An empty device path means that the simulator failed. Going on would measure fewer ports
        // than the report names.
        if (sims.back()->devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sims.back()->errorOutput()));
            return 1;
        }
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(i + 1), sims.back()->devicePath());
    }
    // The number of files in this folder at the end tells how many scanners were uploaded.
    store.setValue(QStringLiteral("Collect"), QStringLiteral("OutDir"), dir.filePath(QStringLiteral("out")));

    // The clock and the serial ports are real, since their cost is part of the page's. Message
    // boxes, file dialogs and printing are fakes, so that nothing stops to wait for a user.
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
    // Asked for only after the menu click has brought the page up. The page or its button may
    // still be missing, hence the null checks before the button is used.
    SettingPage *page = window.page(MenuItem::Collection);
    auto *start = page ? page->findChild<QPushButton *>(QStringLiteral("cmdStart")) : nullptr;
    if (!start || !start->isEnabled()) {
        std::fprintf(stderr, "the Collection page cannot start\n");
        return 1;
    }
    start->click();

    // Covers start-up and, for the waiting state, the one quick upload of each scanner. That state
    // settles a second time after the signal, so that the window's reaction to the scanners going
    // is over before the first reading.
    runFor(kSettleMs);
    if (!uploading) {
        // Out of their cradles: every tile waits for the next with the verdict on the last.
        for (const std::unique_ptr<SimProcess> &sim : sims)
            ::kill(pid_t(sim->processId()), SIGUSR1);
        runFor(kSettleMs);
    }
    // The thread times are read first here and last after the wait, so they enclose the other
    // readings as well.
    const std::map<QString, double> threadsBefore = threadRunTimes();
    const double cpuBefore = procstats::tickedCpuMs(QStringLiteral("/proc/self/stat"));
    const qint64 switchesBefore = procstats::voluntarySwitches(getpid());
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double cpu = procstats::tickedCpuMs(QStringLiteral("/proc/self/stat")) - cpuBefore;
    const qint64 wakeUps = procstats::voluntarySwitches(getpid()) - switchesBefore;
    const double wallS = double(wall.elapsed()) / 1000.0;
    // By name: the window's thread, the ports' (QThread), the accessibility bridge's bus, the rest.
    std::map<QString, std::pair<int, double>> byName;
    // Counts the threads alive at the end. One that started within the window has no earlier
    // figure, so its whole run time counts; for the others the earlier figure is taken off.
    for (const auto &[thread, ns] : threadRunTimes()) {
        const auto before = threadsBefore.find(thread);
        // On Linux the main thread's id is the process id, which is how the window's thread is
        // known. The others go by name, and threads of one name are added up and counted.
        const QString name = thread == QString::number(getpid()) ? QStringLiteral("window") : threadName(thread);
        byName[name].first += 1;
        byName[name].second += ns - (before == threadsBefore.end() ? 0 : before->second);
    }
    const bool accessible = QAccessible::isActive();
    // The run ends without the closing question: it is the page's cost that is measured.
    boxes.answers = {MsgAnswer::Yes};
    window.close();

    // Example: 30,000,000 ns over 20 s is 100 * 3e7 / 2e10 = 0.15 %. From ticks a single one of 10
    // ms is already 0.05 % over the same 20 s, coarse beside a goal of 0.2 %.
    double threadNs = 0;
    for (const auto &[name, counted] : byName)
        threadNs += counted.second;
    // The threads' run time in nanoseconds where the kernel keeps it, else the ticks of 10 ms.
    const double share = threadNs > 0 ? 100.0 * threadNs / (wallS * 1e9) : 100.0 * cpu / (wallS * 1000.0);
    const int kept = int(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size());
    // Kept as text so that the goal printed is the very number compared. Uploading has one goal,
    // with or without accessibility.
    const char *goal = uploading ? "1" : accessible ? "0.5" : "0.2";
    std::printf("Collection page on %s, accessibility %s, %d ports %s, %.1f s measured\n",
                qPrintable(app.platformName()), accessible ? "on" : "off", ports,
                uploading ? "uploading at the line rate" : "waiting, each uploaded once and taken out", wallS);
    std::printf("  %.3f %% of a core (goal under %s %%: %s), %.1f wake-ups a second%s\n", share, goal,
                share < QByteArray(goal).toDouble() ? "within" : "ABOVE", double(wakeUps) / wallS,
                uploading ? "" : " (goal under 30)");
    if (!uploading)
        std::printf("  %d of %d scanners uploaded before\n", kept, ports);
    // These shares come from the nanoseconds alone, so without schedstat no lines follow the
    // heading.
    std::printf("  of which, by thread:\n");
    for (const auto &[name, counted] : byName)
        std::printf("    %-16s %2d thread%s %.3f %%\n", qPrintable(name), counted.first, counted.first == 1 ? " " : "s",
                    100.0 * counted.second / (wallS * 1e9));
    // A share above the goal is told in the text and does not change the exit status.
    return 0;
}
