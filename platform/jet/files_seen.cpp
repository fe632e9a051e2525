#include "platform/jet/files_seen.h"

#include <sys/stat.h>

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
    const std::optional<FileSeen> log = fileSeen(book.string() + "-wal");
    if (!file || !log) return std::nullopt;
    return FilesSeen{*file, *log};
}

}  // namespace jet::detail
