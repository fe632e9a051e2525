#pragma once
// A write past the process's file-size limit (RLIMIT_FSIZE, `ulimit -f`) is
// answered by the kernel with SIGXFSZ, whose default action ends the process,
// as well as with EFBIG. A library's write must answer a file too large as it
// answers a full disk and leave its host alive, without changing what the
// host chose for the signal: the signal is blocked in the writing thread only
// while an object of this class lives, and one raised meanwhile is taken
// before the thread's own mask is put back.
#include <signal.h>

namespace files {

class FileSizeSignalHeld {
public:
    FileSizeSignalHeld();
    ~FileSizeSignalHeld();
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t previous_{};
    bool wasPending_ = false;
};

}  // namespace files
