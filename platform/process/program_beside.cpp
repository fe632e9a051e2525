/*
 * Looks a program up where library files are found, and returns its path only if it can run.
 */
#include "platform/process/program_beside.h"

#include "platform/process/request_process.h"
#include "platform/win/file_version.h"

namespace process {

std::string ProgramBeside(std::string_view name) {
    std::string found = win::FindLibraryFile(name);
    // A path that is not a regular file the process may execute yields "".
    return IsExecutable(found) ? found : std::string();
}

}  // namespace process
