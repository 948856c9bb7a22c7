// What a Collection tile shows after each sequence of collection events, the event lines that the
// page and orvixctl watch share, and the page's choices in the per-user store.
#include "collectevent.h"
#include "collecteventtext.h"
#include "collectpreferences.h"
#include "fakeuserstore.h"
#include "portstatus.h"

#include <QtTest>

// These let the types be used as test data columns. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CollectEvent)
Q_DECLARE_METATYPE(PortStatus::Icon)
Q_DECLARE_METATYPE(PortStatus::Tone)

namespace {

using Kind = CollectEvent::Kind;
using Events = QList<CollectEvent>;

// One fixed time for the events, so the expected texts can be written out in full: the tile shows
// it as 14:02, an event line as 2026-12-31T14:02:07.
const QDateTime kAt(QDate(2026, 12, 31), QTime(14, 2, 7));

// The base that the other builders start from: port, device and time are filled in, and the
// remaining fields keep their defaults until a builder or a row sets them.
CollectEvent happened(Kind kind)
{
    CollectEvent e;
    e.kind = kind;
    e.port = QStringLiteral("COM1");
    e.device = QStringLiteral("/dev/ttyUSB0");
    e.time = kAt;
    return e;
}

// A header count of 0 stands for a header that has not come yet, as in progress(0, 0).
CollectEvent progress(int records, int headerCount)
{
    CollectEvent e = happened(Kind::UploadProgress);
    e.records = records;
    e.headerCount = headerCount;
    return e;
}

// Sets a reason on an event of whatever kind is given, so it also serves kinds that are no
// failure, such as Erased and Stopped.
CollectEvent failed(Kind kind, const QString &reason)
{
    CollectEvent e = happened(kind);
    e.reason = reason;
    return e;
}

// The archive copy is set even when the list of files is empty, which is how the row for an upload
// kept in the archive only is made.
CollectEvent kept(const QStringList &files)
{
    CollectEvent e = happened(Kind::Kept);
    e.files = files;
    e.archive = QStringLiteral("/data/uploads/20261231-140207-ORVIX001.raw");
    return e;
}

CollectEvent finished(int records, int headerCount, bool erased, const QString &reason = {}, const QDateTime &at = kAt)
{
    CollectEvent e = happened(Kind::Finished);
    e.records = records;
    e.headerCount = headerCount;
    // Completeness is worked out from the counts: 1240 of 3000 gives false, 3000 of 3000 gives
    // true. It says nothing of the erase, which is passed separately. Note that 0 of 0 also gives
    // true, which the two builders below have to deal with.
    e.complete = records == headerCount;
    e.erased = erased;
    e.machineId = QStringLiteral("ORVIX001");
    e.reason = reason;
    e.time = at;
    e.files = {QStringLiteral("/srv/scans/COM1-ORVIX001-20261231-140207.raw"),
               QStringLiteral("/srv/scans/COM1-ORVIX001-20261231-140207.csv")};
    return e;
}

// No upload at all: no header, no records.
CollectEvent nothingCame(const QString &reason)
{
    // finished(0, 0, ...) has just called this complete, since the two counts are equal. An upload
    // that never came must not look complete, so the flag is taken back.
    CollectEvent e = finished(0, 0, false, reason);
    e.complete = false;
    e.files.clear();
    return e;
}

// An empty scanner: a header that counts no record.
CollectEvent empty()
{
    // The counts are the same 0 and 0 as when nothing came. What tells the two apart is that this
    // one stays complete and has both uploaded and empty set.
    CollectEvent e = finished(0, 0, false);
    e.uploaded = true;
    e.empty = true;
    e.files.clear();
    return e;
}

// One thing told to a PortStatus: an event from the collection, or the asking for a stop or a
// start, which reach it through calls of their own. The event is read only when the kind is Event.
struct Step
{
    enum Kind {
        Event,
        StopAsked,
        Started,
    } kind = Event;
    CollectEvent event;
};
using Steps = QList<Step>;

// Wraps plain events as steps. Rows that also need a stop or a start join further steps with + or
// write the whole list out.
Steps steps(const Events &events)
{
    Steps made;
    for (const CollectEvent &e : events)
        made.append({Step::Event, e});
    return made;
}

// Replays the steps in order on a fresh status. The order matters: the same finished event can
// read as a failure or as a plain stop, depending on whether stopAsked() came before it.
PortStatus statusAfter(const Steps &steps)
{
    PortStatus status;
    for (const Step &step : steps) {
        if (step.kind == Step::StopAsked)
            status.stopAsked();
        else if (step.kind == Step::Started)
            status.started();
        else
            status.apply(step.event);
    }
    return status;
}

// The expected sentence for the "cut" event in the rows below, with counts grouped by commas.
// Several rows share it because the sentence has to outlast what the port does afterwards.
const QString kIncomplete =
    QStringLiteral("Incomplete: 1,240 of 3,000 records, not erased: put it back to upload the rest");
const QString kDone = QStringLiteral("Done: 3,000 records at 14:02 from ORVIX001 (erased)");

} // namespace

