#pragma once
// For tests of any folder: the largest block allocated while a watch is on,
// by our code or any library in the process, to show that a file claiming a
// vast picture or table is refused before anything of that size is made; and
// the most bytes held at once beyond those held when the watch began, to
// show that work holds one picture and not two. Blocks are seen through the
// address sanitizer's allocator, which serves every library in the process;
// without it nothing is watched (Watched()).
#include <atomic>
#include <cstddef>
#include <cstdint>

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
        Held() = 0;
        MostHeldBytes() = 0;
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
    // The most bytes held at once, while the watch was on, beyond those held
    // when it began (blocks made before it and freed during it count less).
    std::int64_t MostHeld() const { return MostHeldBytes().load(); }

private:
    static std::atomic<bool>& Counting() {
        static std::atomic<bool> counting{false};
        return counting;
    }
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::atomic<std::int64_t>& Held() {
        static std::atomic<std::int64_t> held{0};
        return held;
    }
    static std::atomic<std::int64_t>& MostHeldBytes() {
        static std::atomic<std::int64_t> most{0};
        return most;
    }
    template <class T>
    static void Raise(std::atomic<T>& most, T value) {
        T seen = most.load();
        while (value > seen && !most.compare_exchange_weak(seen, value)) {
        }
    }
    static void Note(const volatile void*, std::size_t size) {
        if (!Counting()) return;
        Raise(Largest(), size);
        Raise(MostHeldBytes(), Held().fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size));
    }
    static void Released(const volatile void* block) {
#if defined(__SANITIZE_ADDRESS__)
        // The hook runs before the block is given back: its size is known still.
        if (Counting() && block) Held().fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(block)));
#else
        (void)block;
#endif
    }
};

}  // namespace files::testing
