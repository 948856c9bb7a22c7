// orvixctl watch against orvix-scanner-sim: a docked scanner uploaded and erased once, not again
// until it has been taken away and docked again; a cut stream kept as partial and never erased;
// a stop that ends the watch at once. Real waits, among them the erase's ten seconds.
#include "orvixctlprocess.h"
#include "simprocess.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

const QByteArray kPassword = "ab12";
// A second for the watch, and some for the process to end and be seen ending on a busy machine.
constexpr qint64 kStopWithinMs = 1800;

// orvixctl watch as a process of its own, with its own data folder.
class Watch
{
public:
    Watch(const QString &device, const QString &outDir, const QStringList &extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_process.setProcessEnvironment(env);
        const QString passwordFile = m_home.filePath("password");
        if (!putFile(passwordFile, kPassword + "\n"))
            qFatal("no password file");
        m_process.start(QStringLiteral(ORVIX_BIN_DIR "/orvixctl"),
                        QStringList{"watch", "--port", device, "--out-dir", outDir, "--interval", "0.2",
                                    "--password-file", passwordFile}
                            + extra);
    }
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits up to timeoutMs for the number of event lines on standard output.
    QList<QByteArray> awaitLines(int count, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (lines().size() < count && !deadline.hasExpired())
            m_process.waitForReadyRead(50);
        return lines();
    }
    QList<QByteArray> lines()
    {
        m_out += m_process.readAllStandardOutput();
        QList<QByteArray> all = m_out.split('\n');
        all.removeAll(QByteArray());
        return all;
    }
    // SIGTERM; how long the watch took to end.
    qint64 stop()
    {
        QElapsedTimer timer;
        timer.start();
        m_process.terminate();
        m_process.waitForFinished(5000);
        return timer.elapsed();
    }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray errors() { return m_process.readAllStandardError(); }
    QString archive() const { return m_home.filePath("data/Orvix850/uploads"); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_out;
};

// Waits until the folder holds count files.
bool awaitFiles(const QString &folder, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (filesIn(folder).size() < count && !deadline.hasExpired())
        QTest::qWait(50);
    return filesIn(folder).size() >= count;
}

void signal(const SimProcess &sim, int number)
{
    QCOMPARE(::kill(pid_t(sim.processId()), number), 0);
}

} // namespace

class TestOrvixctlWatchE2e : public QObject
{
    Q_OBJECT

private slots:
    void uploadsAndErasesADockedScanner()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30", "--machine-id", "WATCH001"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Watch watch(sim.devicePath(), out.path(), {"--erase-after", "--csv"});

        const QList<QByteArray> first = watch.awaitLines(1, 30000);
        QCOMPARE(first.size(), 1);
        QVERIFY2(
            QRegularExpression(
                "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d \\S+ WATCH001 30 records -> .+\\.raw, .+\\.csv; erased$")
                .match(QString::fromLocal8Bit(first.first()))
                .hasMatch(),
            first.first().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        QCOMPARE(filesIn(watch.archive()).size(), 1);

        // Still in its cradle: not uploaded again.
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);
        QCOMPARE(filesIn(out.path()).size(), 2);
        QVERIFY(watch.stop() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    // Taken away and docked again, the scanner is uploaded again; not before.
    void uploadsAgainOnlyAfterRedocking()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "30"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Watch watch(sim.devicePath(), out.path(), {});
        QCOMPARE(watch.awaitLines(1, 10000).size(), 1);
        QTest::qWait(1000);
        QCOMPARE(watch.lines().size(), 1);

        signal(sim, SIGUSR1);
        // At least one of the watch's link checks goes unanswered meanwhile.
        QTest::qWait(700);
        signal(sim, SIGUSR2);
        const QList<QByteArray> lines = watch.awaitLines(2, 10000);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().contains(" 30 records -> "), lines.last().constData());
        QCOMPARE(filesIn(out.path()).size(), 2);
        watch.stop();
    }

    // A stop ends the watch at once, even in the middle of an erase.
    void aStopEndsTheWatchAtOnce()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "5"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Watch watch(sim.devicePath(), out.path(), {"--erase-after"});
        // The erase follows the file at once.
        QVERIFY(awaitFiles(out.path(), 1, 10000));
        QTest::qWait(500);
        QVERIFY(watch.stop() < kStopWithinMs);
        QCOMPARE(watch.exitCode(), 0);
    }

    void aCutStreamIsKeptAsPartialAndNotErased()
    {
        QTemporaryDir out;
        SimProcess sim({"--password", kPassword, "--full-speed", "--generate", "100", "--fault", "cut=800"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.errorOutput()));
        Watch watch(sim.devicePath(), out.path(), {"--erase-after", "--retries", "0"});

        const QList<QByteArray> lines = watch.awaitLines(1, 20000);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("; not erased: the upload is incomplete ("), lines.first().constData());
        const QStringList files = filesIn(out.path());
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith("-partial.raw"));
        QVERIFY(!watch.errors().contains("stored records erased"));
        watch.stop();
    }
};

QTEST_GUILESS_MAIN(TestOrvixctlWatchE2e)
#include "tst_orvixctl_watch_e2e.moc"
