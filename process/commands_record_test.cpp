// The commands whose work around their routine was trimmed (Smooth, the
// flips and rotations, the Gaussian's new window, Make Binary, FFT and its
// inverse), chosen from the menus on a generated image: the pixels and the size
// of the window each leaves in front must stay exactly as they
// were recorded before the trimming.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "generated/menuitems.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"

namespace {

constexpr SInt32 kSide = 256;

struct Digest {
  UInt64 h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const UInt8* b = static_cast<const UInt8*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
};

UInt64 digestOf(const PicInfo* p) {
  Digest d;
  d.bytes(&p->ImageWidth, sizeof p->ImageWidth);
  d.bytes(&p->ImageHeight, sizeof p->ImageHeight);
  for (SInt32 y = 0; y < p->ImageHeight; ++y) d.bytes(p->PixelBase + ptrdiff_t(y) * p->RowBytes, size_t(p->ImageWidth));
  return d.h;
}

void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Domenucommand((SInt32(menu) << 16) | item);
  Play();
}

TEST(CommandsRecord, FrontImagesAsRecorded) {
  struct Step {
    SInt16 menu, item;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // chosen in turn on a fresh image
    bool square9;             // a 9 x 9 selection first (the Gaussian)
    UInt64 want;
  };
  const std::vector<Case> cases = {
      {"smooth", {{Menu::Process::kId, Menu::Process::Smooth}}, false, 0xd579ae8fa92059d0ull},
      {"flip vertical", {{Menu::Edit::kId, Menu::Edit::FlipVertical}}, false, 0x57512dd8faeaf0aeull},
      {"flip horizontal", {{Menu::Edit::kId, Menu::Edit::FlipHorizontal}}, false, 0x4fc2dd38a1eb3140ull},
      {"rotate left", {{Menu::Edit::kId, Menu::Edit::RotateLeft}}, false, 0x147754ae8c58c5f8ull},
      {"rotate right", {{Menu::Edit::kId, Menu::Edit::RotateRight}}, false, 0x03c249ca73e1c096ull},
      {"gaussian", {{Menu::Process::kId, Menu::Process::Convolve}}, true, 0x98173dc464065c3aull},
      {"make binary", {{Menu::Options::kId, Menu::Options::Threshold}, {Menu::Binary::kId, Menu::Binary::MakeBinary}},
       false, 0xdfab5d1ce3d3c5fbull},
      {"fft", {{Menu::Fft::kId, Menu::Fft::FFT}}, false, 0x98f649f99e8d0b0eull},
      {"fft and inverse", {{Menu::Fft::kId, Menu::Fft::FFT}, {Menu::Fft::kId, Menu::Fft::InverseFFT}}, false, 0x6c29356101f17228ull},
  };
  Startprogram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Newpicwindow("relief", SInt16(kSide), SInt16(kSide)));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] =
            char(UInt8((x * 7 + y * 3) % 97 + ((x / 16 + y / 16) % 2) * 120 + (x * y) % 23));
    Play();
    if (c.square9) {
      p->RoiType = kRoiRectangle;
      p->RoiRect = MakeRect(100, 100, 109, 109);
      Makeregion();
      p->RoiShowing = true;
    }
    for (const Step& s : c.steps) choose(s.menu, s.item);
    ASSERT_NE(Info, NoInfo);
    const UInt64 got = digestOf(Info);
    EXPECT_EQ(got, c.want);
    Closeallimagesquietly();
  }
  Stopprogram();
}

// Edit > Undo after each command: a command that changes the image in place
// must give back exactly the pixels it started from; one that makes a new
// window undoes its last step there, as recorded.
TEST(CommandsRecord, UndoAfterEachAsRecorded) {
  struct Case {
    const char* name;
    std::vector<std::pair<SInt16, SInt16>> steps;
    bool square9;
    UInt64 want;  // 0: the image as it was before the command
  };
  const std::vector<Case> cases = {
      {"smooth", {{Menu::Process::kId, Menu::Process::Smooth}}, false, 0},
      {"smooth in a selection", {{Menu::Process::kId, Menu::Process::Smooth}}, true, 0},
      {"flip vertical", {{Menu::Edit::kId, Menu::Edit::FlipVertical}}, false, 0},
      {"flip horizontal", {{Menu::Edit::kId, Menu::Edit::FlipHorizontal}}, false, 0},
      // With the whole image selected the turn is made in place (the Rotate dialog answered with OK).
      {"rotate left in place", {{Menu::Edit::kId, Menu::Edit::SelectAll}, {Menu::Edit::kId, Menu::Edit::RotateLeft}},
       false, 0},
      {"rotate right in place", {{Menu::Edit::kId, Menu::Edit::SelectAll}, {Menu::Edit::kId, Menu::Edit::RotateRight}},
       false, 0},
      {"gaussian", {{Menu::Process::kId, Menu::Process::Convolve}}, true, 0x8a7ee6f598809596ull},
      {"make binary", {{Menu::Options::kId, Menu::Options::Threshold}, {Menu::Binary::kId, Menu::Binary::MakeBinary}},
       false, 0},
      {"fft", {{Menu::Fft::kId, Menu::Fft::FFT}}, false, 0x98f649f99e8d0b0eull},
  };
  Startprogram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Newpicwindow("relief", SInt16(kSide), SInt16(kSide)));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] =
            char(UInt8((x * 7 + y * 3) % 97 + ((x / 16 + y / 16) % 2) * 120 + (x * y) % 23));
    Play();
    if (c.square9) {
      p->RoiType = kRoiRectangle;
      p->RoiRect = MakeRect(100, 100, 109, 109);
      Makeregion();
      p->RoiShowing = true;
    }
    const UInt64 before = digestOf(p);
    for (const auto& [menu, item] : c.steps) {
      if (item == Menu::Edit::RotateLeft || item == Menu::Edit::RotateRight) dialogdrive::ClickItem(1);
      choose(menu, item);
    }
    ASSERT_NE(Info, NoInfo);
    const UInt64 changed = digestOf(Info);
    choose(Menu::Edit::kId, Menu::Edit::Undo);
    ASSERT_NE(Info, NoInfo);
    const UInt64 got = digestOf(Info);
    if (c.want == 0) {
      EXPECT_EQ(Info, p);
      EXPECT_NE(changed, before);
      EXPECT_EQ(got, before);
    } else {
      EXPECT_NE(Info, p);
      EXPECT_EQ(got, c.want) << std::hex << got;
    }
    Closeallimagesquietly();
  }
  Stopprogram();
}

}  // namespace

