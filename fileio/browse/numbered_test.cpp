#include "fileio/browse/numbered.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/closing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/testing/fixture.h"
#include "importers/testing/omicronspmgen.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/filenew.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

namespace fs = std::filesystem;

class Numbered : public FileioTest {
 protected:
  void Save(const std::string& name, const bingen::Bytes& b) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // Scan n of the folder as label + n (its parameters as "tp" + n).
  void Scan(const std::string& folder, int n, const std::string& label = "ta") {
    omspmgen::Scan s;
    s.width = 64;
    s.height = 48;
    s.scanx = 6400;
    s.scany = 4800;
    s.bias[0] = s.bias[1] = s.bias[2] = 0.25f * float(n);
    Save(folder + "/tp" + std::to_string(n), omspmgen::Param(s));
    Save(folder + "/" + label + std::to_string(n), omspmgen::Data(s));
  }
  // SPM > Files > Browse Omicron Files: the folder, the numbers, the default window size.
  void Browse(const std::string& folder, int first, int last, const std::string& more = "") {
    AnswerNextFileDialog(Path(folder));
    drive::Script("dialog click 3\ndialog type 4 " + std::to_string(first) + "\ndialog type 5 " + std::to_string(last) +
                  "\ndialog click 6\ndialog click 1\n" + more);
    Domenucommand((SInt32(kSpmFilesMenuID) << 16) | 5);
  }
  static UInt8 Pixel(const PicInfo* p, SInt32 x, SInt32 y) { return reinterpret_cast<UInt8*>(p->PixelBase)[y * p->RowBytes + x]; }
};

TEST_F(Numbered, NumberedScansArePastedWholeAndFramedWithARecordEachAndTheClipboardKept) {
  fs::create_directory(Path("Run"));
  Scan("Run", 1);
  Scan("Run", 2);
  Scan("Run", 4, "tb");  // only the friction channel of scan 4
  NewPicWidth = 200;
  NewPicHeight = 200;
  const SInt32 clip = Whatsonclip;
  Browse("Run", 1, 5);
  ASSERT_EQ(Npics, 1);  // the opened scans and the scratch image are gone
  PicInfo* b = Info;
  EXPECT_EQ(b->Title.str(), "Browse Images");  // 350 pixels wide or less
  EXPECT_EQ(b->ImageWidth, 200);
  EXPECT_EQ(b->StackInfo, nullptr);
  EXPECT_FALSE(b->Changes);
  ASSERT_EQ(Numbrrecords, 3);
  EXPECT_EQ(Browseorvh[0].Fspec.name.str(), "ta1");
  EXPECT_EQ(Browseorvh[1].Fspec.name.str(), "ta2");
  EXPECT_EQ(Browseorvh[2].Fspec.name.str(), "tb4");
  // Two across (4 + 64 + 4 + 64 + 4 = 140), the third on the next row.
  const Rect r0 = Browseorvh[0].R, r1 = Browseorvh[1].R, r2 = Browseorvh[2].R;
  EXPECT_EQ(r0.left, 4);
  EXPECT_EQ(r0.top, 4);
  EXPECT_EQ(r0.right, 68);
  EXPECT_EQ(r0.bottom, 52);
  EXPECT_EQ(r1.left, 72);
  EXPECT_EQ(r2.left, 4);
  EXPECT_EQ(r2.top, 56);
  EXPECT_EQ(Browseorvh[0].Slice, 1);
  EXPECT_EQ(Whatsonclip, clip);
  // The scan itself at full size: the middle of the pasted image is the opened file's.
  FSSpec s = Spec("Run/ta2");
  ASSERT_TRUE(Doopen(s));
  const UInt8 want = Pixel(Info, 32, 24);
  Getridofwindow(Info);
  Info = b;
  EXPECT_EQ(Pixel(b, r1.left + 32, r1.top + 24), want);
}

TEST_F(Numbered, AFullPageAsksAndTheNextPageReplacesItInTheSameWindow) {
  fs::create_directory(Path("Long"));
  for (int n = 1; n <= 5; ++n) Scan("Long", n);
  NewPicWidth = 140;  // two across, two down: four a page
  NewPicHeight = 120;
  Browse("Long", 1, 5, "dialog click 1\n");
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "Browse Images #2");
  ASSERT_EQ(Numbrrecords, 5);
  // Only the scan on the page shown can be found by a click.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Browseorvh[size_t(i)].Slice, 0) << i;
  EXPECT_EQ(Browseorvh[4].Slice, 1);
  EXPECT_EQ(Browseorvh[4].R.left, 4);
  // Stop after the first page; a run that opens nothing leaves no window.
  Closeallimagesquietly();
  Browse("Long", 1, 5, "dialog click 2\n");
  EXPECT_EQ(Numbrrecords, 4);
  EXPECT_EQ(Info->Title.str(), "Browse Images");
  Closeallimagesquietly();
  Browse("Long", 7, 9);
  EXPECT_EQ(Npics, 0);
  EXPECT_EQ(Numbrrecords, 0);
}

}  // namespace
