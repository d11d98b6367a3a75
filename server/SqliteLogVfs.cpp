/*
 * An SQLite file layer over the default one that joins the small header writes of the write-ahead
 * log to the page that follows, making one system write of them. name registers the layer, open
 * sets up a File in front of the system's own file, and write holds small log writes back. Calls
 * that go through forward, and close, first send out what is held, so a read, a sync or a size
 * query finds the file complete. Files other than the log are written straight through.
 */
#include "SqliteLogVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace tarvo::server {
namespace {

// Writes this small wait for the write that follows them (the log's header is 32 bytes, a
// frame's 24).
constexpr int kSmallWrite = 64;

// SQLite allocates the block and passes it around as a sqlite3_file pointer, so base must stay the
// first member for the cast in of() to hold.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system's file, in the same block right after this one
    bool log;            // the write-ahead log: its small writes are joined to the next
    int pendingBytes;
    sqlite3_int64 pendingAt;
    char pending[2 * kSmallWrite];
    char* joined;  // a small write and the page after it, side by side
    int joinedBytes;
};

sqlite3_vfs* gSystem = nullptr;  // the system's layer, set once before this one is registered
sqlite3_vfs* system() { return gSystem; }
File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return of(f)->real; }

// The buffer counts as empty before the write is tried, so a failure is reported to the call that
// caused the flush and the bytes are not written again later.
int flush(File* f) {
    if (f->pendingBytes == 0) return SQLITE_OK;
    const int n = f->pendingBytes;
    f->pendingBytes = 0;
    return f->real->pMethods->xWrite(f->real, f->pending, n, f->pendingAt);
}

int write(sqlite3_file* file, const void* data, int n, sqlite3_int64 at) {
    File* f = of(file);
    if (!f->log) return f->real->pMethods->xWrite(f->real, data, n, at);
    // Only a write that begins where the held bytes end may join them. A 32-byte header at 0 is
    // held, a 24-byte frame header at 32 makes 56 (within 64), and a 4096-byte page at 56 goes out
    // with them as one write of 4152 bytes at 0.
    if (f->pendingBytes > 0 && at == f->pendingAt + f->pendingBytes) {
        if (f->pendingBytes + n <= kSmallWrite) {
            std::memcpy(f->pending + f->pendingBytes, data, static_cast<size_t>(n));
            f->pendingBytes += n;
            return SQLITE_OK;
        }
        const int total = f->pendingBytes + n;
        if (total > f->joinedBytes) {
            char* grown = static_cast<char*>(sqlite3_realloc(f->joined, total));
            // Without memory to join them, the two pieces go out as separate writes, in file
            // order.
            if (!grown) return flush(f) == SQLITE_OK ? f->real->pMethods->xWrite(f->real, data, n, at) : SQLITE_IOERR_WRITE;
            f->joined = grown;
            f->joinedBytes = total;
        }
        std::memcpy(f->joined, f->pending, static_cast<size_t>(f->pendingBytes));
        std::memcpy(f->joined + f->pendingBytes, data, static_cast<size_t>(n));
        const sqlite3_int64 start = f->pendingAt;
        f->pendingBytes = 0;
        return f->real->pMethods->xWrite(f->real, f->joined, total, start);
    }
    // Nothing is held, or this write lies elsewhere in the file: held bytes go out first, so the
    // writes keep the order SQLite issued them in.
    if (const int rc = flush(f); rc != SQLITE_OK) return rc;
    if (n <= kSmallWrite) {
        std::memcpy(f->pending, data, static_cast<size_t>(n));
        f->pendingBytes = n;
        f->pendingAt = at;
        return SQLITE_OK;
    }
    return f->real->pMethods->xWrite(f->real, data, n, at);
}

// Closes the system's file even when the flush fails, and lets the flush's error take precedence.
// joined is an allocation of its own that SQLite does not know of, so it is freed here.
int close(sqlite3_file* file) {
    File* f = of(file);
    const int flushed = flush(f);
    const int rc = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->joined);
    f->joined = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}

// Every other call: the waiting write first, then the system's call.
template <auto Member, typename... Args>
int forward(sqlite3_file* file, Args... args) {
    if (const int rc = flush(of(file)); rc != SQLITE_OK) return rc;
    return (real(file)->pMethods->*Member)(real(file), args...);
}

