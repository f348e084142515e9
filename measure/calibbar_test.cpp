// The calibration bar and its lengths, the preset scales of the Analyze menu,
// and the inner lines of a grid selection.
#include "measure/calibbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "measure/presets.h"
#include "measure/selection_services.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "platform/textedit/textedit.h"

namespace {

std::string Sessionlogtext() {
  if (!SessionLogInfo) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  return std::string(*h, size_t((**SessionLogInfo->hTE).teLength));
}

SInt32 Changed(const PicInfo* p, UInt8 was, Rect r) {
  SInt32 n = 0;
  for (SInt32 y = r.top; y < r.bottom; ++y)
    for (SInt32 x = r.left; x < r.right; ++x) n += UInt8(p->PixelBase[y * p->RowBytes + x]) != was;
  return n;
}

class Calibbar : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    CalibBarStyle = 1;
    CalibBarCorn = 2;
    CalibBarScale = 1;
    CalibBarLabel = 1;
    SupprBarLabel = AutoDCBafterPS = false;
    Resetpresetscales();
  }
  void TearDown() override {
    Stopprogram();
    Resetmodifierkeys();
    Resetpresetscales();
    AutoDCBafterPS = false;
  }
  void script(const std::string& text) {
    drive::Script(text);
    Play();
  }
  PicInfo* calibrated(const char* title, SInt16 w, SInt16 h, double pixelsPerUnit, const char* unit) {
    EXPECT_TRUE(Newpicwindow(title, w, h));
    Info->XScale = Info->YScale = pixelsPerUnit;
    Info->XYUnit = unit;
    Info->SpatiallyCalibrated = true;
    return Info;
  }
};

TEST_F(Calibbar, TheLengthsAreRoundAndAFifthOrSoOfTheWidth) {
  CurrentSize = 12;
  Choosecalibbarlength(600, 2, "\xB5m");
  EXPECT_EQ(Nummicrons, 50.0f);
  EXPECT_EQ(Barsizearray[0], 40);
  EXPECT_EQ(Barsizearray[1], 100);
  EXPECT_EQ(Barsizearray[2], 200);
  EXPECT_EQ(Calibstrarray[0].str(), " 20 \xB5m");
  EXPECT_EQ(Calibstrarray[2].str(), " 100 \xB5m");
  EXPECT_EQ(Dialogstrarray[1].str(), " 50 \xB5m = 100 pixels");
  EXPECT_EQ(Labelsizearray[0].str(), " Current Size = 12 pt");
  EXPECT_TRUE(UsingOnlyMicrons);
  // Below one micron the label is in nanometres.
  Choosecalibbarlength(100, 25, "\xB5m");
  EXPECT_EQ(Calibstrarray[0].str(), " 500 nm");
  EXPECT_FALSE(UsingOnlyMicrons);
  // The label's best size follows the width.
  const std::pair<SInt32, SInt16> sizes[] = {{200, 12}, {300, 14}, {1000, 36}, {2400, 120}};
  for (auto [w, want] : sizes) {
    Choosecalibbarlength(w, 1, "nm");
    EXPECT_EQ(Optimumlabelsize, want) << w;
  }
}

TEST_F(Calibbar, TheMenuDrawsTheChosenBarAndCancelDrawsNothing) {
  PicInfo* p = calibrated("bar", 600, 300, 2, "\xB5m");
  // Cancel: the style chosen is forgotten and the image stays white.
  script("menu SEM > Calibration Bar...\ndialog click 7\ndialog click 2\n");
  EXPECT_EQ(CalibBarStyle, 1);
  EXPECT_EQ(Changed(p, 0, p->PicRect), 0);
  // A solid block of 100 pixels at the bottom right, with its label.
  script("menu SEM > Calibration Bar...\ndialog click 7\ndialog click 11\ndialog click 1\n");
  EXPECT_EQ(CalibBarStyle, 4);
  EXPECT_EQ(CalibBarCorn, 3);
  // T = 2, H = 10, margins 30 and 10, label size 36 at the optimum.
  const SInt32 x = 600 - 30 - 100, y = 300 - 10 - 20 - Optimumlabelsize;
  EXPECT_EQ(Changed(p, 0, MakeRect(SInt16(y), SInt16(x), SInt16(y + 20), SInt16(x + 100))), 100 * 20);
  EXPECT_EQ(UInt8(p->PixelBase[(y + 5) * p->RowBytes + x + 50]), 255);
  EXPECT_EQ(Changed(p, 0, MakeRect(0, 0, 300, SInt16(x - 60))), 0);  // nothing far to the left
  EXPECT_GT(Changed(p, 0, MakeRect(SInt16(y + 20), SInt16(x - 40), 300, 600)), 0);  // the label below
}

