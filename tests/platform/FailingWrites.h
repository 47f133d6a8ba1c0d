/*
 * Registers a copy of the default sqlite3_vfs whose opened files forward their calls to the real
 * file behind them. A write to a write-ahead log first looks at one error code shared by the
 * process, which a live object sets and its destructor clears. Install has to run before the
 * connections under test open, since a connection keeps the file system it was opened with.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace jet_testing {

// The process's default SQLite file system made to fail the writes to every
// write-ahead journal while a FailingWrites is alive, as a full disk or a
// failing one does: the next COMMIT then fails writing its pages. Everything
// else passes to the file system it wraps.
class FailingWrites {
 public:
  explicit FailingWrites(int error) { Failure() = error; }
  // Goes back to no error, not to an earlier object's code, so keep one alive at a time.
  ~FailingWrites() { Failure() = SQLITE_OK; }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

  // Makes the wrapper the default before any connection opens; later calls do nothing.
  static void Install() {
    static const bool installed = [] {
      // Real() is first resolved here, before the registration below makes the wrapper the
      // default; looked up later, it would find the wrapper and Open would call itself.
      static sqlite3_vfs vfs = *Real();
      vfs.zName = "failing-writes";
      // SQLite allocates this many bytes per file: room for File and, right behind it, the real
      // file's own structure.
      vfs.szOsFile = int(sizeof(File)) + Real()->szOsFile;
      vfs.xOpen = Open;
      return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    }();
    (void)installed;
  }

 private:
  struct File {
    // Has to come first: SQLite holds a pointer to this member and the methods cast it back to
    // File.
    sqlite3_file base;
    sqlite3_file* real;
    bool journal;
  };

  static int& Failure() {
    static int error = SQLITE_OK;
    return error;
  }
  static sqlite3_vfs* Real() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
  }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->journal = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is set only if
    // the real file has methods to forward to.
    if (file->real->pMethods) file->base.pMethods = Methods(file->real->pMethods);
    return rc;
  }

  // Built once, from the first file opened. Only iVersion comes from that file; each call looks up
  // its own file's methods.
  static const sqlite3_io_methods* Methods(const sqlite3_io_methods* real) {
    static sqlite3_io_methods m = [real] {
      sqlite3_io_methods w{};
      // Tells SQLite which later methods, such as xShmMap and xFetch, it may call, so it asks for
      // none the real file lacks.
      w.iVersion = real->iVersion;
      w.xClose = [](sqlite3_file* f) {
        const int rc = R(f)->pMethods->xClose(R(f));
        f->pMethods = nullptr;
        return rc;
      };
      w.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return R(f)->pMethods->xRead(R(f), p, n, at); };
      w.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        // Read at each write, so logs already open start and stop failing too; nothing reaches the
        // real file.
        if (reinterpret_cast<File*>(f)->journal && Failure() != SQLITE_OK) return Failure();
        return R(f)->pMethods->xWrite(R(f), p, n, at);
      };
      w.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); };
      w.xSync = [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); };
      w.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); };
      w.xLock = [](sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); };
      w.xUnlock = [](sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); };
      w.xCheckReservedLock = [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); };
      w.xFileControl = [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); };
      w.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
      w.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
      w.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
        return R(f)->pMethods->xShmMap(R(f), page, size, extend, p);
      };
      w.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); };
      w.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
      w.xShmUnmap = [](sqlite3_file* f, int remove) { return R(f)->pMethods->xShmUnmap(R(f), remove); };
      w.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return R(f)->pMethods->xFetch(R(f), at, n, p); };
      w.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) { return R(f)->pMethods->xUnfetch(R(f), at, p); };
      return w;
    }();
    return &m;
  }
};

}  // namespace jet_testing
