#include "platform/files/atomic_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "platform/files/file_size_signal.h"

namespace files {

namespace {

constexpr std::string_view kMarker = ".part-";

// A file's bytes are handed to the disk in runs of this many as they are
// written, so that the sync at the end waits for little more than the last
// run instead of the whole file. A run the size of an encoder's band: a page
// of 1.5 MB written in bands of 260 KB spent 1.3-1.7 ms in its closing sync
// with runs of 4 MB (none started), 0.4-0.55 ms with these.
constexpr uint64_t kWritebackRun = uint64_t{256} << 10;

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

// The writing process's id in a temporary name; 0 when the name has none.
pid_t writerOf(std::string_view name) {
    const size_t at = name.rfind(kMarker);
    if (at == std::string_view::npos) return 0;
    std::string_view rest = name.substr(at + kMarker.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-') return 0;
    return pid;
}

bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The name under which this process reaches the file open as `fd`, also one
// that has no name of its own.
std::string nameOfOpenFile(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Errors of a file system (or kernel) that makes no unnamed files.
bool unnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::error_code syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    std::error_code error = synced ? std::error_code() : lastError();
    ::close(fd);
    return error;
}

std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL) return lastError();
        // A file system without the no-replace rename: a hard link refuses an existing name too.
        if (::link(from.c_str(), to.c_str()) != 0) return lastError();
        if (::unlink(from.c_str()) != 0) {
            const std::error_code error = lastError();
            ::unlink(to.c_str());
            return error;
        }
    }
    if (const std::error_code error = syncFolder(to.parent_path())) return error;
    return from.parent_path() == to.parent_path() ? std::error_code() : syncFolder(from.parent_path());
}

std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    // The target's own name is no part of it: a name near the file system's
    // limit would make the temporary one too long to create.
    return target.parent_path() / (std::string(kMarker) + std::to_string(::getpid()) + "-" + randomSuffix());
}

bool isTemporaryName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return false;
    const size_t at = name.rfind(kMarker);
    if (at == std::string_view::npos || writerOf(name) == 0) return false;
    const std::string_view suffix = name.substr(name.rfind('-') + 1);
    if (suffix.size() != 16) return false;
    for (char c : suffix)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

std::error_code AtomicFileWriter::open(const std::filesystem::path& target, FileMode mode) {
    discard();
    if (!target.has_filename() || target.native().find('\0') != std::string::npos)
        return std::make_error_code(std::errc::invalid_argument);
    target_ = target;
    mode_ = mode;
    written_ = 0;
    writebackStarted_ = 0;
    // Only a file is ever replaced: the rename would put the new file in the
    // place of a device (/dev/full), a pipe or a socket, and fails on a folder
    // only after everything was written.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return std::make_error_code(S_ISDIR(existing.st_mode) ? std::errc::is_a_directory
                                                                   : std::errc::invalid_argument);
        // The unnamed file of an outer writer (a saver writing under the name
        // it was given): no one sees it until that writer commits.
        if (existing.st_nlink == 0) {
            fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd_ < 0) return lastError();
            inPlace_ = true;
            temporary_ = target;
            return {};
        }
    } else if (errno == ENAMETOOLONG) {
        // A name the file system cannot hold: the temporary file's short name
        // could be written, and only the rename after everything was written
        // would fail, losing a document written page by page.
        return lastError();
    }
    if (const std::error_code error = openUnnamed(); !error || !unnamedFilesUnsupported(error.value())) return error;
    return openNamed();
}

std::error_code AtomicFileWriter::openUnnamed() {
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_.bits);
    if (fd < 0) return lastError();
    // Without /proc the file could never be given its name.
    const std::string name = nameOfOpenFile(fd);
    struct stat open {}, reached {};
    if (::fstat(fd, &open) != 0 || ::stat(name.c_str(), &reached) != 0 || !sameFile(open, reached)) {
        ::close(fd);
        return std::make_error_code(std::errc::operation_not_supported);
    }
    fd_ = fd;
    unnamed_ = true;
    temporary_ = name;
    return {};
}

