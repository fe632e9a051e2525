#pragma once
// For tests: the engine's own calls to the system (its file layer's reads,
// writes, truncations and opens) failed on demand with a system error, as a
// failing disk (EIO) or a full one (ENOSPC) answers them. The fault is below
// every file layer, so the engine meets it wherever the call is made: in the
// book, its log, or the log's shared-memory index (whose writes go through no
// file layer method). While an instance lives the calls are wrapped; every
// connection of the process goes through them.
#include <cstdint>

namespace jet::testing {

class FailingSystemCalls {
public:
    // Write covers write, pwrite and ftruncate.
    enum class Call { Read, Write, Open };

    FailingSystemCalls();
    ~FailingSystemCalls();  // the real calls back
    FailingSystemCalls(const FailingSystemCalls&) = delete;
    FailingSystemCalls& operator=(const FailingSystemCalls&) = delete;

    // From now on the nth call of that kind (1 = the next one) fails with
    // `error` (errno), without being made; with `persistent` every later one
    // as well (a full disk stays full), until disarm().
    void failNth(Call call, int64_t n, int error, bool persistent = false);
    // From now on `calls` calls of that kind in a row fail, from the nth on:
    // a disk that fails for a while and then answers again.
    void failRun(Call call, int64_t n, int64_t calls, int error);
    // From now on the process is killed (SIGKILL) at the nth call of that
    // kind, before it is made: a crash or a power cut at that point.
    void killAtNth(Call call, int64_t n);
    void disarm();
    // Whether a call was failed since the last failNth.
    bool failed() const;
};

}  // namespace jet::testing
