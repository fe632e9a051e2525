#include "platform/jet/testing/failing_writes.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/jet/wrapping_file_layer.h"

namespace jet::testing {

namespace {

// The code that stands for Fault::Kill (no SQLite result has it).
constexpr int kKilled = -1;

struct State {
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> failAt{0};  // 0: nothing fails
    std::atomic<bool> persistent{false};
    std::atomic<bool> failed{false};
    std::atomic<int> code{SQLITE_IOERR_WRITE};
    std::atomic<int64_t> syncs{0};
    std::atomic<int64_t> syncFailAt{0};  // 0: every sync goes through
    std::atomic<int64_t> statementJournals{0};
};

State& state() {
    static State s;
    return s;
}

// The error this write gets, or SQLITE_OK to let it through.
int nextWriteOutcome() {
    State& s = state();
    const int64_t n = ++s.count;
    const int64_t at = s.failAt.load();
    if (at <= 0 || n < at || (n > at && !s.persistent)) return SQLITE_OK;
    s.failed = true;
    // A crash or a power cut at this write: the process ends here, nothing after it runs.
    if (s.code.load() == kKilled) ::kill(::getpid(), SIGKILL);
    // The system's answer as a failed write leaves it, for whoever names the fault.
    errno = s.code.load() == SQLITE_FULL ? ENOSPC : EIO;
    return s.code.load();
}

int beforeWrite(bool truncate) {
    const int rc = nextWriteOutcome();
    if (rc == SQLITE_OK || !truncate) return rc;
    return rc == SQLITE_FULL ? rc : SQLITE_IOERR_TRUNCATE;
}

// A failed sync, as fsync/fdatasync report EIO: what was written may or may
// not be on the disk, so the written bytes stay in the file as they are.
int beforeSync() {
    State& s = state();
    const int64_t n = ++s.syncs;
    if (s.syncFailAt.load() > 0 && n == s.syncFailAt.load()) {
        s.failed = true;
        errno = EIO;
        return SQLITE_IOERR_FSYNC;
    }
    return SQLITE_OK;
}

void beforeOpen(int flags) {
    if (flags & SQLITE_OPEN_SUBJOURNAL) ++state().statementJournals;
}

sqlite3_vfs& failingVfs() {
    static sqlite3_vfs& vfs = []() -> sqlite3_vfs& {
        jet::detail::FileLayerHooks hooks;
        hooks.beforeWrite = beforeWrite;
        hooks.beforeSync = beforeSync;
        hooks.beforeOpen = beforeOpen;
        return *jet::detail::newWrappingFileLayer("jet-failing-writes", hooks);
    }();
    return vfs;
}

}  // namespace

FailingWrites::FailingWrites() {
    disarm();
    sqlite3_vfs_register(&failingVfs(), 1);
}

FailingWrites::~FailingWrites() {
    disarm();
    sqlite3_vfs_unregister(&failingVfs());
}

void FailingWrites::failWrite(int64_t n, Fault fault, bool persistent) {
    State& s = state();
    s.statementJournals = 0;
    s.code = fault == Fault::DiskFull ? SQLITE_FULL : fault == Fault::Kill ? kKilled : SQLITE_IOERR_WRITE;
    s.persistent = persistent;
    s.syncFailAt = 0;
    s.failed = false;
    s.count = 0;
    s.failAt = n;
}

void FailingWrites::failSync(int64_t n) {
    State& s = state();
    s.statementJournals = 0;
    s.failAt = 0;
    s.failed = false;
    s.syncs = 0;
    s.syncFailAt = n;
}

void FailingWrites::disarm() {
    State& s = state();
    s.statementJournals = 0;
    s.failAt = 0;
    s.count = 0;
    s.syncFailAt = 0;
    s.syncs = 0;
    s.failed = false;
}

int64_t FailingWrites::writes() const { return state().count; }

int64_t FailingWrites::statementJournalFiles() const { return state().statementJournals; }

FailingWrites& failingWrites() {
    static FailingWrites layer;
    return layer;
}

int64_t FailingWrites::syncs() const { return state().syncs; }

bool FailingWrites::failed() const { return state().failed; }

}  // namespace jet::testing
