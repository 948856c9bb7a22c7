// Times the upload page from its OK press to the text viewer, for a full memory at full speed.
#include "appstate.h"
#include "benchargs.h"
#include "benchcleanup.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeprinting.h"
#include "fakeuserstore.h"
#include "frmdownload.h"
#include "fullmemory.h"
#include "paintcounter.h"
#include "qtserialport.h"
#include "seams.h"
#include "simprocess.h"
#include "systemclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const BenchUsage kUsage{
    .synopsis = "[RUNS]",
    .about = "Times the upload page from its OK press to the text viewer, for a full memory (224 KB) from\n"
             "orvix-scanner-sim at full speed, and counts the paints of its progress bar. The floor is the link\n"
             "check's 250 ms, the 3.5 s silence and the transfer; the rest is the page's own (the conversion and\n"
             "its bar). Runs offscreen; prints each run and the median.\n"
             "\n"
             "  RUNS   1 to 100 (default 3)\n"
             "\n"
             "Exit status: 0 every run showed the text, 1 one did not, 2 bad usage.\n",
    .maxValues = 1,
};

// The page with its viewer replaced by the moment it would show.
class TimedPage : public frmDownLoad
{
public:
    using frmDownLoad::frmDownLoad;
    // Points at the timer of the current run in main. showUploadText() uses it unchecked, so it
    // has to be set before the OK press.
    QElapsedTimer *pressed = nullptr;
    // Stays at -1 until the text arrives, which is how main tells a run that showed nothing from a
    // quick one.
    qint64 viewedAtMs = -1;
    qsizetype textBytes = 0;

protected:
    void showUploadText(const QByteArray &text) override
    {
        viewedAtMs = pressed->elapsed();
        textBytes = text.size();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    // The lower bound of 1 also keeps the list of times from being empty, which the median at the
    // end relies on.
    const int runs = commandLine.number(0, "RUNS", 3, 1, 100);
    BenchCleanup cleanup;
    // These variables have to be set before QApplication is constructed, as it picks its platform
    // plugin there. The data and config homes point into a temporary folder, so the runs leave the
    // user's own folders alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // QTemporaryDir makes its folder 0700, as the runtime folder must be.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);

    const FullMemory memory = fullMemory();
    QFile records(home.filePath(QStringLiteral("records.txt")));
    if (!records.open(QIODevice::WriteOnly) || records.write(memory.recordsFile) != memory.recordsFile.size())
        return 1;
    // Closing writes out what QFile still buffers. The simulator is a separate process that opens
    // the file by name and would otherwise find it short.
    records.close();

    std::vector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        // Each run gets its own simulator, fakes, state and page, so nothing carries over from the
        // run before. They are destroyed in reverse order: the page goes before the seams and the
        // state it was built on.
        SimProcess sim({QStringLiteral("--records"), records.fileName(), QStringLiteral("--full-speed")});
        if (sim.devicePath().isEmpty()) {
            std::fprintf(stderr, "the simulated scanner did not start: %s\n", qPrintable(sim.errorOutput()));
            return 1;
        }
        SystemClock clock;
        FakeMessageBoxes boxes;
        FakeFileDialogs files;
        FakePrinting printing;
        FakeUserStore store;
        const QString device = sim.devicePath();
        // The inner function ignores the port number it is given and returns the simulator's
        // device, so the port number 1 set below needs no such port on the PC.
        Seams seams{clock, boxes,
                    files, printing,
                    store, [device] {
                        return std::make_unique<QtSerialPort>([device](int) { return device; }); }};
        AppState state;
        state.loginSucceeded = true;
        state.portNumber = 1;
        TimedPage page(state, seams);
        page.show();
        page.activate();
        QElapsedTimer pressed;
        page.pressed = &pressed;
        PaintCounter counter;
        auto *bar = page.findChild<QProgressBar *>(QStringLiteral("ProgressBarM"));
        // The filter goes in after show() and just before the press, so earlier paints of the bar
        // are not counted.
        bar->installEventFilter(&counter);
        page.findChild<QRadioButton *>(QStringLiteral("optDDtH"))->setChecked(true);
        pressed.start();
        // click() runs the button's slots before it returns, and the check below depends on that:
        // no event loop runs here afterwards, so the upload has to end within this call.
        page.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        if (page.viewedAtMs < 0) {
            std::fprintf(stderr, "run %d: no text was shown\n", run + 1);
            return 1;
        }
        std::printf("run %d: OK to viewer %lld ms (%lld bytes of text), %d paints of the bar\n", run + 1,
                    page.viewedAtMs, qint64(page.textBytes), counter.paints);
        times.push_back(page.viewedAtMs);
    }
    // Sorted, the element at size / 2 is the middle one: index 1 of 3 runs. For an even count it
    // is the upper of the two middle ones, index 2 of 4.
    std::sort(times.begin(), times.end());
    std::printf("median: %lld ms; the floor is 250 + 3500 ms and the transfer\n", times[times.size() / 2]);
    return 0;
}
