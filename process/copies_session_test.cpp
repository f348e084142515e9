// One run of the program driven by an event script: a scan is opened and
// framed with axes and a look-up-table bar (Option held), the framed copy is
// printed to a PDF file, and a stack of overlapping tiles is opened and
// assembled into a mosaic through the Make Mosaic dialog, whose uncovered
// margins Trim Image cuts away before the copy is turned to the horizontal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/prompts.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "process/mosaic.h"
#include "process/testing/processfixture.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

TEST(CopiesSession, FramedCopyPrintedAndAMosaicAssembled) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::string dir = ::testing::TempDir();
  const std::string scan = dir + "scan.tif", tiles = dir + "tiles.tif", pdf = dir + "scan+axes.pdf";
  std::remove(pdf.c_str());
  tiffgen::Plain s;
  s.width = s.height = 128;
  s.pixels = Texture(128, 128, 17);
  tiffgen::Save(scan, tiffgen::Make(s));
  // Four tiles of 128 x 128 in two rows of two, overlapping by about 32 pixels.
  const SInt32 SW = 240, T = 128;
  const std::vector<UInt8> src = Texture(SW, SW, 23);
  const SInt32 ox[4] = {0, 97, 1, 98}, oy[4] = {0, 2, 95, 96};
  tiffgen::Plain t;
  t.width = t.height = T;
  t.slices = 4;
  for (SInt32 k = 0; k < 4; ++k)
    for (SInt32 y = 0; y < T; ++y)
      for (SInt32 x = 0; x < T; ++x) t.pixels.push_back(src[size_t((oy[k] + y) * SW + ox[k] + x)]);
  tiffgen::Save(tiles, tiffgen::Make(t));

  std::vector<std::string> problems;
  std::vector<char> before;
  PicInfo* mosaic = nullptr;
  int checks = 0;
  RegisterScriptVerb("check", [&](const ScriptVerbCall& c) -> std::string {
    ++checks;
    const std::string what = c.args.at(0);
    auto fail = [&](const std::string& why) { problems.push_back(what + ": " + why); };
    if (what == "axes") {
      PicInfo* p = Findpicinfo("scan+axes.tif");
      if (p == NoInfo || p != Info) return fail("no framed copy in front"), "";
      // Margins of 3/2 of the text size + 45 and + 25, and the bar's room of 4 sizes.
      const SInt32 size = CurrentSize, t = (3 * size) / 2 + 45, u = (3 * size) / 2 + 25;
      if (p->ImageWidth != 128 + 2 * t + 4 * size || p->ImageHeight != 128 + 2 * u)
        fail("size " + std::to_string(p->ImageWidth) + "x" + std::to_string(p->ImageHeight));
      if (UInt8(p->PixelBase[(u + 50) * p->RowBytes + t + 128 + 20]) != 255) fail("no bar frame");
    } else if (what == "pdf") {
      std::error_code ec;
      if (std::filesystem::file_size(pdf, ec) < 1000 || ec) fail("no PDF page");
    } else if (what == "mosaic") {
      PicInfo* m = Findpicinfo("tiles.tif Mosaic");
      if (m == NoInfo || m != Info) return fail("no mosaic in front"), "";
      mosaic = m;
      if (m->ImageWidth != 2 * T || m->ImageHeight != 2 * T) fail("size");
      for (SInt32 k = 0; k < 4; ++k)
        if (Mosaicinfo[k + 1].place.left != 16 + ox[k] || Mosaicinfo[k + 1].place.top != 16 + oy[k])
          fail("tile " + std::to_string(k + 1) + " at " + std::to_string(Mosaicinfo[k + 1].place.left) + "," +
               std::to_string(Mosaicinfo[k + 1].place.top));
      // Inside the overlap of all four, the pixels of tile 1 (as read from the file).
      PicInfo* st = Findpicinfo("tiles.tif");
      if (st == NoInfo || !st->StackInfo) return fail("no stack"), "";
      const UInt8* t1 = reinterpret_cast<const UInt8*>(*st->StackInfo->PicBaseH[1]);
      for (SInt32 y = 114; y < 140; ++y)
        for (SInt32 x = 116; x < 140; ++x)
          if (UInt8(m->PixelBase[y * m->RowBytes + x]) != t1[(y - 16) * st->RowBytes + x - 16]) return fail("pixels"), "";
    } else if (what == "trimmed") {
      // Trim Image (No Border) keeps what the tiles cover: columns 16 to 241, rows 16 to 239.
      if (Info == NoInfo || Info->Title.str() != "tiles.tif Mosaic" || Info == mosaic)
        return fail("no trimmed copy in front"), "";
      if (Info->ImageWidth != 226 || Info->ImageHeight != 224)
        fail("size " + std::to_string(Info->ImageWidth) + "x" + std::to_string(Info->ImageHeight));
      before.assign(Info->PixelBase, Info->PixelBase + Info->RowBytes * Info->ImageHeight);
    } else if (what == "rotated") {
      if (Info == NoInfo || Info->ImageWidth != 226) return fail("not the trimmed copy"), "";
      if (std::vector<char>(Info->PixelBase, Info->PixelBase + Info->RowBytes * Info->ImageHeight) == before)
        fail("not turned");
      // The corners turned in from outside take the background.
      if (UInt8(Info->PixelBase[0]) != 0) fail("corner");
    }
    return "";
  });
  // "line": a straight line from (20, 30) to (200, 60), as the line tool leaves it.
  RegisterScriptVerb("line", [&](const ScriptVerbCall&) -> std::string {
    PicInfo* p = Info;
    p->RoiType = 3;
    p->LineX1 = 20;
    p->LineY1 = 30;
    p->LineX2 = 200;
    p->LineY2 = 60;
    p->RoiRect = MakeRect(30, 20, 61, 201);
    Makeregion();
    p->RoiShowing = true;
    return "";
  });
  Registersavedverb();
  std::string script = "wait 1\nwait 70\nopen " + scan + "\nwait 5\n";
  script += "menu option SPM > Image > Display Axes\ncheck axes\nscreenshot /tmp/orvane_copies_axes.png\n";
  script += "menu File > Print Image...\ndialog click 9\ndialog click 1\nfile " + pdf + "\ncheck pdf\n";
  script += "open " + tiles + "\nwait 5\nmenu Stacks > Make Mosaic...\ndialog click 20\ndialog click 1\n";
  script += "check mosaic\nscreenshot /tmp/orvane_copies_mosaic.png\n";
  script += "menu option SPM > Image > Trim Image\ncheck trimmed\n";
  script += "line\nmenu SPM > Image > Rotate to Horizontal\ncheck rotated\nscreenshot /tmp/orvane_copies_rotated.png\n";
  script += "saved\nquit\n";
  for (int i = 0; i < 12; ++i) script += "wait 1\n";
  drive::Script(script);
  EXPECT_EQ(Runapplication([&] { return " after " + std::to_string(checks) + " checks"; }), 0);
  for (const char* v : {"check", "saved", "line"}) UnregisterScriptVerb(v);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(checks, 5);
  for (const std::string& f : {scan, tiles, pdf}) std::remove(f.c_str());
}

}  // namespace
