// Running collection on a set of ports: the seam between the Collection page and whatever collects.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CollectListener;

struct CollectPortSpec
{
    QString label;  // "COM3", or the device path of a port added by device
    QString device; // the device path to open
};

struct CollectSettings
{
    QString outDir;
    bool alsoText = false;
    bool alsoCsv = false;
    bool eraseAfter = false;
    int intervalMs = 2000; // between two link checks
    QByteArray password;   // the login's, filled to 8 characters
};

class Collector
{
public:
    virtual ~Collector() = default;

    // Starts one worker per port and returns at once. Events reach the listener on the workers'
    // threads, until stop() has returned.
    virtual void start(const QList<CollectPortSpec> &ports, const CollectSettings &settings,
                       CollectListener &listener) = 0;
    // Stops every port within a second and returns when all have ended. An upload cut short is
    // never complete and never erased.
    virtual void stop() = 0;
    virtual bool running() const = 0;
};
