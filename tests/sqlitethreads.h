// Which thread SQLite reaches its files on: a file layer in front of SQLite's default one that
// counts every file operation (open, read, write, lock, sync, shared memory, a busy wait's sleep)
// made on one watched thread. Installed once for the test program; connections opened after it
// go through it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace sqlitethreads {

namespace detail {

// One instance holds everything the layer shares: SQLite keeps pointers to vfs and methods, so
// both must stay at the same address for as long as connections use them.
struct State
{
    // Null until install() has run, which is also how install() knows that it has.
    sqlite3_vfs *real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    // A default thread id equals no running thread's, so nothing is counted until
    // watchThisThread() sets one.
    std::atomic<std::thread::id> watched{};
    std::atomic<long> onWatched{0};
};

// A static local of an inline function is one object for the whole program, however many sources
// include the header, and its first construction is thread-safe.
inline State &state()
{
    static State s;
    return s;
}

// Runs on the thread that made the SQLite call, so comparing the current id is enough to tell
// whose operation it is.
inline void note()
{
    State &s = state();
    if (s.watched.load() == std::this_thread::get_id())
        ++s.onWatched;
}

// The layer's file, with SQLite's own file right after it.
struct File
{
    // Must stay first: SQLite knows the file only as a sqlite3_file pointer, which is cast back to
    // File.
    sqlite3_file base;
    sqlite3_file *real;
};

// Counts as well as unwraps. Each file method below calls it exactly once, so one read adds one on
// the watched thread; a second call in a method would count it twice.
inline sqlite3_file *realOf(sqlite3_file *file)
{
    note();
    return reinterpret_cast<File *>(file)->real;
}

// Closes only the inner file; the memory of both belongs to SQLite, so nothing is freed here.
inline int xClose(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xClose(r);
}
inline int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xRead(r, buffer, amount, offset);
}
inline int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xWrite(r, buffer, amount, offset);
}
inline int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xTruncate(r, size);
}
inline int xSync(sqlite3_file *f, int flags)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xSync(r, flags);
}
inline int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xFileSize(r, size);
}
inline int xLock(sqlite3_file *f, int level)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xLock(r, level);
}
inline int xUnlock(sqlite3_file *f, int level)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xUnlock(r, level);
}
inline int xCheckReservedLock(sqlite3_file *f, int *out)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xCheckReservedLock(r, out);
}
inline int xFileControl(sqlite3_file *f, int op, void *argument)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xFileControl(r, op, argument);
}
inline int xSectorSize(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xSectorSize(r);
}
inline int xDeviceCharacteristics(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->xDeviceCharacteristics(r);
}
inline int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **mapped)
{
    sqlite3_file *r = realOf(f);
    // The layer's own table always claims version 3, so SQLite may call this even when the real
    // file's table is older and has no such member; the version is checked before the pointer is
    // used.
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmMap(r, page, size, extend, mapped) : SQLITE_IOERR;
}
inline int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmLock(r, offset, n, flags) : SQLITE_IOERR;
}
inline void xShmBarrier(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    if (r->pMethods->iVersion >= 2)
        r->pMethods->xShmBarrier(r);
}
inline int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    sqlite3_file *r = realOf(f);
    // With no shared memory there is nothing to unmap, hence success rather than an error.
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmUnmap(r, deleteFlag) : SQLITE_OK;
}
inline int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **mapped)
{
    sqlite3_file *r = realOf(f);
    if (r->pMethods->iVersion >= 3)
        return r->pMethods->xFetch(r, offset, amount, mapped);
    *mapped = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, and it reads through
    // xRead instead.
    return SQLITE_OK;
}
inline int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *mapped)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xUnfetch(r, offset, mapped) : SQLITE_OK;
}

