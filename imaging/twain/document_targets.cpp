// The files the documents written page by page are started on, held for the
// whole process: controls are made and used by any number of hosts' windows
// in one process, and each would otherwise answer success for a file another
// one then replaces.
#include "imaging/twain/document_targets.h"

#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "imaging/engine/file_target.h"

namespace scanvelt {
namespace {

namespace fs = std::filesystem;

// The same file however the two paths name it: through links when it exists,
// through "." and ".." and the folders' links when it does not yet.
bool SameFileTarget(const fs::path& first, const fs::path& second) {
    std::error_code error;
    if (fs::equivalent(first, second, error)) return true;
    std::error_code firstError, secondError;
    const fs::path firstPlace = fs::weakly_canonical(fs::absolute(first, firstError), firstError);
    const fs::path secondPlace = fs::weakly_canonical(fs::absolute(second, secondError), secondError);
    return !firstError && !secondError && firstPlace == secondPlace;
}

struct HeldTargets {
    std::mutex mutex;
    uint64_t lastId = 0;
    std::map<uint64_t, fs::path> byId;

    // The claim that holds `target`, other than `except`; 0 when none.
    uint64_t holderOf(const fs::path& target, uint64_t except) const {
        for (const auto& [id, held] : byId)
            if (id != except && SameFileTarget(target, held)) return id;
        return 0;
    }
};

HeldTargets& heldTargets() {
    // Never destroyed: a control a host never released may drop its claim
    // from an exit handler, after this file's statics would be gone.
    static HeldTargets* targets = new HeldTargets;
    return *targets;
}

}  // namespace

DocumentTargetHold::DocumentTargetHold(DocumentTargetHold&& other) noexcept : id_(other.id_) { other.id_ = 0; }

DocumentTargetHold& DocumentTargetHold::operator=(DocumentTargetHold&& other) noexcept {
    if (this != &other) {
        release();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

DocumentTargetHold::~DocumentTargetHold() { release(); }

void DocumentTargetHold::release() {
    if (id_ == 0) return;
    HeldTargets& targets = heldTargets();
    std::lock_guard lock(targets.mutex);
    targets.byId.erase(id_);
    id_ = 0;
}

DocumentTargetHold DocumentTargetHold::Take(const std::string& path, const DocumentTargetHold* replaced) {
    DocumentTargetHold hold;
    // A path that can hold no file is refused by the document's own start.
    const std::optional<fs::path> target = FileTargetOf(path);
    if (!target) return hold;
    HeldTargets& targets = heldTargets();
    std::lock_guard lock(targets.mutex);
    if (targets.holderOf(*target, replaced ? replaced->id_ : 0) != 0) return hold;
    hold.id_ = ++targets.lastId;
    targets.byId.emplace(hold.id_, *target);
    return hold;
}

bool DocumentTargetHeld(const std::string& path) {
    const std::optional<fs::path> target = FileTargetOf(path);
    if (!target) return false;
    HeldTargets& targets = heldTargets();
    std::lock_guard lock(targets.mutex);
    return targets.holderOf(*target, 0) != 0;
}

}  // namespace scanvelt
