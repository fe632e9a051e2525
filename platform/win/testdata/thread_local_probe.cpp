// A shared object with thread-local data, as a plug-in or a library it needs
// may have, for the thread-local reservation's tests.
thread_local char probeBlock[4096];

extern "C" char* thread_local_probe_block() { return probeBlock; }
