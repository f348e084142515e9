// One run of the program driven by an event script through the Stacks menu:
// open windows made a stack, stepped through by keys, Stack Info edited, a
// reslice, a second of animation, a montage, an average, an 8-bit colour
// image made an RGB stack and back, and channel stacks merged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"

namespace {

TEST(StacksSession, AStackFromWindowsThroughEveryView) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  std::vector<std::string> problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  PicInfo* stack = nullptr;
  // "images N W H [TITLE]": N windows of W x H, window k filled with 20 k plus a ramp.
  RegisterScriptVerb("images", [&](const ScriptVerbCall& c) -> std::string {
    const int n = std::stoi(c.args.at(0)), w = std::stoi(c.args.at(1)), h = std::stoi(c.args.at(2));
    for (int k = 1; k <= n; ++k) {
      const std::string title = c.args.size() > 3 ? c.args[3] : "cell " + std::to_string(k);
      if (!Newpicwindow(title, SInt16(w), SInt16(h))) return "no window";
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(20 * k + x % 16);
    }
    return "";
  });
  // "line X1 Y1 X2 Y2": a straight-line selection in the front image, as the line tool leaves it.
  RegisterScriptVerb("line", [&](const ScriptVerbCall& c) -> std::string {
    Killroi();
    Info->RoiType = kRoiStraightLine;
    Info->LineX1 = std::stod(c.args.at(0));
    Info->LineY1 = std::stod(c.args.at(1));
    Info->LineX2 = std::stod(c.args.at(2));
    Info->LineY2 = std::stod(c.args.at(3));
    Makeregion();
    Info->RoiShowing = true;
    return "";
  });
  // "front": the stack comes to the front, as a click on its window would.
  RegisterScriptVerb("front", [&](const ScriptVerbCall&) -> std::string {
    if (!Infoexists(stack)) return "the stack is gone";
    Info = stack;
    SelectWindow(stack->Wptr);
    return "";
  });
  // "colour": the front image gets a colour table of three colours.
  RegisterScriptVerb("colour", [&](const ScriptVerbCall&) -> std::string {
    for (int i = 1; i < 255; ++i) Info->CTable[i].rgb = RGBColor{UInt16(i * 257), UInt16((255 - i) * 257), 0x8000};
    Info->LutMode = 0;
    return "";
  });
  RegisterScriptVerb("check", [&](const ScriptVerbCall& c) -> std::string {
    const std::string what = c.args.at(0);
    PicInfo* p = Info;
    if (what == "stack") {
      stack = p;
      expect(p->StackInfo && p->StackInfo->nSlices == 3 && Npics == 1, "Windows to Stack");
    } else if (what == "slice") {
      expect(p == stack && p->StackInfo->CurrentSlice == std::stoi(c.args.at(1)), "the slice keys");
    } else if (what == "spacing") {
      expect(stack->StackInfo->SliceSpacing == 2.0f && stack->StackInfo->StackType == 2, "Stack Info");
    } else if (what == "reslice") {
      expect(p != stack && p->ImageWidth == 40 && p->ImageHeight == 6, "Reslice");
    } else if (what == "playing") {
      expect(Animating(), "Animate");
    } else if (what == "stopped") {
      expect(!Animating(), "a click ends the animation");
    } else if (what == "montage") {
      expect(p->Title.view() == "Montage" && p->ImageWidth == 128 && p->ImageHeight == 96, "Make Montage");
    } else if (what == "average") {
      expect(p->Title.view() == "Average" && UInt8(p->PixelBase[3]) == 40 + 3, "Average Slices");
    } else if (what == "rgb") {
      expect(p->StackInfo && p->StackInfo->StackType == 1 && p->Title.view() == "cell 1 (RGB)", "Indexed Color to RGB");
    } else if (what == "indexed") {
      expect(!p->StackInfo && p->ImageWidth == 64, "RGB to 8-bit Color");
    } else if (what == "merged") {
      expect(p->Title.view() == "Merged Stack" && p->StackInfo && p->StackInfo->nSlices == 3, "Merge RGB Stacks");
    }
    return "";
  });
  Registersavedverb();
  std::string s =
      "wait 1\nwait 70\n"
      "images 3 64 48\n"
      "menu Stacks > Windows to Stack\ncheck stack\n"
      "key home\nkey right\nkey right\nkey left\ncheck slice 2\n"
      "menu Stacks > Stack Info...\ndialog type 11 2\ndialog click 6\ndialog click 1\ncheck spacing\n"
      "line 10 20 50 20\nmenu Stacks > Reslice\ncheck reslice\n"
      "front\nmenu Stacks > Animate\ncheck playing\n";
  for (int i = 0; i < 5; ++i) s += "wait 12\n";
  s += "screenshot /tmp/orvane_stacks_animate.png\nclick 640 1000\ncheck stopped\n"
       "front\nmenu Stacks > Make Montage...\ndialog click 1\ncheck montage\n"
       "front\nmenu Stacks > Average\ncheck average\n"
       "images 1 64 48\ncolour\nmenu Stacks > Indexed Color to RGB\ncheck rgb\n"
       "menu Stacks > RGB to 8-bit Color\ncheck indexed\n"
       "images 3 32 16 cells-R\nmenu Stacks > Windows to Stack\n"
       "images 3 32 16 cells-G\nmenu Stacks > Windows to Stack\n"
       "menu Stacks > Merge RGB Stacks...\ncheck merged\n"
       "screenshot /tmp/orvane_stacks_merged.png\n"
       "saved\nquit\n";
  drive::Script(s);
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  for (const char* v : {"images", "line", "front", "colour", "check", "saved"}) UnregisterScriptVerb(v);
  EXPECT_TRUE(problems.empty()) << [&] {
    std::string all;
    for (const std::string& p : problems) all += p + "; ";
    return all;
  }();
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

}  // namespace
