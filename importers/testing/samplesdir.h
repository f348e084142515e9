// Where the real sample files are, for the tests that read them.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder of real sample files, with a closing slash: the one beside the
// source tree's checkout (found however deep the checkout lies, so that a
// worktree finds it too), or ORVANE_SAMPLES; empty when there is none.
inline std::string Samplesdir() {
  if (const char* env = std::getenv("ORVANE_SAMPLES"); env && *env && std::filesystem::is_directory(env))
    return std::string(env) + "/";
  std::filesystem::path at = std::filesystem::absolute(ORVANE_SOURCE_DIR);
  for (int up = 0; up < 4 && at.has_parent_path(); ++up, at = at.parent_path())
    if (std::filesystem::is_directory(at / "../shared/samples")) return (at / "../shared/samples/").string();
  return "";
}

