/*
 * Blocks SIGXFSZ in the calling thread while the object lives; the destructor takes one raised
 * meanwhile, then puts the saved mask back.
 */
#include "platform/files/file_size_signal.h"

#include <pthread.h>

#include <ctime>

namespace files {
namespace {

sigset_t FileSizeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    return set;
}

bool Pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
}

}  // namespace

FileSizeSignalHeld::FileSizeSignalHeld() {
    const sigset_t set = FileSizeSignal();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    // Noted so that a signal already pending before the object is never taken by it.
    wasPending_ = Pending();
}

FileSizeSignalHeld::~FileSizeSignalHeld() {
    // A thread that blocked the signal itself keeps what is pending for it.
    if (sigismember(&previous_, SIGXFSZ) != 1 && !wasPending_ && Pending()) {
        const sigset_t set = FileSizeSignal();
        const timespec now{};
        // A zero timeout takes the pending signal without waiting, before restoring the mask could
        // deliver it.
        sigtimedwait(&set, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace files