TEST_F(Calibbar, ImagesWithoutAScaleAreRefused) {
  ASSERT_TRUE(Newpicwindow("plain", 100, 100));
  Updateallmenus();
  // The item is offered for calibrated images only; called anyway, it says why.
  EXPECT_FALSE(IsMenuItemEnabled(Semmenuh, 3));
  dialogdrive::ClickAlertItem(1);
  Domenuitem(Semmenuh, 3);
  EXPECT_EQ(GetParamText(0).str(), "The spatial scale of this image is not specified.");
}

TEST_F(Calibbar, PresetsAreSavedWithOptionAppliedAndClearedWithShift) {
  script("menu Options > Session Log\n");
  calibrated("four", 200, 150, 4, "\xB5m");
  // Saved as preset 2 with Option; the proposed menu text is kept.
  drive::Script("dialog click 1\n");
  OptionKeyWasDown = true;
  Domenuitem(Presetmenuh, 2);
  OptionKeyWasDown = false;
  Play();
  ASSERT_TRUE(Presetscale[2].PSvalid);
  EXPECT_EQ(Presetscale[2].PStext.str(), "2   250 nm/pix");
  Str255 item;
  GetMenuItemText(Presetmenuh, 2, item);
  EXPECT_EQ(item.str(), "2   250 nm/pix");
  // Applied to a new image through the submenu.
  ASSERT_TRUE(Newpicwindow("new", 100, 100));
  PicInfo* q = Info;
  script("menu Analyze > Preset Scale > 2   250 nm/pix\n");
  EXPECT_TRUE(q->SpatiallyCalibrated);
  EXPECT_DOUBLE_EQ(q->XScale, 4);
  EXPECT_DOUBLE_EQ(q->YScale, 4);
  EXPECT_EQ(q->XYUnit.str(), "\xB5m");
  const std::string log = Sessionlogtext();
  EXPECT_NE(log.find("Save Preset Scale #2"), std::string::npos) << log;
  EXPECT_NE(log.find("Set Preset Scale #2"), std::string::npos) << log;
  // With the bar set to follow, applying draws it without the dialog.
  AutoDCBafterPS = true;
  script("menu Analyze > Preset Scale > 2   250 nm/pix\n");
  EXPECT_GT(Changed(q, 0, q->PicRect), 0);
  // Cleared with Shift.
  ShiftKeyWasDown = true;
  Domenuitem(Presetmenuh, 2);
  ShiftKeyWasDown = false;
  EXPECT_FALSE(Presetscale[2].PSvalid);
  GetMenuItemText(Presetmenuh, 2, item);
  EXPECT_EQ(item.str(), "2          ");
}

TEST_F(Calibbar, ProposedPresetTextsReadInTheNextSmallerUnit) {
  struct Case {
    double perPixel;
    const char* unit;
    const char* want;
  } cases[] = {{0.5, "mm", "3   500 \xB5m/pix"}, {0.25, "\xB5m", "3   250 nm/pix"}, {2.5, "\xB5m", "3   2.5 \xB5m/pix"},
               {40, "nm", "3    40 nm/pix"}};
  for (const Case& k : cases) {
    Presetscale[3].PSvalue = k.perPixel;
    Presetscale[3].PSunit = k.unit;
    EXPECT_EQ(Presetitemtext(3).str(), k.want);
  }
}

TEST_F(Calibbar, GridLinesStopShortOfTheOutline) {
  ASSERT_TRUE(Newpicwindow("grid", 120, 120));
  PicInfo* p = Info;
  p->RoiType = kRoiGrid;
  // Corners top left, top right, bottom right, bottom left; 1 x 3 cells:
  // two lines across, parallel to the top side.
  const double gx[4] = {10, 110, 110, 10}, gy[4] = {10, 10, 100, 100};
  for (int k = 0; k < 4; ++k) p->GridX[k] = gx[k], p->GridY[k] = gy[k];
  p->GridCellsX = 1;
  p->GridCellsY = 3;
  Drawintoimage(p, [] {
    PenNormal();
    Setforecolour(255);
    Drawgridlines();
  });
  std::vector<SInt32> rows;
  for (SInt32 y = 0; y < 120; ++y)
    if (Changed(p, 0, MakeRect(SInt16(y), 0, SInt16(y + 1), 120)) > 0) rows.push_back(y);
  ASSERT_EQ(rows, (std::vector<SInt32>{40, 70}));
  // From 0.5 % to 99.5 % of each line.
  EXPECT_EQ(UInt8(p->PixelBase[40 * p->RowBytes + 10]), 0);
  EXPECT_EQ(UInt8(p->PixelBase[40 * p->RowBytes + 11]), 255);
  EXPECT_EQ(UInt8(p->PixelBase[40 * p->RowBytes + 111]), 0);
}

}  // namespace
