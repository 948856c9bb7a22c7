// The serial device listing: by-id names and COM numbers found through links, both forms, and
// what a probe found with the exit status it gives.
#include "fakeuserstore.h"
#include "portlisting.h"
#include "portsreport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder standing for /dev: two "devices" and a by-id folder with a link to the first.
struct FakeDev
{
    // The paths below are built from this folder by default initialisers, which run in order of
    // declaration, so it has to stay the first member. When the struct goes, the folder and what
    // it holds are removed.
    QTemporaryDir dir;
    QString usb0 = dir.filePath("ttyUSB0");
    QString usb1 = dir.filePath("ttyUSB1");
    QString byIdFolder = dir.filePath("serial/by-id");
    QString byId = byIdFolder + "/usb-Maker_Cradle_A1B2-if00-port0";

    FakeDev()
    {
        // Opening for writing is enough to create an empty file, and the temporary QFile closes it
        // at the end of the statement. Nothing here is a real serial device; the tests need paths
        // that exist.
        QFile(usb0).open(QIODevice::WriteOnly);
        QFile(usb1).open(QIODevice::WriteOnly);
        QDir().mkpath(byIdFolder);
        // The target is relative to the link's own folder: from serial/by-id, two steps up lead
        // back to the temporary folder and its ttyUSB0. The by-id folder must exist before the
        // link can be made in it.
        QFile::link("../../ttyUSB0", byId);
    }
};

} // namespace

class TestPortListing : public QObject
{
    Q_OBJECT

private slots:
    void byIdNameLeadsToTheDevice()
    {
        FakeDev dev;
        QCOMPARE(byIdName(dev.usb0, dev.byIdFolder), dev.byId);
        // Asking with the link itself gives the same link back, so a caller may pass either name
        // of the device.
        QCOMPARE(byIdName(dev.byId, dev.byIdFolder), dev.byId);
        QCOMPARE(byIdName(dev.usb1, dev.byIdFolder), QString());
        // A missing by-id folder gives an empty string, just as a device without a link does.
        QCOMPARE(byIdName(dev.usb0, dev.dir.filePath("no-such-folder")), QString());
    }

    // A COM number mapped by the by-id name or by the path is the device's; another device's is not.
    void comNumbersThroughLinks()
    {
        FakeDev dev;
        FakeUserStore store;
        // COM2 reaches the first device through the link and COM7 by its path, so both count.
        // COM17 names the same device but is left out of the numbers found, and COM1 stands
        // outside the Ports group, so it is left out too.
        store.values = {{"Ports/COM2", dev.byId},
                        {"Ports/COM7", dev.usb0},
                        {"Ports/COM3", dev.usb1},
                        {"Ports/COM17", dev.usb0},
                        {"Upload/COM1", dev.usb0}};
        QCOMPARE(mappedComNumbers(dev.usb0, store), (QList<int>{2, 7}));
        QCOMPARE(mappedComNumbers(dev.byId, store), (QList<int>{2, 7}));
        QCOMPARE(mappedComNumbers(dev.usb1, store), QList<int>{3});
        // A path that does not exist and is mapped nowhere gives an empty list.
        QCOMPARE(mappedComNumbers(dev.dir.filePath("ttyACM0"), store), QList<int>());
        const PortInfo port = portByPath(dev.usb0, store, dev.byIdFolder);
        QCOMPARE(port.byId, dev.byId);
        QCOMPARE(port.comNumbers, (QList<int>{2, 7}));
    }

