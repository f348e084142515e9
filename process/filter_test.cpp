// The filter commands as a user reaches them: from the Process menu and its
// Binary submenu, on an image with a selection, and undone.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "display/drawing.h"
#include "platform/frontend/testing/driver.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/filter.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

using Filtercommand = ProcessCommand;

std::vector<UInt8> ramp(int n) {
  std::vector<UInt8> v;
  for (int i = 0; i < n; ++i) v.push_back(UInt8((i * 37) % 256));
  return v;
}

TEST_F(Filtercommand, SmoothInsideARectangleThenUndo) {
  // 6 x 5 image; the selection 1..5 x 0..4 filters its inner pixels only.
  const std::vector<UInt8> in = ramp(30);
  PicInfo* p = image(6, 5, in);
  select(1, 0, 5, 4);
  Domenuitem(Processmenuh, 1);
  auto out = pixels(p);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const size_t i = size_t(y * 6 + x);
      if (y >= 1 && y <= 2 && x >= 2 && x <= 3) {
        int s = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) s += in[size_t((y + dy) * 6 + x + dx)];
        s += 3 * in[i];
        EXPECT_EQ(out[i], s / 12) << x << "," << y;
      } else {
        EXPECT_EQ(out[i], in[i]) << x << "," << y;
      }
    }
  EXPECT_EQ(Whattoundo, 4);
  EXPECT_TRUE(p->RoiShowing) << "the user's selection stays";
  undo();
  EXPECT_EQ(pixels(p), in);
}

TEST_F(Filtercommand, ModifiersChooseTheVariant) {
  const std::vector<UInt8> in = {0, 0, 0, 0, 24, 0, 0, 0, 0};
  PicInfo* p = image(3, 3, in);
  OptionKeyWasDown = true;
  Domenuitem(Processmenuh, 1);
  EXPECT_EQ(pixels(p)[4], 24 / 9) << "Smooth More";
  OptionKeyWasDown = false;
  undo();
  ShiftKeyWasDown = true;
  Domenuitem(Processmenuh, 1);
  EXPECT_EQ(pixels(p)[4], 16) << "Smooth Less";
  EXPECT_FALSE(p->RoiShowing) << "the selection the filter made is gone";
}

TEST_F(Filtercommand, OvalSelectionChangesOnlyItsPixels) {
  std::vector<UInt8> in(100, 0);
  for (int i = 0; i < 100; ++i) in[size_t(i)] = UInt8(i % 10 == 5 ? 200 : 0);
  PicInfo* p = image(10, 10, in);
  select(0, 0, 10, 10, 2);
  Domenuitem(Processmenuh, 6);  // Dither
  auto out = pixels(p);
  EXPECT_EQ(out[0], in[0]) << "corner outside the oval";
  EXPECT_EQ(out[9], in[9]);
  EXPECT_EQ(out[55], 255) << "inside: 200 becomes white";
}

TEST_F(Filtercommand, BinaryOpeningIsOneUndoStep) {
  Releasebuffers();
  UndoMax = 4;  // named steps need more than one level
  Allocatebuffers();
  std::vector<UInt8> in(64, 0);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) in[size_t(y * 8 + x)] = 255;
  in[0] = 255;  // an isolated pixel the opening removes
  PicInfo* p = image(8, 8, in);
  BinaryIterations = 2;
  Domenuitem(Binarymenuh, 5);  // Open
  EXPECT_EQ(pixels(p)[0], 0);
  EXPECT_EQ(Undostepname(Prevundoindex()).str(), "Erosion");
  EXPECT_EQ(Undototal, 1) << "one step for four passes";
  undo();
  EXPECT_EQ(pixels(p), in);
  Domenuitem(Binarymenuh, 6);  // Close records a dilation step
  EXPECT_EQ(Undostepname(Prevundoindex()).str(), "Dilation");
  BinaryIterations = 1;
  UndoMax = 1;
}

TEST_F(Filtercommand, CountAndIterationsDialogs) {
  image(4, 4, std::vector<UInt8>(16, 0));
  dialogdrive::TypeInItem(3, "9");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 7);
  EXPECT_EQ(BinaryCount, 4) << "9 is refused";
  dialogdrive::TypeInItem(3, "2");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 7);
  EXPECT_EQ(BinaryCount, 2);
  EXPECT_EQ(Binarythreshold, 510);
  dialogdrive::TypeInItem(3, "12");
  dialogdrive::ClickItem(1);
  Domenuitem(Binarymenuh, 8);
  EXPECT_EQ(BinaryIterations, 12);
  Updateallmenus();
  Str255 t;
  GetMenuItemText(Binarymenuh, 7, t);
  EXPECT_EQ(t.str(), "Set Count [2]\xC9");
  BinaryCount = 4;
  Binarythreshold = 1020;
  BinaryIterations = 1;
}

