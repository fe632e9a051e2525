#include "platform/jet/files_seen.h"

#include <map>
#include <mutex>
#include <string>

namespace jet::detail {

std::optional<FilesSeen> filesSeen(const std::filesystem::path& book) {
    const files::FileStamp file = files::stampOf(book);
    if (!file.exists) return std::nullopt;
    files::FileStamp log = files::stampOf(book.string() + "-wal");
    // An empty log holds nothing: the engine makes one at its first read of
    // a book in write-ahead mode whose log was folded in and removed.
    if (log.size == 0) log = {};
    return FilesSeen{file, log};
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