    void bothForms()
    {
        // The values are given by position: path, description, manufacturer, serial number,
        // vendor, product, by-id name, COM numbers. A reordered struct would need these changed
        // with it.
        PortInfo usb{"/dev/ttyUSB0",
                     "FT232R USB UART",
                     "FTDI",
                     "A1B2",
                     0x0403,
                     0x6001,
                     "/dev/serial/by-id/usb-FTDI_A1B2-if00-port0",
                     {3, 4}};
        PortInfo plain{"/dev/ttyS0", {}, {}, {}, std::nullopt, std::nullopt, {}, {}};
        // Both numbers are written as four hex digits, so 0x0403 keeps its leading zero. Without
        // them, as in the plain port, the text is empty.
        QCOMPARE(usbIds(usb), QString("0403:6001"));
        QCOMPARE(usbIds(plain), QString());

        // A field without a value gets no line at all, so the plain port is its path alone. The
        // blank line stands between devices, not after the last.
        QCOMPARE(portsText({usb, plain}), QByteArray("/dev/ttyUSB0\n"
                                                     "  description: FT232R USB UART\n"
                                                     "  manufacturer: FTDI\n"
                                                     "  serial number: A1B2\n"
                                                     "  USB vendor:product: 0403:6001\n"
                                                     "  by-id: /dev/serial/by-id/usb-FTDI_A1B2-if00-port0\n"
                                                     "  mapped as: COM3, COM4\n"
                                                     "\n"
                                                     "/dev/ttyS0\n"));
        const ProbeResult answered{ProbeVerdict::Accepted, 5, 251, {}};
        const ProbeResult closed{ProbeVerdict::NotOpened, 0, 1, "the port does not exist"};
        const QByteArray probed = portsText({usb, plain}, {answered, closed});
        QVERIFY(probed.contains("  probe: a scanner answered (5 bytes in 251 ms)\n"));
        // Results belong to ports by position: the second result is told under the second port,
        // here straight after its path because that port has no other details.
        QVERIFY(probed.contains("/dev/ttyS0\n  probe: cannot be opened: the port does not exist\n"));

        // The JSON is parsed back before comparing, so spacing and key order are free to change.
        const QJsonArray json = QJsonDocument::fromJson(portsJson({usb, plain})).array();
        QCOMPARE(json.size(), 2);
        const QJsonObject first = json.at(0).toObject();
        QCOMPARE(first.value("usb"), QJsonValue("0403:6001"));
        QCOMPARE(first.value("com").toArray(), (QJsonArray{3, 4}));
        QCOMPARE(first.value("byId"), QJsonValue("/dev/serial/by-id/usb-FTDI_A1B2-if00-port0"));
        // A missing by-id name is written as an explicit null. Leaving the key out would give an
        // undefined value, which is not equal to null, and fail here.
        QCOMPARE(json.at(1).toObject().value("byId"), QJsonValue(QJsonValue::Null));
    }

    // Each device's probe as its words and status; the whole probe's status from all of them.
    void probeOutcomes_data()
    {
        QTest::addColumn<QList<int>>("verdicts");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<int>("status");
        const int accepted = int(ProbeVerdict::Accepted);
        const int refused = int(ProbeVerdict::Refused);
        const int silent = int(ProbeVerdict::Silent);
        const int notOpened = int(ProbeVerdict::NotOpened);
        QTest::newRow("a scanner took the password")
            << QList<int>{accepted} << "a scanner answered (5 bytes in 250 ms)" << 0;
        QTest::newRow("a scanner refused the password")
            << QList<int>{refused} << "a scanner answered, but refused the password (5 bytes in 250 ms)" << 1;
        QTest::newRow("neither ACK nor NAK") << QList<int>{int(ProbeVerdict::OtherAnswer)}
                                             << "something answered with neither ACK nor NAK (5 bytes in 250 ms)" << 1;
        QTest::newRow("silence") << QList<int>{silent} << "no scanner answered (250 ms)" << 3;
        QTest::newRow("a port that cannot be opened")
            << QList<int>{notOpened} << "cannot be opened: no such device" << 4;
        // With no result there is no text to compare, and the status is 3, the same as for
        // silence.
        QTest::newRow("nothing to probe") << QList<int>{} << QString() << 3;
        // The status follows a ranking, not the order of ports or the larger number: accepted (0)
        // wins, then refused (1), then not opened (4), then silent (3).
        QTest::newRow("a scanner found beside a port that fails")
            << QList<int>{notOpened, silent, accepted} << "cannot be opened: no such device" << 0;
        QTest::newRow("a refusal outweighs a port that fails")
            << QList<int>{notOpened, refused} << "cannot be opened: no such device" << 1;
        QTest::newRow("a port that fails outweighs silence")
            << QList<int>{silent, notOpened} << "no scanner answered (250 ms)" << 4;
    }
    void probeOutcomes()
    {
        QFETCH(QList<int>, verdicts);
        QFETCH(QString, firstText);
        QFETCH(int, status);
        // The results of a row share the same bytes, time and error text, so the words show which
        // of these a verdict uses: silence tells the time but not the 5 bytes.
        QList<ProbeResult> probes;
        for (int verdict : verdicts)
            probes.append(ProbeResult{ProbeVerdict(verdict), 5, 250, "no such device"});
        // first() must not be called on an empty list, which the "nothing to probe" row gives.
        if (!probes.isEmpty())
            QCOMPARE(probeText(probes.first()), firstText);
        QCOMPARE(int(probesStatus(probes)), status);
    }
};

QTEST_GUILESS_MAIN(TestPortListing)
#include "tst_portlisting.moc"
