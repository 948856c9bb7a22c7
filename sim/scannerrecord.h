// One record in the scanner's memory: when it was scanned, its lead character and its data.
#pragma once

#include <QByteArray>
#include <QDateTime>

struct ScannerRecord
{
    static constexpr char kPlainLead = 'A';
    static constexpr char kMarkerLead = '%';

    QDateTime time;
    char lead = kPlainLead;
    QByteArray data;

    // The scanner's own bookkeeping entry: "%" and NUL, counted in the header, never shown.
    static ScannerRecord marker(const QDateTime &time) { return {time, kMarkerLead, QByteArray(1, '\0')}; }
    bool isMarker() const { return lead == kMarkerLead && data.startsWith('\0'); }
};
