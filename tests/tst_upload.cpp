// The upload page on the fake port and clock: its controls, the OK dispatch, the upload, the raw
// save, the conversion into the text viewer, every message, and the archive of each upload.
#include "data.h"
#include "heldport.h"
#include "mdifrmmain.h"
#include "menuitems.h"
#include "recordstore.h"
#include "storelocation.h"
#include "storerecorder.h"
#include "storeworker.h"
#include "testfiles.h"
#include "uploadpage.h"
#include "uploadverdict.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

Q_DECLARE_METATYPE(MsgIcon)

namespace {

const QString kApp = QStringLiteral("Orvix850");
const QString kUploadTitle = QStringLiteral("Upload Data From Orvix");
const ShownMessage kQuestion{QStringLiteral("Raw data has been uploded. Save to a file? (Y/N) "), MsgButtons::YesNo,
                             MsgIcon::Information, kApp};
const ShownMessage kUploadOk{QStringLiteral("Upload OK "), MsgButtons::Ok, MsgIcon::None, kApp};
const ShownMessage kNotSaved{QStringLiteral("Data not saved ! "), MsgButtons::Ok, MsgIcon::Error, kApp};
const ShownMessage kCommFailed{QStringLiteral("Communications failed to establish.   \r\n"
                                              "Check physical connections and  \r\n"
                                              "make sure reader is powered up."),
                               MsgButtons::Ok, MsgIcon::Information, kUploadTitle};
const ShownMessage kNoAnswer{QStringLiteral("Communications failed to establish.   \r\n"
                                            "Check physical connections and  \r\n"
                                            "try again."),
                             MsgButtons::Ok, MsgIcon::Information, kUploadTitle};

// threeRecords() as converted with both flags set.
const QByteArray kThreeRecordsText("Machine ID: ORVIX001\r\n\r\n"
                                   "3 record(s) received\r\n \r\n"
                                   "2012/05/07 09:03:00,ABC-10\r\n"
                                   "2012/05/07 09:03:01,ABC-11\r\n"
                                   "2012/05/07 09:03:02,ABC-12\r\n");

// The box that stands in for "Upload OK " when the upload is not all there.
ShownMessage incompleteBox(const QString &firstLine, const QString &archivedName)
{
    return {firstLine + "\r\nWhat came is kept in the archive as " + archivedName
                + ".\r\nDo not erase the scanner; upload again.",
            MsgButtons::Ok, MsgIcon::Information, kUploadTitle};
}

QString incompleteLine(const QByteArray &stream)
{
    const UploadVerdict verdict = judgeUpload(stream);
    return QStringLiteral("The upload is incomplete: %1 of %2 records arrived.")
        .arg(verdict.terminators)
        .arg(verdict.headerCount);
}

int pixels(int twips)
{
    return qRound(twips / 15.0);
}

// A records store that commits only when it is let go, 20 s at most, as one held locked by
// another program does; it keeps what it was told.
class SlowRecorder : public UploadRecorder
{
public:
    static constexpr std::chrono::seconds kLongest{20};

    RecordingStart start;
    QByteArray arrived;
    RecordingEnd end;
    QThread *settledOn = nullptr;
    bool timedOut = false;

    std::unique_ptr<UploadRecording> begin(const RecordingStart &started) override
    {
        start = started;
        return std::make_unique<Recording>(*this);
    }
    bool settling() const { return m_settling.load(); }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

private:
    class Recording : public UploadRecording
    {
    public:
        explicit Recording(SlowRecorder &recorder)
            : m_recorder(recorder)
        {
        }
        void arrived(QByteArrayView bytes) override { m_recorder.arrived += bytes; }
        Outcome settle(const RecordingEnd &end) override
        {
            m_recorder.end = end;
            m_recorder.settledOn = QThread::currentThread();
            m_recorder.m_settling = true;
            std::unique_lock<std::mutex> lock(m_recorder.m_mutex);
            m_recorder.timedOut = !m_recorder.m_wake.wait_for(lock, kLongest, [this] { return m_recorder.m_released; });
            m_recorder.m_settling = false;
            return Outcome::success();
        }

    private:
        SlowRecorder &m_recorder;
    };

