// The folder tree of a raw-frame run: which files and folders are listed,
// the slots' counts and progress starts, the tables' limits, and frames
// loaded into the astro image list (a damaged one reported and skipped).
#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/astro.h"
#include "astro/astrofolder.h"
#include "astro/procrecord.h"
#include "astro/testing/rawgen.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

// The tests read the global listing tables directly, so each one first queues an answer for the
// folder dialog and then calls Selectastrofolder to fill them.
class Astrofolder : public astrotest::Astrotest {
 protected:
  Astrofolder() : Astrotest("night") {}
  // The parent folders are made first because an ofstream creates a file but no folder.
  void save(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Each name is followed by a space, so a slot of two frames gives "m1.nef m2.NEF " and an empty
  // slot gives "".
  std::string names(SInt16 slot) {
    std::string s;
    for (SInt16 i = 1; i <= Astrofilecount[size_t(slot)]; ++i) s += Astrofilelist[size_t(slot)][size_t(i)].name.str() + " ";
    return s;
  }
};

TEST_F(Astrofolder, ListsFramesOfTheFolderAndItsVisibleSubfolders) {
  const std::string x = "frame";
  // The names are given out of order on purpose: a2 has to come before a10, which a plain
  // character comparison would turn round.
  for (const char* f : {"b.NEF", "a10.pef", "a2.fts", "c.fits", "d.TIFF", "notes.txt"}) save(dir / f, x);
  for (const char* f : {"m1.nef", "m2.NEF"}) save(dir / "M42" / f, x);
  save(dir / "M42" / "deeper" / "m3.nef", x);  // a sub-folder of a sub-folder
  save(dir / "M31 HiDe" / "h.nef", x);
  save(dir / "empty" / "readme.txt", x);
  AnswerNextFileDialog(dir.string());
  ASSERT_TRUE(Selectastrofolder());
  EXPECT_EQ(names(0), "a2.fts a10.pef b.NEF c.fits ");
  ASSERT_EQ(Numastrosubfolders, 2);
  // In the listing's order (capitals first): M42, then the empty folder.
  EXPECT_EQ(Astrofolderspec[1].name.str(), "M42");
  EXPECT_EQ(names(1), "m1.nef m2.NEF ");
  EXPECT_EQ(Astrofolderspec[2].name.str(), "empty");
  EXPECT_EQ(Astrofilecount[2], 0);
  // A slot starts at the number of frames in the slots before it: 4 in the chosen folder, then 4 +
  // 2 = 6 for the empty one, which adds nothing to the total of 6.
  EXPECT_EQ(Astrofilestart[1], 4);
  EXPECT_EQ(Astrofilestart[2], 6);
  EXPECT_EQ(Numastrofiles, 6);
  // The suffix sets the format; TIFF is known but not processed.
  struct Case {
    const char* name;
    bool frame;
    SInt32 orv;
  } cases[] = {{"x.Fits", true, 28}, {"x.FTS", true, 28}, {"x.nef", true, 50}, {"x.PeF", true, 53},
               {"x.tiff", false, 75}, {"x.jpg", false, 0}};
  // Astroorv is set even where the answer is false (75 for TIFF, 0 for an unknown suffix), so it
  // is checked after each call.
  for (const Case& c : cases) {
    FSSpec s;
    s.name = Str255(c.name);
    EXPECT_EQ(Isastrofile(s), c.frame) << c.name;
    EXPECT_EQ(Astroorv, c.orv) << c.name;
  }
}

TEST_F(Astrofolder, TablesEndAtTheirSizesWithAMessage) {
  // 259 frames and 34 sub-folders pass both limits in one listing, for which a single alert answer
  // is queued.
  for (int i = 0; i < kMaxAstroFolderFiles + 3; ++i)
    save(dir / std::string("f").append(std::to_string(i)).append(".nef"), "x");
  for (int k = 0; k < kMaxAstroSubfolders + 2; ++k)
    save(dir / std::string("g").append(std::to_string(k)) / "a.nef", "x");
  AnswerNextFileDialog(dir.string());
  dialogdrive::ClickAlertItem(1);
  ASSERT_TRUE(Selectastrofolder());
  EXPECT_EQ(Astrofilecount[0], kMaxAstroFolderFiles);
  EXPECT_EQ(Numastrosubfolders, kMaxAstroSubfolders);
  // The total counts only what the tables hold: 256 + 32 = 288.
  EXPECT_EQ(Numastrofiles, kMaxAstroFolderFiles + kMaxAstroSubfolders);
}

TEST_F(Astrofolder, FramesLoadIntoTheImageListAndADamagedOneIsSkipped) {
  rawgen::Nef n;
  n.exposureNum = 1;
  n.exposureDen = 4;
  const rawgen::Bytes b = rawgen::Make(n);
  const std::string good(b.begin(), b.end());
  save(dir / "DSC_0101.NEF", good);
  std::string bad = good;
  // The cut file keeps its name and suffix, so it is still listed as frame 2 and fails only when
  // it is loaded.
  bad.resize(bad.size() / 3);
  save(dir / "DSC_0102.NEF", bad);
  save(dir / "DSC_0103.NEF", good);
  AnswerNextFileDialog(dir.string());
  ASSERT_TRUE(Selectastrofolder());
  ASSERT_EQ(Astrofilecount[0], 3);
  Astroframesloaded = 0;
  // The count is global, so it is cleared to make the first loaded frame number 1.
  Numastroimages = 0;
  ASSERT_TRUE(Loadastroframe(0, 1));
  PicInfo* first = Info;
  EXPECT_EQ(Astroimagestack[1], first);
  dialogdrive::ClickAlertItem(1);  // the damaged frame's messages
  dialogdrive::ClickAlertItem(1);
  EXPECT_FALSE(Loadastroframe(0, 2));
  EXPECT_EQ(Numastroimages, 1) << "a frame that did not open is not counted";
  ASSERT_TRUE(Loadastroframe(0, 3));
  EXPECT_EQ(Numastroimages, 2);
  // The image list is numbered by frames loaded, not by place in the slot: frame 3 becomes image 2
  // because frame 2 failed.
  EXPECT_NE(Astroimagestack[2], first);
  EXPECT_EQ(Astroidstr[2].str().rfind("0103 ", 0), 0u) << Astroidstr[2].str();
  // The exposure is the 1/4 s set in the generated frame.
  EXPECT_DOUBLE_EQ(Astroexplist[2], 0.25);
  EXPECT_FALSE(Loadastroframe(0, 4)) << "past the slot's count";
}

}  // namespace
