#include "imaging/engine/page_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "imaging/engine/temp_files.h"
#include "platform/win/temp_files.h"

namespace scanvelt {

namespace {

constexpr std::string_view kPageFolderPrefix = "scanvelt-pages-";
// A start that sweeps at the very moment a folder is made may take it for
// abandoned and remove it; the maker then simply makes another.
constexpr int kMakeAttempts = 8;

// A page folder this process made, with the open folder that holds its lock.
struct HeldFolder {
    std::string path;
    int fd = -1;
    // A forked child inherits the lock with the descriptor, but the folder
    // stays its parent's: the child makes its own and never removes this one.
    pid_t owner = 0;
};

// Whether `path` still names the folder open as `fd`: a sweep or a test's
// clean-up may have removed it meanwhile.
bool StillNames(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::optional<HeldFolder> MakeHeldFolder(const std::string& temporaryFolder) {
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        std::string path = temporaryFolder + "/" + std::string(kPageFolderPrefix) + "XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) return std::nullopt;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNames(fd, path)) return HeldFolder{path, fd, ::getpid()};
        ::close(fd);
    }
    return std::nullopt;
}

// This process's page folders, one per temporary folder used (a host may
// change TMPDIR). Removed with their files when the process ends normally.
class HeldFolders {
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    ~HeldFolders() {
        for (auto& [temporaryFolder, held] : folders_) Drop(held);
    }

    // The page folder of `temporaryFolder`, made when there is none (or it
    // was removed); empty when it cannot be made.
    std::string FolderIn(const std::string& temporaryFolder) {
        std::lock_guard lock(mutex_);
        auto found = folders_.find(temporaryFolder);
        if (found != folders_.end() && found->second.owner == ::getpid() &&
            StillNames(found->second.fd, found->second.path)) {
            return found->second.path;
        }
        if (found != folders_.end()) {
            Drop(found->second);
            folders_.erase(found);
        }
        std::optional<HeldFolder> made = MakeHeldFolder(temporaryFolder);
        if (!made) return {};
        return folders_.emplace(temporaryFolder, *made).first->second.path;
    }

private:
    static void Drop(HeldFolder& held) {
        if (held.owner == ::getpid() && StillNames(held.fd, held.path)) {
            std::error_code ignored;
            std::filesystem::remove_all(held.path, ignored);
        }
        ::close(held.fd);
    }

    std::mutex mutex_;
    std::map<std::string, HeldFolder> folders_;
};

HeldFolders& Held() {
    static HeldFolders held;
    return held;
}

}  // namespace

std::string NewPageFileName() {
    const std::string folder = Held().FolderIn(win::TempFolder());
    return folder.empty() ? std::string() : NewFileNameIn(folder + "/");
}

ScratchFileRemoval::~ScratchFileRemoval() { DeleteFileQuietly(path_); }

void RemoveAbandonedPageFolders() {
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(win::TempFolder(), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (!entry->path().filename().string().starts_with(kPageFolderPrefix)) continue;
        const int fd = ::open(entry->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat folder {};
        // Held for as long as the removal runs, so that no maker takes it meanwhile.
        if (::fstat(fd, &folder) == 0 && folder.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
        ::close(fd);
    }
}

}  // namespace scanvelt
