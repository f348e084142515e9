// A whole run as a user makes it: an image opened, Get Info shown, the image
// exported in each kind that has an image to export and each file read back
// (by the program where it reads the kind, by the test otherwise), a LUT
// and an outline saved and opened again, and a stack saved as PICS and
// opened again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

std::vector<UInt8> bytesOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<UInt8>(std::istreambuf_iterator<char>(f), {});
}
void writeFile(const std::string& path, const std::vector<UInt8>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(ExportSession, OpenInfoExportEachKindAndReadBack) {
  char tmpl[] = "/tmp/orvane_export_session_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string d = tmpl;
  tiffgen::Plain plain;
  plain.width = 200;
  plain.height = 150;
  writeFile(d + "/scan.tif", tiffgen::Make(plain));
  plain.slices = 3;
  writeFile(d + "/stack.tif", tiffgen::Make(plain));

  // What the run saw, taken while it runs.
  std::string infoTitle;
  std::vector<UInt8> scanPixels, pictPixels;
  SInt32 picsSlices = 0, outlineLeft = -1;
  RegisterScriptVerb("note", [&](const ScriptVerbCall& c) -> std::string {
    const std::string what = c.args.empty() ? "" : c.args[0];
    PicInfo* p = Info;
    if (what == "info" && InfoAboutInfo && InfoAboutInfo != NoInfo) infoTitle = InfoAboutInfo->Title.str();
    if (what == "scan") scanPixels.assign(p->PixelBase, p->PixelBase + p->ImageSize);
    if (what == "outline" && p->RoiShowing) outlineLeft = p->RoiRect.left;
    if (what == "pics" && p->StackInfo) picsSlices = p->StackInfo->nSlices;
    if (what == "pict") pictPixels.assign(p->PixelBase, p->PixelBase + p->ImageSize);
    return "";
  });
  Usetestprefs();
  drive::Reset(1000, 700);
  drive::Script(
      "open " + d + "/scan.tif\n"
      "note scan\n"
      "menu File > Get Info...\n"
      "note info\n"
      "menu File > Close...\n"
      "file show 3 " + d + "/scan.txt\n"
      "menu File > Export...\n"
      "file show 1 " + d + "/scan.raw\n"
      "menu File > Export...\n"
      "file show 2 " + d + "/scan.mcid\n"
      "menu File > Export...\n"
      "file show 4 " + d + "/Palette\n"
      "menu File > Export...\n"
      "menu File > Open...\n"
      "file " + d + "/Palette\n"
      "tool 1\n"
      // Inside the image, which opens right of the floating windows.
      "drag 250 100 300 140\n"
      "file show 6 " + d + "/box.out\n"
      "menu File > Save Selection As...\n"
      "menu Edit > Select None\n"
      "menu File > Open...\n"
      "file " + d + "/box.out\n"
      "note outline\n"
      "menu Edit > Select None\n"
      "file show 1 " + d + "/scan.pct\n"
      "menu File > Save As...\n"
      "menu File > Open...\n"
      "file " + d + "/scan.pct\n"
      "note pict\n"
      "open " + d + "/stack.tif\n"
      "file show 4 " + d + "/stack.stk\n"
      "menu File > Save As...\n"
      "menu File > Open...\n"
      "file " + d + "/stack.stk\n"
      "note pics\n"
      "quit\n");
  const int rc = Runapplication();
  UnregisterScriptVerb("note");
  EXPECT_EQ(rc, 0);

  EXPECT_EQ(infoTitle, "Info About scan.tif");
  ASSERT_EQ(scanPixels.size(), 200u * 150u);
  // Text, read by a parser of the test's own: 32 lines of 48 values.
  {
    std::ifstream t(d + "/scan.txt");
    std::string line;
    size_t rows = 0;
    while (std::getline(t, line)) {
      std::vector<int> v;
      size_t at = 0;
      while (at <= line.size()) {
        size_t tab = line.find('\t', at);
        if (tab == std::string::npos) tab = line.size();
        v.push_back(std::stoi(line.substr(at, tab - at)));
        at = tab + 1;
      }
      ASSERT_EQ(v.size(), 200u);
      for (size_t x = 0; x < 200; ++x) ASSERT_EQ(v[x], scanPixels[rows * 200 + x]);
      ++rows;
    }
    EXPECT_EQ(rows, 150u);
  }
  EXPECT_EQ(bytesOf(d + "/scan.raw"), scanPixels);
  const auto mcid = bytesOf(d + "/scan.mcid");
  ASSERT_EQ(mcid.size(), 4u + scanPixels.size());
  for (size_t i = 0; i < scanPixels.size(); ++i) ASSERT_EQ(mcid[4 + i], 255 - scanPixels[i]);
  EXPECT_EQ(bytesOf(d + "/Palette").size(), 768u);
  EXPECT_EQ(bytesOf(d + "/box.out").size(), 72u);
  EXPECT_GE(outlineLeft, 0) << "the outline came back as a selection";
  EXPECT_EQ(pictPixels, scanPixels);
  EXPECT_EQ(picsSlices, 3);
  std::filesystem::remove_all(d);
}

}  // namespace
