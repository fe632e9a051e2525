/*
 * Holds each open document's descriptor until it is closed, and hands out handles counting up from
 * 1. Nothing here locks the mutex.
 */
#include "plugins/mvpdfplug/pdf_documents.h"

#include <unistd.h>

namespace mvpdfplug {

OpenFile::~OpenFile() { reset(-1); }

void OpenFile::reset(int fd) {
    // Closes any descriptor already held before taking the new one; -1 leaves none held.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

Documents& Documents::instance() {
    static Documents* documents = new Documents();  // outlives every caller
    return *documents;
}

int32_t Documents::add(std::unique_ptr<Document> document) {
    const int32_t handle = next_;
    // Past INT32_MAX the count wraps to 1, so a handle is never 0 or negative.
    next_ = next_ == INT32_MAX ? 1 : next_ + 1;
    open_[handle] = std::move(document);
    return handle;
}

Document* Documents::find(int32_t handle) {
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second.get();
}

bool Documents::close(int32_t handle) { return open_.erase(handle) != 0; }

}  // namespace mvpdfplug