// Returns a size, not a result code, so a flush error could not be told apart; hence it does not
// use forward.
int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int deviceCharacteristics(sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); }
void shmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }

// Version 3 promises the shared-memory and memory-mapping calls, which is why open turns down a
// system file with an older table.
const sqlite3_io_methods kMethods = {
    3,
    close,
    forward<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    write,
    forward<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    forward<&sqlite3_io_methods::xSync, int>,
    forward<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    forward<&sqlite3_io_methods::xLock, int>,
    forward<&sqlite3_io_methods::xUnlock, int>,
    forward<&sqlite3_io_methods::xCheckReservedLock, int*>,
    forward<&sqlite3_io_methods::xFileControl, int, void*>,
    sectorSize,
    deviceCharacteristics,
    forward<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
    forward<&sqlite3_io_methods::xShmLock, int, int, int>,
    shmBarrier,
    forward<&sqlite3_io_methods::xShmUnmap, int>,
    forward<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
    forward<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = of(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    f->pendingBytes = 0;
    f->pendingAt = 0;
    f->joined = nullptr;
    f->joinedBytes = 0;
    sqlite3_vfs* sys = system();
    const int rc = sys->xOpen(sys, name, f->real, flags, outFlags);
    // A file the system did not open is not closed either: no methods for it.
    f->base.pMethods = f->real->pMethods && f->real->pMethods->iVersion >= 3 ? &kMethods : nullptr;
    // The system did open the file, but its table lacks calls that kMethods would forward. With
    // base.pMethods null SQLite will not call close, so the file must be closed here.
    if (f->real->pMethods && !f->base.pMethods) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_CANTOPEN;
    }
    return rc;
}

}  // namespace

// Registers the layer on the first call; the static initializer runs once even when threads race.
// Later calls get the same result, including null when there is no usable default layer or
// registration fails.
const char* SqliteLogVfs::name() {
    static const char* registered = [] () -> const char* {
        sqlite3_vfs* sys = sqlite3_vfs_find(nullptr);
        if (!sys || sys->iVersion < 2) return nullptr;
        gSystem = sys;
        // The system's layer with this open; its other calls are handed the system's layer.
        static sqlite3_vfs layer;
        // SQLite keeps the pointer it is given at registration, so the layer must outlive the
        // call; hence static.
        layer = *sys;
        layer.szOsFile = static_cast<int>(sizeof(File)) + sys->szOsFile;
        layer.zName = "tarvo-log";
        layer.pNext = nullptr;
        layer.pAppData = sys;
        layer.xOpen = open;
        layer.xDelete = [](sqlite3_vfs*, const char* n, int syncDir) { return system()->xDelete(system(), n, syncDir); };
        layer.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) { return system()->xAccess(system(), n, flags, out); };
        layer.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
            return system()->xFullPathname(system(), n, size, out);
        };
        layer.xDlOpen = [](sqlite3_vfs*, const char* n) { return system()->xDlOpen(system(), n); };
        layer.xDlError = [](sqlite3_vfs*, int size, char* out) { system()->xDlError(system(), size, out); };
        layer.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return system()->xDlSym(system(), h, s); };
        layer.xDlClose = [](sqlite3_vfs*, void* h) { system()->xDlClose(system(), h); };
        layer.xRandomness = [](sqlite3_vfs*, int size, char* out) { return system()->xRandomness(system(), size, out); };
        layer.xSleep = [](sqlite3_vfs*, int us) { return system()->xSleep(system(), us); };
        layer.xCurrentTime = [](sqlite3_vfs*, double* out) { return system()->xCurrentTime(system(), out); };
        layer.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return system()->xGetLastError(system(), size, out); };
        layer.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) { return system()->xCurrentTimeInt64(system(), out); };
        if (layer.iVersion >= 3) {
            layer.xSetSystemCall = nullptr;  // the system's own calls stay the system's
            layer.xGetSystemCall = nullptr;
            layer.xNextSystemCall = nullptr;
        }
        // The 0 leaves the system's layer the default, so only connections opened with this name
        // get the joined writes.
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
    }();
    return registered;
}

}  // namespace tarvo::server
