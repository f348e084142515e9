// A whole run of the program (RunApplication) that loads a macro file from
// the Macros menu and runs one of its macros there, as a user does.
#pragma once
#include <filesystem>
#include <string>

// Loads macros, chooses Macros > item, then quits without saving; what the
// front text window held after the macro (its CRs as LFs). The run must
// end well.
std::string Runmacrofile(const std::filesystem::path& macros, const std::string& item);
