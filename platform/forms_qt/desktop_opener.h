#pragma once
// Opening a file with the desktop's program for its type, through the
// desktop's opener (xdg-open found on PATH). The opener either fails (no
// program for the type: "no method available") or starts the program, which
// without a known desktop runs in its foreground. How long it takes to fail
// is the machine's affair (seconds on a loaded one), so nothing waits for it:
// the opener is started and its exit status is watched from the event loop,
// and whatever it answers, whenever it answers, reaches the caller. The
// opener runs detached: it is never left a zombie of this process.
#include <functional>
#include <string>

namespace forms_qt {

// Starts the opener on `file` (a file system path) and returns at once:
// false when there is no opener or it could not be started. When the opener
// ends, `ended` runs on the Qt event loop with its exit status (0: the
// program took the file; 127: it could not be run or was killed).
bool StartDesktopOpener(const std::string& file, std::function<void(int exitStatus)> ended);

}  // namespace forms_qt
