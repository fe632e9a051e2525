#pragma once
// Every scratch file of the library (the page files of split multi-page
// images, copies of a host's documents, a scanner's transfer file, a save read
// back into memory, an upload's file) lives in a folder of this process's own
// inside the temporary folder, which the process holds locked while it lives
// (an OS lock on the folder, so it ends with the process however the process
// ends), and nowhere else. A host killed in the middle of its work leaves its
// folder behind; the next start of the engine removes every page folder that
// no live process holds.
#include <string>
#include <utility>

namespace scanvelt {

// A new, empty file in this process's page folder of the current temporary
// folder (the folder is made on first use, readable by its owner only), named
// as NewFileNameIn names files, readable by its owner only. The caller writes
// into it and deletes it. Empty when the folder cannot be made or takes no
// files.
std::string NewPageFileName();

// Removes a scratch file when it goes, unless kept: a call that fails, by an
// answer or by an exception, removes what it made.
class ScratchFileRemoval {
public:
    explicit ScratchFileRemoval(std::string path) : path_(std::move(path)) {}
    ~ScratchFileRemoval();
    ScratchFileRemoval(const ScratchFileRemoval&) = delete;
    ScratchFileRemoval& operator=(const ScratchFileRemoval&) = delete;
    // The file outlives the call (an image keeps it as its own).
    void keep() { path_.clear(); }

private:
    std::string path_;
};

// Removes the page folders of the current temporary folder that no live
// process holds, with everything in them: only folders of this user, never
// a link.
void RemoveAbandonedPageFolders();

}  // namespace scanvelt
