/*
 * Takes test slices through the program's own route to an orientation stack: build, save as TIFF,
 * run the menu command, then open the resulting file. Two further helpers write raw bytes and run
 * a Python script for its printed output.
 */
#include "polarisation/testing/kvpstack.h"
#include "display/testing/images.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/closing.h"
#include "shell/testing/start.h"

PicInfo* Kvptest::openKvp(SInt32 w, SInt32 h, const std::vector<UInt8>& az, const std::vector<UInt8>& inc,
                          const std::string& stem) {
  // Only the first two of the five slices carry data; the other three stay zero.
  std::vector<std::vector<UInt8>> s(5, std::vector<UInt8>(size_t(w * h), 0));
  s[0] = az;
  s[1] = inc;
  return openKvp(w, h, s, stem);
}

PicInfo* Kvptest::openKvp(SInt32 w, SInt32 h, const std::vector<std::vector<UInt8>>& slices, const std::string& stem) {
  Makestackof(w, h, slices, (stem + ".tif").c_str());
  Saveaswhat = 0;
  Saveas(Spec(stem + ".tif"));
  EXPECT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", optionKey));
  // Inclinations above 180 (pixels that stand for no orientation) are
  // questioned: the stack is made all the same.
  bool invalid = false;
  // The answer must be lined up before Play, and only if the question will come: 180 still passes,
  // 181 raises it. A single slice has no inclinations to check.
  for (UInt8 v : slices.size() > 1 ? slices[1] : std::vector<UInt8>()) invalid = invalid || v > 180;
  if (invalid) dialogdrive::ClickAlertItem(1);
  Play();
  // Everything is closed first, so the returned image comes from the saved file and not from
  // memory.
  Closeallimagesquietly();
  FSSpec spec;
  FSSpecFromPath(Path(stem + ".kvpstack"), &spec);
  EXPECT_TRUE(Doopen(spec));
  return Info;
}

// The file names are fixed, so calls must not overlap. An empty result means either a failed run
// or a script that printed nothing.
std::string Runpython(const std::string& script, const std::string& args) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string py = (dir / "kvp_check.py").string(), out = (dir / "kvp_check.txt").string();
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(py) << script;
  const std::string cmd = "/usr/bin/python3 " + py + " " + args + " > " + out + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return "";
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Writebytes(const std::string& path, const std::vector<UInt8>& bytes) {
  // Binary mode keeps the bytes unchanged; an existing file is replaced.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
