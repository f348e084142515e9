// A whole run: an image with a density calibration, Set Scale, a selection
// measured twice, the Results window and its text saved, as a user does it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// "picture": a 200 x 150 image, value 40 with a square of 200 in it,
// calibrated as 0.5 + 0.25 per grey level.
void registerPicture() {
  RegisterScriptVerb("picture", [](const ScriptVerbCall&) -> std::string {
    if (!Newpicwindow("cells", 200, 150)) return "no image";
    PicInfo* p = Info;
    for (SInt32 y = 0; y < 150; ++y) {
      char* row = p->PixelBase + ptrdiff_t(y) * p->RowBytes;
      std::memset(row, 40, 200);
      if (y >= 50 && y < 100) std::memset(row + 60, 200, 50);
    }
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = 0.5;
    p->Coefficients[1] = 0.25;
    p->ZUnit = "OD";
    Generatevalues();
    Updatepicwindow();
    return "";
  });
}

// The two measurements of both runs: the square, 50 x 50 pixels of 200, 5 x 5
// mm, value 0.5 + 50; then the oval's perimeter.
void checkMeasurements() {
  EXPECT_FLOAT_EQ(Marea[1], 25);
  EXPECT_FLOAT_EQ(Mean[1], 50.5);
  EXPECT_FLOAT_EQ(Xcenter[1], 8.5);
  EXPECT_FLOAT_EQ(Perimlen[1], 20);
  EXPECT_NEAR(Perimlen[2], (10 + 9) * 3.1415926535898 * 0.5, 1e-4);
}

TEST(MeasureSession, CalibrateSelectMeasureTwiceShowAndSave) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  registerPicture();
  // "pick oval|rect L T R B": a selection.
  RegisterScriptVerb("pick", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 5) return "expected: pick oval|rect L T R B";
    PicInfo* p = Info;
    p->RoiType = c.args[0] == "oval" ? kRoiOval : kRoiRectangle;
    p->RoiRect = MakeRect(std::stoi(c.args[2]), std::stoi(c.args[1]), std::stoi(c.args[4]), std::stoi(c.args[3]));
    Makeregion();
    Setupundoroi();  // what the selection tools keep for the moving outline
    p->RoiShowing = true;
    Updatepicwindow();
    return "";
  });
  const std::string saved = home() + "session-results.txt";
  std::remove(saved.c_str());
  drive::Script(
      "picture\n"
      "menu Analyze > Set Scale...\n"
      "dialog type 8 mm\n"
      "dialog type 7 10\n"
      "dialog click 1\n"
      "pick rect 60 50 110 100\n"
      "menu Analyze > Measure\n"
      "pick oval 40 30 140 120\n"
      "menu Analyze > Measure\n"
      "move 120 130\n"
      "wait 2\n"
      "screenshot " + home() + "session-info.png\n"
      "menu Analyze > Show Results\n"
      "screenshot " + home() + "session-results.png\n"
      "menu Edit > Copy Measurements\n"
      "menu File > Save As...\n"
      "file " + saved + "\n"
      "quit\n");
  dialogdrive::ClickItem(3);  // Don't Save the image whose scale was set
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("picture");
  UnregisterScriptVerb("pick");

  ASSERT_EQ(Mcount, 2);
  checkMeasurements();
  EXPECT_GT(Mean[2], 10.5);
  EXPECT_LT(Mean[2], 50.5);
  const std::string text = Slurp(saved);
  EXPECT_EQ(text.substr(0, 13), "   # \t    Are");
  // Y counts from the bottom (150 - 75 - 1 pixels), and the values take the
  // decimals the calibration's range gives when the image is activated.
  EXPECT_NE(text.find("\n   1.\t   25.00\t    50.5\t     0.0\t    8.50\t    7.40\t   20.00\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n   2.\t"), std::string::npos);
  EXPECT_FALSE(UnsavedResults);
  // The copy put the same text on the clipboard.
  EXPECT_EQ(drive::Headless().clipboardText().substr(0, 13), "   # \t    Are");
  EXPECT_NE(drive::Headless().clipboardText().find("\n   1.\t   25.00\t    50.5"), std::string::npos)
      << drive::Headless().clipboardText();
  std::remove(saved.c_str());
  Mcount = 0;
}

// The same run on an image saved with its calibration and opened again with
// File > Open, the selections drawn with the tools.
TEST(MeasureSession, OpenACalibratedFileSelectWithTheToolsMeasureTwiceAndSave) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  registerPicture();
  // "imgdrag L T R B": a drag in the front image, in its pixels.
  RegisterScriptVerb("imgdrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4 || Info == NoInfo || !Info->Wptr) return "expected: imgdrag L T R B";
    Rect r;
    GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
    drive::Move(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])));
    drive::Drag(SInt16(r.left + std::stoi(c.args[0])), SInt16(r.top + std::stoi(c.args[1])),
                SInt16(r.left + std::stoi(c.args[2])), SInt16(r.top + std::stoi(c.args[3])), 8);
    return "";
  });
  RegisterScriptVerb("closebox", [](const ScriptVerbCall&) -> std::string {
    return Info != NoInfo && Clickclosebox(Info->Wptr) ? "" : "no close box";
  });
  RegisterScriptVerb("calibrated", [](const ScriptVerbCall&) -> std::string {
    const PicInfo* p = Info;
    if (p == NoInfo || p->Title.view() != "session-cells.tif") return "not the opened file: " + p->Title.str();
    if (p->DensityFunction != 0 || p->Coefficients[1] != 0.25 || p->ZUnit.view() != "OD")
      return "the calibration did not come back";
    return "";
  });
  const std::string image = home() + "session-cells.tif";
  const std::string saved = home() + "session-open-results.txt";
  std::remove(image.c_str());
  std::remove(saved.c_str());
  drive::Script(
      "picture\n"
      "menu File > Save As...\n"
      "file " + image + "\n"
      "closebox\n"
      "menu File > Open...\n"
      "file " + image + "\n"
      "calibrated\n"
      "menu Analyze > Set Scale...\n"
      "dialog type 8 mm\n"
      "dialog type 7 10\n"
      "dialog click 1\n"
      "tool 1\n"
      "imgdrag 60 50 110 100\n"
      "menu Analyze > Measure\n"
      "tool 3\n"
      "imgdrag 40 30 140 120\n"
      "menu Analyze > Measure\n"
      "menu Analyze > Show Results\n"
      "screenshot " + home() + "session-open-results.png\n"
      "menu Edit > Copy Measurements\n"
      "menu File > Save As...\n"
      "file " + saved + "\n"
      "quit\n");
  dialogdrive::ClickItem(3);  // Don't Save the image whose scale was set
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  for (const char* v : {"picture", "imgdrag", "closebox", "calibrated"}) UnregisterScriptVerb(v);

  ASSERT_EQ(Mcount, 2);
  checkMeasurements();
  const std::string text = Slurp(saved);
  EXPECT_NE(text.find("\n   1.\t   25.00\t    50.5\t     0.0\t    8.50\t    7.40\t   20.00\n"), std::string::npos)
      << text;
  EXPECT_NE(drive::Headless().clipboardText().find("\n   1.\t   25.00\t    50.5"), std::string::npos)
      << drive::Headless().clipboardText();
  std::remove(saved.c_str());
  std::remove(image.c_str());
  Mcount = 0;
}

}  // namespace
