// Whether the Records page keeps the window answering while it searches a large store: the longest
// gap between the ticks of a 10 ms timer on the window's thread, from each search typed until its
// first rows, how many match and the next page (scrolled to) are in.
#include "appstate.h"
#include "benchargs.h"
#include "benchstores.h"
#include "fakeclock.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeprinting.h"
#include "fakeuserstore.h"
#include "frmrecords.h"
#include "recordssearchmodel.h"
#include "seams.h"
#include "serialport.h"
#include "storeworker.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Drives the Records page through its searches on a large store and watches how long the window's
// thread is kept from a timer. The page, GapWatch's timer and the loop in serveUntil share that
// thread, so a long piece of work there delays the next tick and shows as a gap. main opens the
// store in a worker, lets the page finish its first search and then calls measure for each search
// with the same GapWatch. measure resets the watch, changes the search and serves events until the
// model has its answers.
const BenchUsage kUsage{
    .synopsis = "[RECORDS] [-platform NAME]",
    .about = "Whether the Records page keeps the window answering while it searches a large SQLite store: the\n"
             "page at the main window's size over the store worker, as the utility makes it, and a 10 ms timer\n"
             "on the window's thread. For each search (the barcode patterns 9% and %Q1%, every record, and a\n"
             "count by barcode) it types the search and waits until the first rows, how many match and the\n"
             "rows of one scroll to the end are in, and gives those times and the longest gap between two\n"
             "ticks of the timer. Goal: no gap over 50 ms. Run it on a display (xvfb-run -a) for the painting\n"
             "as a desktop does it; -platform offscreen works too.\n"
             "\n"
             "  RECORDS   the store's records, a multiple of 10,000 (default 10,000,000); the store is made\n"
             "            once in orvix-bench-store in the temporary folder and copied from there on later\n"
             "            runs (delete that folder after a change to the schema)\n"
             "\n"
             "Exit status: 0 measured, 1 the store could not be made or a search failed, 2 bad usage.\n",
    .maxValues = 1,
    .windowOptions = true,
};

constexpr int kTickMs = 10;
constexpr double kGoalMs = 50;
// A search that has not answered by then is reported as failed.
constexpr qint64 kGiveUpMs = 10 * 60 * 1000;

// One search to type into the page. An empty barcode asks for every record, and counts picks the
// count view instead of the list.
struct Search
{
    const char *name;
    QString barcode;
    bool counts;
};

// A time of -1 means that the moment did not come: nextRowsMs stays so when the first rows were
// already all of them. An empty failure means that the search was answered.
struct Measured
{
    double firstRowsMs = -1;
    double matchingMs = -1;
    double nextRowsMs = -1;
    double longestGapMs = 0;
    qint64 matching = -1;
    QString failure;
};

