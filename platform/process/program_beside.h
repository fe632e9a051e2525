#pragma once
// Where a host finds the program it starts for a request (request_process.h):
// beside the library that holds the host's code, as the engine finds plug-ins.
#include <string>
#include <string_view>

namespace process {

// The program `name` found as a library file is (win::FindLibraryFile), when
// it can be run; "" when there is none.
std::string ProgramBeside(std::string_view name);

}  // namespace process
