// One run of the program driven by an event script: one image subtracted
// from another into a real-valued result, a paste combined by XOR chosen in
// the Paste Control window, and generated stacks of shifted slices
// registered automatically and by the points of a fiducial data file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/pastecontrol.h"
#include "process/registration.h"
#include "process/testing/processfixture.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

namespace {

// Goes through the open images in their order, numbered from 1 to Npics, so the first of two
// images with the same title wins. Null means that no image has the title, and the callers test
// for it before they touch the pixels.
PicInfo* findimage(const std::string& title) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoptr(i); p && p->Title.str() == title) return p;
  return nullptr;
}

// In a stack the slices are counted from 1 as the checks below use them, and the slice's handle is
// followed twice to reach its pixels. A single image takes no notice of the slice, so its callers
// pass 0. Rows lie RowBytes apart, which need not be the width.
UInt8 px(const PicInfo* p, SInt32 slice, SInt32 x, SInt32 y) {
  const Ptr base = p->StackInfo ? *p->StackInfo->PicBaseH[slice] : p->PixelBase;
  return UInt8(base[y * p->RowBytes + x]);
}

// Pixel (x, y) of the piece is pixel (x + left, y + top) of the big image. Nothing is checked
// against the big image's size, so the window must lie inside it; the farthest one used here ends
// at 162 of 200.
std::vector<UInt8> cut(const std::vector<UInt8>& big, SInt32 bw, SInt32 left, SInt32 top, SInt32 w, SInt32 h) {
  std::vector<UInt8> v(size_t(w) * size_t(h));
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) v[size_t(y * w + x)] = big[size_t((y + top) * bw + x + left)];
  return v;
}

// The slices are laid end to end, so each must hold exactly w x h bytes, or all the slices after
// it would be displaced.
void savetiff(const std::string& path, SInt32 w, SInt32 h, const std::vector<std::vector<UInt8>>& slices) {
  tiffgen::Plain t;
  t.width = w;
  t.height = h;
  t.slices = SInt32(slices.size());
  for (const auto& s : slices) t.pixels.insert(t.pixels.end(), s.begin(), s.end());
  tiffgen::Save(path, tiffgen::Make(t));
}

