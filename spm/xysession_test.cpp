// XY recalibration as a user does it: a NanoScope file opened with File >
// Open, the segmented line chosen from the line tool's pop-up, the two
// lattice vectors clicked into the image, Recalibrate XY… answered with the
// true lengths and the calibration saved to the maker's file; from the
// program's normal start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/tools.h"
#include "importers/testing/nanoscopegen.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "spm/spmservices.h"
#include "spm/xycalib.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")) + "/"; }

Point contentOrigin(WindowPtr w) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return Point{r.top, r.left};
}

// "linekind N": hold the mouse on the line tool until its pop-up shows, and
// let go on item N (1 straight, 2 freehand, 3 segmented).
void registerLinekind() {
  RegisterScriptVerb("linekind", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 1 || !Toolwindow) return "expected: linekind N";
    const Point o = contentOrigin(Toolwindow);
    const Rect& t = Toolrect[kLineSelectTool];
    drive::Move(SInt16(o.h + (t.left + t.right) / 2), SInt16(o.v + (t.top + t.bottom) / 2));
    drive::Press();
    drive::Wait(30);
    // The pop-up puts the current item (Loitype 0 straight, 1 freehand, 2
    // segmented) on the tool's corner; items are 18 pixels apart.
    drive::Move(SInt16(o.h + t.left + 40), SInt16(o.v + t.top + 9 + 18 * (std::stoi(c.args[0]) - 1 - Loitype)));
    drive::Release();
    return "";
  });
}

TEST(XYSession, ALatticeDrawnWithTheMouseRecalibratesTheImageAndIsSavedForTheMaker) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  nsgen::File f;
  f.width = f.height = 200;
  f.scanSize = 500;  // 0.4 pixels per nm
  const std::string path = home() + "lattice.001";
  const std::vector<uint8_t> bytes = nsgen::Make(f);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  registerLinekind();
  // "imgclick X Y" and "imgdoubleclick X Y": in the front image, at its pixel.
  auto inImage = [](const ScriptVerbCall& c, bool twice) -> std::string {
    if (c.args.size() != 2 || Info == NoInfo || !Info->Wptr) return "expected: X Y in an image";
    const Point o = contentOrigin(Info->Wptr);
    Point q{SInt16(std::stoi(c.args[1])), SInt16(std::stoi(c.args[0]))};
    Offscreentoscreen(q);  // the window may show the image magnified
    const SInt16 h = SInt16(o.h + q.h), v = SInt16(o.v + q.v);
    drive::Wait(40);  // apart from the click before: no double click
    if (twice) drive::DoubleClick(h, v);
    else drive::Click(h, v);
    return "";
  };
  RegisterScriptVerb("imgclick", [inImage](const ScriptVerbCall& c) { return inImage(c, false); });
  RegisterScriptVerb("imgdoubleclick", [inImage](const ScriptVerbCall& c) { return inImage(c, true); });
  SInt16 format = -1;
  RegisterScriptVerb("note", [&format](const ScriptVerbCall&) -> std::string {
    format = Info == NoInfo ? SInt16(-1) : Info->OrvFormat;
    return "";
  });

  // b from (20, 20) down to the corner (20, 70), a from there to (70, 70):
  // both 50 pixels (125 nm) at 90 degrees; the lattice is 100 by 150 nm.
  drive::Script("menu File > Open...\nfile " + path +
                "\nnote\nlinekind 3\nimgclick 20 20\nimgclick 20 70\nimgdoubleclick 70 70\n"
                "menu SPM > Calibration > Recalibrate XY...\n"
                "dialog type 6 100\ndialog type 7 150\ndialog click 18\ndialog click 1\n"
                "screenshot " + home() + "xy-recalibrated.png\nquit\ndialog click 3\n");  // quit without saving the image
  RunApplication(0, nullptr);
  for (const char* v : {"linekind", "imgclick", "imgdoubleclick", "note"}) UnregisterScriptVerb(v);

  ASSERT_GT(format, 0);
  EXPECT_EQ(Loitype, 2) << "the pop-up chose the segmented line";
  EXPECT_TRUE(Calibspmrec[format].Calibrated);
  EXPECT_NEAR(Calibinfo[0], 0, 1e-3) << "no rotation";
  EXPECT_NEAR(Calibinfo[1], 100.0 / 125, 1e-4);
  EXPECT_NEAR(Calibinfo[2], 150.0 / 125, 1e-4);
  EXPECT_NEAR(Calibinfo[3], 0, 1e-3) << "no skew";
  // The maker's file beside the preferences, as start-up reads it back.
  const FSSpec spec{PrefsFSpec.vRefNum, PrefsFSpec.parID, Str63(Calibfilename(Calibspmrec[format].Shortname).view())};
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
  FSClose(ref);
  Calibspmrec[format].Calibrated = false;
  Calibspmrec[format].Values[1] = 7;
  Getcalibinfo();
  EXPECT_TRUE(Calibspmrec[format].Calibrated);
  EXPECT_NEAR(Calibspmrec[format].Values[1], 100.0 / 125, 1e-4);
}

// A straight line is not what Recalibrate XY needs: the item is there for it
// and says what to draw instead.
TEST(XYSession, AStraightLineGetsTheHintOfTheSegmentedLine) {
  drive::Reset(1280, 1024);
  Usetestprefs();
  nsgen::File f;
  f.width = f.height = 120;
  const std::string path = home() + "straight.001";
  const std::vector<uint8_t> bytes = nsgen::Make(f);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  RegisterScriptVerb("imgdrag", [](const ScriptVerbCall& c) -> std::string {
    if (c.args.size() != 4 || Info == NoInfo || !Info->Wptr) return "expected: X1 Y1 X2 Y2 in an image";
    const Point o = contentOrigin(Info->Wptr);
    Point a{SInt16(std::stoi(c.args[1])), SInt16(std::stoi(c.args[0]))}, b{SInt16(std::stoi(c.args[3])), SInt16(std::stoi(c.args[2]))};
    Offscreentoscreen(a);
    Offscreentoscreen(b);
    drive::Drag(SInt16(o.h + a.h), SInt16(o.v + a.v), SInt16(o.h + b.h), SInt16(o.v + b.v), 8);
    return "";
  });
  std::string said;
  SInt16 roi = -1;
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    said = GetParamText(0).str();
    roi = SInt16(Info == NoInfo ? -1 : Info->RoiType);
    return "";
  });
  registerLinekind();
  drive::Script("open " + path + "\nlinekind 1\ntool 9\nimgdrag 20 20 90 60\n"
                "menu SPM > Calibration > Recalibrate XY...\nnote\nalert click 1\nquit\n");
  const int rc = RunApplication(0, nullptr);
  for (const char* v : {"imgdrag", "note", "linekind"}) UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0) << "the item was enabled after a straight line";
  EXPECT_EQ(roi, kRoiStraightLine);
  EXPECT_NE(said.find("needs a segmented line along two lattice vectors"), std::string::npos) << said;
  EXPECT_NE(said.find("line tool's pop-up"), std::string::npos) << said;
}

}  // namespace