std::error_code AtomicFileWriter::openNamed() {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = temporaryNameFor(target_);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_.bits);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code AtomicFileWriter::write(const void* data, size_t size) {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    const char* bytes = static_cast<const char*>(data);
    // Past the host's file-size limit the write answers EFBIG, as a full disk answers ENOSPC.
    const FileSizeSignalHeld fileSizeLimit;
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    if (written_ - writebackStarted_ >= kWritebackRun) {
        // Only a start: whether it worked is what the sync in commit() tells.
        ::sync_file_range(fd_, static_cast<off_t>(writebackStarted_), static_cast<off_t>(written_ - writebackStarted_),
                          SYNC_FILE_RANGE_WRITE);
        writebackStarted_ = written_;
    }
    return {};
}

std::error_code AtomicFileWriter::commit() { return finish(true, true); }

std::error_code AtomicFileWriter::commitWrittenByName(bool mayBeEmpty) { return finish(false, mayBeEmpty); }

std::error_code AtomicFileWriter::finish(bool checkSize, bool mayBeEmpty) {
    if (fd_ < 0 || temporary_.empty()) return std::make_error_code(std::errc::bad_file_descriptor);
    std::error_code error;
    // Another library wrote under a name (through its own handle, now
    // closed): its bytes are synced through a handle of our own. An unnamed
    // file is the one our handle holds, whatever handle wrote it.
    const int fd = checkSize || unnamed_ || inPlace_ ? fd_ : ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) error = lastError();
    else if (std::optional<mode_t> bits = inPlace_ ? std::nullopt : finalMode(); bits && ::fchmod(fd, *bits) != 0)
        error = lastError();
    else if (::fsync(fd) != 0) error = lastError();
    else if (::fstat(fd, &info) != 0) error = lastError();
    else if (checkSize && static_cast<uint64_t>(info.st_size) != written_) error = std::make_error_code(std::errc::io_error);
    else if (!mayBeEmpty && info.st_size == 0) error = std::make_error_code(std::errc::io_error);
    if (fd >= 0 && fd != fd_ && ::close(fd) != 0 && !error) error = lastError();
    if (!error && unnamed_) error = linkIntoPlace();
    if (error) {
        discard();
        return error;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) error = lastError();
    if (!error && !unnamed_ && !inPlace_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = lastError();
    if (error) {
        discard();
        return error;
    }
    temporary_.clear();
    const bool named = !inPlace_;
    unnamed_ = inPlace_ = false;
    return named ? syncFolder(target_.parent_path()) : std::error_code();
}

std::error_code AtomicFileWriter::linkIntoPlace() {
    const std::string source = nameOfOpenFile(fd_);
    // A new file takes its name at once, whole.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    if (errno != EEXIST) return lastError();
    // A file in the target's place is replaced in one step by a rename, from
    // a name the new file holds for that instant only.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path candidate = temporaryNameFor(target_);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return lastError();
        }
        if (::rename(candidate.c_str(), target_.c_str()) == 0) return {};
        const std::error_code error = lastError();
        ::unlink(candidate.c_str());
        return error;
    }
    return std::make_error_code(std::errc::file_exists);
}

std::optional<mode_t> AtomicFileWriter::finalMode() const {
    if (mode_.exact) return mode_.bits;
    // Only a file is replaced: a symlink in the target's place is replaced,
    // not followed, so its own mode means nothing here.
    struct stat replaced {};
    if (::lstat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) return replaced.st_mode & 0777;
    return std::nullopt;  // a new file: as created, `bits` less the umask
}

void AtomicFileWriter::discard() {
    // An outer writer's file is left empty, which its commit refuses.
    if (inPlace_ && fd_ >= 0) {
        const int truncated = ::ftruncate(fd_, 0);
        static_cast<void>(truncated);  // failing, the outer writer's own checks are what is left
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty() && !unnamed_ && !inPlace_) ::unlink(temporary_.c_str());
    temporary_.clear();
    unnamed_ = inPlace_ = false;
}

std::error_code writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, FileMode mode) {
    AtomicFileWriter writer;
    if (std::error_code error = writer.open(target, mode)) return error;
    if (std::error_code error = writer.write(bytes)) return error;
    return writer.commit();
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name) || processAlive(writerOf(name))) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) ++removed;
        // A folder built whole under a temporary name (a new book's) by a process that was killed.
        else if (it->is_directory(ignored) && !it->is_symlink(ignored) &&
                 std::filesystem::remove_all(it->path(), ignored) > 0)
            ++removed;
    }
    return removed;
}

}  // namespace files
