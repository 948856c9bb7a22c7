// Which records a question to the store is about, and how counts are grouped.
#pragma once

#include <QString>
#include <QStringList>

struct RecordFilter
{
    QString scanner;     // a machine ID; empty for every scanner
    QStringList anyOf;   // machine IDs, any of them; empty for every scanner
    qint64 uploadId = 0; // the records of one upload; 0 for any
    QString port;        // of uploads taken on this port ("COM1", a device path, "import"); empty for any
    // "yyyy-MM-ddTHH:mm:ss" local times, since inclusive, until exclusive; empty for open. A
    // record's time is its scan time, or its upload's PC time when it carries none.
    QString since;
    QString until;
    QString barcode;             // exactly this barcode
    QString like;                // a LIKE pattern: "%" any run, "_" one character, "\" takes the next as it is
    bool withRepeats = false;    // records that an upload repeated from another one
    bool withIncomplete = false; // records of incomplete uploads
};

enum class CountBy {
    Barcode,
    Scanner,
    Day,
    Hour,
};