namespace {

// The commands that keep the image for undo in their own pass over it, on
// rectangles that leave rows and columns outside (odd and even heights, one
// row, the image's edges): the result against a plain reckoning from the
// pixels before, and Edit > Undo giving back every byte.
TEST(CommandsInPlace, RectanglesAgainstAReckoningAndUndo) {
  enum Kind { kFlipV, kFlipH, kBinary, kAnd };
  struct Case {
    const char* name;
    Kind kind;
    Rect r;  // top, left, bottom, right
  };
  const std::vector<Case> cases = {
      {"flip vertical, odd height", kFlipV, MakeRect(10, 7, 31, 200)},
      {"flip vertical, even height at the bottom edge", kFlipV, MakeRect(200, 0, 256, 256)},
      {"flip vertical, one row", kFlipV, MakeRect(40, 3, 41, 90)},
      {"flip horizontal, odd width", kFlipH, MakeRect(5, 11, 120, 148)},
      {"flip horizontal, whole rows", kFlipH, MakeRect(0, 0, 17, 256)},
      {"make binary in a rectangle", kBinary, MakeRect(30, 40, 101, 217)},
      {"AND in a rectangle", kAnd, MakeRect(1, 1, 255, 255)},
      {"AND of the whole image", kAnd, Rect{}},
  };
  Startprogram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Newpicwindow("relief", SInt16(kSide), SInt16(kSide)));
    PicInfo* p = Info;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x)
        p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] =
            char(UInt8((x * 7 + y * 3) % 97 + ((x / 16 + y / 16) % 2) * 120 + (x * y) % 23));
    Play();
    const bool whole = c.r.bottom == 0;
    if (!whole) {
      p->RoiType = kRoiRectangle;
      p->RoiRect = c.r;
      Makeregion();
      p->RoiShowing = true;
    }
    const Rect r = whole ? p->PicRect : c.r;
    const SInt32 rb = p->RowBytes;
    const std::vector<UInt8> before(p->PixelBase, p->PixelBase + p->ImageSize);
    std::vector<UInt8> want = before;
    auto at = [rb](std::vector<UInt8>& v, SInt32 x, SInt32 y) -> UInt8& { return v[size_t(y) * rb + x]; };
    std::vector<UInt8> was = before;
    switch (c.kind) {
      case kFlipV:
        choose(Menu::Edit::kId, Menu::Edit::FlipVertical);
        for (SInt32 y = r.top; y < r.bottom; ++y)
          for (SInt32 x = r.left; x < r.right; ++x) at(want, x, y) = at(was, x, r.bottom - 1 - (y - r.top));
        break;
      case kFlipH:
        choose(Menu::Edit::kId, Menu::Edit::FlipHorizontal);
        for (SInt32 y = r.top; y < r.bottom; ++y)
          for (SInt32 x = r.left; x < r.right; ++x) at(want, x, y) = at(was, r.right - 1 - (x - r.left), y);
        break;
      case kBinary: {
        choose(Menu::Options::kId, Menu::Options::Threshold);
        const SInt32 level = p->LutStart;
        choose(Menu::Binary::kId, Menu::Binary::MakeBinary);
        for (SInt32 y = r.top; y < r.bottom; ++y)
          for (SInt32 x = r.left; x < r.right; ++x) at(want, x, y) = at(was, x, y) >= level ? 255 : 0;
        break;
      }
      case kAnd:
        dialogdrive::ClickItem(1);  // the proposed 240
        choose(Menu::Arithmetic::kId, Menu::Arithmetic::AND);
        for (SInt32 y = r.top; y < r.bottom; ++y)
          for (SInt32 x = r.left; x < r.right; ++x) at(want, x, y) = at(was, x, y) & 240;
        break;
    }
    ASSERT_EQ(Info, p);
    const std::vector<UInt8> got(p->PixelBase, p->PixelBase + p->ImageSize);
    EXPECT_EQ(got, want);
    choose(Menu::Edit::kId, Menu::Edit::Undo);
    const std::vector<UInt8> undone(p->PixelBase, p->PixelBase + p->ImageSize);
    EXPECT_EQ(undone, before);
    Closeallimagesquietly();
  }
  Stopprogram();
}

}  // namespace