// Steps can be registered only after Step is complete, and again at global scope, hence a place of
// its own between the namespace and the test class.
Q_DECLARE_METATYPE(Steps)

class tst_PortStatus : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a list of steps and the tile they must lead to: the sentence with its icon and
    // tone, the smaller note under it, and the bar with its value and maximum. A row without a bar
    // gives 0 and 0 just to fill the columns.
    void tile_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("note");
        QTest::addColumn<PortStatus::Icon>("icon");
        QTest::addColumn<PortStatus::Tone>("tone");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("barValue");
        QTest::addColumn<int>("barMaximum");

        using I = PortStatus::Icon;
        using T = PortStatus::Tone;
        const CollectEvent watching = happened(Kind::Watching);
        const CollectEvent docked = happened(Kind::ScannerDocked);
        const CollectEvent started = happened(Kind::UploadStarted);
        const CollectEvent erasing = happened(Kind::Erasing);
        const CollectEvent removed = happened(Kind::ScannerRemoved);
        const CollectEvent stopped = happened(Kind::Stopped);
        const CollectEvent files = kept({QStringLiteral("/srv/scans/a.raw")});
        // An upload that broke off at 1240 of 3000. Its reason only says "incomplete" again, and
        // the expected sentence does not repeat it.
        const CollectEvent cut = finished(1240, 3000, false, QStringLiteral("the upload is incomplete"));
        // These two steps carry an empty event, which statusAfter() does not look at for their
        // kinds.
        const Step stopAsked{Step::StopAsked, {}};
        const Step again{Step::Started, {}};

        QTest::newRow("before start") << Steps{} << "Not collecting"
                                      << "" << I::Idle << T::Neutral << false << 0 << 0;
        QTest::newRow("watching") << steps({watching}) << "Waiting for a scanner"
                                  << "" << I::Waiting << T::Neutral << false << 0 << 0;
        QTest::newRow("unavailable") << steps(
            {watching, failed(Kind::PortUnavailable, QStringLiteral("No such file or directory"))})
                                     << "Port unavailable: No such file or directory; trying again"
                                     << "" << I::Unavailable << T::Warning << false << 0 << 0;
        // With an empty reason the colon goes as well, so the sentence does not read "Port
        // unavailable: ; trying again".
        QTest::newRow("unavailable, no reason given")
            << steps({failed(Kind::PortUnavailable, {})}) << "Port unavailable; trying again"
            << "" << I::Unavailable << T::Warning << false << 0 << 0;
        // A bar of 0 with a maximum of 0 is the moving bar: an upload is running, but its size is
        // unknown until the header comes.
        QTest::newRow("docked, no header yet") << steps({watching, docked, started}) << "Uploading"
                                               << "" << I::Uploading << T::Busy << true << 0 << 0;
        QTest::newRow("uploading") << steps({watching, docked, started, progress(1240, 3000)})
                                   << "Uploading 1,240 of 3,000 records"
                                   << "" << I::Uploading << T::Busy << true << 1240 << 3000;
        QTest::newRow("progress before the header keeps the moving bar")
            << steps({started, progress(0, 0)}) << "Uploading"
            << "" << I::Uploading << T::Busy << true << 0 << 0;
        // The sentence tells the true 3,001, but the bar's value is held at its maximum of 3000,
        // so it cannot run past its end.
        QTest::newRow("more records than counted: the bar stays full")
            << steps({started, progress(3001, 3000)}) << "Uploading 3,001 of 3,000 records"
            << "" << I::Uploading << T::Busy << true << 3000 << 3000;
        // A new try starts from nothing: the 1240 of 3000 reached before are dropped and the bar
        // goes back to the moving form.
        QTest::newRow("retrying") << steps({started, progress(1240, 3000),
                                            [] {
                                                CollectEvent e = happened(Kind::Retrying);
                                                e.tryNumber = 2;
                                                return e;
                                            }()})
                                  << "Incomplete; trying again (try 2)"
                                  << "" << I::Uploading << T::Busy << true << 0 << 0;
        // The bar goes as soon as erasing begins. The kept event comes first, as the records must
        // be on disk before the scanner loses them.
        QTest::newRow("erasing") << steps({started, progress(3000, 3000), files, erasing}) << "Erasing"
                                 << "" << I::Erasing << T::Busy << false << 0 << 0;
        QTest::newRow("done, erased") << steps(
            {started, progress(3000, 3000), files, erasing, finished(3000, 3000, true)})
                                      << kDone << "" << I::Done << T::Good << false << 0 << 0;
        // No reason came with the unerased upload, so the sentence says just "not erased". The
        // next row has one, and it is added after a colon.
        QTest::newRow("done, not asked to erase") << steps({started, finished(3000, 3000, false)})
                                                  << "Done: 3,000 records at 14:02 from ORVIX001 (not erased)"
                                                  << "" << I::Done << T::Good << false << 0 << 0;
        // A refused erase leaves the tone good: the records did arrive complete, and the tone
        // judges the upload.
        QTest::newRow("done, erase refused")
            << steps({started, finished(3000, 3000, false, QStringLiteral("the scanner refused the erase"))})
            << "Done: 3,000 records at 14:02 from ORVIX001 (not erased: the scanner refused the erase)"
            << "" << I::Done << T::Good << false << 0 << 0;
        // Without a machine ID the words "from ..." are left out whole, not left with nothing
        // after them.
        QTest::newRow("done without a machine ID") << steps({started,
                                                             [] {
                                                                 CollectEvent e = finished(12, 12, true);
                                                                 e.machineId.clear();
                                                                 return e;
                                                             }()})
                                                   << "Done: 12 records at 14:02 (erased)"
                                                   << "" << I::Done << T::Good << false << 0 << 0;
        // The ID comes from the scanner, so it may hold any byte. The escape character is shown as
        // the four visible characters \x1b, while the printable [2J after it stays as it is.
        QTest::newRow("a machine ID with a control character")
            << steps({started,
                      [] {
                          CollectEvent e = finished(12, 12, true);
                          e.machineId = QStringLiteral("ORV\x1b[2JIX");
                          return e;
                      }()})
            << "Done: 12 records at 14:02 from ORV\\x1b[2JIX (erased)"
            << "" << I::Done << T::Good << false << 0 << 0;
        QTest::newRow("incomplete") << steps({started, progress(1240, 3000), cut}) << kIncomplete << "" << I::Incomplete
                                    << T::Warning << false << 0 << 0;
        // The verdict stays until the port's next upload, with what the port does now under it.
        QTest::newRow("incomplete, then taken out")
            << steps({started, progress(1240, 3000), cut, removed}) << kIncomplete << "Waiting for a scanner"
            << I::Incomplete << T::Warning << false << 0 << 0;
        // The note follows the latest state: the removal would have shown "Waiting for a scanner",
        // and the lost port then replaces it. The sentence, icon and tone stay with the incomplete
        // upload.
        QTest::newRow("incomplete, then the port went")
            << steps({started, cut, removed, failed(Kind::PortUnavailable, QStringLiteral("No such device"))})
            << kIncomplete << "Port unavailable: No such device; trying again" << I::Incomplete << T::Warning << false
            << 0 << 0;
        QTest::newRow("incomplete, then Stop")
            << steps({started, cut, removed}) + Steps{stopAsked, {Step::Event, stopped}} << kIncomplete << "Stopped"
            << I::Incomplete << T::Warning << false << 0 << 0;
        // Neither Stop nor Start clears the verdict. Someone who comes back later still sees that
        // this scanner has records left to upload.
        QTest::newRow("incomplete, Stop, Start again")
            << steps({started, cut}) + Steps{stopAsked, {Step::Event, stopped}, again, {Step::Event, watching}}
            << kIncomplete << "Waiting for a scanner" << I::Incomplete << T::Warning << false << 0 << 0;
        QTest::newRow("done, then taken out") << steps({started, finished(3000, 3000, true), removed}) << kDone
                                              << "Waiting for a scanner" << I::Done << T::Good << false << 0 << 0;
        // By the time the new upload reports progress, the old sentence and its note are both gone
        // and the bar counts from the new figures, 10 of 3000.
        QTest::newRow("the next upload ends the verdict")
            << steps({started, cut, removed, docked, started, progress(10, 3000)}) << "Uploading 10 of 3,000 records"
            << "" << I::Uploading << T::Busy << true << 10 << 3000;
        // Here the stop's reason goes to the note and the sentence keeps to the counts. Since 10
        // records did come, the tile warns that the rest is still in the scanner.
        QTest::newRow("stopped during an upload: incomplete, not failed")
            << Steps{{Step::Event, started},
                     {Step::Event, progress(10, 3000)},
                     stopAsked,
                     {Step::Event, finished(10, 3000, false, QStringLiteral("the collection was stopped"))},
                     {Step::Event, failed(Kind::Stopped, QStringLiteral("the upload was cut short; not erased"))}}
            << "Incomplete: 10 of 3,000 records, not erased: put it back to upload the rest"
            << "Stopped: the upload was cut short; not erased" << I::Incomplete << T::Warning << false << 0 << 0;
        // The same kind of event without a stop before it reads "Failed: ..." in the "nothing
        // came" row. After stopAsked() it is what was asked for, so the tile ends idle with no
        // verdict.
        QTest::newRow("stopped before the upload came")
            << Steps{{Step::Event, docked},
                     stopAsked,
                     {Step::Event, nothingCame(QStringLiteral("the collection was stopped"))},
                     {Step::Event, stopped}}
            << "Stopped"
            << "" << I::Idle << T::Neutral << false << 0 << 0;
        QTest::newRow("empty") << steps({docked, started, empty()}) << "Empty: nothing to upload"
                               << "" << I::Empty << T::Neutral << false << 0 << 0;
        // An empty scanner is a verdict like the others: it stays in the sentence after the
        // scanner is taken out, with the waiting in the note.
        QTest::newRow("empty, then taken out")
            << steps({docked, started, empty(), removed}) << "Empty: nothing to upload"
            << "Waiting for a scanner" << I::Empty << T::Neutral << false << 0 << 0;
        // Nothing came and no stop was asked, so the event's own reason becomes the failure.
        // Contrast the "empty" row, where a header did come and the tone is neutral.
        QTest::newRow("nothing came") << steps({started, nothingCame(QStringLiteral("no answer to the data request"))})
                                      << "Failed: no answer to the data request"
                                      << "" << I::Failed << T::Bad << false << 0 << 0;
        // What went wrong on the way tells more than the erase's "nothing was uploaded".
        QTest::newRow("refused on the way") << steps(
            {docked, failed(Kind::Problem, QStringLiteral("COM1 (/dev/ttyUSB0): the scanner refused the password")),
             nothingCame(QStringLiteral("nothing was uploaded"))})
                                            << "Failed: the scanner refused the password"
                                            << "" << I::Failed << T::Bad << false << 0 << 0;
        // With no upload verdict to keep, a failure takes the sentence itself.
        QTest::newRow("failed") << steps({watching, failed(Kind::Failed, QStringLiteral("the device was removed"))})
                                << "Failed: the device was removed"
                                << "" << I::Failed << T::Bad << false << 0 << 0;
        // A finished upload is not undone by a later failure: the sentence stays "Done" with its
        // good tone, and the failure is told in the note.
        QTest::newRow("failed after a verdict") << steps(
            {started, finished(3000, 3000, true), failed(Kind::Failed, QStringLiteral("/srv cannot be written"))})
                                                << kDone << "Failed: /srv cannot be written" << I::Done << T::Good
                                                << false << 0 << 0;
        QTest::newRow("stopped while idle") << steps({watching, stopped}) << "Stopped"
                                            << "" << I::Idle << T::Neutral << false << 0 << 0;
    }

    void tile()
    {
        QFETCH(Steps, steps);
        const PortStatus status = statusAfter(steps);
        QTEST(status.sentence(), "sentence");
        QTEST(status.note(), "note");
        QTEST(status.icon(), "icon");
        QTEST(status.tone(), "tone");
        QTEST(status.hasBar(), "bar");
        // Value and maximum are compared only while a bar is shown, so what they hold without one
        // is left open.
        if (status.hasBar()) {
            QTEST(status.barValue(), "barValue");
            QTEST(status.barMaximum(), "barMaximum");
        }
    }

    void noteTone()
    {
        // The sentence and the note are toned apart: a completed upload stays good while the lost
        // port under it is a warning. One shared tone would hide one of the two.
        const PortStatus status = statusAfter(steps({happened(Kind::UploadStarted), finished(3000, 3000, true),
                                                     failed(Kind::PortUnavailable, QStringLiteral("No such device"))}));
        QCOMPARE(status.tone(), PortStatus::Tone::Good);
        QCOMPARE(status.noteTone(), PortStatus::Tone::Warning);
    }

    void lastFiles()
    {
        PortStatus status;
        status.apply(kept({QStringLiteral("/srv/a.raw")}));
        QCOMPARE(status.lastFiles(), QStringList{QStringLiteral("/srv/a.raw")});
        // The finished event brings its own two files, and they replace the one that the kept
        // event named; adding them would give three.
        status.apply(finished(3000, 3000, true));
        QCOMPARE(status.lastFiles().size(), 2);
        // Nothing that came, or an empty scanner, keeps the last files.
        status.apply(nothingCame(QStringLiteral("no answer")));
        // Both of these events carry an empty file list, which must not overwrite the two files of
        // the last real upload.
        status.apply(empty());
        QCOMPARE(status.lastFiles().size(), 2);
    }

    // The counts are the records database's, read for a day: no event changes them, and on the
    // day after they are read they are none until read again.
    void todaysCounts()
    {
        PortStatus status;
        const QDate day = kAt.date();
        // Before any counts are set, the day itself is invalid. That is how "not read yet" differs
        // from a day that was read and had 0 uploads.
        QVERIFY(!status.countsOn(day).day.isValid());
        // By position: the day, records, uploads, incomplete uploads, and a failure text that is
        // empty when the reading went well.
        status.setCounts(DayCounts{day, 3000, 2, 1, {}});
        // Were the status counting for itself, these two events would add 4240 records and two
        // uploads. The figures below must still be the 3000, 2 and 1 that were set.
        status.apply(finished(1240, 3000, false));
        status.apply(finished(3000, 3000, true));
        QCOMPARE(status.countsOn(day).records, 3000);
        QCOMPARE(status.countsOn(day).uploads, 2);
        QCOMPARE(status.countsOn(day).incompleteUploads, 1);

        // Asked for the next day, it answers with that day and zeros, so yesterday's 3000 cannot
        // pass for today's.
        const DayCounts tomorrow = status.countsOn(day.addDays(1));
        QCOMPARE(tomorrow.day, day.addDays(1));
        QCOMPARE(tomorrow.records, 0);
        QCOMPARE(tomorrow.uploads, 0);
        // A store that could not be read stays not known, whatever the day.
        status.setCounts(DayCounts{day, 0, 0, 0, QStringLiteral("the records database x: locked")});
        // The day has moved on here too, but the failure text is carried over. Plain zeros would
        // claim that nothing was uploaded when nobody could tell.
        QCOMPARE(status.countsOn(day.addDays(1)).failure, QStringLiteral("the records database x: locked"));
    }

    // Up to 999 there is no separator, and from there on one comma for every three digits counted
    // from the right, so 1234567 needs two.
    void groupedCounts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << qint64(0) << "0";
        QTest::newRow("hundreds") << qint64(999) << "999";
        QTest::newRow("thousands") << qint64(1240) << "1,240";
        QTest::newRow("millions") << qint64(1234567) << "1,234,567";
    }

    void groupedCounts()
    {
        QFETCH(qint64, count);
        // Whatever the user's locale groups with.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // German groups with dots, so 1240 would come out as "1.240" if the function used the
        // default locale. The expected text keeps the comma.
        QTEST(groupedCount(count), "text");
        QLocale::setDefault(QLocale::c());
    }

    // Each row is an event, whether a stop had been asked for, and the line expected. An empty
    // expected line means that the event is not to be told at all, mostly because another line
    // tells it.
    void eventLines_data()
    {
        QTest::addColumn<CollectEvent>("event");
        QTest::addColumn<bool>("stopAsked");
        QTest::addColumn<QString>("line");
        // What the lines for COM1 start with: the event's time to the second and the port's label,
        // then one space. Rows that expect a line add the rest to it.
        const QString at = QStringLiteral("2026-12-31T14:02:07 COM1 ");

        // An upload's end: the scanner, the counts, the verdict; the files are the kept line's, an
        // erase has a line of its own.
        QTest::newRow("done, erased") << finished(500, 500, true) << false << at + "ORVIX001: 500 records, complete";
        // One record takes the singular. That it was not erased goes unsaid, because no erase was
        // refused: the event has no reason.
        QTest::newRow("done, not asked to erase")
            << finished(1, 1, false) << false << at + "ORVIX001: 1 record, complete";
        QTest::newRow("done, erase refused") << finished(500, 500, false, QStringLiteral("the erase failed")) << false
                                             << at + "ORVIX001: 500 records, complete; not erased: the erase failed";
        // The reason that says incomplete again is not repeated.
        QTest::newRow("incomplete") << finished(1240, 3000, false,
                                                QStringLiteral("the upload is incomplete (1240 of 3000 records)"))
                                    << false << at + "ORVIX001: 1,240 of 3,000 records, incomplete; not erased";
        // Unlike the reason in the row before, this one adds something the counts do not tell, so
        // it is kept after "not erased".
        QTest::newRow("incomplete, stopped")
            << finished(10, 3000, false, QStringLiteral("the collection was stopped")) << true
            << at + "ORVIX001: 10 of 3,000 records, incomplete; not erased: the collection was stopped";
        // Without a machine ID the line goes straight from the port to the counts, with no empty
        // name or stray colon between them.
        CollectEvent anonymous = finished(3, 3, true);
        anonymous.machineId.clear();
        QTest::newRow("no machine ID") << anonymous << false << at + "3 records, complete";
        // An escape sequence in the ID would reach a terminal when the line is printed. Both
        // control characters, the escape and the bell, are written out as \x1b and \x07.
        CollectEvent odd = finished(3, 3, true);
        odd.machineId = QStringLiteral("OR\x1b]0;x\aVIX");
        QTest::newRow("scanner text escaped") << odd << false << at + "OR\\x1b]0;x\\x07VIX: 3 records, complete";
        QTest::newRow("empty") << empty() << false << at + "empty: nothing to upload";
        // Left alone with an erase asked: the reason it was not erased says it all.
        QTest::newRow("empty, erase asked") << [] {
            // Compared with the plain empty row, two fields differ: an erase was asked for and a
            // reason was given. The line then tells the reason in place of "nothing to upload".
            CollectEvent e = empty();
            e.eraseAsked = true;
            e.reason = QStringLiteral("the scanner holds no records");
            return e;
        }() << false << at + "empty, not erased: the scanner holds no records";
        QTest::newRow("not uploaded") << nothingCame({}) << false << at + "not uploaded";
        QTest::newRow("not uploaded, why")
            << nothingCame(QStringLiteral("no answer")) << false << at + "not uploaded: no answer";
        // The erase's reason says only that nothing came, which the line before has told.
        QTest::newRow("not uploaded, erase's reason") << [] {
            CollectEvent e = nothingCame(QStringLiteral("nothing was uploaded"));
            e.eraseAsked = true;
            return e;
        }() << false << at + "not uploaded";
        // With a stop asked and nothing uploaded there is nothing to report here; the stopped
        // event has a line of its own.
        QTest::newRow("not uploaded before the stop")
            << nothingCame(QStringLiteral("the collection was stopped")) << true << QString();

        QTest::newRow("watching") << happened(Kind::Watching) << false << at + "watching /dev/ttyUSB0";
        // Label and device are the same text here. The line would otherwise name the path twice,
        // as in "/tmp/COM9 watching /tmp/COM9".
        CollectEvent byDevice = happened(Kind::Watching);
        byDevice.port = QStringLiteral("/tmp/COM9");
        byDevice.device = QStringLiteral("/tmp/COM9");
        QTest::newRow("a port added by device is named once")
            << byDevice << false << "2026-12-31T14:02:07 /tmp/COM9 watching";
        QTest::newRow("unavailable") << failed(Kind::PortUnavailable, QStringLiteral("Permission denied")) << false
                                     << at + "unavailable: Permission denied; trying again";
        QTest::newRow("docked") << happened(Kind::ScannerDocked) << false << at + "scanner docked";
        CollectEvent started = happened(Kind::UploadStarted);
        started.tryNumber = 1;
        QTest::newRow("upload started") << started << false << at + "upload started";
        // Only the first try gets an "upload started" line. For try 2 the retrying event has
        // already said "trying again (try 2)", so the result is empty.
        started.tryNumber = 2;
        QTest::newRow("a later try, told by trying again") << started << false << QString();

        // Builds the end of a single try, as opposed to finished(), which ends the whole upload.
        // It does not set the complete flag; the row for a complete try does that itself.
        const auto tryEnded = [](int tryNumber, int records, int headerCount, const QString &reason) {
            CollectEvent e = happened(Kind::TryEnded);
            e.tryNumber = tryNumber;
            e.records = records;
            e.headerCount = headerCount;
            e.reason = reason;
            return e;
        };
        // The reason carries the counts in its own words. The line builds them from the event's
        // numbers, so the reason is not added a second time.
        QTest::newRow("try incomplete") << tryEnded(1, 89, 300, QStringLiteral("was incomplete (89 of 300 records)"))
                                        << false << at + "try 1 incomplete: 89 of 300 records";
        // This reason is worked into the sentence, followed by how far the try got: "lost the line
        // after 89 of 300 records".
        QTest::newRow("try lost the line") << tryEnded(1, 89, 300, QStringLiteral("lost the line")) << false
                                           << at + "try 1 lost the line after 89 of 300 records";
        // The same event as in the row before, but with a stop asked for. The line was lost
        // because of the stop, so "stopped" takes the place of the reason.
        QTest::newRow("try stopped") << tryEnded(1, 89, 300, QStringLiteral("lost the line")) << true
                                     << at + "try 1 stopped after 89 of 300 records";
        // A header count of 0 means no total is known, so "after 0 of 0 records" is left out.
        QTest::newRow("try stopped before the header")
            << tryEnded(2, 0, 0, QStringLiteral("lost the line")) << true << at + "try 2 stopped";
        // No records and no header: the reason itself is the sentence after "try 2". In the next
        // row the reason is empty as well, and "brought no upload" stands in for it.
        QTest::newRow("try without an answer") << tryEnded(2, 0, 0, QStringLiteral("got no answer to the data request"))
                                               << false << at + "try 2 got no answer to the data request";
        QTest::newRow("try without an upload") << tryEnded(2, 0, 0, {}) << false << at + "try 2 brought no upload";
        // A reason that the line has no wording for is not lost: the try is called incomplete with
        // its counts, and the reason follows after a semicolon.
        QTest::newRow("try with another reason") << tryEnded(1, 5, 300, QStringLiteral("went silent")) << false
                                                 << at + "try 1 incomplete: 5 of 300 records; went silent";
        CollectEvent whole = tryEnded(1, 3000, 3000, {});
        whole.complete = true;
        QTest::newRow("try complete, told by the upload's end") << whole << false << QString();
        CollectEvent retrying = happened(Kind::Retrying);
        retrying.tryNumber = 2;
        // The reason repeats the port and the try before. The line is built from the try number
        // alone and does not show it.
        retrying.reason = QStringLiteral("COM1 (/dev/ttyUSB0): try 1 was incomplete; trying again");
        QTest::newRow("retrying") << retrying << false << at + "trying again (try 2)";
        // The files are joined with commas, and the archive copy comes after a semicolon. With no
        // files, as in the next row, the line starts at the archive copy.
        QTest::newRow("kept") << kept({QStringLiteral("/srv/a.raw"), QStringLiteral("/srv/a.csv")}) << false
                              << at
                                     + "kept /srv/a.raw, /srv/a.csv; archive copy "
                                       "/data/uploads/20261231-140207-ORVIX001.raw";
        QTest::newRow("kept in the archive only")
            << kept({}) << false << at + "archive copy /data/uploads/20261231-140207-ORVIX001.raw";
        QTest::newRow("erasing") << happened(Kind::Erasing) << false << at + "erasing";
        // The reason of an erased event says the same in other words, so the line leaves it out.
        QTest::newRow("erased") << failed(Kind::Erased, QStringLiteral("COM1: stored records erased")) << false
                                << at + "erased";
        QTest::newRow("removed") << happened(Kind::ScannerRemoved) << false << at + "scanner removed";
        QTest::newRow("failed") << failed(Kind::Failed, QStringLiteral("gone")) << false << at + "failed: gone";
        QTest::newRow("stopped") << happened(Kind::Stopped) << true << at + "stopped";
        // A stop that cut something short says so after a colon; the plain stop in the row before
        // has no reason and no colon.
        QTest::newRow("stopped, cut") << failed(Kind::Stopped, QStringLiteral("the upload was cut short")) << true
                                      << at + "stopped: the upload was cut short";
        // A reason names the port that the line names already.
        QTest::newRow("problem") << failed(Kind::Problem,
                                           QStringLiteral("COM1 (/dev/ttyUSB0): no answer to the link check"))
                                 << false << at + "no answer to the link check";
        // The port may be named by its label alone or by label and device, as in the row before.
        // Either form is taken off the front together with its colon.
        QTest::newRow("problem naming the port by its label")
            << failed(Kind::Problem, QStringLiteral("COM1: the scanner refused the password")) << false
            << at + "the scanner refused the password";
        // The name is also taken out of the middle of a reason, along with the space before it, so
        // that "cannot open:" closes up properly.
        QTest::newRow("problem naming the port inside")
            << failed(Kind::Problem, QStringLiteral("cannot open COM1 (/dev/ttyUSB0): Permission denied")) << false
            << at + "cannot open: Permission denied";
        // Built like the reason in the row before, but ending in "stopped" and with a stop asked
        // for, so no problem is reported.
        QTest::newRow("a port closed by the stop is the stop's own doing")
            << failed(Kind::Problem, QStringLiteral("cannot open COM1 (/dev/ttyUSB0): stopped")) << true << QString();
        // Line breaks are written out as \r and \n, so that one event cannot spread over several
        // lines or pass for two events.
        QTest::newRow("problem with a control character")
            << failed(Kind::Problem, QStringLiteral("COM1: answered \r\n\x1b[31m")) << false
            << at + "answered \\r\\n\\x1b[31m";
        // Progress comes many times in an upload and is for the tile's bar; as lines it would bury
        // the others.
        QTest::newRow("progress has no line") << progress(1, 2) << false << QString();
    }

    void eventLines()
    {
        QFETCH(CollectEvent, event);
        QFETCH(bool, stopAsked);
        // Whether a stop was asked for is not part of the event, so the caller has to keep track
        // of it and pass it in.
        QTEST(describeCollectEvent(event, stopAsked), "line");
    }

    void preferencesRoundTrip()
    {
        FakeUserStore store;
        // Loading from an empty store gives the defaults. Erasing must be off among them, as it
        // deletes the records in the scanner.
        const CollectPreferences defaults = CollectPreferences::load(store);
        QVERIFY(!defaults.eraseAfter);
        // Only the end of the path is compared, so the test does not depend on where the folder
        // lies for the user who runs it.
        QVERIFY(defaults.outDir.endsWith(QStringLiteral("/Orvix800")));
        QCOMPARE(defaults.intervalSeconds, 2.0);

        CollectPreferences chosen;
        chosen.outDir = QStringLiteral("/srv/scans");
        chosen.alsoText = true;
        chosen.eraseAfter = true;
        chosen.intervalSeconds = 0.5;
        chosen.addedDevices = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/tmp/pty b")};
        chosen.save(store);
        // The stored form is pinned too: the value is the word "True" with a capital letter.
        // Saving and loading alone would not notice if both sides changed it together.
        QCOMPARE(store.value(QStringLiteral("Collect"), QStringLiteral("EraseAfter")), QStringLiteral("True"));
        const CollectPreferences loaded = CollectPreferences::load(store);
        QCOMPARE(loaded.outDir, chosen.outDir);
        QCOMPARE(loaded.alsoText, true);
        // This was never set on the chosen preferences, so it shows that the two format choices
        // are stored apart from each other.
        QCOMPARE(loaded.alsoCsv, false);
        QCOMPARE(loaded.eraseAfter, true);
        QCOMPARE(loaded.intervalSeconds, 0.5);
        QCOMPARE(loaded.addedDevices, chosen.addedDevices);
        // Seconds become whole milliseconds for the collection: 0.5 gives 500.
        QCOMPARE(loaded.settings("pw      ").intervalMs, 500);

        // A device taken off the list stays off.
        chosen.addedDevices.removeFirst();
        // Two devices are in the store and one is now saved over them. If the save wrote just the
        // entries it has, the old second one would stay behind and come back on loading.
        chosen.save(store);
        QCOMPARE(CollectPreferences::load(store).addedDevices, QStringList{QStringLiteral("/tmp/pty b")});
    }

    void preferencesNotUnderstood()
    {
        FakeUserStore store;
        // Neither of the two stored values is usable: "yes please" is not a stored truth value,
        // and an interval of 0 seconds would leave no pause. Each falls back to its default, and
        // loading does not fail.
        store.setValue(QStringLiteral("Collect"), QStringLiteral("EraseAfter"), QStringLiteral("yes please"));
        store.setValue(QStringLiteral("Collect"), QStringLiteral("Interval"), QStringLiteral("0"));
        const CollectPreferences loaded = CollectPreferences::load(store);
        // Erasing is never switched on by a value that does not say so.
        QVERIFY(!loaded.eraseAfter);
        QCOMPARE(loaded.intervalSeconds, 2.0);
    }

    void ports()
    {
        FakeUserStore store;
        // COM3 is stored before COM1 on purpose: the result is ordered by number, not by when a
        // port was stored. Ordered as text, COM16 would come before COM3.
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB1"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM16"), QStringLiteral("/dev/ttyUSB9"));
        // COM16 is accepted and COM17 is not, so this pair marks the upper end of the range. The
        // device mapped here does not appear in the result.
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM17"), QStringLiteral("/dev/ttyUSB7"));
        // Added devices follow the mapped ports and use their path as label. The second one is
        // already mapped as COM3, so four ports come out, not five.
        const QList<CollectPortSpec> ports =
            collectPorts(store, {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1")});
        QStringList labels, devices;
        for (const CollectPortSpec &port : ports) {
            labels << port.label;
            devices << port.device;
        }
        // A device both mapped and added is watched once, under its COM number.
        QCOMPARE(labels, (QStringList{"COM1", "COM3", "COM16", "/dev/ttyACM0"}));
        QCOMPARE(devices, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB9", "/dev/ttyACM0"}));
    }
};

// Runs with a core application and no windows, so the tile's logic can be tested on a machine
// without a display. The moc file is included below because the test class is declared in this
// source file.
QTEST_GUILESS_MAIN(tst_PortStatus)
#include "tst_portstatus.moc"
