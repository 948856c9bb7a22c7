// What a Collection tile shows after each sequence of collection events, the event lines that the
// page and orvixctl watch share, and the page's choices in the per-user store.
#include "collectevent.h"
#include "collecteventtext.h"
#include "collectpreferences.h"
#include "fakeuserstore.h"
#include "portstatus.h"

#include <QtTest>

Q_DECLARE_METATYPE(CollectEvent)
Q_DECLARE_METATYPE(PortStatus::Icon)
Q_DECLARE_METATYPE(PortStatus::Tone)

namespace {

using Kind = CollectEvent::Kind;
using Events = QList<CollectEvent>;

const QDateTime kAt(QDate(2026, 12, 31), QTime(14, 2, 7));

CollectEvent happened(Kind kind)
{
    CollectEvent e;
    e.kind = kind;
    e.port = QStringLiteral("COM1");
    e.device = QStringLiteral("/dev/ttyUSB0");
    e.time = kAt;
    return e;
}

CollectEvent progress(int records, int headerCount)
{
    CollectEvent e = happened(Kind::UploadProgress);
    e.records = records;
    e.headerCount = headerCount;
    return e;
}

CollectEvent failed(Kind kind, const QString &reason)
{
    CollectEvent e = happened(kind);
    e.reason = reason;
    return e;
}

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
    CollectEvent e = finished(0, 0, false, reason);
    e.complete = false;
    e.files.clear();
    return e;
}

PortStatus statusAfter(const Events &events)
{
    PortStatus status;
    for (const CollectEvent &e : events)
        status.apply(e);
    return status;
}

const QString kIncomplete =
    QStringLiteral("Incomplete: 1,240 of 3,000 records; not erased; take it out and put it back");

} // namespace

class tst_PortStatus : public QObject
{
    Q_OBJECT

private slots:
    void tile_data()
    {
        QTest::addColumn<Events>("events");
        QTest::addColumn<QString>("sentence");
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
        const CollectEvent files = kept({QStringLiteral("/srv/scans/a.raw")});

        QTest::newRow("before start") << Events{} << "Not collecting" << I::Idle << T::Neutral << false << 0 << 0;
        QTest::newRow("watching") << Events{watching} << "Waiting for a scanner" << I::Waiting << T::Neutral << false
                                  << 0 << 0;
        QTest::newRow("unavailable") << Events{watching, failed(Kind::PortUnavailable,
                                                                QStringLiteral("No such file or directory"))}
                                     << "Port unavailable: No such file or directory; trying again" << I::Unavailable
                                     << T::Warning << false << 0 << 0;
        QTest::newRow("unavailable, no reason given")
            << Events{failed(Kind::PortUnavailable, {})} << "Port unavailable; trying again" << I::Unavailable
            << T::Warning << false << 0 << 0;
        QTest::newRow("docked, no header yet")
            << Events{watching, docked, started} << "Uploading" << I::Uploading << T::Busy << true << 0 << 0;
        QTest::newRow("uploading") << Events{watching, docked, started, progress(1240, 3000)}
                                   << "Uploading 1,240 of 3,000 records" << I::Uploading << T::Busy << true << 1240
                                   << 3000;
        QTest::newRow("progress before the header keeps the moving bar")
            << Events{started, progress(0, 0)} << "Uploading" << I::Uploading << T::Busy << true << 0 << 0;
        QTest::newRow("more records than counted: the bar stays full")
            << Events{started, progress(3001, 3000)} << "Uploading 3,001 of 3,000 records" << I::Uploading << T::Busy
            << true << 3000 << 3000;
        QTest::newRow("retrying") << Events{started, progress(1240, 3000),
                                            [] {
                                                CollectEvent e = happened(Kind::Retrying);
                                                e.tryNumber = 2;
                                                return e;
                                            }()}
                                  << "Incomplete; trying again (try 2)" << I::Uploading << T::Busy << true << 0 << 0;
        QTest::newRow("erasing") << Events{started, progress(3000, 3000), files, erasing} << "Erasing" << I::Erasing
                                 << T::Busy << false << 0 << 0;
        QTest::newRow("done, erased") << Events{started, progress(3000, 3000), files, erasing,
                                                finished(3000, 3000, true)}
                                      << "Done: 3,000 records at 14:02 from ORVIX001 (erased)" << I::Done << T::Good
                                      << false << 0 << 0;
        QTest::newRow("done, not asked to erase")
            << Events{started, finished(3000, 3000, false)} << "Done: 3,000 records at 14:02 from ORVIX001 (not erased)"
            << I::Done << T::Good << false << 0 << 0;
        QTest::newRow("done, erase refused")
            << Events{started, finished(3000, 3000, false, QStringLiteral("the scanner refused the erase"))}
            << "Done: 3,000 records at 14:02 from ORVIX001 (not erased: the scanner refused the erase)" << I::Done
            << T::Good << false << 0 << 0;
        QTest::newRow("done without a machine ID")
            << Events{started,
                      [] {
                          CollectEvent e = finished(12, 12, true);
                          e.machineId.clear();
                          return e;
                      }()}
            << "Done: 12 records at 14:02 (erased)" << I::Done << T::Good << false << 0 << 0;
        QTest::newRow("incomplete") << Events{started, progress(1240, 3000),
                                              finished(1240, 3000, false, QStringLiteral("the upload is incomplete"))}
                                    << kIncomplete << I::Incomplete << T::Warning << false << 0 << 0;
        QTest::newRow("nothing came") << Events{started, nothingCame(QStringLiteral("no answer to the data request"))}
                                      << "Failed: no answer to the data request" << I::Failed << T::Bad << false << 0
                                      << 0;
        QTest::newRow("failed") << Events{watching, failed(Kind::Failed, QStringLiteral("the device was removed"))}
                                << "Failed: the device was removed" << I::Failed << T::Bad << false << 0 << 0;
        QTest::newRow("taken out after done: waiting again")
            << Events{started, finished(3000, 3000, true), removed} << "Waiting for a scanner" << I::Waiting
            << T::Neutral << false << 0 << 0;
        QTest::newRow("stopped while idle")
            << Events{watching, happened(Kind::Stopped)} << "Stopped" << I::Idle << T::Neutral << false << 0 << 0;
        QTest::newRow("stopped during an upload")
            << Events{started, progress(10, 3000),
                      failed(Kind::Stopped, QStringLiteral("the upload was cut short; not erased"))}
            << "Stopped: the upload was cut short; not erased" << I::Idle << T::Neutral << false << 0 << 0;
    }

