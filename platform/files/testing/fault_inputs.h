#pragma once
// For tests of any folder: the committed input of a fault a fuzz target found
// (fuzz-corpus/<target>/faults/<name>), so that a unit test can show what the
// mended code yields for that very file at its own layer. The fuzz gate
// replays the same files through the whole stack, where a later check may
// refuse one before it reaches the mend. A test binary that reads them is
// given the folder as FUZZ_CORPUS_DIR by its CMakeLists.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef FUZZ_CORPUS_DIR
#error "FUZZ_CORPUS_DIR names the committed fuzz corpus (target_compile_definitions)"
#endif

namespace files::testing {

inline std::string FaultInputPath(const std::string& target, const std::string& name) {
    return (std::filesystem::path(FUZZ_CORPUS_DIR) / target / "faults" / name).string();
}

// The file's bytes; empty when it cannot be read (no committed input is).
inline std::vector<std::uint8_t> FaultInputBytes(const std::string& target, const std::string& name) {
    std::ifstream file(FaultInputPath(target, name), std::ios::binary);
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace files::testing
