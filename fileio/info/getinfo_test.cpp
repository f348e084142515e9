#include "fileio/info/getinfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "display/closing.h"
#include "display/selections.h"
#include "fileio/filecommands.h"
#include "fileio/identify/formattable.h"
#include "fileio/import/compensation.h"
#include "fileio/testing/fixture.h"
#include "fileio/testing/tiffgen.h"
#include "platform/navigation/testing/nav_driver.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "state/version.h"

namespace {

class Getinfotest : public FileioTest {};

TEST_F(Getinfotest, TheValueTextsOfTheList) {
  PicInfo r;
  struct Named {
    SInt16 code;
    const char* text;
  };
  for (const Named& c : {Named{10, "Not Defined"}, Named{17, "Not Defined"}, Named{31, "Not Defined"},
                         Named{-1, "Not Defined"}, Named{99, "Not ORV"}, Named{2, "STM"}, Named{23, "Histogram"}})
    EXPECT_EQ(Infoclassname(c.code, &r).str(), c.text) << c.code;
  for (SInt32 code : {16, 17, -3, 75}) {
    r.OrvFormat = code;
    EXPECT_EQ(Infoformatname(&r).str(), "Unknown") << code;
  }
  r.OrvFormat = 3;
  r.Instrument.VersionNumber = 0;
  EXPECT_EQ(Infoformatname(&r).str(), "Burleigh");
  r.Instrument.VersionNumber = 120;
  r.Instrument.VersionText = "1.2";
  EXPECT_EQ(Infoformatname(&r).str(), "Burleigh  v1.2");

  EXPECT_EQ(Infomemorysize(100000000).str(), "95.4 Mb");
  EXPECT_EQ(Infomemorysize(100000001).str(), "95 Mb");
  EXPECT_EQ(Infomemorysize(10000000).str(), "9766 Kb");
  EXPECT_EQ(Infoversiontext(19299, 203).str(), "Orvane 192-9");
  EXPECT_EQ(Infoversiontext(19300, 203).str(), "Orvane 193-0");
  EXPECT_EQ(Infoversiontext(0, 150).str(), "Orvane v1.50");

  r.PictureType = 4;
  r.RawDataDepth = 6;
  EXPECT_EQ(Infosourcekind(&r).str(), "Imported ASCII data");
  r.PictureType = 6;
  EXPECT_EQ(Infosourcekind(&r).str(), "");
  r.LutMode = 2;
  EXPECT_EQ(Infolutname(&r).str(), "");
  r.LutMode = 3;
  r.NColors = 256;
  EXPECT_EQ(Infolutname(&r).str(), "Grayscale (256, 0-255)");
}

TEST_F(Getinfotest, GetInfoDrawsOneReusableWindowThatCloses) {
  PicInfo* a = Newimage(40, 30, "first");
  Fileitem(14);
  ASSERT_NE(InfoAboutInfo, NoInfo);
  PicInfo* w = InfoAboutInfo;
  EXPECT_EQ(w->Title.str(), "Info About first");
  EXPECT_EQ(w->ImageWidth, 350);
  EXPECT_FALSE(w->SpatiallyCalibrated);
  EXPECT_EQ(w->DensityFunction, 10);
  // Something was drawn: the labels are black on white.
  SInt64 ink = 0;
  for (SInt32 i = 0; i < w->RowBytes * 100; ++i) ink += UInt8(w->PixelBase[i]) == 255;
  EXPECT_GT(ink, 100);

  // A second image: the same window, described anew.
  PicInfo* b = Newimage(20, 20, "second");
  b->RoiType = kRoiRectangle;
  b->RoiRect = MakeRect(2, 2, 10, 10);
  Makeregion();
  b->RoiShowing = true;
  Fileitem(14);
  EXPECT_EQ(InfoAboutInfo, w);
  EXPECT_EQ(w->Title.str(), "Info About second");
  EXPECT_EQ(Info, b) << "the described image stays current";

  Closeawindow(w->Wptr);
  EXPECT_EQ(InfoAboutInfo, NoInfo);
  Info = a;
  Fileitem(14);
  EXPECT_NE(InfoAboutInfo, NoInfo);
  EXPECT_NE(InfoAboutInfo, a);
}

TEST_F(Getinfotest, WithAutoGetInfoOpeningOrChoosingAnImageRefreshesTheList) {
  Newimage(30, 20, "a");
  AnswerNextFileDialog(Path("a.tif"), 2);
  Fileitem(8);
  AutoGetInfo = true;
  AnswerNextFileDialog(Path("a.tif"));
  Fileitem(2);
  ASSERT_NE(InfoAboutInfo, NoInfo);
  EXPECT_EQ(InfoAboutInfo->Title.str(), "Info About a.tif");
  Newimage(20, 20, "b");
  Doautoupdates(Info, false);
  EXPECT_EQ(InfoAboutInfo->Title.str(), "Info About b");
  // The Get Info window itself is never described by the automatic update.
  Doautoupdates(InfoAboutInfo, false);
  EXPECT_EQ(InfoAboutInfo->Title.str(), "Info About b");
  AutoGetInfo = false;
}

// A saved image's own header names the running version, which Get Info
// shows as "Orvane 203-1"; files written with the old fixed number 20000
// still give their own text.
TEST_F(Getinfotest, AnOwnTiffNamesTheVersionThatWroteIt) {
  Newimage(8, 6, "v");
  AnswerNextFileDialog(Path("v.tif"), 2);
  Fileitem(8);
  const std::vector<UInt8> f = tiffgen::Load(Path("v.tif"));
  ASSERT_GT(f.size(), 256u + 170);
  const SInt16 written = SInt16(f[256 + 168] | (f[256 + 169] << 8));
  EXPECT_EQ(written, kOrvaneVersionNumber);
  // What Get Info makes of the number in the file: the running version.
  EXPECT_EQ(Infoversiontext(written, SInt16(f[256 + 12] | (f[256 + 13] << 8))).str(), "Orvane " + Orvaneversionrevision());
  // Version numbers of other writers: the version, a dash and the revision.
  struct Case { SInt16 number; const char* text; };
  for (const Case& c : {Case{20310, "Orvane 203-1"}, Case{20320, "Orvane 203-2"}, Case{20000, "Orvane 200-0"},
                        Case{19310, "Orvane 193-1"}, Case{20300, "Orvane 203-0"}})
    EXPECT_EQ(Infoversiontext(c.number, 203).str(), c.text) << c.number;
}

// An image saved as the program's own file and opened again: no compensation
// ran on its pixels, so its title gets no suffix and Get Info says none; the
// folder is the one the system names, not a volume's.
TEST_F(Getinfotest, AReopenedOwnFileClaimsNoCompensationAndNamesItsFolderAsTheSystemDoes) {
  const bool kept = XYtiltCompensation;
  XYtiltCompensation = true;  // levelling on load, the default
  PicInfo* a = Newimage(30, 20, "h");
  a->OrvFormat = kFormatNanoscope3;  // made from a NanoScope channel
  AnswerNextFileDialog(Path("h.tif"), 2);
  Fileitem(8);  // Save As…
  Getridofwindow(a);
  AnswerNextFileDialog(Path("h.tif"));
  Fileitem(2);  // Open…
  XYtiltCompensation = kept;
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(Info->Title.str(), "h.tif");
  EXPECT_EQ(Info->CompType, 0);
  char real[4096];
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  const std::string folder = Infofolder(Info).str();
  EXPECT_EQ(folder.substr(0, 1), "/") << folder;
  EXPECT_EQ(folder.find("Root"), std::string::npos) << folder;
  // Shortened toward 40 characters, the last folder kept whole.
  const std::string last = std::string(real).substr(std::string(real).rfind('/'));
  EXPECT_EQ(folder.substr(folder.size() - last.size()), last) << folder;
  if (std::string(real).size() <= 40) {
    EXPECT_EQ(folder, real);
  }
  Fileitem(14);  // Get Info draws it
  EXPECT_NE(InfoAboutInfo, NoInfo);
}

}  // namespace
