// Where an upload's records go while the stream arrives, and where they are settled before any erase.
#pragma once

#include "failure.h"
#include "uploadverdict.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// One try of an upload as its first bytes come.
struct RecordingStart
{
    QString port;      // the port's label
    QString session;   // the same for every try of one upload on one port; unique otherwise
    int tryNumber = 1; // counted from 1
    QDateTime pcTime;  // when the try began, on the PC's clock
};

// What is known of the try once it has ended.
struct RecordingEnd
{
    QByteArray stream; // the whole stream of the try, as it came
    UploadVerdict verdict;
    QString archive;   // its archive copy; empty when none was written
    int triesMade = 1; // the tries of the session so far, this one among them
    QDateTime pcTime;  // when the upload was taken, on the PC's clock
};

// One try being recorded. Its bytes are handed over as they come and reach the store in small
// transactions, marked as arriving; settle() decides the upload (complete or not, repeats, tries)
// in one short transaction and waits for its commit. Dropped without settle(), what came stays
// as an incomplete upload that never counts. The calls come one after the other, never at once,
// but not always on one thread: the upload page hands the bytes over on the window's thread and
// settles on a thread of its own (see SettleWait).
class UploadRecording
{
public:
    virtual ~UploadRecording() = default;
    // Never waits on the database.
    virtual void arrived(QByteArrayView bytes) = 0;
    // Success once the upload and its records are committed.
    virtual Outcome settle(const RecordingEnd &end) = 0;
};

class UploadRecorder
{
public:
    virtual ~UploadRecorder() = default;
    virtual std::unique_ptr<UploadRecording> begin(const RecordingStart &start) = 0;
};

// How the one who records waits for a settle(): given the call, it makes it and returns its
// outcome. A window makes it on another thread and serves its events meanwhile, so that a store
// that is slow or locked never freezes it.
using SettleWait = std::function<Outcome(const std::function<Outcome()> &settle)>;
