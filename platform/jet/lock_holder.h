#pragma once
// Another program with the book open: a database browser or the engine's own
// shell holds the engine's locks on the file (a read, a write, or any open
// book in write-ahead mode). The program does not wait on such a holder
// statement after statement, nor take its lock for damage: it asks who holds
// the file before it opens it, and names the holder.
// Internal to platform/jet.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace jet::detail {

// The process other than this one that holds one of the engine's locks on
// `book`, or nullopt. Opens and closes a handle on the file, which ends this
// process's own record locks on it: call it only before this process has
// the file open through the engine.
std::optional<pid_t> lockHolderOf(const std::filesystem::path& book);

// Waits up to `wait` for another program's locks on `book` to end (a short
// read by a browser passes); error 3045 naming the holder when they do not.
// Same condition as lockHolderOf.
void waitForOtherPrograms(const std::filesystem::path& book, std::chrono::milliseconds wait);

// A process other than this one that the system lists as holding a lock on
// `file`, found without opening it (safe while this process has it open);
// nullopt when none is listed or the list cannot be read.
std::optional<pid_t> listedLockHolderOf(const std::filesystem::path& file);

// "sqlite3, process 4242, /usr/bin/sqlite3": the program's name and file as
// far as the system tells them; "process 4242" at least.
std::string programDescription(pid_t pid);

}  // namespace jet::detail
