/*
 * Reads and writes the Collection page's choices as text values in the per-user store, and turns
 * them into what a collection needs. Loading starts from the struct's defaults and replaces only
 * the values it can understand, so a damaged entry costs no more than that one choice. The
 * settings for a run are these choices plus a password that the caller hands in and that save()
 * does not write. The port list is made separately, from the store's COM numbers and the added
 * devices.
 */
#include "collectpreferences.h"

#include "userstore.h"

#include <QDir>
#include <QStandardPaths>

namespace {

constexpr int kHighestComNumber = 16;

const QString kOutDir = QStringLiteral("OutDir");
const QString kAlsoText = QStringLiteral("AlsoText");
const QString kAlsoCsv = QStringLiteral("AlsoCsv");
const QString kEraseAfter = QStringLiteral("EraseAfter");
const QString kInterval = QStringLiteral("Interval");
// Device1, Device2, ... up to the first one missing.
const QString kDevice = QStringLiteral("Device%1");

// "True" and "False", as the store's other flags.
QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// Ignores case, so "true" counts as well as "True"; a missing or any other text gives otherwise,
// which load() fills with the field's default.
bool flag(const UserStore &store, const QString &key, bool otherwise)
{
    const QString text = store.value(kCollectSection, key);
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return otherwise;
}

} // namespace

QString CollectPreferences::defaultOutDir()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::home().filePath(QStringLiteral("Documents"));
    return QDir(documents).filePath(QStringLiteral("Orvix800"));
}

CollectPreferences CollectPreferences::load(const UserStore &store)
{
    CollectPreferences preferences;
    const QString outDir = store.value(kCollectSection, kOutDir);
    if (!outDir.isEmpty())
        preferences.outDir = outDir;
    preferences.alsoText = flag(store, kAlsoText, preferences.alsoText);
    preferences.alsoCsv = flag(store, kAlsoCsv, preferences.alsoCsv);
    preferences.eraseAfter = flag(store, kEraseAfter, preferences.eraseAfter);
    bool number = false;
    const double seconds = store.value(kCollectSection, kInterval).toDouble(&number);
    // A stored 5000 lies above 3600 and leaves the default of 2 seconds; a NaN fails both
    // comparisons and does the same.
    if (number && seconds >= kShortestIntervalSeconds && seconds <= kLongestIntervalSeconds)
        preferences.intervalSeconds = seconds;
    // Ends at the first gap: with Device1 and Device3 stored, only Device1 is loaded, so save()
    // has to number the devices without holes.
    for (int n = 1;; ++n) {
        const QString device = store.value(kCollectSection, kDevice.arg(n));
        if (device.isEmpty())
            break;
        preferences.addedDevices.append(device);
    }
    return preferences;
}

void CollectPreferences::save(UserStore &store) const
{
    store.setValue(kCollectSection, kOutDir, outDir);
    store.setValue(kCollectSection, kAlsoText, flagText(alsoText));
    store.setValue(kCollectSection, kAlsoCsv, flagText(alsoCsv));
    store.setValue(kCollectSection, kEraseAfter, flagText(eraseAfter));
    store.setValue(kCollectSection, kInterval, QString::number(intervalSeconds));
    for (int n = 1; n <= addedDevices.size(); ++n)
        store.setValue(kCollectSection, kDevice.arg(n), addedDevices.at(n - 1));
    // One removed from the list must not come back at the next load.
    for (int n = addedDevices.size() + 1; !store.value(kCollectSection, kDevice.arg(n)).isEmpty(); ++n)
        store.setValue(kCollectSection, kDevice.arg(n), QString());
}

CollectSettings CollectPreferences::settings(const QByteArray &password) const
{
    CollectSettings settings;
    settings.outDir = outDir;
    settings.alsoText = alsoText;
    settings.alsoCsv = alsoCsv;
    settings.eraseAfter = eraseAfter;
    // Whole milliseconds: 0.1 seconds give 100, and the longest interval gives 3600000, well
    // within an int.
    settings.intervalMs = qRound(intervalSeconds * 1000);
    settings.password = password;
    return settings;
}

QList<CollectPortSpec> collectPorts(const UserStore &store, const QStringList &addedDevices)
{
    QList<CollectPortSpec> ports;
    QStringList devices;
    for (int n = 1; n <= kHighestComNumber; ++n) {
        const QString device = store.value(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n));
        // Unlike the added devices, the COM numbers may have gaps, so an empty one is skipped and
        // the search goes on.
        if (device.isEmpty())
            continue;
        ports.append({QStringLiteral("COM%1").arg(n), device});
        devices.append(device);
    }
    for (const QString &device : addedDevices) {
        // A device that a COM number already maps keeps its COM label and gets no second entry; a
        // path added twice counts once.
        if (devices.contains(device))
            continue;
        ports.append({device, device});
        devices.append(device);
    }
    return ports;
}
