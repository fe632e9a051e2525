// A shared object with thread-local data, as a plug-in or a library it needs
// may have, for the thread-local reservation's tests; with a version, so that
// what reads a plug-in's version before loading it loads it too.
#include "platform/win/version_note.h"

WIN_FILE_VERSION_NOTE(1, 0, 0, 0);

thread_local char probeBlock[4096];

extern "C" char* thread_local_probe_block() { return probeBlock; }
