// The Collection page's choices as the per-user store keeps them (section "Collect"), and the
// ports the page collects on.
#pragma once

#include "collector.h"

#include <QList>
#include <QStringList>

class UserStore;

inline const QString kCollectSection = QStringLiteral("Collect");
constexpr double kShortestIntervalSeconds = 0.1;
constexpr double kLongestIntervalSeconds = 3600;
constexpr double kDefaultIntervalSeconds = 2;

struct CollectPreferences
{
    QString outDir = defaultOutDir();
    bool alsoText = false;
    bool alsoCsv = false;
    bool eraseAfter = false;
    double intervalSeconds = kDefaultIntervalSeconds;
    // Ports added by their device path, beside the COM numbers of the store's "Ports".
    QStringList addedDevices;

    // "Orvix800" in the user's documents folder.
    static QString defaultOutDir();
    // What the store holds; the defaults for what it lacks or holds in a form not understood.
    static CollectPreferences load(const UserStore &store);
    void save(UserStore &store) const;

    CollectSettings settings(const QByteArray &password) const;
};

// The COM numbers the store maps, lowest first, then the added devices that no COM number maps.
QList<CollectPortSpec> collectPorts(const UserStore &store, const QStringList &addedDevices);
