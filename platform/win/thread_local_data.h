#pragma once
// The thread-local data of every library loaded in the process, taken for the
// calling thread at once. A library loaded at run time (the server library
// with all it needs, a plug-in) gets its thread-local block in a thread only
// when that thread first uses it, and the C library ends the process when the
// block cannot be had then: under a memory ceiling, in the middle of a member
// that could have answered OutOfMemory. Taken when the engine starts and right
// after it loads a plug-in, before the plug-in is used, the blocks are there.
namespace win {

// Takes the calling thread's block of every loaded library that has
// thread-local data and no block of it in this thread yet. False when the
// address space for the blocks cannot be had now (those not taken are left
// for a later call): the C library would end the process instead of failing,
// so the room is looked for first.
bool ReserveThreadLocalData();

// How many loaded libraries have thread-local data of which the calling
// thread has no block yet.
int LibrariesWithoutThreadLocalData();

}  // namespace win
