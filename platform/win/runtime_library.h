#pragma once
// A library opened at run time: a plug-in, or one only some members need.
// Every such load passes here, so that what it brought in has its
// thread-local data in the calling thread before anything of it is called
// (thread_local_data.h): taken later, at a first use in the middle of a
// member, a block that cannot be had ends the process.
#include <string>

namespace win {

struct RuntimeLibrary {
    // The library's handle (dlopen's); null when it was not opened.
    void* handle = nullptr;
    // Not opened for want of memory (the load itself, or the thread-local data
    // of what it brought in): no verdict on the file, which a later call may
    // open. The library may stay loaded; its handle is not given out until
    // its blocks are taken.
    bool memoryShort = false;
    // Why it was not opened, as the loader tells it.
    std::string error;
};

// Opens the library a path or a name (found as dlopen finds it) gives, each
// symbol bound now and kept to itself, and takes the calling thread's blocks
// of every loaded library's thread-local data. Opening a library already
// open takes only what this thread lacks. Libraries opened so stay loaded
// for the life of the process (objects of theirs may outlive their users).
RuntimeLibrary OpenRuntimeLibrary(const std::string& pathOrName);

}  // namespace win
