#include "platform/storage/SlowDisk.hpp"

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace velmora {

namespace {

std::atomic<long long> g_delayMicroseconds{0};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_slow;

// The file as SQLite sees it, the real one right behind it.
struct SlowFile {
    sqlite3_file Base;
    sqlite3_file* Real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<SlowFile*>(file)->Real; }

void Wait() { std::this_thread::sleep_for(std::chrono::microseconds(g_delayMicroseconds.load())); }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    Wait();
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
    Wait();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return Real(f)->pMethods->xUnfetch(Real(f), offset, page); }

// Version 3 methods, as the unix files have: the WAL's shared memory and memory-mapped reads.
const sqlite3_io_methods g_methods = {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* slow = reinterpret_cast<SlowFile*>(file);
    slow->Real = reinterpret_cast<sqlite3_file*>(slow + 1);
    int rc = g_real->xOpen(g_real, name, slow->Real, flags, outFlags);
    // SQLite closes a file only when its methods are set; a real file that failed to open has none.
    slow->Base.pMethods = slow->Real->pMethods && slow->Real->pMethods->iVersion >= 3 ? &g_methods : nullptr;
    if (rc == SQLITE_OK && slow->Base.pMethods == nullptr) {
        if (slow->Real->pMethods) slow->Real->pMethods->xClose(slow->Real);
        rc = SQLITE_CANTOPEN;
    }
    return rc;
}

}  // namespace

void SlowDisk::Install(std::chrono::microseconds perWrite) {
    g_delayMicroseconds = perWrite.count();
    if (g_real != nullptr) return;
    g_real = sqlite3_vfs_find(nullptr);
    if (g_real == nullptr) return;
    g_slow = *g_real;
    g_slow.zName = "velmora-slow-disk";
    g_slow.szOsFile = static_cast<int>(sizeof(SlowFile)) + g_real->szOsFile;
    g_slow.xOpen = Open;
    g_slow.pNext = nullptr;
    sqlite3_vfs_register(&g_slow, 1);
}

}  // namespace velmora
