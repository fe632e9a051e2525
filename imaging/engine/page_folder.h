#pragma once
// The page files of split multi-page images live in a folder of this
// process's own inside the temporary folder, which the process holds locked
// while it lives (an OS lock on the folder, so it ends with the process
// however the process ends). A host killed in the middle of a split leaves
// its folder behind; the next start of the engine removes every page folder
// that no live process holds.
#include <string>

namespace scanvelt {

// A new, empty file in this process's page folder of the current temporary
// folder (the folder is made on first use, readable by its owner only), named
// as NewTempFileName names files. Empty when the folder cannot be made or
// takes no files.
std::string NewPageFileName();

// Removes the page folders of the current temporary folder that no live
// process holds, with everything in them: only folders of this user, never
// a link.
void RemoveAbandonedPageFolders();

}  // namespace scanvelt
