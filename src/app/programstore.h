// The utility's records database: one store worker (one thread, one connection, opened once) for
// every page that records or reads it, made when the first of them is, from the per-user store's
// setting.
#pragma once

#include <memory>

class StoreWorker;
class UploadRecorder;
class UserStore;

class ProgramStore
{
public:
    ProgramStore();
    ~ProgramStore();
    ProgramStore(const ProgramStore &) = delete;
    ProgramStore &operator=(const ProgramStore &) = delete;

    // The one worker, which whoever holds it keeps alive; nothing when store names no usable
    // database.
    std::shared_ptr<StoreWorker> worker(const UserStore &store);
    // A recorder over the one worker, which it keeps alive for as long as it lives itself; one
    // that refuses every upload with the reason when store names no usable database, so that
    // nothing is erased on the strength of a store that was never there.
    std::unique_ptr<UploadRecorder> recorder(const UserStore &store);

private:
    std::shared_ptr<StoreWorker> m_worker;
};
