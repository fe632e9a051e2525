#include "platform/jet/files_seen.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

namespace jet::detail {

namespace {

std::optional<FileSeen> fileSeen(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileSeen{st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FilesSeen> filesSeen(const std::filesystem::path& book) {
    const std::optional<FileSeen> file = fileSeen(book.string());
    if (!file) return std::nullopt;
    std::optional<FileSeen> log = fileSeen(book.string() + "-wal");
    // An empty log holds nothing: the engine makes one at its first read of
    // a book in write-ahead mode whose log was folded in and removed.
    if (log && log->size == 0) log.reset();
    return FilesSeen{*file, log};
}

namespace {

struct Proofs {
    std::mutex mutex;
    std::map<std::string, FilesSeen> byBook;
};

Proofs& proofs() {
    static Proofs kept;
    return kept;
}

}  // namespace

void keepProvedSound(const std::string& book, const FilesSeen& seen) {
    Proofs& p = proofs();
    std::lock_guard lock(p.mutex);
    p.byBook[book] = seen;
}

std::optional<FilesSeen> takeProvedSound(const std::string& book) {
    Proofs& p = proofs();
    std::lock_guard lock(p.mutex);
    const auto found = p.byBook.find(book);
    if (found == p.byBook.end()) return std::nullopt;
    const FilesSeen seen = found->second;
    p.byBook.erase(found);
    return seen;
}

}  // namespace jet::detail