TEST_F(Filtercommand, SkeletonAndPrune) {
  // A bar three pixels thick thins to one pixel; a one-pixel line is kept.
  std::vector<UInt8> in(11 * 7, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 1; x <= 9; ++x) in[size_t(y * 11 + x)] = 255;
  PicInfo* p = image(11, 7, in);
  Domenuitem(Binarymenuh, 11);
  auto out = pixels(p);
  int black = 0;
  for (int x = 0; x < 11; ++x) {
    int column = 0;
    for (int y = 0; y < 7; ++y) column += out[size_t(y * 11 + x)] == 255;
    EXPECT_LE(column, 1) << x;
    black += column;
  }
  EXPECT_GT(black, 4);
  const auto thin = out;
  Domenuitem(Binarymenuh, 11);
  EXPECT_EQ(pixels(p), thin) << "a skeleton is already thin";
  Domenuitem(Binarymenuh, 12);  // prune takes the line away end by end
  EXPECT_EQ(pixels(p), std::vector<UInt8>(77, 0));
  undo();  // the whole pruning at once, not its last, empty round
  EXPECT_EQ(pixels(p), thin);
}

TEST_F(Filtercommand, RankFiltersDialogRunsItsPasses) {
  std::vector<UInt8> in(49, 0);
  in[24] = 255;
  PicInfo* p = image(7, 7, in);
  dialogdrive::ClickItem(7);  // maximum
  dialogdrive::TypeInItem(11, "2");
  dialogdrive::ClickItem(1);
  Domenuitem(Processmenuh, 5);
  EXPECT_EQ(Rankfilter, 2);
  EXPECT_EQ(Rankiterations, 2);
  int white = 0;
  for (UInt8 v : pixels(p)) white += v == 255;
  EXPECT_EQ(white, 25) << "two passes of max grow the dot to 5 x 5";
  undo();
  EXPECT_EQ(pixels(p), in) << "one undo for both passes";
  dialogdrive::TypeInItem(11, "0");
  dialogdrive::ClickItem(2);
  Domenuitem(Processmenuh, 5);
  EXPECT_EQ(pixels(p), in) << "Cancel";
  Rankfilter = 0;
  Rankiterations = 1;
}

TEST_F(Filtercommand, ShadowsDialog) {
  const std::vector<UInt8> in = {10, 20, 10, 0, 5, 0, 0, 0, 0};
  PicInfo* p = image(3, 3, in);
  dialogdrive::ClickItem(9);
  Domenuitem(Processmenuh, 3);
  EXPECT_EQ(pixels(p), in);
  EXPECT_EQ(Whattoundo, 0) << "no undo step on Cancel";
  dialogdrive::ClickItem(1);  // North
  Domenuitem(Processmenuh, 3);
  EXPECT_EQ(pixels(p)[4], 65);
}

TEST_F(Filtercommand, FindEdgesWithOptionIsTheFiveByFive) {
  std::vector<UInt8> e(25, 0);
  for (int y = 0; y < 5; ++y) e[size_t(y * 5 + 4)] = 4;
  PicInfo* p = image(5, 5, e);
  OptionKeyWasDown = true;
  Domenuitem(Processmenuh, 4);
  EXPECT_EQ(pixels(p)[12], 7);
  OptionKeyWasDown = false;
  undo();
  EXPECT_EQ(pixels(p), e);
}

}  // namespace

