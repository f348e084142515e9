// Levelling a channel of a several-channel NanoScope file as a user does it:
// the file opened, one of its windows brought in front with a click on its
// title bar, a line-by-line fit chosen from SPM > Compensation, Edit > Undo,
// the fit three times more; from the program's normal start. The file is
// read again, levelled, and the channel comes back in its own window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/picinfo.h"
#include "display/records.h"
#include "importers/testing/samplesdir.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "spm/roughness.h"

namespace {

struct Seen {
  int npics = 0;
  PicInfo* info = nullptr;
  SInt32 picID = 0;
  SInt16 channel = 0;
  std::string title;
  Rect bounds{};
  bool front = false;
  std::vector<UInt8> pixels;
  double slope = 0, offset = 0;
  std::string zunit;
  // How the file's raw values became these levels and heights.
  single zscale = 0, zoffset = 0;
  std::vector<SInt32> raw;
};

Seen look() {
  Seen s;
  s.npics = Npics;
  s.info = Info;
  if (Info == NoInfo || !Info->Wptr) return s;
  s.picID = Info->PicID;
  s.channel = Info->SourceChannel;
  s.title = Info->Title.str();
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &s.bounds);
  s.front = FrontNonFloatingWindow() == Info->Wptr;
  const UInt8* b = reinterpret_cast<const UInt8*>(Info->PixelBase);
  s.pixels.assign(b, b + Info->ImageSize);
  s.slope = Info->Coefficients[1];
  s.offset = Info->Coefficients[0];
  s.zunit = Info->ZUnit.str();
  s.zscale = Info->ZScaleFactor;
  s.zoffset = Info->ZOffset;
  s.raw = {Info->ZOffsetValue, Info->RawMin,   Info->RawMax,  Info->RescaleLow, Info->RescaleHigh, Info->FoundMin,
           Info->FoundMax,     Info->DataMin,  Info->DataMax, Info->DataRange,  Info->PrevScaleMin, Info->PrevScaleMax};
  return s;
}

bool sameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(CompensationSession, ALevelledChannelComesBackInItsOwnWindowWithUndoAndNoOtherChannelReopens) {
  const std::string dir = Samplesdir();
  if (dir.empty()) GTEST_SKIP() << "no samples beside the source tree";
  drive::Reset(1280, 1024);
  Usetestprefs();

  // "title K": a click on the title bar of the K-th image window opened.
  RegisterScriptVerb("title", [](const ScriptVerbCall& c) -> std::string {
    const int k = c.args.size() == 1 ? std::stoi(c.args[0]) : 0;
    if (k < 1 || k > Npics || !Picwindow[k]) return "expected: title K of an open image";
    Rect frame, content;
    GetWindowBounds(Picwindow[k], kWindowStructureRgn, &frame);
    GetWindowBounds(Picwindow[k], kWindowContentRgn, &content);
    drive::Click(SInt16((content.left + content.right) / 2), SInt16((frame.top + content.top) / 2));
    return "";
  });
  std::vector<Seen> seen;
  RegisterScriptVerb("look", [&seen](const ScriptVerbCall&) -> std::string {
    seen.push_back(look());
    return "";
  });
  double zrms = -1;
  RegisterScriptVerb("zrms", [&zrms](const ScriptVerbCall&) -> std::string {
    zrms = Zrms;
    return "";
  });

  // The second of the file's two height channels, not the last channel opened.
  drive::Script("open " + dir + "di-1.di\nlook\ntitle 2\nlook\n"
                "menu SPM > Compensation > Line by Line, Linear\nlook\n"
                "menu Edit > Undo Compensation\nlook\n"
                "menu SPM > Compensation > Line by Line, Linear\nmenu SPM > Compensation > Line by Line, Linear\n"
                "menu SPM > Compensation > Line by Line, Linear\nlook\n"
                "menu SPM > Calculations > Surface Roughness\nzrms\n"
                "quit\ndialog click 3\n");  // the levelled channel is not saved
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"title", "look", "zrms"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  ASSERT_EQ(seen.size(), 5u);
  const Seen& opened = seen[0];
  const Seen& chosen = seen[1];
  ASSERT_EQ(opened.npics, 4) << "the file's four channels";
  EXPECT_EQ(chosen.channel, 2);
  EXPECT_TRUE(chosen.front);
  for (size_t k : {2u, 4u}) {
    SCOPED_TRACE(k == 2 ? "one compensation" : "three more");
    const Seen& s = seen[k];
    EXPECT_EQ(s.npics, 4) << "no channel opened again";
    EXPECT_EQ(s.info, chosen.info) << "the levelled channel's own window";
    EXPECT_EQ(s.picID, chosen.picID);
    EXPECT_EQ(s.channel, 2);
    EXPECT_TRUE(s.front);
    EXPECT_TRUE(sameRect(s.bounds, chosen.bounds)) << "in its own place";
    EXPECT_EQ(s.zunit, chosen.zunit);
    EXPECT_NE(s.pixels, chosen.pixels) << "levelled";
    EXPECT_NE(s.title.find("-L1"), std::string::npos) << s.title;
  }
  // The raw data levelled again give the same levels each time.
  EXPECT_EQ(seen[4].pixels, seen[2].pixels);
  // Undo was there (the script stops at a dimmed item) and gave the channel back as it was.
  const Seen& undone = seen[3];
  EXPECT_EQ(undone.info, chosen.info);
  EXPECT_EQ(undone.npics, 4);
  EXPECT_EQ(undone.pixels, chosen.pixels);
  EXPECT_EQ(undone.title, chosen.title);
  EXPECT_DOUBLE_EQ(undone.slope, chosen.slope);
  EXPECT_DOUBLE_EQ(undone.offset, chosen.offset);
  EXPECT_EQ(undone.zunit, chosen.zunit);
  EXPECT_EQ(undone.zscale, chosen.zscale);
  EXPECT_EQ(undone.zoffset, chosen.zoffset);
  EXPECT_EQ(undone.raw, chosen.raw);
  EXPECT_NE(seen[2].raw, chosen.raw) << "the levelling changed how raw values became levels";
  EXPECT_GT(zrms, 0) << "roughness measured the levelled channel";
}

}  // namespace
