// Checking a path as a dialog, a log or a report shows it to the user.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace shownpaths {

// Whether shown is the file or folder at path (absolute; the item need not
// exist) as the system names it: the path whole, or, where it is longer than
// n, its first folder below the root, "/.../" and as many of its last names as
// fit in n (the last name always). Folders reached through links are named
// where they really are.
::testing::AssertionResult Shows(const std::string& shown, const std::string& path, size_t n);

}  // namespace shownpaths
