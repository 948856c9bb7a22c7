// The line's lease: one hold per device at a time, across threads, the held line over a port,
// and the busy box of a line held.
#include "fakemessageboxes.h"
#include "fakeserialport.h"
#include "heldline.h"
#include "linehold.h"
#include "linelease.h"
#include "qtserialport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

// Takes leases by device name and checks who is refused while a hold lives. A lease lasts as long
// as its Hold object, and HeldLine and holdLine() get theirs through the device a port is bound
// to. The leases are shared by the whole process, so a hold that outlived its test would upset the
// later ones; each is therefore a local or a temporary, and several tests end by checking that
// nothing is held.
class TestLineLease : public QObject
{
    Q_OBJECT

private slots:
    // A collection's holds are told apart from an exchange's, and both keep the device to themselves.
    void holdersToldApart()
    {
        QVERIFY(!LineLease::anyHeld());
        std::optional<LineLease::Hold> watched =
            LineLease::take(QStringLiteral("/dev/ttyUSB4"), LineLease::Holder::Collection);
        QVERIFY(watched);
        // A refused take gives an empty optional. No holder is named here, which means an
        // exchange, as the next block shows.
        QVERIFY(!LineLease::take(QStringLiteral("/dev/ttyUSB4")));
        QVERIFY(LineLease::anyHeld());
        QVERIFY(LineLease::anyHeldBy(LineLease::Holder::Collection));
        QVERIFY(!LineLease::anyHeldBy(LineLease::Holder::Exchange));
        {
            // This hold ends with the block, so the device must be free again right after the
            // brace.
            std::optional<LineLease::Hold> exchange = LineLease::take(QStringLiteral("/dev/ttyUSB5"));
            QVERIFY(LineLease::anyHeldBy(LineLease::Holder::Exchange));
        }
        QVERIFY(!LineLease::anyHeldBy(LineLease::Holder::Exchange));
        QCOMPARE(LineLease::holderOf(QStringLiteral("/dev/ttyUSB4")), LineLease::Holder::Collection);
        // Once the hold is gone the device has no holder at all, not the last one.
        QCOMPARE(LineLease::holderOf(QStringLiteral("/dev/ttyUSB5")), std::nullopt);
        watched.reset();
        QVERIFY(!LineLease::anyHeldBy(LineLease::Holder::Collection));
        QVERIFY(!LineLease::anyHeld());
    }

    // The busy box of a window: who holds the line, and how to free it when a collection does.
    void busyBoxSaysWhoHoldsTheLine_data()
    {
        // The holder travels through the table as an int and is cast back where the lease is
        // taken.
        QTest::addColumn<int>("holder");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("text");
        // %1 is filled in row by row with the name the user should see.
        const QString collected =
            QStringLiteral("%1 is being collected on the Collection page; stop the collection there to use it here.");
        QTest::newRow("an exchange") << int(LineLease::Holder::Exchange) << "COM3" << kLineBusy;
        QTest::newRow("the collection") << int(LineLease::Holder::Collection) << "COM3" << collected.arg("COM3");
        // An empty name means that the line is named by its device, which is "fake COM3" for the
        // fake port 3.
        QTest::newRow("the collection, a port named by its device")
            << int(LineLease::Holder::Collection) << "" << collected.arg("fake COM3");
    }
    void busyBoxSaysWhoHoldsTheLine()
    {
        QFETCH(int, holder);
        QFETCH(QString, named);
        FakeSerialPort port;
        port.bindTo(3);
        nameCollectedLine(port.boundDevice(), named.isEmpty() ? port.boundDevice() : named);
        // The lease is taken straight on the device, as if by someone else, so that holdLine()
        // finds the line in use.
        std::optional<LineLease::Hold> held = LineLease::take(port.boundDevice(), LineLease::Holder(holder));
        FakeMessageBoxes boxes;
        QVERIFY(!holdLine(port, boxes));
        QCOMPARE(boxes.shown.size(), 1);
        // QTEST compares with the "text" column of the current row.
        QTEST(boxes.shown.first().text, "text");
        QCOMPARE(boxes.shown.first().icon, MsgIcon::Information);
        QCOMPARE(boxes.shown.first().title, QStringLiteral("Orvix850"));
        held.reset();
        // The same call succeeds once the hold is gone, and the count below shows that success
        // brings up no box.
        QVERIFY(holdLine(port, boxes));
        QCOMPARE(boxes.shown.size(), 1);
    }

