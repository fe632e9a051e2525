#include "platform/gdiplus/mapped_file_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace gdiplus {
namespace {

// Read by the signal handler: plain atomics, no locks.
struct Slot {
    std::atomic<std::uintptr_t> base{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cutShort{false};
};

constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;
std::mutex claiming;  // taking and giving back slots (never in the handler)
struct sigaction previous {};

void PassOn(int signal, siginfo_t* info, void* context) {
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler == SIG_DFL) {
        // The fault happens again on return, and now ends the process as it would have.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        return;
    }
    previous.sa_handler(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
        const std::size_t size = slot.size.load(std::memory_order_acquire);
        if (base == 0 || address < base || address - base >= size) continue;
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = address / page * page;
        // Zero pages from the fault to the mapping's end: the file has no
        // bytes there any more, and every later read of them is answered.
        const std::size_t rest = (base + size + page - 1) / page * page - from;
        if (::mmap(reinterpret_cast<void*>(from), rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            break;
        slot.cutShort.store(true, std::memory_order_release);
        return;
    }
    PassOn(signal, info, context);
}

void InstallHandlerOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous);
    });
}

}  // namespace

int GuardMapping(const void* base, std::size_t size) {
    if (base == nullptr || size == 0) return -1;
    InstallHandlerOnce();
    std::lock_guard<std::mutex> hold(claiming);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.base.load(std::memory_order_relaxed) != 0) continue;
        slot.cutShort.store(false, std::memory_order_relaxed);
        slot.size.store(size, std::memory_order_release);
        slot.base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void UnguardMapping(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
    std::lock_guard<std::mutex> hold(claiming);
    slots[static_cast<std::size_t>(slot)].base.store(0, std::memory_order_release);
}

bool MappingCutShort(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return false;
    return slots[static_cast<std::size_t>(slot)].cutShort.load(std::memory_order_acquire);
}

}  // namespace gdiplus
