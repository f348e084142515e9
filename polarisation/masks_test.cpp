#include "polarisation/masks.h"
#include "base/testing/infoshown.h"
#include "display/testing/images.h"

#include <gtest/gtest.h>
#include <cmath>
#include "display/drawing.h"
#include "display/lut.h"
#include "shell/floating.h"
#include "platform/windows/windows.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/frontend/script.h"
#include "measure/readouts.h"
#include "display/histogram.h"
#include "base/infowindow.h"

#include <filesystem>

#include "display/lutwindow.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/selections.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/kestralog.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kestrafixture.h"
#include "display/closing.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr SInt32 W = 16, H = 8;

class Masks : public Kestratest {
 protected:
  // A KVP stack made from an open stack, saved, and opened again as a user does.
  PicInfo* openKvp() {
    std::vector<std::vector<UInt8>> s(5, std::vector<UInt8>(W * H, 0));
    for (int i = 0; i < W * H; ++i) {
      s[2][size_t(i)] = UInt8(i * 2);              // the fit error: a ramp 0..254
      s[3][size_t(i)] = UInt8(i % W == 0 ? 200 : 0);  // defects in the first column
    }
    Makestackof(W, H, s, "m7.tif");
    Saveaswhat = 0;
    Saveas(Spec("m7.tif"));
    EXPECT_TRUE(ChooseMenuItem("Kestra > Create Azi/Inc Stack...", optionKey));
    Play();
    EXPECT_TRUE(fs::exists(Path("m7.kvpstack")));
    Closeallimagesquietly();
    FSSpec spec;
    FSSpecFromPath(Path("m7.kvpstack"), &spec);
    EXPECT_TRUE(Doopen(spec));
    return Info;
  }
};

TEST_F(Masks, TheActiveMaskCombinesTheMasksTheOptionsChoose) {
  Makenewlogwindow();
  PicInfo* k = openKvp();
  ASSERT_TRUE(k->isKVPstack);
  EXPECT_TRUE(Isazinc()) << "opening links the stack to itself";
  EXPECT_EQ(k->StackInfo->SliceRecs[3].Title.str(), "m7.err");
  // The defaults (error > 128, defects > 128) were applied on opening.
  std::vector<UInt8> active = Slicebytes(k, 5);
  EXPECT_EQ(active[63], 0) << "error 126 does not mask";
  EXPECT_EQ(active[65], 255) << "error 130 does";
  ErrorMaskThr = 130;
  Updateactivemask();
  EXPECT_EQ(Slicebytes(k, 5)[65], 0) << "130 is no more than the threshold";
  ErrorMaskThr = 128;
  EXPECT_EQ(active[16], 255) << "a defect";

  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Add Mask"));
  Play();
  ASSERT_EQ(k->StackInfo->nSlices, 6);
  EXPECT_EQ(k->StackInfo->SliceRecs[6].Title.str(), "m7.user1");
  Slicerow(k, 6, 1)[3] = 128;
  Slicerow(k, 6, 1)[4] = 129;

  // Error mask off, the user mask chosen: defects and user pixels above 128.
  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Mask Options..."));
  dialogdrive::ClickItem(6);
  Pickpopup(11, 3);  // user mask 1
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_FALSE(KestraErrorMask);
  EXPECT_EQ(UserMaskNum, 1);
  active = Slicebytes(k, 5);
  EXPECT_EQ(active[65], 0);
  EXPECT_EQ(active[W + 3], 0) << "128 does not mask";
  EXPECT_EQ(active[W + 4], 255) << "129 does";
  EXPECT_EQ(active[W * 2], 255);
  EXPECT_NE(Textof(Kestraloginfo()).find("User # = 1"), std::string::npos);

  // Cancel gives back the settings and still rebuilds from them.
  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Mask Options..."));
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(10);
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_TRUE(KestraDefectMask && KestraUserMask);

  // All off: a blank active mask; a negative threshold masks everything.
  KestraErrorMask = KestraDefectMask = KestraUserMask = false;
  Updateactivemask();
  EXPECT_EQ(Slicebytes(k, 5), std::vector<UInt8>(W * H, 0));
  KestraErrorMask = true;
  ErrorMaskThr = -1;
  Updateactivemask();
  EXPECT_EQ(Slicebytes(k, 5), std::vector<UInt8>(W * H, 255));
}