namespace {

UInt64 fnv(const std::vector<UInt8>& v) {
  UInt64 h = 1469598103934665603ull;
  for (UInt8 b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct Pinnedrun {
  const char* name;
  void (*run)();
  bool shaped;  // runs on an oval selection (flips refuse one)
};

}  // namespace

// The commands around their routines (undo copies, the selection's clean copy,
// redraws) on images and selections touching each border: the pixels after
// the command and the outline passes that follow it, after Undo, and after
// an erase pending on a new selection was drawn, pinned from the code before
// the commands were made faster.
TEST_F(Filtercommand, CommandResultsAndUndoArePinnedOnSelectionsAtEachBorder) {
  static const Pinnedrun kRuns[] = {
      {"smooth", [] { Domenuitem(Processmenuh, 1); }, true},
      {"median", [] {
         dialogdrive::ClickItem(5);
         dialogdrive::TypeInItem(11, "1");
         dialogdrive::ClickItem(1);
         Domenuitem(Processmenuh, 5);
       },
       true},
      {"flipv", [] { Domenuitem(Editmenuh, 21); }, false},
      {"fliph", [] { Domenuitem(Editmenuh, 22); }, false},
      {"binary", [] {
         Domenuitem(Optionsmenuh, 12);
         Domenuitem(Binarymenuh, 1);
       },
       true},
  };
  struct Shape {
    SInt16 w, h;
  };
  static const Shape kShapes[] = {{6, 5}, {37, 23}, {120, 100}};
  // 0: none; 1: touching left and top; 2: right and bottom; 3: the whole top; 4: an oval at the right.
  auto selection = [](SInt32 k, SInt16 w, SInt16 h) {
    switch (k) {
      case 1: select(0, 0, SInt16(w / 2 + 1), SInt16(h / 2 + 1)); break;
      case 2: select(SInt16(w / 3), SInt16(h / 3), w, h); break;
      case 3: select(0, 0, w, SInt16(h / 2)); break;
      case 4: select(SInt16(w / 4), 1, w, SInt16(h - 1), 2); break;
      default: break;
    }
  };
#include "process/testing/command_pins.inc"
  const bool record = std::getenv("ORVANE_RECORD_PINS") != nullptr;
  size_t pin = 0;
  for (const Pinnedrun& r : kRuns)
    for (const Shape& s : kShapes)
      for (SInt32 k = 0; k < (r.shaped ? 5 : 4); ++k) {
        const std::vector<UInt8> in = Texture(s.w, s.h, UInt32(s.w * 7 + k));
        PicInfo* p = image(s.w, s.h, in);
        selection(k, s.w, s.h);
        r.run();
        for (int i = 0; i < 3; ++i) Idlepass();
        const UInt64 after = fnv(pixels(p));
        undo();
        for (int i = 0; i < 3; ++i) Idlepass();
        EXPECT_EQ(pixels(p), in) << r.name << " " << s.w << "x" << s.h << " selection " << k << ": undo";
        // Done again, then an erase pending on a new selection is drawn: its
        // rows come back from the clean copy, the erase is not yet made.
        if (p->Thresholding) Domenuitem(Optionsmenuh, 12);
        selection(k, s.w, s.h);
        r.run();
        select(1, 1, SInt16(s.w - 1), SInt16(s.h - 1));
        Domenuitem(Editmenuh, 7);  // Clear
        for (int i = 0; i < 3; ++i) Idlepass();
        const UInt64 pending = fnv(pixels(p));
        Killroi();
        const UInt64 cleared = fnv(pixels(p));
        undo();
        const UInt64 undone = fnv(pixels(p));
        if (record) {
          std::printf("      {0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull},  // %s %dx%d %d\n",
                      (unsigned long long)after, (unsigned long long)pending, (unsigned long long)cleared,
                      (unsigned long long)undone, r.name, s.w, s.h, k);
        } else if (pin < std::size(kPins)) {
          const auto& want = kPins[pin];
          EXPECT_EQ(after, want[0]) << r.name << " " << s.w << "x" << s.h << " selection " << k;
          EXPECT_EQ(pending, want[1]) << r.name << " " << s.w << "x" << s.h << " selection " << k << ": pending erase";
          EXPECT_EQ(cleared, want[2]) << r.name << " " << s.w << "x" << s.h << " selection " << k << ": erase";
          EXPECT_EQ(undone, want[3]) << r.name << " " << s.w << "x" << s.h << " selection " << k << ": its undo";
        }
        ++pin;
        if (p->Thresholding) Domenuitem(Optionsmenuh, 12);
        Killroi();
        Closeallimagesquietly();
      }
  if (!record) { EXPECT_EQ(pin, std::size(kPins)); }
}

// Tables of two values split at one level are applied by comparison, others
// by look-up: both give what the table says, on every value, inside a
// rectangle, an oval and with no selection.
TEST_F(Filtercommand, AppliedTablesGiveTheirEntriesWhateverTheirShape) {
  std::vector<std::array<UInt8, 256>> tables;
  for (SInt32 level : {1, 2, 128, 255}) {
    std::array<UInt8, 256> t{};
    for (int v = 0; v < 256; ++v) t[size_t(v)] = v >= level ? 255 : 0;
    tables.push_back(t);
    for (int v = 0; v < 256; ++v) t[size_t(v)] = v >= level ? 7 : 200;  // the upper value the smaller
    tables.push_back(t);
  }
  std::array<UInt8, 256> t{};
  t.fill(9);
  tables.push_back(t);  // one value
  for (int v = 0; v < 256; ++v) t[size_t(v)] = UInt8(255 - v);
  tables.push_back(t);
  t.fill(0);
  t[200] = 255;  // not a step: 0 again above
  tables.push_back(t);
  std::vector<UInt8> in(32 * 16);
  for (size_t i = 0; i < in.size(); ++i) in[i] = UInt8(i * 7 + i / 32);
  for (const auto& table : tables)
    for (SInt32 k = 0; k < 3; ++k) {
      PicInfo* p = image(32, 16, in);
      if (k == 1) select(0, 3, 20, 16);
      if (k == 2) select(5, 0, 32, 12, 2);
      const std::vector<UInt8> before = pixels(p);
      Lookuptable lut;
      std::copy(table.begin(), table.end(), lut);
      Applytable(lut);
      std::vector<UInt8> want = before;
      for (SInt32 y = 0; y < 16; ++y)
        for (SInt32 x = 0; x < 32; ++x) {
          const bool inside = k == 0 || (k == 1 && x < 20 && y >= 3) || (k == 2 && PtInRgn(Point{SInt16(y), SInt16(x)}, p->RoiRgn));
          if (inside) want[size_t(y * 32 + x)] = table[before[size_t(y * 32 + x)]];
        }
      EXPECT_EQ(pixels(p), want) << "selection " << k << ", table at 1: " << int(table[1]);
      Killroi();
      Closeallimagesquietly();
    }
}

// A filter on an image over the undo buffer runs without undo: the caution
// says so before the first such command on each image, not before every one.
TEST_F(Filtercommand, FilteringWithoutUndoIsCautionedOncePerImage) {
  Releasebuffers();
  BufferSize = 1 << 16;
  Allocatebuffers();
  const std::vector<UInt8> in = Texture(300, 300, 5);  // 90000 bytes
  PicInfo* p = image(300, 300, in);
  std::string warned;
  answeralert(1, warned);
  Domenuitem(Processmenuh, 1);  // Smooth
  EXPECT_EQ(warned.substr(0, 16), "This 88 Kb image") << warned;
  EXPECT_NE(warned.find("Undo buffer. Many operations may fail or not be undoable."), std::string::npos) << warned;
  const std::vector<UInt8> once = pixels(p);
  EXPECT_NE(once, in) << "the filter ran";
  Domenuitem(Processmenuh, 1);  // no caution now: none is answered
  EXPECT_NE(pixels(p), once);
  undo();
  EXPECT_NE(pixels(p), in) << "nothing to undo";
  image(300, 300, in, "second.tif");
  answeralert(1, warned);
  Domenuitem(Processmenuh, 1);
  EXPECT_NE(warned.find("Undo buffer."), std::string::npos) << "another image is cautioned again";
  Releasebuffers();
  BufferSize = 16777216;
  Allocatebuffers();
}

// A command that made its own selection redraws what it changed once: the
// screen it leaves is the one a full redraw of the window gives.
TEST_F(Filtercommand, CommandsOnTheWholeImageLeaveTheScreenAFullRedrawGives) {
  static const Pinnedrun kRuns[] = {
      {"smooth", [] { Domenuitem(Processmenuh, 1); }, true},
      {"flipv", [] { Domenuitem(Editmenuh, 21); }, false},
      {"binary", [] {
         Domenuitem(Optionsmenuh, 12);
         Domenuitem(Binarymenuh, 1);
       },
       true},
  };
  const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  auto slurp = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  for (const Pinnedrun& r : kRuns) {
    PicInfo* p = image(300, 200, Texture(300, 200, 3));
    Play();
    r.run();
    Play();
    const std::string after = dir + "/after.png", full = dir + "/full.png";
    ASSERT_TRUE(drive::Screenshot(after));
    Updatepicwindow();
    Play();
    ASSERT_TRUE(drive::Screenshot(full));
    // Threshold shows a selection of the whole image, which Make Binary keeps.
    if (std::string(r.name) != "binary") { EXPECT_FALSE(p->RoiShowing) << r.name; }
    EXPECT_EQ(slurp(after), slurp(full)) << r.name;
    if (p->Thresholding) Domenuitem(Optionsmenuh, 12);
    Closeallimagesquietly();
  }
}
