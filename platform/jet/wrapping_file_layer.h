#pragma once
// A file layer over the engine's default one (the default when the layer is
// made) that passes every call on, with hooks around the calls that can fail
// for the disk's sake. The trial of a log (foreign_log.h) sees every failed
// call through one; tests fail calls on demand through another.
// Internal to platform/jet.
#include <sqlite3.h>

namespace jet::detail {

struct FileLayerHooks {
    // Before a write (`truncate`: a truncation): any result but SQLITE_OK
    // fails the call without making it.
    int (*beforeWrite)(bool truncate) = nullptr;
    // Before a sync: any result but SQLITE_OK fails it without making it.
    int (*beforeSync)() = nullptr;
    // After every call that can fail for the disk's sake, with its result and
    // the file's name as the engine gave it (null for a nameless temporary);
    // an open for writing that the engine made for reading instead (the
    // system refused the first) comes as SQLITE_READONLY, with errno the
    // system's answer to the open for writing;
    // `index`: the log's shared-memory index (made, grown, mapped, locked).
    void (*afterCall)(const char* file, int result, bool index) = nullptr;
    // Before a file is opened, with the engine's open flags (what kind of
    // file it is: the book, its log, a statement journal, ...).
    void (*beforeOpen)(int flags) = nullptr;
};

// A new layer named `name`, to be registered by the caller; kept for the
// rest of the program (the engine holds on to it while registered). Its
// files never map pages into memory: every page read goes through a read.
sqlite3_vfs* newWrappingFileLayer(const char* name, const FileLayerHooks& hooks);

}  // namespace jet::detail
