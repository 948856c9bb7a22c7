// The collection's recorder over the records database: each upload committed before any erase.
#pragma once

#include "storelocation.h"
#include "uploadrecorder.h"

#include <QMetaObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class QThread;
class RecordStore;

// A database connection may be used only on the thread that opened it, so each thread that
// records gets a store of its own, opened on its first upload and closed when the thread ends.
// Destroy the recorder only after every thread that used it has stopped recording.
class StoreRecorder : public UploadRecorder
{
public:
    explicit StoreRecorder(StoreLocation location);
    ~StoreRecorder() override;
    StoreRecorder(const StoreRecorder &) = delete;
    StoreRecorder &operator=(const StoreRecorder &) = delete;

    std::unique_ptr<UploadRecording> begin(const RecordingStart &start) override;
    // The whole try at once: empty when committed, else the reason.
    QString record(const RecordingStart &start, const RecordingEnd &end);

    // The URL as messages name the database.
    QString name() const { return m_location.display(); }

private:
    struct ThreadStore
    {
        std::unique_ptr<RecordStore> store;
        QMetaObject::Connection threadEnds;
    };

    RecordStore *storeOfThisThread(QString *error);
    void closeStoreOf(QThread *thread);

    const StoreLocation m_location;
    const QString m_host;
    std::mutex m_stores;
    std::map<QThread *, ThreadStore> m_byThread;
};

class UserStore;

// The recorder over the database the per-user store names (or the default one). A setting that
// names no usable database gives a recorder that refuses every upload with the reason, so that
// nothing is erased on the strength of a store that was never there.
std::unique_ptr<UploadRecorder> storeRecorderFor(const UserStore &store);
