#pragma once
// The engine's state that is kept per thread. The C library destroys a
// thread's thread_local objects before the process's exit handlers and static
// destructors run, and hosts release their controls from those too (a static
// smart pointer, an atexit handler): a plain thread_local would be used after
// it was destroyed. The state here is owned through a pointer that stays
// readable while the thread ends, so a call that comes after the thread's
// state was destroyed finds a fresh, empty state instead: nothing to release,
// no session started.
#include <new>
#include <utility>

namespace scanvelt {

// The calling thread's T, made at its first use and destroyed when the thread
// ends; after that, a fresh T that is never destroyed: it lives in the
// thread's own storage, which outlasts every call the thread can still make,
// and holds nothing as long as the late calls only look and release.
template <typename T>
T& ThreadState() {
    // Trivially destructible: still readable while the thread ends.
    thread_local T* state = nullptr;
    thread_local T* late = nullptr;
    thread_local bool ended = false;
    alignas(T) thread_local unsigned char lateStorage[sizeof(T)];
    struct Owner {
        ~Owner() {
            ended = true;
            delete std::exchange(state, nullptr);
        }
    };
    if (state) return *state;
    if (!ended) {
        thread_local Owner owner;  // its destructor ends the state with the thread
        state = new T();
        return *state;
    }
    if (!late) late = new (lateStorage) T();
    return *late;
}

}  // namespace scanvelt
