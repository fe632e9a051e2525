#pragma once
// For tests of any folder: the largest block allocated while a watch is on,
// by our code or any library in the process, to show that a file claiming a
// vast picture or table is refused before anything of that size is made.
// Blocks are seen through the address sanitizer's allocator, which serves
// every library in the process; without it nothing is watched (Watched()).
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif

namespace files::testing {

class AllocationWatch {
public:
    // Whether blocks are seen in this build.
    static bool Watched() {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer takes a few pairs of hooks in all: installed once.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Note, Released) != 0;
        return installed;
#else
        return false;
#endif
    }

    AllocationWatch() {
        Largest() = 0;
        Counting() = Watched();
    }
    ~AllocationWatch() { Stop(); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Ends the watch; the largest block it saw.
    std::size_t Stop() {
        Counting() = false;
        return Largest().load();
    }

private:
    static std::atomic<bool>& Counting() {
        static std::atomic<bool> counting{false};
        return counting;
    }
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static void Note(const volatile void*, std::size_t size) {
        if (!Counting()) return;
        std::size_t seen = Largest().load();
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void Released(const volatile void*) {}
};

}  // namespace files::testing