    void tile()
    {
        QFETCH(Events, events);
        const PortStatus status = statusAfter(events);
        QTEST(status.sentence(), "sentence");
        QTEST(status.icon(), "icon");
        QTEST(status.tone(), "tone");
        QTEST(status.hasBar(), "bar");
        if (status.hasBar()) {
            QTEST(status.barValue(), "barValue");
            QTEST(status.barMaximum(), "barMaximum");
        }
    }

    void lastFilesAndTodaysCounts()
    {
        PortStatus status;
        QCOMPARE(status.uploadsOn(kAt.date()), 0);
        status.apply(kept({QStringLiteral("/srv/a.raw")}));
        QCOMPARE(status.lastFiles(), QStringList{QStringLiteral("/srv/a.raw")});

        status.apply(finished(3000, 3000, true));
        status.apply(finished(1240, 3000, false));
        QCOMPARE(status.lastFiles().size(), 2);
        QCOMPARE(status.uploadsOn(kAt.date()), 2);
        QCOMPARE(status.recordsOn(kAt.date()), 4240);
        // Nothing that came is no upload; the counts stay, and so do the last files.
        status.apply(nothingCame(QStringLiteral("no answer")));
        QCOMPARE(status.uploadsOn(kAt.date()), 2);
        QCOMPARE(status.lastFiles().size(), 2);
        // An empty scanner is a complete upload of no records.
        status.apply(finished(0, 0, true));
        QCOMPARE(status.uploadsOn(kAt.date()), 3);

        // Yesterday's counts are not today's; the next day starts from nothing.
        const QDate tomorrow = kAt.date().addDays(1);
        QCOMPARE(status.uploadsOn(tomorrow), 0);
        QCOMPARE(status.recordsOn(tomorrow), 0);
        status.apply(finished(7, 7, true, {}, QDateTime(tomorrow, QTime(0, 0, 1))));
        QCOMPARE(status.uploadsOn(tomorrow), 1);
        QCOMPARE(status.recordsOn(tomorrow), 7);
        QCOMPARE(status.uploadsOn(kAt.date()), 0);
    }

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
        QTEST(groupedCount(count), "text");
        QLocale::setDefault(QLocale::c());
    }

    void eventLines_data()
    {
        QTest::addColumn<CollectEvent>("event");
        QTest::addColumn<QString>("line");
        const QString at = QStringLiteral("2026-12-31T14:02:07 COM1 ");

        QTest::newRow("done, erased") << finished(500, 500, true)
                                      << at
                                             + "ORVIX001 500 records -> /srv/scans/COM1-ORVIX001-20261231-140207.raw, "
                                               "/srv/scans/COM1-ORVIX001-20261231-140207.csv; erased";
        CollectEvent notErased = finished(500, 500, false);
        notErased.files = {QStringLiteral("-")};
        QTest::newRow("done, not asked to erase") << notErased << at + "ORVIX001 500 records -> -";
        CollectEvent incomplete =
            finished(1240, 3000, false, QStringLiteral("the upload is incomplete (1240 of 3000)"));
        incomplete.files = {QStringLiteral("a-partial.raw")};
        QTest::newRow("incomplete")
            << incomplete
            << at
                   + "ORVIX001 1240 records (incomplete: 1240 of 3000) -> a-partial.raw; not erased: the upload is "
                     "incomplete (1240 of 3000)";
        CollectEvent anonymous = finished(3, 3, true);
        anonymous.machineId.clear();
        anonymous.files.clear();
        QTest::newRow("no machine ID, no files") << anonymous << at + "- 3 records; erased";
        QTest::newRow("not uploaded") << nothingCame({}) << at + "not uploaded";
        QTest::newRow("not uploaded, why")
            << nothingCame(QStringLiteral("no answer")) << at + "not uploaded: no answer";

        QTest::newRow("watching") << happened(Kind::Watching) << at + "watching /dev/ttyUSB0";
        QTest::newRow("unavailable") << failed(Kind::PortUnavailable, QStringLiteral("Permission denied"))
                                     << at + "port unavailable: Permission denied";
        QTest::newRow("docked") << happened(Kind::ScannerDocked) << at + "scanner docked";
        CollectEvent started = happened(Kind::UploadStarted);
        started.tryNumber = 1;
        QTest::newRow("upload started") << started << at + "upload try 1";
        CollectEvent tryEnded = happened(Kind::TryEnded);
        tryEnded.tryNumber = 1;
        tryEnded.records = 1240;
        tryEnded.headerCount = 3000;
        tryEnded.reason = QStringLiteral("the line went silent");
        QTest::newRow("try incomplete") << tryEnded
                                        << at + "try 1 incomplete: 1240 of 3000 records: the line went silent";
        tryEnded.complete = true;
        tryEnded.records = 3000;
        QTest::newRow("try complete") << tryEnded << at + "try 1 complete: 3000 records";
        CollectEvent retrying = happened(Kind::Retrying);
        retrying.tryNumber = 2;
        QTest::newRow("retrying") << retrying << at + "trying again (try 2)";
        QTest::newRow("kept") << kept({QStringLiteral("/srv/a.raw")})
                              << at + "kept /srv/a.raw, /data/uploads/20261231-140207-ORVIX001.raw";
        QTest::newRow("erasing") << happened(Kind::Erasing) << at + "erasing";
        QTest::newRow("removed") << happened(Kind::ScannerRemoved) << at + "scanner removed";
        QTest::newRow("failed") << failed(Kind::Failed, QStringLiteral("gone")) << at + "failed: gone";
        QTest::newRow("stopped") << happened(Kind::Stopped) << at + "stopped";
        QTest::newRow("stopped, cut") << failed(Kind::Stopped, QStringLiteral("the upload was cut short"))
                                      << at + "stopped: the upload was cut short";
        QTest::newRow("progress has no line") << progress(1, 2) << QString();
        CollectEvent byDevice = happened(Kind::ScannerDocked);
        byDevice.port = QStringLiteral("/tmp/COM9");
        QTest::newRow("port added by device") << byDevice << "2026-12-31T14:02:07 /tmp/COM9 scanner docked";
    }

    void eventLines()
    {
        QFETCH(CollectEvent, event);
        QTEST(describeCollectEvent(event), "line");
    }

    void preferencesRoundTrip()
    {
        FakeUserStore store;
        const CollectPreferences defaults = CollectPreferences::load(store);
        QVERIFY(!defaults.eraseAfter);
        QVERIFY(defaults.outDir.endsWith(QStringLiteral("/Orvix800")));
        QCOMPARE(defaults.intervalSeconds, 2.0);

        CollectPreferences chosen;
        chosen.outDir = QStringLiteral("/srv/scans");
        chosen.alsoText = true;
        chosen.eraseAfter = true;
        chosen.intervalSeconds = 0.5;
        chosen.addedDevices = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/tmp/pty b")};
        chosen.save(store);
        QCOMPARE(store.value(QStringLiteral("Collect"), QStringLiteral("EraseAfter")), QStringLiteral("True"));
        const CollectPreferences loaded = CollectPreferences::load(store);
        QCOMPARE(loaded.outDir, chosen.outDir);
        QCOMPARE(loaded.alsoText, true);
        QCOMPARE(loaded.alsoCsv, false);
        QCOMPARE(loaded.eraseAfter, true);
        QCOMPARE(loaded.intervalSeconds, 0.5);
        QCOMPARE(loaded.addedDevices, chosen.addedDevices);
        QCOMPARE(loaded.settings("pw      ").intervalMs, 500);

        // A device taken off the list stays off.
        chosen.addedDevices.removeFirst();
        chosen.save(store);
        QCOMPARE(CollectPreferences::load(store).addedDevices, QStringList{QStringLiteral("/tmp/pty b")});
    }

    void preferencesNotUnderstood()
    {
        FakeUserStore store;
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
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB1"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM16"), QStringLiteral("/dev/ttyUSB9"));
        store.setValue(QStringLiteral("Ports"), QStringLiteral("COM17"), QStringLiteral("/dev/ttyUSB7"));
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

QTEST_GUILESS_MAIN(tst_PortStatus)
#include "tst_portstatus.moc"