// Ticks every kTickMs and keeps the longest time between two ticks since the last reset.
class GapWatch
{
public:
    GapWatch()
    {
        // Qt's default timer may shift its ticks to share wake-ups. A precise one keeps to the
        // interval, so that a long gap is the thread's doing and not the timer's.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        // The lambda uses this, and the timer that calls it is a member, so the connection ends
        // with the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
        m_sinceTick.start();
        m_timer.start();
    }
    void reset()
    {
        // The span that is running starts afresh too, or the time before the search would count as
        // its first gap.
        m_longest = 0;
        m_sinceTick.restart();
    }
    // Takes in the span still open: with the last tick 80 ms ago and a longest gap of 12 ms so
    // far, the answer is 80, although the late tick has not been handled yet.
    double longestMs() const { return std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// Serves the event loop until done() holds or the bench gives up; false when it gave up.
template <class Done>
bool serveUntil(Done done)
{
    // done() is asked on this thread before the first round of events and between short rounds
    // after it, so it can note times as it goes, as the one in measure does.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

Measured measure(frmRecords &page, const Search &search, GapWatch &gaps)
{
    Measured measured;
    // Found by type or by object name. A widget renamed in the page would give a null pointer
    // here, which the code below does not expect.
    auto *model = page.findChild<RecordsSearchModel *>();
    auto *table = page.findChild<QTableView *>(QStringLiteral("grdRecords"));
    auto *barcode = page.findChild<QLineEdit *>(QStringLiteral("txtBarcode"));
    auto *count =
        page.findChild<QRadioButton *>(search.counts ? QStringLiteral("optCount") : QStringLiteral("optList"));
    // The page settles on the view first, outside the measure.
    if (!count->isChecked()) {
        count->setChecked(true);
        // matching() is below zero until the count is known, so this waits for the rows and the
        // count, or for a failure.
        serveUntil([model] { return !model->searching() && (model->matching() >= 0 || !model->failure().isEmpty()); });
    }
    QElapsedTimer since;
    // The watch and the clock start before the search does, so that work done at once inside
    // setText is counted. Setting a text the field already has sends no change signal, and
    // activate() then asks for the search instead: the count by barcode comes to that, its barcode
    // being empty like that of the search before it.
    gaps.reset();
    since.start();
    // Typed, as the user types it: a search each time the text changes.
    if (barcode->text() == search.barcode)
        page.activate();
    else
        barcode->setText(search.barcode);
    // Each time is noted when its condition is first seen, in whichever order they come. The first
    // look comes before any event is served, so this relies on the model showing the new search
    // from the moment it is asked for. A failure ends the wait at once.
    const bool answered = serveUntil([&] {
        if (measured.firstRowsMs < 0 && !model->searching())
            measured.firstRowsMs = since.nsecsElapsed() / 1e6;
        if (measured.matchingMs < 0 && model->matching() >= 0)
            measured.matchingMs = since.nsecsElapsed() / 1e6;
        return !model->failure().isEmpty() || (measured.firstRowsMs >= 0 && measured.matchingMs >= 0);
    });
    measured.matching = model->matching();
    measured.failure = answered ? model->failure() : QStringLiteral("no answer");
    // There is a next page only while more records match than rows are loaded. The scroll asks for
    // it, and the row count going up is the sign that it came.
    if (measured.failure.isEmpty() && model->rowCount() < model->matching()) {
        const int before = model->rowCount();
        QElapsedTimer scrolled;
        scrolled.start();
        table->scrollToBottom();
        if (serveUntil([&] { return model->rowCount() > before || !model->failure().isEmpty(); }))
            measured.nextRowsMs = scrolled.nsecsElapsed() / 1e6;
    }
    // Read last, so that the gaps during the scroll count too.
    measured.longestGapMs = gaps.longestMs();
    return measured;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchArguments commandLine(argc, argv, kUsage);
    const int records = commandLine.number(0, "RECORDS", 10000000, benchstores::kPerUpload, 1000000000);
    // The store is made of whole uploads, so with 10,000 records in each a size of 25,000 is
    // refused.
    if (records % benchstores::kPerUpload != 0) {
        std::fprintf(stderr, "bench_records_page: RECORDS is a multiple of %d, not '%d' (try --help)\n",
                     benchstores::kPerUpload, records);
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(QStringLiteral("large.sqlite"));
    std::printf("the store of %d records (made once, then copied)...\n", records);
    // Making the store can take long, and into a pipe the line would otherwise wait in the buffer.
    std::fflush(stdout);
    if (!benchstores::sqliteCopy(path, records))
        return 1;

    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    FakePrinting printing;
    FakeUserStore store;
    // The Records page needs no scanner here, so the factory gives no port.
    const Seams seams{clock, boxes, files, printing, store, []() -> std::unique_ptr<SerialPort> { return nullptr; }};
    AppState state;
    QString error;
    const auto worker = std::make_shared<StoreWorker>(*parseStoreLocation(QStringLiteral("sqlite:") + path, &error));
    // Waited for before the page is made, so that opening the store is in no search's time.
    if (const Outcome opened = worker->opened().wait(); !opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.failure().message()));
        return 1;
    }
    frmRecords page(state, seams, worker);
    // The page area of the main window.
    page.resize(551, 434);
    page.show();
    GapWatch gaps;
    auto *model = page.findChild<RecordsSearchModel *>();
    // The page as it comes to the front: every record; then the searches.
    page.activate();
    // The first search is not measured, but it has to be over, or its work would fall into that of
    // the first one that is.
    serveUntil([model] { return !model->searching() && (model->matching() >= 0 || !model->failure().isEmpty()); });

    const Search searches[] = {
        {"barcode 9%", QStringLiteral("9%"), false},
        {"barcode %Q1%", QStringLiteral("%Q1%"), false},
        {"every record", QString(), false},
        {"a count by barcode", QString(), true},
    };
    // A failed search is reported and the others still run; only at the end does it turn the exit
    // status to 1. A gap over the goal is printed and leaves the status as it is.
    bool fine = true;
    double longest = 0;
    std::printf("%-20s %12s %12s %12s %14s %12s\n", "search", "first rows", "how many", "next rows", "matching",
                "longest gap");
    for (const Search &search : searches) {
        const Measured measured = measure(page, search, gaps);
        if (!measured.failure.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", search.name, qPrintable(measured.failure));
            fine = false;
            continue;
        }
        longest = std::max(longest, measured.longestGapMs);
        std::printf("%-20s %9.0f ms %9.0f ms %9.0f ms %14lld %9.1f ms\n", search.name, measured.firstRowsMs,
                    measured.matchingMs, measured.nextRowsMs, measured.matching, measured.longestGapMs);
    }
    std::printf("longest gap of the window's %d ms timer: %.1f ms (goal: at most %.0f ms) %s\n", kTickMs, longest,
                kGoalMs, longest <= kGoalMs ? "met" : "NOT MET");
    return fine ? 0 : 1;
}
