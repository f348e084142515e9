// A session as a user has it: an image open, then colour tables chosen from
// the menus, contrast and threshold dragged, the histogram of a selection, a
// palette saved into the dictionary and loaded back; screenshots of each step.
#include <gtest/gtest.h>

#include <string>

#include "display/closing.h"
#include "base/infowindow.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/undo.h"
#include "platform/frontend/testing/driver.h"
#include "plots/histogramcommand.h"
#include "shell/dispatch.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string at(WindowPtr w, int h, int v) {
  Rect c;
  GetWindowBounds(w, kWindowContentRgn, &c);
  return std::to_string(c.left + h) + " " + std::to_string(c.top + v);
}

TEST(LutSession, ScriptedRunThroughTheLutWindowsAndColourTables) {
  Startprogram();
  ASSERT_TRUE(Newpicwindow("session", 320, 240));
  PicInfo* image = Info;
  for (SInt32 y = 0; y < 240; ++y)
    for (SInt32 x = 0; x < 320; ++x) image->PixelBase[y * image->RowBytes + x] = char((x * 255 / 319 + y / 4) & 0xFF);
  // A selection as the rectangle tool leaves it.
  image->RoiRect = MakeRect(40, 60, 140, 200);
  image->RoiType = 1;
  Makeregion();
  image->RoiShowing = true;
  Updatepicwindow();
  const std::string dir = ::testing::TempDir();
  const std::string script =
      "menu Options > Color Tables > Fire-1\n"
      "screenshot " + dir + "/session-fire.png\n"
      "drag " + at(Mapwindow, 44, 92) + " " + at(Mapwindow, 60, 92) + " 8\n"  // contrast up
      "screenshot " + dir + "/session-contrast.png\n"
      "menu Options > Threshold\n"
      "drag " + at(Lutwindow, 20, 128) + " " + at(Lutwindow, 20, 90) + " 8\n"
      "menu Analyze > Show Histogram\n"
      "screenshot " + dir + "/session-threshold.png\n"
      "menu Options > Threshold\n"
      "menu Options > Color Tables > Save Color Table…\n"
      "dialog type 7 1411\n"
      "dialog type 8 \"Session Fire\"\n"
      "dialog click 1\n"
      "menu Options > Grayscale\n"
      "screenshot " + dir + "/session-grey.png\n"
      "menu Options > Color Tables > Dictionary > 11   Blue-White-Red\n"
      "screenshot " + dir + "/session-loaded.png\n";
  drive::Script(script);
  Play();

  // The palette saved as dictionary entry 11 (id 1411) came back with its table id.
  EXPECT_EQ(image->ColorTableID, 1411 - 1375);
  EXPECT_FALSE(image->Thresholding);
  EXPECT_FALSE(Isgrayscalelut());
  EXPECT_NE(image->LutEnd - image->LutStart, 255);  // the contrast drag is part of the saved palette
  ASSERT_NE(Histowindow, nullptr);
  EXPECT_EQ(Histogrampixels, 100 * 140);

  const SInt16 keep = CurResFile();
  UseResFile(Palettefile);
  if (Handle h = Get1Resource(kCpalType, 1411)) {
    RemoveResource(h);
    DisposeHandle(h);
    UpdateResFile(Palettefile);
  }
  UseResFile(keep);
  drive::Headless().clear();
  Finished = true;
  Closeawindow(Histowindow);
  Closeawindow(image->Wptr);
  Finished = false;
  Releasebuffers();
  for (WindowPtr* w : {&Lutwindow, &Mapwindow, &Toolwindow, &Infowindow}) {
    if (*w) DisposeWindow(*w);
    *w = nullptr;
  }
}

}  // namespace
