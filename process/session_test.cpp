// One run of the program driven by an event script: each command of the
// Process menu and its submenus is chosen from the menu bar on an image with
// a selection, its dialogs answered, its result checked, and Undo chosen.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/displayglobals.h"
#include "display/selections.h"
#include "process/background.h"
#include "process/filter.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

struct Played {
  std::vector<UInt8> original;
  PicInfo* image = nullptr;
  std::vector<std::string> problems;
  int checks = 0;
};

std::vector<UInt8> pixelsof(const PicInfo* p) {
  std::vector<UInt8> v;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[y * p->RowBytes + x]));
  return v;
}

TEST(ProcessSession, EveryCommandFromTheMenusThenUndo) {
  Usetestprefs();  // start-up finds a preferences file and asks nothing
  drive::Reset(1280, 1024);
  Played run;
  // "image relief|binary": a new 96 x 64 image, as File > New and a paint
  // would leave it, with the rectangle 16,8 - 80,56 selected.
  RegisterScriptVerb("image", [&](const ScriptVerbCall& c) -> std::string {
    if (!Newpicwindow("test.tif", 96, 64)) return "no window";
    run.image = Info;
    const bool binary = !c.args.empty() && c.args[0] == "binary";
    for (SInt32 y = 0; y < 64; ++y)
      for (SInt32 x = 0; x < 96; ++x) {
        const SInt32 dx = x % 32 - 16, dy = y % 32 - 16;
        UInt8 v = binary ? UInt8(dx * dx + dy * dy < 120 ? 255 : 0) : UInt8(30 + x + (x * y) % 37 + (y / 8) * 9);
        Info->PixelBase[y * Info->RowBytes + x] = char(v);
      }
    run.original = pixelsof(Info);
    Info->RoiRect = MakeRect(8, 16, 56, 80);
    Info->RoiType = 1;
    Makeregion();
    Showroi();
    return "";
  });
  // "square": a 9 x 9 selection; "rectangle": the rectangle again, as a drag
  // with the rectangle tool would leave them.
  RegisterScriptVerb("rectangle", [&](const ScriptVerbCall&) -> std::string {
    Info->RoiRect = MakeRect(8, 16, 56, 80);
    Info->RoiType = 1;
    Makeregion();
    Showroi();
    return "";
  });
  RegisterScriptVerb("square", [&](const ScriptVerbCall&) -> std::string {
    Info->RoiRect = MakeRect(10, 10, 19, 19);
    Makeregion();
    Showroi();
    return "";
  });
  // "expect NAME changed|restored|whole|lut|copy": what the last command left.
  RegisterScriptVerb("expect", [&](const ScriptVerbCall& c) -> std::string {
    ++run.checks;
    const std::string name = c.args.at(0), what = c.args.at(1);
    auto fail = [&](const std::string& why) { run.problems.push_back(name + ": " + why + " (undo kind " + std::to_string(Whattoundo) + ")"); };
    if (what == "copy") {
      if (Info == run.image) fail("no new window");
      else if (pixelsof(run.image) != run.original) fail("the source changed");
      return "";
    }
    if (Info != run.image) return fail("another image is current"), "";
    const std::vector<UInt8> now = pixelsof(Info);
    if (what == "ran") return "";  // a result that may equal the image; Undo is what is checked
    if (what == "restored") {
      if (now != run.original) fail("Undo did not restore the image");
    } else if (what == "lut") {
      if (now != run.original) fail("the pixels changed");
    } else {
      bool inside = false, outside = false;
      for (SInt32 y = 0; y < 64; ++y)
        for (SInt32 x = 0; x < 96; ++x) {
          const bool in = x >= 16 && x < 80 && y >= 8 && y < 56;
          if (now[size_t(y * 96 + x)] != run.original[size_t(y * 96 + x)]) (in ? inside : outside) = true;
        }
      if (!inside && !outside) fail("nothing changed");
      if (what == "changed" && outside) fail("pixels outside the selection changed");
    }
    return "";
  });
  Registersavedverb();
  const std::string undo = "key z cmd\nexpect undo restored\n";  // the item reads "Undo Transform" and the like
  std::string s = "wait 1\nwait 70\nimage relief\n";
  auto step = [&](const std::string& lines, const std::string& name, const std::string& kind) {
    s += lines + "expect " + name + " " + kind + "\n";
    if (kind != "copy") s += undo;
  };
  step("menu Process > Smooth\nscreenshot /tmp/orvane_process_smooth.png\n", "smooth", "changed");
  step("menu Process > Sharpen\n", "sharpen", "changed");
  step("menu Process > Shadow...\nscreenshot /tmp/orvane_shadow_dialog.png\ndialog click 4\n", "shadow", "changed");
  step("menu Process > Find Edges\nscreenshot /tmp/orvane_process_edges.png\n", "edges", "changed");
  step("menu Process > Rank Filters...\nscreenshot /tmp/orvane_rank_dialog.png\ndialog click 7\ndialog type 11 2\ndialog click 1\n",
       "rank", "changed");
  step("menu Process > Dither\nscreenshot /tmp/orvane_process_dither.png\n", "dither", "changed");
  step("menu Process > Arithmetic > Add...\ndialog type 3 40\nscreenshot /tmp/orvane_add_dialog.png\ndialog click 1\n", "add",
       "changed");
  step("menu Process > Arithmetic > Subtract...\ndialog click 1\n", "subtract", "changed");
  step("menu Process > Arithmetic > Multiply...\ndialog click 1\n", "multiply", "changed");
  step("menu Process > Arithmetic > Divide...\ndialog click 1\n", "divide", "changed");
  step("menu Process > Arithmetic > AND...\ndialog click 1\n", "and", "changed");
  step("menu Process > Arithmetic > OR...\ndialog click 1\n", "or", "changed");
  step("menu Process > Arithmetic > XOR...\ndialog click 1\n", "xor", "changed");
  step("menu Process > Arithmetic > Log\n", "log", "changed");
  step("menu Process > Background > 1D Horizontal\n", "rows", "changed");
  step("menu Process > Background > 1D Vertical\n", "columns", "changed");
  step("menu Process > Background > 2D Rolling Ball\nscreenshot /tmp/orvane_process_ball.png\n", "ball", "changed");
  step("menu Process > Background > Remove Streaks\n", "streaks", "changed");
  s += "menu Process > Enhance Contrast\nexpect enhance lut\n";
  s += "menu Process > Equalize\nexpect equalize lut\nscreenshot /tmp/orvane_process_equalize.png\n";
  s += "menu Options > Grayscale\n";
  s += "menu Options > Threshold\nmenu Process > Binary > Make Binary\nexpect binary changed\n" + undo;
  s += "square\nmenu Process > Convolve With Gaussian\nexpect gaussian copy\nscreenshot /tmp/orvane_process_gaussian.png\n";
  s += "image relief\nmenu Process > Unsharp Mask\nexpect unsharp copy\n";
  s += "image binary\n";
  step("menu Process > Binary > Erode\n", "erode", "changed");
  step("menu Process > Binary > Dilate\n", "dilate", "changed");
  step("menu Process > Binary > Open\n", "open", "changed");
  step("menu Process > Binary > Close\n", "close", "changed");
  step("menu Process > Binary > Outline\nscreenshot /tmp/orvane_process_outline.png\n", "outline", "changed");
  step("menu Process > Binary > Skeletonize\nscreenshot /tmp/orvane_process_skeleton.png\n", "skeleton", "changed");
  step("menu Process > Binary > Distance Map\nscreenshot /tmp/orvane_process_edm.png\n", "edm", "whole");
  step("menu Process > Binary > Ultimate Points\n", "points", "whole");
  step("menu Process > Binary > Watershed\n", "watershed", "ran");
  // Pruning records a step for each of its rounds and takes the selection
  // away, as the distance map did: a new image for what follows.
  s += "rectangle\nmenu Process > Binary > Prune Skeleton\nexpect prune ran\nimage binary\n";
  step("menu Process > Binary > Set Count [4]...\ndialog type 3 1\ndialog click 1\nmenu Process > Binary > Erode\n",
       "count 1", "changed");
  step("menu Process > Binary > Set Iterations [1]...\ndialog type 3 3\ndialog click 1\nmenu Process > Binary > Dilate\n",
       "3 iterations", "changed");
  s += "menu Process > Background > Faster Background Subtraction\n";
  s += "menu Process > Background > Set Radius [50]...\ndialog type 3 8\ndialog click 1\n";
  step("menu Process > Background > 2D Rolling Ball\n", "small ball", "changed");
  s += "menu Options > Propagate > Selection\nexpect propagate lut\n";
  s += "saved\nquit\n";
  for (int i = 0; i < 12; ++i) s += "wait 1\n";  // closing the windows passes through the event loop
  // A menu choice or a click ends with a release that the tracking loop sees;
  // the wait lets that loop take something before the next line is looked at.
  std::string played;
  for (size_t i = 0; i < s.size();) {
    const size_t e = s.find('\n', i);
    const std::string line = s.substr(i, e - i);
    played += line + "\n";
    if (line.rfind("menu ", 0) == 0 || line.rfind("dialog ", 0) == 0) played += "move 1200 1000\n";
    i = e + 1;
  }
  drive::Script(played);
  EXPECT_EQ(Runapplication([&] { return " after " + std::to_string(run.checks) + " checks"; }), 0);
  for (const char* v : {"image", "square", "rectangle", "expect", "saved"}) UnregisterScriptVerb(v);
  for (const std::string& p : run.problems) ADD_FAILURE() << p;
  EXPECT_EQ(run.checks, 68) << "every check of the script ran";
  EXPECT_EQ(BallRadius, 8);
  EXPECT_FALSE(FasterBackgroundSubtraction);
  EXPECT_EQ(BinaryCount, 1);
  EXPECT_EQ(BinaryIterations, 3);
  BallRadius = 50;
  FasterBackgroundSubtraction = true;
  BinaryCount = 4;
  Binarythreshold = 1020;
  BinaryIterations = 1;
}

}  // namespace
