// One command's outcome on one port as one JSON object a line, for scripts: every field is there
// in every object, null where it does not apply. The fields are documented in the README and the
// manual page and held to tests/data/summary.schema.json.
#pragma once

#include "exitstatus.h"
#include "porttarget.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

struct JsonSummary
{
    QString command; // "upload", "transmit", "erase", "clock", "passwd" or "watch"
    QString event;   // watch: "watching", "unavailable", "upload" or "failed"; else empty (null)
    QString port;    // the port's label
    QString device;
    std::optional<QString> machineId; // the header's, trailing blanks trimmed; nothing (null) when not learnt
    ExitStatus status = ExitStatus::Done;
    QDateTime time;                     // when it happened
    std::optional<int> records;         // the records that came
    std::optional<int> headerCount;     // what the upload's header counts
    std::optional<QStringList> files;   // the files written
    QString archive;                    // upload, watch: the archive copy's path; empty (null) when none
    std::optional<bool> stored;         // upload, watch: whether the records database took it; null without one
    std::optional<int> tryNumber;       // upload, watch: the try chosen ("try")
    std::optional<bool> erased;         // nothing when no erase was asked for
    QString notErased;                  // why not, when an erase was asked for and not done
    std::optional<qint64> driftSeconds; // clock: the scanner's time less this computer's
    QDateTime scannerTime;              // clock: the scanner's time before the setting; invalid: null
    QDateTime computerTime;             // clock: this computer's time then
    QString reason;                     // why the status is what it is, in the words said on standard error
};

// "done", "refused", "usage", "no-answer", "port-error", "incomplete", "output-error", "stopped".
QString statusWord(ExitStatus status);

// ISO 8601 with the offset from UTC: "2026-12-31T08:41:07+01:00".
QString isoTime(const QDateTime &time);

QJsonObject toJson(const JsonSummary &summary);
// The object on one line, with its line end.
QByteArray jsonLine(const JsonSummary &summary);

// A summary of command on target, its port and device filled in.
JsonSummary summaryOn(const QString &command, const PortTarget &target);

// Prints summary as the command's last line, with its status, the time now, and as its reason
// what this thread's cliio::ErrorCapture gathered, unless it has one.
void printFinalSummary(JsonSummary summary, ExitStatus status);
