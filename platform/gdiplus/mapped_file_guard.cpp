#include "platform/gdiplus/mapped_file_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace gdiplus {
namespace {

// Read by the signal handler: plain atomics, no locks. `generation` is odd
// while the slot changes, so the handler never pairs one mapping's base with
// another's size.
struct Slot {
    std::atomic<std::uint64_t> generation{0};
    std::atomic<std::uintptr_t> base{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cutShort{false};
};

// A multi-frame image keeps its file mapped while it lives: room for many.
constexpr std::size_t kSlots = 512;
std::array<Slot, kSlots> slots;
std::mutex claiming;  // taking and giving back slots (never in the handler)
struct sigaction previous {};

void Set(Slot& slot, std::uintptr_t base, std::size_t size) {
    slot.generation.fetch_add(1, std::memory_order_acq_rel);
    slot.cutShort.store(false, std::memory_order_relaxed);
    slot.size.store(size, std::memory_order_release);
    slot.base.store(base, std::memory_order_release);
    slot.generation.fetch_add(1, std::memory_order_acq_rel);
}

// The default action for this signal from now on.
void RestoreDefault(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
}

void PassOn(int signal, siginfo_t* info, void* context) {
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    const bool sent = info->si_code <= 0;  // by kill() or a queue, not by a fault
    if (sent && previous.sa_handler == SIG_IGN) return;
    // A fault happens again on return and now ends the process, as it did
    // before (the kernel does not let a fault's SIGBUS be ignored); a sent
    // signal is raised again.
    RestoreDefault(signal);
    if (sent) ::raise(signal);
}

// Zero pages from `address` to the end of the slot's mapping, when the
// address lies in it: the file has no bytes there any more.
bool AnswerInSlot(Slot& slot, std::uintptr_t address) {
    const std::uint64_t before = slot.generation.load(std::memory_order_acquire);
    if (before % 2 != 0) return false;
    const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
    const std::size_t size = slot.size.load(std::memory_order_acquire);
    if (slot.generation.load(std::memory_order_acquire) != before) return false;
    if (base == 0 || address < base || address - base >= size) return false;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = address / page * page;
    const std::size_t rest = (base + size + page - 1) / page * page - from;
    if (::mmap(reinterpret_cast<void*>(from), rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
        return false;
    slot.cutShort.store(true, std::memory_order_release);
    return true;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    bool answered = false;
    if (info->si_code > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Slot& slot : slots) {
            if ((answered = AnswerInSlot(slot, address))) break;
        }
    }
    if (!answered) PassOn(signal, info, context);
    errno = savedErrno;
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
        if (slots[i].base.load(std::memory_order_relaxed) != 0) continue;
        Set(slots[i], reinterpret_cast<std::uintptr_t>(base), size);
        return static_cast<int>(i);
    }
    return -1;
}

void UnguardMapping(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
    std::lock_guard<std::mutex> hold(claiming);
    Set(slots[static_cast<std::size_t>(slot)], 0, 0);
}

bool MappingCutShort(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return false;
    return slots[static_cast<std::size_t>(slot)].cutShort.load(std::memory_order_acquire);
}

}  // namespace gdiplus
