// The upload page's bar: every step taken, painted at most once a frame, never at once per step.
#include "fakeclock.h"
#include "pacedbar.h"
#include "paintcounter.h"

#include <QProgressBar>
#include <QtTest>

namespace {

struct Rig
{
    FakeClock clock;
    QProgressBar bar;
    PacedBar *paced = new PacedBar(bar, clock);
    PaintCounter counter;

    Rig()
    {
        bar.setRange(0, 100);
        bar.setTextVisible(false);
        bar.resize(325, 20);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCoreApplication::processEvents();
        bar.installEventFilter(&counter);
    }
};

} // namespace

class TestPacedBar : public QObject
{
    Q_OBJECT

private slots:
    // Ten thousand steps in no time, going round: the first shows, the last at the end of the job,
    // and nothing paints meanwhile, also not when the bar comes round to its maximum.
    void stepsInOneFrame()
    {
        Rig rig;
        for (int n = 1; n <= 10000; ++n) {
            rig.paced->step(n % 101, 100);
            if (n == 1)
                QCOMPARE(rig.bar.value(), 1);
        }
        QCOMPARE(rig.counter.paints, 0);
        QCOMPARE(rig.bar.value(), 1);
        rig.paced->flush();
        QCOMPARE(rig.bar.value(), 10000 % 101);
        QCOMPARE(rig.counter.paints, 0);
        // The paint asked for comes with the event loop, once.
        QCoreApplication::processEvents();
        QCOMPARE(rig.counter.paints, 1);
    }

    // A step a frame after the last showing shows; one within the frame waits for the flush.
    void frames_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("shown");
        QTest::newRow("within the frame") << PacedBar::kFrameMs - 1 << 10;
        QTest::newRow("a frame later") << PacedBar::kFrameMs << 11;
        QTest::newRow("long after") << 5000 << 11;
    }
    void frames()
    {
        QFETCH(int, afterMs);
        QFETCH(int, shown);
        Rig rig;
        rig.paced->step(10, 100);
        rig.clock.advance(afterMs);
        rig.paced->step(11, 100);
        QCOMPARE(rig.bar.value(), shown);
        rig.paced->flush();
        QCOMPARE(rig.bar.value(), 11);
    }

    // The step held back never overwrites what the page set meanwhile (the end of an upload).
    void flushLeavesAValueSetSince()
    {
        Rig rig;
        rig.paced->step(40, 100);
        rig.paced->step(41, 100);
        rig.bar.setValue(0);
        rig.paced->flush();
        QCOMPARE(rig.bar.value(), 0);
        // A new step is the bar's again.
        rig.clock.advance(PacedBar::kFrameMs);
        rig.paced->step(42, 100);
        QCOMPARE(rig.bar.value(), 42);
    }

    // A new maximum comes with its step.
    void maximumFollowsTheStep()
    {
        Rig rig;
        rig.paced->step(5, 130);
        QCOMPARE(rig.bar.maximum(), 130);
        QCOMPARE(rig.bar.value(), 5);
    }
};

QTEST_MAIN(TestPacedBar)
#include "tst_pacedbar.moc"