    void oneHoldPerDevice()
    {
        std::optional<LineLease::Hold> first = LineLease::take(QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(first);
        QVERIFY(!LineLease::take(QStringLiteral("/dev/ttyUSB0")));
        // This hold is a temporary that ends with the statement, so ttyUSB1 is free again two
        // lines below.
        QVERIFY(LineLease::take(QStringLiteral("/dev/ttyUSB1")));
        QVERIFY(LineLease::held(QStringLiteral("/dev/ttyUSB0")));
        QVERIFY(!LineLease::held(QStringLiteral("/dev/ttyUSB1")));

        // A moved hold still holds, and lets go once.
        std::optional<LineLease::Hold> moved(std::move(*first));
        // The optional still contains the moved-from Hold, and this destroys it. That must not
        // free the device, which now belongs to the other one.
        first.reset();
        QVERIFY(LineLease::held(QStringLiteral("/dev/ttyUSB0")));
        moved.reset();
        QVERIFY(!LineLease::anyHeld());
        QVERIFY(LineLease::take(QStringLiteral("/dev/ttyUSB0")));
    }

    void holdOfAnotherThreadRefuses()
    {
        std::optional<LineLease::Hold> there;
        // The thread is joined before the next statement, so the hold can be handed over without a
        // lock.
        std::thread([&] {
            std::optional<LineLease::Hold> taken = LineLease::take(QStringLiteral("/dev/ttyS3"));
            if (taken)
                there.emplace(std::move(*taken));
        }).join();
        QVERIFY(there);
        // The thread that took the lease has ended, yet the device stays taken: the lease goes
        // with the Hold, not with the thread.
        QVERIFY(!LineLease::take(QStringLiteral("/dev/ttyS3")));
        QVERIFY(LineLease::take(QStringLiteral("/dev/ttyS4")));
        // Letting go works from a thread other than the one that took the hold.
        std::thread([&] { there.reset(); }).join();
        QVERIFY(LineLease::take(QStringLiteral("/dev/ttyS3")));
    }

    // Many threads after one device at once: one of them has it at any moment.
    void racingTakesHoldOneAtATime()
    {
        // The number of holds at this moment, the highest number seen, and all the holds ever
        // given.
        std::atomic<int> holding{0};
        std::atomic<int> mostAtOnce{0};
        std::atomic<int> taken{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    const std::optional<LineLease::Hold> hold = LineLease::take(QStringLiteral("/dev/ttyACM0"));
                    if (!hold)
                        continue;
                    ++taken;
                    // The new count comes from the increment itself; reading it separately could
                    // miss an overlap.
                    const int now = ++holding;
                    int most = mostAtOnce;
                    // Raises the maximum without a lock. When the exchange fails, most is reloaded
                    // with the current value, so the loop ends as soon as another thread has
                    // recorded as much.
                    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                    }
                    // Has to come before the hold ends with this turn of the loop. The other way
                    // round, the next taker could count itself while this one was still counted,
                    // and 2 would be recorded without any overlap.
                    --holding;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // 2 or more would mean that two threads had the device together.
        QCOMPARE(mostAtOnce.load(), 1);
        QVERIFY(taken > 0);
        QVERIFY(!LineLease::anyHeld());
    }

    // Ports bound to one device share its lease, whichever object each is.
    void heldLineFollowsTheBoundDevice()
    {
        FakeSerialPort first;
        FakeSerialPort second;
        first.bindTo(2);
        second.bindTo(2);
        std::optional<HeldLine> line = HeldLine::take(first);
        QVERIFY(line);
        QCOMPARE(&line->port(), &first);
        QVERIFY(!HeldLine::take(second));
        // Bound to another device, the same port object gets a lease, although it was refused just
        // before.
        second.bindTo(3);
        QVERIFY(HeldLine::take(second));
        line.reset();
        second.bindTo(2);
        QVERIFY(HeldLine::take(second));
    }

    // A link to a device and the device itself are one line.
    void linkAndDeviceAreOneLine()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath("ttyUSB0");
        // An ordinary empty file does for the device, since only its path matters: neither port is
        // opened.
        QFile node(device);
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        const QString link = dir.filePath("usb-Orvix-if00");
        QVERIFY(QFile::link(device, link));
        // The function turns a port number into a device path; here it gives the same path for any
        // number.
        QtSerialPort byDevice([&](int) { return device; });
        QtSerialPort byLink([&](int) { return link; });
        const std::optional<HeldLine> held = HeldLine::take(byDevice);
        QVERIFY(held);
        // The two paths differ as text, so the refusal shows that the link is followed to its
        // device.
        QVERIFY(!HeldLine::take(byLink));
    }

    // The count of takes moves with each hold given, not with one refused.
    void takesCountEveryHold()
    {
        // The count runs on through the whole process, so only its change from here can be
        // checked.
        const quint64 before = LineLease::takes();
        const std::optional<LineLease::Hold> hold = LineLease::take(QStringLiteral("/dev/ttyS9"));
        QCOMPARE(LineLease::takes(), before + 1);
        QVERIFY(!LineLease::take(QStringLiteral("/dev/ttyS9")));
        QCOMPARE(LineLease::takes(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestLineLease)
#include "tst_linelease.moc"
