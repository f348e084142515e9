#include "base/testing/shownpaths.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace shownpaths {

namespace {

// The path with its folder resolved as the system resolves it.
std::string real(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  const std::filesystem::path p(path);
  if (realpath(p.parent_path().c_str(), buf)) return (std::filesystem::path(buf) / p.filename()).string();
  return path;
}

}  // namespace

::testing::AssertionResult Shows(const std::string& shown, const std::string& path, size_t n) {
  const std::string whole = real(path);
  if (shown == whole) {
    if (whole.size() <= n) return ::testing::AssertionSuccess();
    // Longer than n is right only where no folder could go.
    const size_t first = whole.find('/', 1);
    if (first == std::string::npos || whole.find('/', first + 1) == std::string::npos)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << shown << "' is not shortened toward " << n;
  }
  const std::string head = whole.substr(0, whole.find('/', 1));
  const std::string mark = head + "/.../";
  if (!shown.starts_with(mark))
    return ::testing::AssertionFailure() << "'" << shown << "' does not begin as '" << whole << "' does ('" << mark << "')";
  const std::string tail = shown.substr(mark.size());
  if (tail.empty() || !whole.ends_with("/" + tail) || whole.size() < mark.size() + tail.size())
    return ::testing::AssertionFailure() << "'" << shown << "' does not end with whole names of '" << whole << "'";
  // Each name kept more would have been one too many; the last always stays.
  if (shown.size() > n && tail.find('/') != std::string::npos)
    return ::testing::AssertionFailure() << "'" << shown << "' keeps more names than fit in " << n;
  // The name before those kept, unless it is the second, which always goes.
  const size_t more = whole.rfind('/', whole.size() - tail.size() - 2);
  if (more != std::string::npos && more > head.size()) {
    const std::string longer = mark + whole.substr(more + 1);
    if (longer.size() <= n && longer != whole)
      return ::testing::AssertionFailure() << "'" << shown << "' drops a name that fits in " << n << ": '" << longer << "'";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace shownpaths