TEST_F(Masks, TheThresholdToolTakesAPercentageKey) {
  PicInfo* k = openKvp();
  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Mask Options..."));
  dialogdrive::ClickItem(7);  // the error threshold
  drive::Key(0x17, '5');
  drive::Key(0x24, '\r');
  dialogdrive::ClickItem(1);  // the dialog again
  Play();
  // Levels 254 down to the first whose running count exceeds 5 % of 128 pixels (6).
  std::vector<SInt32> counts(256, 0);
  for (int i = 0; i < W * H; ++i) ++counts[size_t(i * 2)];
  EXPECT_EQ(ErrorMaskThr, Histogramthreshlevel(counts.data(), W * H, 5));
  EXPECT_EQ(ErrorMaskThr, 242);
  EXPECT_EQ(Currenttool, 1);
  EXPECT_FALSE(Doingkestramask);
  EXPECT_EQ(Slicebytes(k, 5)[127], 255);
  EXPECT_EQ(Slicebytes(k, 5)[120], 0) << "240 lies below the new threshold";
}

// While the threshold tool runs, the Info window reads out what lies under
// the mouse: the level and its count over the histogram, the level and its
// colour over the LUT window, the position and value over the stack; each
// read-out is what that routine draws for the place. The threshold chosen
// goes with the KVP stack into its file and comes back with it in a new
// session.
TEST_F(Masks, TheThresholdToolReadsWhatLiesUnderTheMouse) {
  PicInfo* k = openKvp();
  struct Seen {
    std::string x, y;
    bool same = false;
  };
  std::vector<Seen> seen;
  // Each look compares the Info window with the routine's own drawing of what
  // should be there.
  RegisterScriptVerb("look", [&](const ScriptVerbCall& call) -> std::string {
    const std::vector<UInt32> shown = Infowindowpixels();
    Seen s{Xlabel.str(), Ylabel.str(), false};
    const int what = std::stoi(call.rest);
    PicInfo* keep = Info;
    Info = k;
    if (what == 0) Showhistogramvalues(100);
    else if (what == 1) Showrgbvalues(77);
    else Show3values(5, 3, (3 * W + 5) * 2);
    Info = keep;
    s.same = Infowindowpixels() == shown;
    seen.push_back(s);
    return "";
  });
  // Once the tool runs: the mouse over its windows in turn, then the key 5
  // (5 % of the pixels) and Return.
  int waits = 0;
  RegisterScriptVerb("begin", [&](const ScriptVerbCall&) -> std::string {
    if (!Doingkestramask || !Histowindow) {
      if (++waits > 100000) return "the threshold tool never ran";
      drive::Script("begin");
      return "";
    }
    Rect h, l, w;
    GetWindowBounds(Histowindow, kWindowContentRgn, &h);
    GetWindowBounds(Lutwindow, kWindowContentRgn, &l);
    GetWindowBounds(k->Wptr, kWindowContentRgn, &w);
    const double m = k->Magnification > 0 ? k->Magnification : 1.0;
    drive::Move(SInt16(h.left + 100 * HistoMag), SInt16(h.top + 20));
    drive::Script("look 0");
    drive::Move(SInt16(l.left + 5), SInt16(l.top + 77));
    drive::Script("look 1");
    drive::Move(SInt16(w.left + std::floor((5 - k->SrcRect.left + 0.5) * m)),
                SInt16(w.top + std::floor((3 - k->SrcRect.top + 0.5) * m)));
    drive::Script("look 2");
    drive::Key(0x17, '5');
    drive::Key(0x24, '\r');
    return "";
  });
  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Mask Options..."));
  dialogdrive::ClickItem(7);  // the error threshold
  drive::Script("begin");
  dialogdrive::ClickItem(1);  // the dialog again
  Play();
  UnregisterScriptVerb("begin");
  UnregisterScriptVerb("look");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].x, "Level:");
  EXPECT_EQ(seen[0].y, "Count:");
  EXPECT_TRUE(seen[0].same) << "level 100 and its count";
  EXPECT_EQ(seen[1].x, "Index:");
  EXPECT_TRUE(seen[1].y == "Value:" || seen[1].y == "  RGB:") << seen[1].y;
  EXPECT_TRUE(seen[1].same) << "level 77 and its colour";
  EXPECT_EQ(seen[2].x, "  X:");
  EXPECT_EQ(seen[2].y, "  Y:");
  EXPECT_TRUE(seen[2].same) << "the stack's pixel under the mouse";

  const SInt16 chosen = ErrorMaskThr;
  ASSERT_EQ(chosen, 242);
  EXPECT_EQ(k->Instrument.Feedback, chosen) << "the stack's record keeps the thresholds";
  EXPECT_EQ(k->Instrument.TimePerPoint, DefectMaskThr);
  Info = k;
  Saveaswhat = 0;
  Saveas(Spec("m7.kvpstack"));
  Closeallimagesquietly();
  Stopprogram();
  Startprogram();
  EXPECT_EQ(ErrorMaskThr, 128) << "a new session starts from the defaults";
  FSSpec spec;
  FSSpecFromPath(Path("m7.kvpstack"), &spec);
  ASSERT_TRUE(Doopen(spec));
  EXPECT_TRUE(Info->isKVPstack);
  EXPECT_EQ(ErrorMaskThr, chosen) << "the stack's thresholds are those in use";
  EXPECT_EQ(Info->Instrument.Feedback, 0) << "no feedback setting of a scan";
}

