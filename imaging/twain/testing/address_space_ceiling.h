#pragma once
// Work run in a child process whose address space may grow only so far, as a
// host in a container or under `ulimit -v` runs it. The child is forked, not
// started again: it inherits the parent's engine and fixtures, prepares what
// the work needs, and only then is capped, at what it has mapped by then plus
// the headroom, so that the same headroom means the same to the work whatever
// the process held before. Only a build without the sanitizers can run such
// work: AddressSanitizer takes its heap from address space it reserved at its
// start, which no ceiling set later reaches.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace scanvelt::testing_support {

// How the child ended: by a signal, or by exiting, with the answer `act` gave
// and the fingerprint `inspect` took when it got that far.
struct ChildEnd {
    int signal = 0;
    int exitCode = -1;
    std::optional<int> answer;
    std::uint64_t fingerprint = 0;
    // For a failure message: "answered 3", "killed by signal 11", ...
    std::string describe() const;
};

// Runs `prepare`, then caps the address space at what is mapped plus
// `headroom` bytes (no cap without a headroom), then runs `act` and lifts the
// cap again for `inspect`, which takes a fingerprint of what `act` left.
ChildEnd RunUnderAddressSpaceCeiling(std::optional<std::size_t> headroom, const std::function<void()>& prepare,
                                     const std::function<int()>& act, const std::function<std::uint64_t()>& inspect);

}  // namespace scanvelt::testing_support
