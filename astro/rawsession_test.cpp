// A whole run as a user makes it, from an event script: two NEF frames and
// a PEF frame opened from File > Open, one binned and the NEF pair
// transposed, a NEF frame opened at half size for astronomical processing,
// a folder of raw frames listed, and the screen at the end.
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>

#include "platform/dialogs/dialogs.h"

#include "astro/testing/rawgen.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "display/stackinfo.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

namespace fs = std::filesystem;

template <typename B>
void save(const fs::path& path, const B& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(RawSession, NefAndPefFramesOpenBinTransposeAndAreListed) {
  const fs::path marker = astrotest::Placemarker();
  ASSERT_FALSE(marker.empty());
  Startprogram();
  AstroOpenHalfSize = false;
  Savesettings();
  Stopprogram();
  drive::Reset(1280, 1024);
  const fs::path dir = fs::path(std::getenv("HOME")) / "night";
  fs::create_directories(dir);
  rawgen::Nef n;
  n.height = 8;
  save(dir / "DSC_0101.NEF", rawgen::Make(n));
  n.value = [](int r, int c) { return (r * 300 + c / 4) % 4000 + 1; };
  save(dir / "DSC_0102.NEF", rawgen::Make(n));
  rawgen::Pef p;
  save(dir / "IMGP0001.PEF", rawgen::Make(p));
  struct Seen {
    std::string title;
    SInt32 width = 0, height = 0;
    SInt16 slices = 0, pics = 0;
  };
  std::vector<Seen> seen;
  RegisterScriptVerb("look", [&](const ScriptVerbCall&) -> std::string {
    Seen s;
    s.pics = Npics;
    if (Info && Info != NoInfo) {
      s.title = Info->Title.str();
      s.width = Info->ImageWidth;
      s.height = Info->ImageHeight;
      s.slices = Info->StackInfo ? Info->StackInfo->nSlices : 1;
    }
    seen.push_back(s);
    return "";
  });
  // The log's lines as they are written (the window shows them as it redraws).
  RegisterScriptVerb("keeplog", [](const ScriptVerbCall&) -> std::string {
    Saveslogtoarray = true;
    Slogindex = 0;
    return "";
  });
  const std::string d = dir.string() + "/";
  drive::Script("keeplog\nmenu File > Open...\nfile " + d + "DSC_0101.NEF\nlook\n"
                "menu File > Open...\nfile " + d + "DSC_0102.NEF\nlook\n"
                "menu Astro > Bin Pixels\nlook\n"
                "menu Astro > Transpose RGB Stacks\nlook\n"
                "menu File > Open...\nfile " + d + "IMGP0001.PEF\nlook\n"
                // Half size on; saving into the folder given by the processing (OK
                // waits for a folder while saving into a chosen one is on).
                "menu Astro > Astro Options…\ndialog click 20\ndialog click 34\ndialog click 1\n"
                "menu Astro > Load Astro Raw Image…\nfile " + d + "DSC_0101.NEF\nlook\n"
                "menu Astro > List EXIF Info…\nfile " + dir.string() + "\n"
                "screenshot " + d + "raw-session.png\nforget\nquit\n");
  // The images are left without saving; the session log's question is
  // answered "Don't Save".
  RegisterScriptVerb("forget", [](const ScriptVerbCall&) -> std::string {
    Closeallimagesquietly();
    return "";
  });
  dialogdrive::ClickItem(3);
  const int rc = RunApplication(0, nullptr);
  UnregisterScriptVerb("look");
  UnregisterScriptVerb("keeplog");
  UnregisterScriptVerb("forget");
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].title, "DSC_0101.NEF");
  EXPECT_EQ(seen[0].width, 3008);
  EXPECT_EQ(seen[0].slices, 3);
  EXPECT_EQ(seen[2].title, "DSC_0102B2.NEF") << "binned: B2 before the suffix";
  EXPECT_EQ(seen[3].pics, 3) << "three colour stacks in place of the two frames";
  EXPECT_EQ(seen[3].slices, 2);
  EXPECT_EQ(seen[4].title, "IMGP0001.PEF");
  EXPECT_EQ(seen[4].width, p.width - 40);
  EXPECT_EQ(seen[4].height, p.height - 10);
  EXPECT_EQ(seen[5].title, "0101.tiff");
  EXPECT_EQ(seen[5].width, 3008 / 2) << "half size";
  EXPECT_EQ(seen[5].height, 4);
  EXPECT_EQ(seen[5].slices, 3);
  // The listing lets events through between files (the log redraws), so the
  // lines the script gives after it may play while it runs: its lines are
  // read once the run is over.
  size_t listed = 0;
  for (SInt16 i = 1; i <= Slogindex; ++i)
    for (const char* name : {"DSC_0101.NEF ", "DSC_0102.NEF ", "IMGP0001.PEF "})
      listed += Slogarray[size_t(i)].str().find(name) != std::string::npos;
  Saveslogtoarray = false;
  Slogindex = 0;
  EXPECT_EQ(listed, 3u);
  EXPECT_TRUE(fs::exists(d + "raw-session.png"));
  std::error_code ec;
  fs::remove(marker, ec);
}

}  // namespace