TEST(Histogramthresh, LevelsFromTheTop) {
  std::vector<SInt32> counts(256, 0);
  EXPECT_EQ(Histogramthreshlevel(counts.data(), 100, 5), 0) << "an empty image ends at 0";
  counts[255] = 100;
  EXPECT_EQ(Histogramthreshlevel(counts.data(), 100, 5), 0) << "level 255 is never counted";
  counts.assign(256, 0);
  counts[200] = 6;
  counts[100] = 94;
  EXPECT_EQ(Histogramthreshlevel(counts.data(), 100, 5), 200);
}

TEST_F(Masks, AMaskOfTheWrongSizeIsRefused) {
  PicInfo* k = openKvp();
  std::vector<std::vector<UInt8>> one(1, std::vector<UInt8>(8 * 8, 1));
  PicInfo* m = Makestackof(8, 8, one, "small.tif");
  Saveas(Spec("small.tif"));
  Getridofwindow(m);
  Info = k;
  ASSERT_TRUE(ChooseMenuItem("Kestra > Masks > Load Mask..."));
  AnswerNextFileDialog(Path("small.tif"));
  Notealerts(1);
  Kestraalerts().clear();
  Play();
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_EQ(Kestraalerts()[0], "This image cannot be used as a mask.\r\rImage = 8 x 8\rStack  = 16 x 8");
  EXPECT_EQ(k->StackInfo->nSlices, 5);
  EXPECT_EQ(Npics, 1);
}

// A direction out of range is refused, first the azimuth, then the
// inclination, until both are in range; none is clamped.
TEST_F(Masks, TheReferenceDirectionIsRefusedOutOfRange) {
  SInt32 az = 10, inc = 20;
  dialogdrive::TypeInItem(8, "400");
  dialogdrive::TypeInItem(9, "-5");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::TypeInItem(8, "360");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);
  dialogdrive::TypeInItem(9, "0");
  dialogdrive::ClickItem(1);
  EXPECT_EQ(Misorspecifiydialog(az, inc), 1);
  EXPECT_EQ(az, 360);
  EXPECT_EQ(inc, 0);
}

}  // namespace