inline int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    note();
    File *own = reinterpret_cast<File *>(file);
    // SQLite allocated szOsFile bytes, enough for both parts. With 8-byte pointers File takes 16
    // bytes, so the real file begins at offset 16.
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    // The real layer is handed itself, not the layer SQLite called, because it may look up data of
    // its own in that argument.
    const int opened = state().real->xOpen(state().real, name, own->real, flags, outFlags);
    // SQLite closes a file whose methods are set, also after a failed open.
    own->base.pMethods = own->real->pMethods ? &state().methods : nullptr;
    return opened;
}
inline int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    note();
    return state().real->xDelete(state().real, name, syncDir);
}
inline int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    note();
    return state().real->xAccess(state().real, name, flags, out);
}
// Forwarded without note(), as are the library, randomness and clock calls below: they do not add
// to the count.
inline int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return state().real->xFullPathname(state().real, name, size, out);
}
inline void *xDlOpen(sqlite3_vfs *, const char *name)
{
    return state().real->xDlOpen(state().real, name);
}
inline void xDlError(sqlite3_vfs *, int size, char *out)
{
    state().real->xDlError(state().real, size, out);
}
// A function that returns a pointer to a function, the symbol found in the library.
inline void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return state().real->xDlSym(state().real, handle, symbol);
}
inline void xDlClose(sqlite3_vfs *, void *handle)
{
    state().real->xDlClose(state().real, handle);
}
inline int xRandomness(sqlite3_vfs *, int size, char *out)
{
    return state().real->xRandomness(state().real, size, out);
}
// A busy wait sleeps here.
inline int xSleep(sqlite3_vfs *, int microseconds)
{
    note();
    return state().real->xSleep(state().real, microseconds);
}
inline int xCurrentTime(sqlite3_vfs *, double *now)
{
    return state().real->xCurrentTime(state().real, now);
}
inline int xGetLastError(sqlite3_vfs *, int size, char *out)
{
    // The real layer may leave this member null; 0 then stands for no error code.
    return state().real->xGetLastError ? state().real->xGetLastError(state().real, size, out) : 0;
}
inline int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    // Belongs to version 2 of the interface, so the default layer has to be at least that version.
    return state().real->xCurrentTimeInt64(state().real, now);
}

} // namespace detail

// Puts the layer in front of SQLite's default files, once; it stays for the program's life.
inline void install()
{
    using namespace detail;
    State &s = state();
    // A second run would find this layer as the default and make it its own real one, so that
    // every call would recurse without end.
    if (s.real)
        return;
    sqlite3_initialize();
    // A null name asks for the current default; this has to come before the registration below,
    // which changes it.
    s.real = sqlite3_vfs_find(nullptr);
    // Filled by position, so the order must match sqlite3_io_methods.
    s.methods = sqlite3_io_methods{3,
                                   xClose,
                                   xRead,
                                   xWrite,
                                   xTruncate,
                                   xSync,
                                   xFileSize,
                                   xLock,
                                   xUnlock,
                                   xCheckReservedLock,
                                   xFileControl,
                                   xSectorSize,
                                   xDeviceCharacteristics,
                                   xShmMap,
                                   xShmLock,
                                   xShmBarrier,
                                   xShmUnmap,
                                   xFetch,
                                   xUnfetch};
    s.vfs.iVersion = 2;
    // The size SQLite allocates for each file: if File takes 16 bytes and the real file 120, it is
    // 136.
    s.vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "orvix-thread-watch";
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    s.vfs.xFullPathname = xFullPathname;
    s.vfs.xDlOpen = xDlOpen;
    s.vfs.xDlError = xDlError;
    s.vfs.xDlSym = xDlSym;
    s.vfs.xDlClose = xDlClose;
    s.vfs.xRandomness = xRandomness;
    s.vfs.xSleep = xSleep;
    s.vfs.xCurrentTime = xCurrentTime;
    s.vfs.xGetLastError = xGetLastError;
    s.vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 1 makes it the default, so connections that name no layer get it.
    sqlite3_vfs_register(&s.vfs, 1);
}

// From now on, counts the file operations made on the calling thread (from zero).
inline void watchThisThread()
{
    // Only one thread is watched at a time: a new call replaces the earlier watch and drops its
    // count.
    detail::state().onWatched = 0;
    detail::state().watched = std::this_thread::get_id();
}

// The count is kept, so it can still be read afterwards.
inline void stopWatching()
{
    detail::state().watched = std::thread::id();
}

// The file operations made on the watched thread since it was watched.
inline long onWatchedThread()
{
    return detail::state().onWatched.load();
}

} // namespace sqlitethreads
