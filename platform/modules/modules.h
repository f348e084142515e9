// The program's own libraries (liborvane_*.so) that link large outside
// libraries: each is opened on first use, so that starting maps none of them.
#pragma once
#include <string>

namespace modules {

// The path of `file` (a bare file name) in the folder of the program's code:
// the shared library the code is built into, or the executable. Empty when
// that folder cannot be found.
std::string Besideprogram(const char* file);

// Opens the library at `path` (Besideprogram(file) when `path` is empty) and
// answers the address of its entry point `entry`, for the caller to call as
// the function it is; null with why it could not be had (the library is
// absent or broken, or has no such entry point).
void* Open(const char* file, const std::string& path, const char* entry, std::string& why);

}  // namespace modules