    std::atomic<bool> m_settling{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dataHome;

    QString archiveFolder() const { return m_dataHome.filePath("Orvix850/uploads"); }
    QStringList archived() const { return QDir(archiveFolder()).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path())); }
    void init() { QDir(archiveFolder()).removeRecursively(); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("Label1") << "Label1"
                                << "Upload Data From Orvix" << 390 << 240;
        QTest::newRow("optUDR") << "optUDR"
                                << "Upload Data from Orvix in Raw Data Format" << 780 << 900;
        QTest::newRow("Label2") << "Label2"
                                << "Full uploading (224KB) takes about 2 minutes.\n"
                                << 1080 << 1260;
        QTest::newRow("optDDtH") << "optDDtH"
                                 << "Upload Data from Orvix in Text Format" << 780 << 1560;
        QTest::newRow("Label3") << "Label3"
                                << "Full uploading (224KB) will take about 10 minutes if the RTC is off.\n"
                                << 1080 << 1920;
        QTest::newRow("optCRD") << "optCRD"
                                << "Convert Raw Data to Text File" << 780 << 2220;
        QTest::newRow("Label4") << "Label4"
                                << "It requires nearly the same time as that of uploading data in text format.\n"
                                << 1080 << 2580;
        QTest::newRow("optEDiR") << "optEDiR"
                                 << "Erase Data in Orvix" << 780 << 2940;
        QTest::newRow("optCP") << "optCP"
                               << "Change Password" << 780 << 3350;
        QTest::newRow("optEDRTC") << "optEDRTC"
                                  << "Enable/Disable Real Time Clock" << 780 << 3865;
        QTest::newRow("optEDMID") << "optEDMID"
                                  << "Enable/Disable Upload Data With Machine ID" << 780 << 4380;
        QTest::newRow("cmdOK") << "cmdOK"
                               << "OK" << 5940 << 4920;
        QTest::newRow("Frame1") << "Frame1"
                                << "Upload Data Status" << 5640 << 240;
        QTest::newRow("ProgressBarM") << "ProgressBarM"
                                      << "" << 540 << 4980;
        QTest::newRow("LBD") << "LBD"
                             << "" << 2310 << 5460;
        // In the frame.
        QTest::newRow("Check1") << "Check1"
                                << "Real Time Clock" << 300 << 360;
        QTest::newRow("Check2") << "Check2"
                                << "Machine ID." << 300 << 750;
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, left);
        QFETCH(int, top);
        Env env;
        env.open();
        QWidget *control = env.control(name);
        QCOMPARE(control->pos(), QPoint(pixels(left), pixels(top)));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(control))
            text = frame->title();
        QCOMPARE(text, caption);
        // Nothing runs past the page or into the status frame.
        const QRect inPage(control->mapTo(env.page.get(), QPoint()), control->size());
        QVERIFY(QRect(QPoint(), env.page->size()).contains(inPage));
        const QRect frame = env.control("Frame1")->geometry();
        if (!env.control("Frame1")->isAncestorOf(control) && name != "Frame1")
            QVERIFY2(!inPage.intersects(frame), qPrintable(name));
    }

    void looks()
    {
        Env env;
        env.open();
        QCOMPARE(env.page->objectName(), QStringLiteral("frmDownLoad"));
        QCOMPARE(env.page->size(), QSize(pixels(8085), pixels(6000)));

        auto fontIs = [&](const QString &name, const QString &family, qreal points, bool bold) {
            const QFont font = env.control(name)->font();
            QCOMPARE(font.families().value(0), family);
            QCOMPARE(font.pointSizeF(), points);
            QCOMPARE(font.bold(), bold);
        };
        fontIs("Label1", "MS Sans Serif", 13.5, true);
        fontIs("Frame1", "MS Sans Serif", 8.25, true);
        fontIs("optUDR", "Arial", 11.25, false);
        fontIs("cmdOK", "Arial", 9.75, true);
        fontIs("LBD", "MS Sans Serif", 9.75, false);

        const QColor workspace = env.page->palette().color(QPalette::Dark);
        for (const char *note : {"Label2", "Label3", "Label4"})
            QCOMPARE(env.control(note)->palette().color(QPalette::WindowText), workspace);
        QVERIFY(!env.control("Frame1")->isEnabled());
        QVERIFY(!env.control("optCRD")->isEnabled());
        QVERIFY(env.control("LBD")->isHidden());
        QCOMPARE(env.control<QLabel>("LBD")->alignment(), Qt::AlignCenter);
        QVERIFY(env.control<QPushButton>("cmdOK")->isDefault());
        auto *bar = env.control<QProgressBar>("ProgressBarM");
        QCOMPARE(bar->width(), pixels(4875));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }

    // Only the exact value "True" sets a flag; the boxes show them; the text option comes first.
    void loadAndActivation_data()
    {
        QTest::addColumn<QString>("rtc");
        QTest::addColumn<QString>("mid");
        QTest::newRow("both True") << "True"
                                   << "True";
        QTest::newRow("True and False") << "True"
                                        << "False";
        QTest::newRow("lower case, missing") << "true"
                                             << "";
        QTest::newRow("blank after True") << "True "
                                          << "TRUE";
    }
    void loadAndActivation()
    {
        QFETCH(QString, rtc);
        QFETCH(QString, mid);
        Env env;
        env.store.setValue("Data", "RTC", rtc);
        env.store.setValue("Data", "MID", mid);
        env.open();
        QCOMPARE(env.state.realTimeClock, rtc == "True");
        QCOMPARE(env.state.machineId, mid == "True");
        QCOMPARE(env.control<QCheckBox>("Check1")->isChecked(), rtc == "True");
        QCOMPARE(env.control<QCheckBox>("Check2")->isChecked(), mid == "True");
        QVERIFY(env.control<QRadioButton>("optDDtH")->isChecked());

        env.control<QRadioButton>("optEDiR")->setChecked(true);
        env.state.realTimeClock = !env.state.realTimeClock;
        env.page->activate();
        QVERIFY(env.control<QRadioButton>("optDDtH")->isChecked());
        QCOMPARE(env.control<QCheckBox>("Check1")->isChecked(), rtc != "True");
    }

    void closesItselfWithoutALogin()
    {
        SimEnv env;
        env.state.loginSucceeded = false;
        env.open();
        QVERIFY(!env.page->isVisible());
        QVERIFY(env.port.openedPorts.isEmpty());
        QVERIFY(env.port.writes.isEmpty());
    }

    // A text upload of fewer than 1025 bytes: taken once the line is silent, converted, viewed.
    void textUpload()
    {
        SimEnv env;
        env.open();
        const QByteArray stream = env.model.uploadStream();
        QVERIFY(stream.size() < 1025);
        env.page->whileViewed = [&] {
            QVERIFY(!env.control("cmdOK")->isEnabled());
            QVERIFY(env.control("LBD")->isHidden());
            QCOMPARE(env.bar(), 100);
        };
        env.press("optDDtH");

        QCOMPARE(env.page->viewed, QList<QByteArray>{kThreeRecordsText});
        QVERIFY(env.boxes.shown.isEmpty());
        QCOMPARE(env.state.heldStream, stream);
        QCOMPARE(env.port.openedPorts, (QList<int>{2, 2}));
        QVERIFY(!env.port.isOpen());
        QVERIFY(env.idle());
        QCOMPARE(env.bar(), 0);
        // A text upload leaves the raw conversion where it was.
        QVERIFY(!env.control("optCRD")->isEnabled());
    }

    // What the page shows while the line and the conversion let the event loop run.
    void statusWhileBusy()
    {
        SimEnv env;
        env.model.setRecords(recordsOf(600));
        env.open();
        QStringList statuses;
        bool okEverEnabled = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *lbd = env.control<QLabel>("LBD");
            okEverEnabled |= env.control("cmdOK")->isEnabled();
            const QString status =
                lbd->isVisible() ? lbd->text() + " " + lbd->palette().color(QPalette::WindowText).name() : QString();
            if (statuses.isEmpty() || statuses.last() != status)
                statuses << status;
        });
        watch.start(0);
        env.press("optDDtH");
        watch.stop();
        QVERIFY(!okEverEnabled);
        QCOMPARE(statuses, (QStringList{"Uploading Raw Data... #ff0000", "Converting Data... #008000"}));
        QCOMPARE(env.page->viewed.size(), 1);
    }

    void firstByteAfterFourSeconds()
    {
        SimEnv env;
        env.model.faults().slowFirstByteMs = 4000;
        env.open();
        env.press("optDDtH");
        QCOMPARE(env.page->viewed, QList<QByteArray>{kThreeRecordsText});
        QVERIFY(env.boxes.shown.isEmpty());
    }

    // The simulator's faults: a late first byte, a pause, a cut line.
    void scannerFaults_data()
    {
        QTest::addColumn<int>("slowFirstByteMs");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("cutAfterBytes");
        QTest::addColumn<int>("lines"); // -1: no viewer
        QTest::newRow("first byte after 6 s") << 6000 << 0 << -1 << -1;
        QTest::newRow("pause of 3 s") << 0 << 3000 << -1 << 600;
        QTest::newRow("pause of 4 s ends the upload") << 0 << 4000 << -1 << 299;
        // Header 14, then records of 6 + 1 + 13 + 2 characters.
        QTest::newRow("cut inside record 101") << 0 << 0 << 14 + 100 * 22 + 10 << 100;
    }
    void scannerFaults()
    {
        QFETCH(int, slowFirstByteMs);
        QFETCH(int, stallMs);
        QFETCH(int, cutAfterBytes);
        QFETCH(int, lines);
        SimEnv env;
        env.model.setRecords(recordsOf(600));
        env.model.faults().slowFirstByteMs = slowFirstByteMs;
        env.model.faults().stallMs = stallMs;
        env.model.faults().cutAfterBytes = cutAfterBytes;
        env.state.heldStream = "old";
        env.open();
        env.press("optDDtH");
        QVERIFY(env.idle());
        if (lines < 0) {
            QCOMPARE(env.boxes.shown, QList<ShownMessage>{kNoAnswer});
            QVERIFY(env.page->viewed.isEmpty());
            QCOMPARE(env.state.heldStream, QByteArray("old"));
            QVERIFY(archived().isEmpty());
            return;
        }
        if (lines < 600) {
            // Told before the viewer, which still shows what came; kept as a partial upload.
            QCOMPARE(archived().size(), 1);
            QVERIFY(archived().first().endsWith("-partial.raw"));
            QVERIFY(judgeUpload(env.state.heldStream).terminators < 600);
            QCOMPARE(env.boxes.shown,
                     QList<ShownMessage>{incompleteBox(incompleteLine(env.state.heldStream), archived().first())});
        } else {
            QVERIFY(env.boxes.shown.isEmpty());
            QCOMPARE(archived().size(), 1);
            QVERIFY(!archived().first().endsWith("-partial.raw"));
        }
        QCOMPARE(env.page->viewed.size(), 1);
        const QList<QByteArray> viewedLines = env.page->viewed.first().split('\n');
        // Heading of four lines, the records, and the empty rest after the last line break.
        QCOMPARE(viewedLines.size(), 4 + lines + 1);
        QCOMPARE(viewedLines.at(2), QByteArray("600 record(s) received\r"));
    }

    // A raw upload that is not all there is never called OK: the question is still asked, so
    // that what came can be saved, and the box stands where "Upload OK " would.
    void incompleteRawUpload_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("cutAfterBytes");
        QTest::addColumn<int>("hangUpAfterBytes");
        QTest::newRow("stall of 4 s") << 4000 << -1 << -1;
        QTest::newRow("cut") << 0 << 5000 << -1;
        QTest::newRow("hang-up") << 0 << -1 << 5000;
    }
    void incompleteRawUpload()
    {
        QFETCH(int, stallMs);
        QFETCH(int, cutAfterBytes);
        QFETCH(int, hangUpAfterBytes);
        SimEnv env;
        env.model.setRecords(recordsOf(600));
        env.model.faults().stallMs = stallMs;
        env.model.faults().cutAfterBytes = cutAfterBytes;
        env.model.faults().hangUpAfterBytes = hangUpAfterBytes;
        env.boxes.answers = {MsgAnswer::No};
        env.open();
        env.press("optUDR");
        QCOMPARE(archived().size(), 1);
        QVERIFY(archived().first().endsWith("-ORVIX001-partial.raw"));
        // On the fake port the line goes only once every byte has been read: after the silence.
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, incompleteBox(incompleteLine(env.state.heldStream),
                                                                                archived().first())}));
        // What came can still be converted.
        QVERIFY(env.control("optCRD")->isEnabled());
        QVERIFY(env.idle());
    }

    // A scanner that sends without end: the upload stops at the limit, what came is kept as
    // partial, and the box says it is no upload where "Upload OK " would stand.
    void endlessUploadStopsAtTheLimit()
    {
        SimEnv env;
        env.model.setFullSpeed(true);
        env.model.faults().endless = true;
        env.open();
        env.press("optUDR");
        QCOMPARE(env.state.heldStream.size(), kUploadByteLimit);
        QCOMPARE(archived().size(), 1);
        QVERIFY2(archived().first().endsWith("-ORVIX001-partial.raw"), qPrintable(archived().first()));
        QCOMPARE(QFileInfo(archiveFolder() + "/" + archived().first()).size(), kUploadByteLimit + 2);
        const ShownMessage notUpload{QStringLiteral("Not an upload: more than %1 bytes came.\r\n"
                                                    "What came is kept in the archive as %2.\r\n"
                                                    "Do not erase the scanner; upload again.")
                                         .arg(kUploadByteLimit)
                                         .arg(archived().first()),
                                     MsgButtons::Ok, MsgIcon::Information, kUploadTitle};
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, notUpload}));
        QVERIFY(env.idle());
    }

    // A NAK or noise in answer to the data request is no upload, and no empty scanner either: in
    // both modes only the no-upload box, no save question, no viewer, nothing kept.
    void noUploadShowsOnlyItsBox_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("answer");
        for (const char *option : {"optUDR", "optDDtH"}) {
            QTest::addRow("%s, NAK", option) << option << QByteArray("\x02\x15\x15\x03");
            QTest::addRow("%s, garbage", option) << option << QByteArray("?x!\r\n");
        }
    }
    void noUploadShowsOnlyItsBox()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, answer);
        ScriptEnv env;
        env.stream = answer;
        env.state.heldStream = "old";
        env.open();
        env.press(option);
        const ShownMessage noUpload{QStringLiteral("The scanner answered the data request with no upload; nothing "
                                                   "was received.\r\nDo not erase the scanner; upload again."),
                                    MsgButtons::Ok, MsgIcon::Information, kUploadTitle};
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{noUpload});
        QVERIFY(env.page->viewed.isEmpty());
        QVERIFY(env.files.saveRequests.isEmpty());
        QVERIFY(archived().isEmpty());
        QCOMPARE(env.state.heldStream, QByteArray("old"));
        QVERIFY(!env.control("optCRD")->isEnabled());
        QCOMPARE(env.bar(), 0);
        QVERIFY(env.idle());
    }

    void rawUploadThenCancel()
    {
        SimEnv env;
        env.boxes.answers = {MsgAnswer::Yes};
        env.files.answers = {std::nullopt};
        env.open();
        env.press("optUDR");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
        QCOMPARE(env.files.saveRequests.size(), 1);
        QCOMPARE(env.files.saveRequests.first().filter, QStringLiteral("All Files(*.*)|*.*|Text(*.txt)|*.txt"));
        QCOMPARE(env.files.saveRequests.first().selectedFilter, 2);
        QVERIFY(env.files.saveRequests.first().proposedName.isEmpty());
        QVERIFY(env.control("optCRD")->isEnabled());
        QCOMPARE(env.state.heldStream, env.model.uploadStream());
        QVERIFY(env.page->viewed.isEmpty());
        QVERIFY(env.idle());
        // The bar stays full after a raw upload.
        QCOMPARE(env.bar(), 100);
    }

    void rawUploadSavedOverAnOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("raw.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'o'));
        old.close();
        SimEnv env;
        env.boxes.answers = {MsgAnswer::Yes};
        env.files.answers = {path};
        env.open();
        env.press("optUDR");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
        QCOMPARE(fileBytes(path), env.model.uploadStream() + "\r\n");
    }

    // A write that fails says so, leaves what stood there, and the upload still ends well.
    void rawWriteFails()
    {
        QTemporaryDir dir;
        SimEnv env;
        env.boxes.answers = {MsgAnswer::Yes};
        // A folder in the file's place: nothing can replace it.
        env.files.answers = {dir.path()};
        env.open();
        env.press("optUDR");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kNotSaved, kUploadOk}));
        QVERIFY(QFileInfo(dir.path()).isDir());
        QVERIFY(env.control("optCRD")->isEnabled());
        QVERIFY(env.idle());
    }

    // No to the question keeps the stream, so that it can be converted, and again with the same text.
    void noThenConvert()
    {
        SimEnv env;
        env.open();
        env.press("optUDR");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
        const qsizetype writes = env.port.writes.size();
        env.press("optCRD");
        env.press("optCRD");
        QCOMPARE(env.page->viewed, (QList<QByteArray>{kThreeRecordsText, kThreeRecordsText}));
        QCOMPARE(env.port.writes.size(), writes);
        QCOMPARE(env.state.heldStream, env.model.uploadStream());
        QVERIFY(env.idle());
        QCOMPARE(env.bar(), 0);
    }

    void twoRawUploadsInARow()
    {
        SimEnv env;
        env.open();
        env.press("optUDR");
        QVERIFY(env.idle());
        env.model.setRecords(threeRecords().mid(0, 2));
        env.press("optUDR");
        QVERIFY(env.idle());
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk, kQuestion, kUploadOk}));
        QCOMPARE(env.port.writes.size(), 4);
        QCOMPARE(env.state.heldStream, env.model.uploadStream());
    }

    // Only a reply shorter than two characters stops the upload.
    void linkCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("uploads");
        QTest::newRow("NAK") << kNak << true;
        QTest::newRow("two characters") << QByteArray("??") << true;
        QTest::newRow("one character") << QByteArray("\x06") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void linkCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, uploads);
        ScriptEnv env;
        env.linkReply = reply;
        env.stream = QByteArray("\x02"
                                "ORVIX00100000");
        env.state.heldStream = "old";
        env.open();
        env.press("optUDR");
        QVERIFY(env.idle());
        if (uploads) {
            QCOMPARE(env.port.writes.size(), 2);
            QCOMPARE(env.state.heldStream, env.stream);
            QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
            return;
        }
        QCOMPARE(env.port.writes.size(), 1);
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{kCommFailed});
        QCOMPARE(env.state.heldStream, QByteArray("old"));
        QCOMPARE(env.bar(), 0);
        QVERIFY(!env.control("optCRD")->isEnabled());
        QVERIFY(archived().isEmpty());
    }

    void noFirstByteWithinFiveSeconds()
    {
        ScriptEnv env;
        env.state.heldStream = "old";
        env.open();
        env.press("optDDtH");
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{kNoAnswer});
        QCOMPARE(env.clock.msecs(), 250 + 5001);
        QCOMPARE(env.state.heldStream, QByteArray("old"));
        QVERIFY(!env.port.isOpen());
        QVERIFY(env.page->viewed.isEmpty());
        QVERIFY(env.idle());
    }

    // The line goes in mid-upload: what came is still offered and kept as partial, and the lost
    // line is told where "Upload OK " would be.
    void lineLostInMidUpload()
    {
        ScriptEnv env;
        env.stream = QByteArray("\x02"
                                "ORVIX00100001")
                     + QByteArray(2000, 'x');
        env.clock.onWait = [&] {
            if (env.port.writes.size() == 2 && env.port.isOpen() && env.port.bytesWaiting() == 0)
                env.port.fail();
        };
        env.open();
        env.press("optUDR");
        QCOMPARE(archived().size(), 1);
        QVERIFY(archived().first().endsWith("-partial.raw"));
        const ShownMessage lost = incompleteBox(
            "The connection to the scanner was lost during the upload; 2014 bytes were received.", archived().first());
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, lost}));
        QCOMPARE(env.state.heldStream, env.stream);
        QVERIFY(env.idle());
    }

    void portCannotBeOpened()
    {
        ScriptEnv env;
        env.port.unopenablePorts = {2};
        env.open();
        env.press("optDDtH");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{{QStringLiteral("COM2 could not be opened: no such device."),
                                                        MsgButtons::Ok, MsgIcon::Information, kApp}}));
        QVERIFY(env.port.writes.isEmpty());
        QVERIFY(env.idle());
    }

    // Before the first record a bad stream is told, and no viewer opens.
    void conversionFault()
    {
        ScriptEnv env;
        env.stream = QByteArray("\x02"
                                "ORVIX00100001")
                     + "\x0F\x15\x17\x19\x13\x10" + "AABC,\r";
        env.open();
        env.press("optDDtH");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{{QStringLiteral("The data does not start with a valid "
                                                                       "timestamp (byte 14)."),
                                                        MsgButtons::Ok, MsgIcon::Information, kApp}}));
        QVERIFY(env.page->viewed.isEmpty());
        QCOMPARE(env.state.heldStream, env.stream);
        QVERIFY(env.idle());
        QCOMPARE(env.bar(), 0);
    }

    // Another exchange on the page's line, from another window or thread: every action that talks
    // to the scanner sends nothing and says the scanner is busy; the page is idle again at once.
    void pressWhileTheLineIsHeldElsewhere_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("raw upload") << "optUDR";
        QTest::newRow("text upload") << "optDDtH";
        QTest::newRow("change password") << "optCP";
        QTest::newRow("clock") << "optEDRTC";
    }
    void pressWhileTheLineIsHeldElsewhere()
    {
        QFETCH(QString, option);
        SimEnv env;
        env.open();
        FakeSerialPort elsewhere;
        elsewhere.bindTo(env.state.portNumber);
        const HeldLine held = heldLine(elsewhere);
        env.press(option);
        const ShownMessage busy{kLineBusy, MsgButtons::Ok, MsgIcon::Information, kApp};
        QCOMPARE(env.boxes.shown, QList<ShownMessage>{busy});
        QVERIFY(env.port.writes.isEmpty());
        QVERIFY(env.page->dialogsShown.isEmpty());
        QVERIFY(env.control("cmdOK")->isEnabled());
        QVERIFY(env.control<QLabel>("LBD")->isHidden());
    }

    // Closing the main window while the upload holds the line: the close is dropped with the busy
    // box, once however often it comes; the upload goes on to its save question and its box, and
    // the close question comes with the next close.
    void closeDuringAnUpload()
    {
        SimEnv env;
        env.model.setRecords(recordsOf(600));
        env.state.settingsChanged = true;
        QTemporaryDir programFolder;
        PageFactory pages;
        pages.add<Page>(MenuItem::UploadData);
        MDIfrmMain window(env.state, env.seams, std::move(pages), programFolder.path());
        window.show();
        QSignalSpy ended(&window, &MDIfrmMain::programEnded);
        window.menuItemClicked(menuEntry(MenuItem::UploadData).group, menuEntry(MenuItem::UploadData).item);
        SettingPage *page = window.page(MenuItem::UploadData);
        QVERIFY(page);

        int closes = 0;
        env.clock.onWait = [&] {
            if (LineLease::anyHeld() && closes < 3) {
                ++closes;
                QVERIFY(!window.close());
            }
        };
        env.boxes.answers = {MsgAnswer::Ok, MsgAnswer::No};
        child<QRadioButton>(page, "optUDR")->setChecked(true);
        child<QPushButton>(page, "cmdOK")->click();

        QCOMPARE(closes, 3);
        const ShownMessage busy{kLineBusy, MsgButtons::Ok, MsgIcon::Information, kApp};
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{busy, kQuestion, kUploadOk}));
        QVERIFY(window.isVisible());
        QCOMPARE(ended.size(), 0);
        QCOMPARE(archived().size(), 1);

        env.boxes.answers = {MsgAnswer::Cancel};
        QVERIFY(!window.close());
        QCOMPARE(env.boxes.shown.size(), 4);
        QCOMPARE(env.boxes.shown.last().text, QStringLiteral("Do you want to save your setting ? (Y/N) "));
        env.boxes.answers = {MsgAnswer::No};
        QVERIFY(window.close());
        QCOMPARE(ended.size(), 1);
    }

    // A line of another COM port held meanwhile is no hindrance.
    void otherPortHeldMeanwhile()
    {
        SimEnv env;
        env.open();
        FakeSerialPort other;
        other.bindTo(env.state.portNumber + 1);
        const HeldLine held = heldLine(other);
        env.press("optDDtH");
        QCOMPARE(env.page->viewed.size(), 1);
    }

    void enterPressesOk()
    {
        SimEnv env;
        env.open();
        QTest::keyClick(env.page.get(), Qt::Key_Return);
        QCOMPARE(env.page->viewed.size(), 1);
    }

    // Every finished upload is kept before any question, whatever the user answers then.
    void uploadIsArchived()
    {
        SimEnv env;
        env.open();
        env.press("optUDR");
        const QStringList files = archived();
        QCOMPARE(files.size(), 1);
        // The fake clock starts at 2024-05-17 12:34:56; the link check and the silence come first.
        QCOMPARE(files.first(), QStringLiteral("20240517-123459-ORVIX001.raw"));
        QCOMPARE(fileBytes(archiveFolder() + "/" + files.first()), env.model.uploadStream() + "\r\n");
    }

    // An archive that cannot be written is told once, with the reason ending its sentence; the upload goes on.
    void archiveFailureDoesNotStopTheUpload()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
        SimEnv env;
        env.open(storeRecorderFor(env.store));
        env.press("optUDR");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        // The records database of the same data folder cannot be made either, and says so next.
        QCOMPARE(env.boxes.shown.size(), 4);
        const ShownMessage failure = env.boxes.shown.first();
        QVERIFY2(failure.text.startsWith("The upload could not be kept in the archive: "), qPrintable(failure.text));
        QVERIFY(failure.text.endsWith(" could not be made.\r\nSave it before you erase the scanner."));
        QCOMPARE(failure.icon, MsgIcon::Information);
        QCOMPARE(failure.title, kUploadTitle);
        QVERIFY2(env.boxes.shown.at(1).text.startsWith("The upload could not be kept in the records database: "),
                 qPrintable(env.boxes.shown.at(1).text));
        QCOMPARE(env.boxes.shown.mid(2), (QList<ShownMessage>{kQuestion, kUploadOk}));
        QCOMPARE(env.state.heldStream, env.model.uploadStream());
        QVERIFY(env.idle());
    }

    // Every upload goes into the records database the utility writes to, with its archive copy's
    // name; the same stream again is a further try of that upload, its records not added again.
    void uploadIsRecorded()
    {
        QTemporaryDir dir;
        const QString url = "sqlite:" + dir.filePath("records.sqlite");
        SimEnv env;
        env.store.setValue(kDatabaseSection, kDatabaseKey, url);
        env.open(storeRecorderFor(env.store));
        env.press("optUDR");
        env.press("optUDR");
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk, kQuestion, kUploadOk}));

        QString error;
        const Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(*parseStoreLocation(url, &error));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.failure().message()));
        const std::unique_ptr<RecordStore> &store = opened.value();
        const Result<std::vector<StoredUpload>> kept = store->uploads({});
        QVERIFY(kept.ok());
        const std::vector<StoredUpload> &uploads = kept.value();
        QCOMPARE(uploads.size(), size_t(1));
        QCOMPARE(uploads.front().scanner, QStringLiteral("ORVIX001"));
        QCOMPARE(uploads.front().port, QStringLiteral("COM2"));
        QVERIFY(uploads.front().complete);
        QCOMPARE(uploads.front().tries, 2);
        QCOMPARE(QFileInfo(uploads.front().archive).fileName(), archived().first());
        QStringList barcodes;
        QVERIFY(store
                    ->forEachRecord({},
                                    [&barcodes](const StoredRecord &record) {
                                        barcodes << record.barcode;
                                        return true;
                                    })
                    .ok());
        QCOMPARE(barcodes, (QStringList{"ABC-10", "ABC-11", "ABC-12"}));
    }

    // A records store that is slow (held locked elsewhere) never freezes the window: its settle runs
    // off the window's thread, and the window's timers fire meanwhile; the last of them lets it go.
    // The store hears the try as it comes: its port, its bytes, its archive copy.
    void slowStoreNeverFreezesTheWindow()
    {
        SimEnv env;
        auto owned = std::make_unique<SlowRecorder>();
        SlowRecorder &slow = *owned;
        env.open(std::move(owned));
        int ticksWhileSettling = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            if (slow.settling() && ++ticksWhileSettling == 3)
                slow.release();
        });
        tick.start(1);
        env.press("optUDR");
        tick.stop();
        QVERIFY(!slow.timedOut);
        // A tick may still come between the release and the settle's end.
        QVERIFY(ticksWhileSettling >= 3);
        QVERIFY(slow.settledOn && slow.settledOn != QThread::currentThread());
        QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
        QCOMPARE(slow.start.port, QStringLiteral("COM2"));
        QCOMPARE(slow.start.tryNumber, 1);
        QVERIFY(!slow.start.session.isEmpty());
        QCOMPARE(slow.arrived, env.model.uploadStream());
        QCOMPARE(slow.end.stream, env.model.uploadStream());
        QCOMPARE(slow.end.triesMade, 1);
        QCOMPARE(QFileInfo(slow.end.archive).fileName(), archived().value(0));
        QVERIFY(env.idle());
    }

    // The records database held locked by another program (a SQLite write lock) for as long as the
    // window's timer takes to fire three times once the settle has begun: the window answers its
    // timer meanwhile, and the upload is committed, through the store's worker, once the lock goes.
    void heldDatabaseLockNeverFreezesTheWindow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("records.sqlite");
        QString error;
        const std::optional<StoreLocation> location = parseStoreLocation("sqlite:" + file, &error);
        QVERIFY2(location, qPrintable(error));
        StoreWorker worker(*location);
        QVERIFY(worker.opened().wait().ok());
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(file);
            QVERIFY(holder.open());
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            SimEnv env;
            env.open(std::make_unique<StoreRecorder>(worker));
            int ticksWhileHeld = 0;
            bool released = false;
            QTimer tick;
            connect(&tick, &QTimer::timeout, this, [&] {
                // The archive copy is written just before the settle begins.
                if (released || archived().isEmpty() || ++ticksWhileHeld < 3)
                    return;
                QVERIFY(QSqlQuery(holder).exec(QStringLiteral("ROLLBACK")));
                released = true;
            });
            tick.start(1);
            env.press("optUDR");
            tick.stop();
            QVERIFY(released);
            QCOMPARE(env.boxes.shown, (QList<ShownMessage>{kQuestion, kUploadOk}));
            QVERIFY(env.idle());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        const Result<std::unique_ptr<RecordStore>> opened = RecordStore::open(*location);
        QVERIFY(opened.ok());
        const Result<std::vector<StoredUpload>> kept = opened.value()->uploads({});
        QVERIFY(kept.ok());
        QCOMPARE(kept.value().size(), size_t(1));
        QVERIFY(kept.value().front().complete);
    }

    // A records database that cannot be written is told as the archive's failure is; the upload goes on.
    void recordsFailureDoesNotStopTheUpload()
    {
        QTemporaryDir dir;
        QVERIFY(putFile(dir.filePath("file"), "x"));
        SimEnv env;
        env.store.setValue(kDatabaseSection, kDatabaseKey, "sqlite:" + dir.filePath("file/records.sqlite"));
        env.open(storeRecorderFor(env.store));
        env.press("optUDR");
        QCOMPARE(env.boxes.shown.size(), 3);
        const ShownMessage failure = env.boxes.shown.first();
        QCOMPARE(failure.text, "The upload could not be kept in the records database: sqlite:" + dir.filePath("file")
                                   + "/records.sqlite: the folder " + dir.filePath("file")
                                   + " could not be made.\r\nSave it before you erase the scanner.");
        QCOMPARE(failure.icon, MsgIcon::Information);
        QCOMPARE(failure.title, kUploadTitle);
        QCOMPARE(env.boxes.shown.mid(1), (QList<ShownMessage>{kQuestion, kUploadOk}));
        QCOMPARE(archived().size(), 1);
        QVERIFY(env.idle());
    }

    // The real viewer: modal, with the upload text; the page is idle again once it is closed.
    void textViewerShowsTheText()
    {
        SimEnv env;
        auto page = std::make_unique<frmDownLoad>(env.state, env.seams);
        page->show();
        page->activate();
        QByteArray shown;
        QString caption;
        bool modal = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *viewer = qobject_cast<Data *>(window);
                if (!viewer || !viewer->isVisible())
                    continue;
                shown = viewer->text();
                caption = viewer->windowTitle();
                modal = viewer->isModal();
                viewer->close();
            }
        });
        look.start(0);
        child<QPushButton>(page.get(), "cmdOK")->click();
        look.stop();
        QCOMPARE(shown, kThreeRecordsText);
        QCOMPARE(caption, QStringLiteral(" Data"));
        QVERIFY(modal);
        QVERIFY(!LineLease::anyHeld());
        QVERIFY(child<QPushButton>(page.get(), "cmdOK")->isEnabled());
    }

private:
    static QList<ScannerRecord> recordsOf(int count)
    {
        QList<ScannerRecord> records;
        for (int n = 0; n < count; ++n)
            records.append({kScanned.addSecs(n), 'A', QByteArray::number(4006381000000LL + n)});
        return records;
    }
};

QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
