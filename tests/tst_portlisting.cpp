// The serial device listing: by-id names and COM numbers found through links, and both forms.
#include "fakeuserstore.h"
#include "portlisting.h"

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
    QTemporaryDir dir;
    QString usb0 = dir.filePath("ttyUSB0");
    QString usb1 = dir.filePath("ttyUSB1");
    QString byIdFolder = dir.filePath("serial/by-id");
    QString byId = byIdFolder + "/usb-Maker_Cradle_A1B2-if00-port0";

    FakeDev()
    {
        QFile(usb0).open(QIODevice::WriteOnly);
        QFile(usb1).open(QIODevice::WriteOnly);
        QDir().mkpath(byIdFolder);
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
        QCOMPARE(byIdName(dev.byId, dev.byIdFolder), dev.byId);
        QCOMPARE(byIdName(dev.usb1, dev.byIdFolder), QString());
        QCOMPARE(byIdName(dev.usb0, dev.dir.filePath("no-such-folder")), QString());
    }

    // A COM number mapped by the by-id name or by the path is the device's; another device's is not.
    void comNumbersThroughLinks()
    {
        FakeDev dev;
        FakeUserStore store;
        store.values = {{"Ports/COM2", dev.byId},
                        {"Ports/COM7", dev.usb0},
                        {"Ports/COM3", dev.usb1},
                        {"Ports/COM17", dev.usb0},
                        {"Upload/COM1", dev.usb0}};
        QCOMPARE(mappedComNumbers(dev.usb0, store), (QList<int>{2, 7}));
        QCOMPARE(mappedComNumbers(dev.byId, store), (QList<int>{2, 7}));
        QCOMPARE(mappedComNumbers(dev.usb1, store), QList<int>{3});
        QCOMPARE(mappedComNumbers(dev.dir.filePath("ttyACM0"), store), QList<int>());
        const PortInfo port = portByPath(dev.usb0, store, dev.byIdFolder);
        QCOMPARE(port.byId, dev.byId);
        QCOMPARE(port.comNumbers, (QList<int>{2, 7}));
    }

    void bothForms()
    {
        PortInfo usb{"/dev/ttyUSB0",
                     "FT232R USB UART",
                     "FTDI",
                     "A1B2",
                     0x0403,
                     0x6001,
                     "/dev/serial/by-id/usb-FTDI_A1B2-if00-port0",
                     {3, 4}};
        PortInfo plain{"/dev/ttyS0", {}, {}, {}, std::nullopt, std::nullopt, {}, {}};
        QCOMPARE(usbIds(usb), QString("0403:6001"));
        QCOMPARE(usbIds(plain), QString());

        QCOMPARE(portsText({usb, plain}), QByteArray("/dev/ttyUSB0\n"
                                                     "  description: FT232R USB UART\n"
                                                     "  manufacturer: FTDI\n"
                                                     "  serial number: A1B2\n"
                                                     "  USB vendor:product: 0403:6001\n"
                                                     "  by-id: /dev/serial/by-id/usb-FTDI_A1B2-if00-port0\n"
                                                     "  mapped as: COM3, COM4\n"
                                                     "\n"
                                                     "/dev/ttyS0\n"));
        ProbeResult answered{true, true, 5, 251, {}};
        ProbeResult closed{false, false, 0, 1, "the port does not exist"};
        const QByteArray probed = portsText({usb, plain}, {answered, closed});
        QVERIFY(probed.contains("  probe: a scanner answered (5 bytes in 251 ms)\n"));
        QVERIFY(probed.contains("/dev/ttyS0\n  probe: cannot be opened: the port does not exist\n"));

        const QJsonArray json = QJsonDocument::fromJson(portsJson({usb, plain}, {answered, closed})).array();
        QCOMPARE(json.size(), 2);
        const QJsonObject first = json.at(0).toObject();
        QCOMPARE(first.value("usb"), QJsonValue("0403:6001"));
        QCOMPARE(first.value("com").toArray(), (QJsonArray{3, 4}));
        QCOMPARE(first.value("probe").toObject().value("scanner"), QJsonValue(true));
        QCOMPARE(first.value("probe").toObject().value("ms"), QJsonValue(251));
        const QJsonObject second = json.at(1).toObject();
        QCOMPARE(second.value("byId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(second.value("probe").toObject().value("error"), QJsonValue("the port does not exist"));
        QVERIFY(!QJsonDocument::fromJson(portsJson({usb})).array().at(0).toObject().contains("probe"));
    }
};

QTEST_GUILESS_MAIN(TestPortListing)
#include "tst_portlisting.moc"