TEST(ImagemathSession, SubtractPasteAndRegisterFromAScript) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  const std::string dir = ::testing::TempDir();
  const std::vector<UInt8> big = Texture(200, 200, 12);
  const std::vector<UInt8> a = cut(big, 200, 10, 10, 64, 64), b = cut(big, 200, 40, 60, 64, 64);
  savetiff(dir + "a.tif", 64, 64, {a});
  savetiff(dir + "b.tif", 64, 64, {b});
  // Slices showing the scene moved by (0, 0), (6, -3) and (-4, 5).
  savetiff(dir + "shifted.tif", 128, 128,
           {cut(big, 200, 30, 30, 128, 128), cut(big, 200, 24, 33, 128, 128), cut(big, 200, 34, 25, 128, 128)});
  // The same scene for the fiducial file: slice 2 moved by (5, 2) pixels (y up).
  savetiff(dir + "fiducial.tif", 100, 100, {cut(big, 200, 40, 40, 100, 100), cut(big, 200, 35, 42, 100, 100)});
  {
    // The block ends the stream's life, which writes out and closes the file before the program
    // opens it.
    std::ofstream f(dir + "fiducial.txt");
    // In the last two lines the points (20, 30) and (70, 60) become (25, 32) and (75, 62), both
    // moved by (5, 2), the same shift as between the two slices cut above.
    f << "100 100\n50 50 80 80\n50 50 80 80\n100 100 20 30 70 60\n100 100 25 32 75 62\n";
  }
  // Failures inside the script are gathered here and reported once the run is over, so the program
  // still goes through the rest of the script and quits.
  std::vector<std::string> problems;
  int checks = 0;
  RegisterScriptVerb("check", [&](const ScriptVerbCall& c) -> std::string {
    ++checks;
    const std::string what = c.args.at(0);
    auto fail = [&](const std::string& why) { problems.push_back(what + ": " + why); };
    if (what == "difference") {
      PicInfo* d = findimage("difference");
      PicInfo* pa = findimage("a.tif");
      PicInfo* pb = findimage("b.tif");
      // The comma records the failure and then returns an empty string, so a failed check gives
      // the script the same answer as a passed one.
      if (!d || !d->RealData || !pa || !pb) return fail("no real result"), "";
      // The active image (b) is the first source, the next image (a) the second.
      for (SInt32 i = 0; i < 64 * 64; i += 97)
        if (d->RealData[i] != single(int(px(pb, 0, i % 64, i / 64)) - int(px(pa, 0, i % 64, i / 64))))
          return fail("wrong value at " + std::to_string(i)), "";
    } else if (what == "xor") {
      PicInfo* pb = findimage("b.tif");
      if (!pb) return fail("no b"), "";
      // No return here: a wrong mode is noted and the pixels are still compared.
      if (Pastetransfermode != 2) fail("the mode is " + std::to_string(Pastetransfermode));
      // Compared with the bytes kept in memory, because the paste has changed b.tif itself. The
      // step of 61 has no factor in common with the width of 64, so the samples wander over all
      // columns instead of staying in a few.
      for (SInt32 i = 0; i < 64 * 64; i += 61)
        if (px(pb, 0, i % 64, i / 64) != (a[size_t(i)] ^ b[size_t(i)])) return fail("not a XOR b at " + std::to_string(i)), "";
    } else if (what == "auto") {
      PicInfo* s = findimage("shifted.tif");
      if (!s || !s->StackInfo) return fail("no stack"), "";
      const Rect o = Roverlaprect;
      // Undoing (6, -3) moves slice 2 left by 6 and down by 3, which uncovers 6 columns at the
      // right and 3 rows at the top. Undoing (-4, 5) uncovers 4 columns at the left and 5 rows at
      // the bottom of slice 3. What all three share is 4, 3, 122, 123.
      if (o.left != 4 || o.top != 3 || o.right != 128 - 6 || o.bottom != 128 - 5)
        fail("common area " + std::to_string(o.left) + "," + std::to_string(o.top) + "," + std::to_string(o.right) + "," +
             std::to_string(o.bottom));
      for (SInt32 k = 2; k <= 3; ++k)
        for (SInt32 y = o.top; y < o.bottom; y += 7)
          for (SInt32 x = o.left; x < o.right; x += 7)
            if (px(s, k, x, y) != px(s, 1, x, y)) return fail("slice " + std::to_string(k) + " not in register"), "";
    } else if (what == "fiducial") {
      PicInfo* s = findimage("fiducial.tif");
      if (!s || !s->StackInfo) return fail("no stack"), "";
      if (findimage("Temp")) fail("the work image stayed");
      // The margin of 10 is wider than the shift of (5, 2), so the strips uncovered by the move
      // are left out.
      for (SInt32 y = 10; y < 90; y += 9)
        for (SInt32 x = 10; x < 90; x += 9)
          if (px(s, 2, x, y) != px(s, 1, x, y)) return fail("slice 2 not in register"), "";
    }
    return "";
  });
  // "pastemode N": the Paste Control's pop-up pressed and released on mode N.
  RegisterScriptVerb("pastemode", [&](const ScriptVerbCall& c) -> std::string {
    if (!Pastecondlog) return "no Paste Control";
    Rect r;
    Getditemrect(Pastecondlog, 2, r);
    GrafPtr save;
    GetPort(&save);
    SetPort(GetDialogPort(Pastecondlog));
    // A Point is given as v, then h. LocalToGlobal works in the current port, hence the switch to
    // the dialog's port and back.
    Point from{SInt16((r.top + r.bottom) / 2), SInt16(r.left + 110)};
    LocalToGlobal(&from);
    SetPort(save);
    const SInt16 current = Getpopupmenuitem(Pastecondlog, 2);
    // The release is measured from the item now chosen: from item 1 to item 4 the pointer goes
    // three item heights down.
    const Point to{SInt16(from.v + (std::stoi(c.args.at(0)) - current) * menus::ItemHeight()), from.h};
    std::vector<ScriptAction> actions;
    AppendDrag(actions, from, to, 4, 0);
    drive::Headless().queue(actions);
    return "";
  });
  // "bringback TITLE": a click on a part of that image's window that shows.
  RegisterScriptVerb("bringback", [&](const ScriptVerbCall& c) -> std::string {
    PicInfo* p = findimage(c.args.at(0));
    if (!p) return "no " + c.args.at(0);
    Rect r;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
    // Other windows may cover this one, so points are tried from the lower right corner until
    // FindWindow names this window's content.
    for (SInt16 v = SInt16(r.bottom - 2); v > r.top; v -= 3)
      for (SInt16 h = SInt16(r.right - 2); h > r.left; h -= 3) {
        WindowPtr w = nullptr;
        if (FindWindow(Point{v, h}, &w) == inContent && w == p->Wptr) {
          // Click takes h before v, the other way round from Point.
          drive::Click(h, v);
          return "";
        }
      }
    return c.args.at(0) + " is covered";
  });
  Registersavedverb();
  std::string s = "wait 1\nwait 70\nopen " + dir + "a.tif\nwait 5\nopen " + dir + "b.tif\nwait 5\n";
  // The script picks neither sources nor operation, so the check rests on what the dialog proposes
  // with b.tif, opened last, as the active image.
  s += "menu Process > Image Math...\ndialog click 14\ndialog type 12 difference\ndialog click 1\ncheck difference\n";
  s += "screenshot /tmp/orvane_math_difference.png\n";
  s += "bringback a.tif\nwait 5\nmenu Edit > Select All\nmenu Edit > Copy Selection\nbringback b.tif\nwait 5\nmenu Edit > Paste\n";
  s += "menu Windows > Show Paste Control\npastemode 4\nwait 2\nscreenshot /tmp/orvane_math_pastecontrol.png\n";
  // Select None comes before the check, so the pixels are compared after the pasted selection has
  // been let go.
  s += "menu Edit > Select None\ncheck xor\nmenu Windows > Hide Paste Control\n";
  s += "open " + dir + "shifted.tif\nwait 5\nmenu Stacks > Auto Register...\ncheck auto\n";
  s += "screenshot /tmp/orvane_math_autoregister.png\n";
  s += "open " + dir + "fiducial.tif\nwait 5\nmenu Stacks > Register...\ndialog click 4\ndialog click 1\nfile " + dir +
       "fiducial.txt\ncheck fiducial\nscreenshot /tmp/orvane_math_fiducial.png\nsaved\nquit\n";
  for (int i = 0; i < 12; ++i) s += "wait 1\n";
  drive::Script(Withmoves(s, "move 1000 900"));
  EXPECT_EQ(Runapplication([&] { return " after " + std::to_string(checks) + " checks"; }), 0);
  // The verbs refer to local variables of this test and must be gone before it returns.
  for (const char* v : {"check", "pastemode", "bringback", "saved"}) UnregisterScriptVerb(v);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // A script that stopped early would leave no problems behind; the count shows that all four
  // checks ran.
  EXPECT_EQ(checks, 4);
  for (const char* f : {"a.tif", "b.tif", "shifted.tif", "fiducial.tif", "fiducial.txt"}) std::remove((dir + f).c_str());
}

}  // namespace
