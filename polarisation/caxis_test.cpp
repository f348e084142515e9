// Kestra > C-Axis Orientation Image as a user meets it: a KVP stack made from
// the menu, opened again, and the COI made with its pole figure and colour
// key; the masking modes of the modifier keys, clicks in the key, dragging
// the COI, and the read-out's crosses in the pole figure and key.
#include "polarisation/caxis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/dialogs.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestralog.h"
#include "polarisation/polefigure.h"
#include "polarisation/readout.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"
#include "polarisation/testing/kestrafixture.h"
#include "polarisation/testing/kvpstack.h"
#include "display/closing.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr SInt32 W = 16, H = 8;
// Pixels from column 8 on hold the axis (150, 40), far from every other, and
// a fit error the default error mask takes out.
constexpr SInt32 kMaskedFrom = 8;

UInt8 azOf(SInt32 x, SInt32) { return UInt8(x >= kMaskedFrom ? 150 : 30 + x % 3); }
UInt8 incOf(SInt32 x, SInt32 y) { return UInt8(x >= kMaskedFrom ? 40 : 60 + y % 3); }

UInt32 pixelAt(const PicInfo* p, SInt32 x, SInt32 y) {
  UInt32 v;
  std::memcpy(&v, p->PixelBase + ptrdiff_t(y) * p->RowBytes + ptrdiff_t(x) * 4, 4);
  return v;
}

UInt32 colourOf(SInt32 az, SInt32 inc, SInt32 style) {
  SInt16 r, g, b;
  return Azinctorgb(az, inc, style, r, g, b);
}

Rect contentOf(const PicInfo* p) {
  Rect r;
  GetWindowBounds(p->Wptr, kWindowContentRgn, &r);
  return r;
}

class Caxis : public Kvptest {
 protected:
  PicInfo* openKvp() {
    std::vector<std::vector<UInt8>> s(5, std::vector<UInt8>(W * H, 0));
    for (SInt32 y = 0; y < H; ++y)
      for (SInt32 x = 0; x < W; ++x) {
        const size_t i = size_t(y * W + x);
        s[0][i] = azOf(x, y);
        s[1][i] = incOf(x, y);
        s[2][i] = x >= kMaskedFrom ? 200 : 10;
      }
    return Kvptest::openKvp(W, H, s, "r1");
  }
  // The COI of stack k made from the menu, its save dialog answered.
  PicInfo* makeCoi(PicInfo* k, EventModifiers mods = 0) {
    AnswerNextFileDialog(Path("r1.COI.tiff"));
    EXPECT_TRUE(ChooseMenuItem("Kestra > C-Axis Orientation Image", mods));
    Play();
    PicInfo* c = k->KestraLinks[kCOIinfo];
    return c && Infoexists(c) ? c : nullptr;
  }
  void clickAt(const PicInfo* p, SInt16 x, SInt16 y) {
    const Rect r = contentOf(p);
    drive::Click(SInt16(r.left + x), SInt16(r.top + y));
    Play();
  }
  void hover(const PicInfo* p, SInt32 x, SInt32 y) {
    const Rect r = contentOf(p);
    const double m = p->Magnification > 0 ? p->Magnification : 1;
    drive::Move(SInt16(r.left + (x - p->SrcRect.left + 0.5) * m), SInt16(r.top + (y - p->SrcRect.top + 0.5) * m));
    Idlepass();
  }
  // What window w shows at its point (x, y).
  static RGBColor shown(const PicInfo* p, SInt16 x, SInt16 y) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(p->Wptr));
    RGBColor c;
    GetCPixel(x, y, &c);
    SetPort(saved);
    return c;
  }
};

bool same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(Caxis, TheMenuMakesTheCoiWithItsPoleFigureAndKey) {
  Makenewlogwindow();
  PicInfo* k = openKvp();
  ASSERT_TRUE(k && k->isKVPstack);
  ASSERT_EQ(Slicebytes(k, 5)[kMaskedFrom], 255) << "the error mask takes out the right half";
  PicInfo* coi = makeCoi(k);
  ASSERT_NE(coi, nullptr);
  EXPECT_EQ(coi->Title.str(), "r1.COI.tiff");
  EXPECT_EQ(coi->KestraKind, kKindCOI);
  EXPECT_EQ(coi->KestraModuleValue, 1) << "masks as set";
  EXPECT_EQ(coi->KestraValue, 0) << "the standard colour coding of the settings";
  EXPECT_TRUE(fs::exists(Path("r1.COI.tiff")));
  EXPECT_FALSE(coi->Changes) << "saved";
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x)
      ASSERT_EQ(pixelAt(coi, x, y), x >= kMaskedFrom ? 0u : colourOf(azOf(x, y), incOf(x, y), 0)) << x << "," << y;

  PicInfo* pole = coi->KestraLinks[kPoleFigInfo];
  ASSERT_TRUE(pole && Infoexists(pole));
  EXPECT_EQ(pole->Title.str(), "r1.pole");
  EXPECT_EQ(pole->KestraKind, kKindPoleFig);
  EXPECT_EQ(k->KestraLinks[kPoleFigInfo], pole);
  EXPECT_EQ(pole->ImageWidth, 221);
  EXPECT_EQ(pole->ZUnit.str(), "xUn");
  EXPECT_DOUBLE_EQ(pole->Coefficients[1], 0.03125);
  EXPECT_EQ(Polefighist[150][40], 0) << "masked pixels are not counted";
  EXPECT_NEAR(Maxpfazi, 31, 2);
  EXPECT_NEAR(Maxpfinc, 61, 2);
  // Brightest near the projected maximum, the floor outside the circle.
  SInt16 px, py;
  Azinctoxy(Maxpfazi, Maxpfinc, px, py);
  const UInt8 peak = pole->PixelBase[py * pole->RowBytes + px];
  EXPECT_GT(peak, 100);
  EXPECT_EQ(pole->PixelBase[3 * pole->RowBytes + 200], 1);
  Azinctoxy(150, 40, px, py);
  EXPECT_EQ(pole->PixelBase[py * pole->RowBytes + px], 1);

  PicInfo* key = coi->KestraLinks[kcLUTinfo];
  ASSERT_TRUE(key && Infoexists(key));
  EXPECT_EQ(key->Title.str(), "CLUT");
  EXPECT_EQ(key->KestraKind, kKindWheel);
  EXPECT_FALSE(key->Changes);
  EXPECT_EQ(pixelAt(key, 2, 218), 0xFFFFFFFFu) << "white outside the projection";
  // Each point of the key has the colour of its axis, up to a degree of the projection.
  for (SInt32 a : {10, 100, 200, 290})
    for (SInt32 i : {30, 60}) {
      Azinctoxy(a, i, px, py);
      UInt8 got[4], want[4];
      const UInt32 g = pixelAt(key, px, py), w = colourOf(a, i, 0);
      std::memcpy(got, &g, 4), std::memcpy(want, &w, 4);
      for (int c = 1; c <= 3; ++c) EXPECT_NEAR(got[c], want[c], 12) << a << "/" << i << " channel " << c;
    }
  // The letters and circles are drawn in black.
  bool black = false;
  for (SInt32 y = 4; y <= 15; ++y)
    for (SInt32 x = 104; x <= 116; ++x) black |= (pixelAt(key, x, y) & 0xFFFFFF00u) == 0;
  EXPECT_TRUE(black) << "the N";

  // Side by side: the pole figure right of the COI, the key below the figure.
  const Rect c = contentOf(coi), f = contentOf(pole), g = contentOf(key);
  EXPECT_GT(f.left, c.right);
  EXPECT_EQ(g.left, f.left);
  EXPECT_GT(g.top, f.bottom);

  // The log, in order.
  const std::string log = Textof(Kestraloginfo());
  const size_t made = log.find("Make 24-bit COI  'r1.COI.tiff'"), saved = log.find("Save 24-bit RGB  'r1.COI.tiff'"),
               rule = log.find(std::string(64, '\xD1'), saved), pf = log.find("Make pole figure 'r1.pole'");
  ASSERT_NE(pf, std::string::npos) << log;
  EXPECT_LT(made, saved);
  EXPECT_LT(saved, rule);
  EXPECT_LT(rule, pf);

  // Closing the COI takes its pole figure and key with it.
  Getridofwindow(coi);
  EXPECT_FALSE(Infoexists(pole));
  EXPECT_FALSE(Infoexists(key));
}

TEST_F(Caxis, ModifierKeysChooseTheMasking) {
  PicInfo* k = openKvp();
  ASSERT_TRUE(k);
  const SInt16 before = Npics;
  // Option: the mask options first; Cancel makes nothing.
  ASSERT_TRUE(ChooseMenuItem("Kestra > C-Axis Orientation Image", optionKey));
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(k->KestraLinks[kCOIinfo], nullptr);
  // OK goes on as masks as set.
  CancelNextFileDialog();
  ASSERT_TRUE(ChooseMenuItem("Kestra > C-Axis Orientation Image", optionKey));
  dialogdrive::ClickItem(1);
  Play();
  PicInfo* masked = k->KestraLinks[kCOIinfo];
  ASSERT_TRUE(masked && Infoexists(masked));
  EXPECT_EQ(masked->KestraModuleValue, 1);
  EXPECT_TRUE(masked->Changes) << "the save was declined";
  EXPECT_EQ(pixelAt(masked, kMaskedFrom, 0), 0u);
  EXPECT_EQ(Npics, before + 3);
  // Shift: every pixel coloured and counted.
  PicInfo* all = makeCoi(k, shiftKey);
  ASSERT_TRUE(all && all != masked);
  EXPECT_EQ(all->KestraModuleValue, 0);
  EXPECT_EQ(pixelAt(all, kMaskedFrom, 0), colourOf(150, 40, 0));
  EXPECT_GT(Polefighist[150][40], 0);
}

TEST_F(Caxis, TheKeysStripsSwitchTheStyleAndKeepMaskedPixelsBlack) {
  PicInfo* k = openKvp();
  PicInfo* coi = makeCoi(k);
  ASSERT_TRUE(coi);
  PicInfo* key = coi->KestraLinks[kcLUTinfo];
  ASSERT_TRUE(key);
  const UInt32 before = pixelAt(key, 60, 110);
  clickAt(key, 100, 120);  // brings the key to the front
  clickAt(key, 190, 10);   // "-> Spec"
  EXPECT_EQ(key->KestraValue, 1);
  EXPECT_EQ(coi->KestraValue, 1);
  EXPECT_NE(pixelAt(key, 60, 110), before) << "the key is redrawn";
  EXPECT_EQ(pixelAt(coi, 0, 0), colourOf(azOf(0, 0), incOf(0, 0), 1));
  EXPECT_EQ(pixelAt(coi, kMaskedFrom, 0), 0u) << "masked pixels stay black";
  clickAt(key, 100, 10);  // between the strips: nothing
  EXPECT_EQ(key->KestraValue, 1);
  clickAt(key, 20, 10);  // "-> Std"
  EXPECT_EQ(key->KestraValue, 0);
  EXPECT_EQ(coi->KestraValue, 0);
  EXPECT_EQ(pixelAt(key, 60, 110), before);
  EXPECT_EQ(pixelAt(coi, 0, 0), colourOf(azOf(0, 0), incOf(0, 0), 0));
  EXPECT_EQ(pixelAt(coi, kMaskedFrom, 0), 0u);
}

TEST_F(Caxis, TheFigureAndKeyFollowADraggedCoiUnlessCapsLockIsDown) {
  PicInfo* k = openKvp();
  PicInfo* coi = makeCoi(k);
  ASSERT_TRUE(coi);
  PicInfo* pole = coi->KestraLinks[kPoleFigInfo];
  PicInfo* key = coi->KestraLinks[kcLUTinfo];
  auto dragCoi = [&](SInt16 dh, SInt16 dv, EventModifiers mods) {
    Rect s;
    GetWindowBounds(coi->Wptr, kWindowStructureRgn, &s);
    const Rect c = contentOf(coi);
    // A point of the title bar clear of its boxes.
    const SInt16 v = SInt16((s.top + c.top) / 2);
    SInt16 h = c.left;
    for (WindowPtr hit = nullptr; h < c.right; ++h)
      if (FindWindow(MakePoint(v, h), &hit) == inDrag && hit == coi->Wptr) break;
    ASSERT_LT(h, c.right) << "no free point in the title bar";
    drive::Drag(h, v, SInt16(h + dh), SInt16(v + dv), 5, mods);
    Play();
  };
  const Rect f0 = contentOf(pole), g0 = contentOf(key), c0 = contentOf(coi);
  dragCoi(40, 30, 0);
  EXPECT_EQ(contentOf(coi).left - c0.left, 40) << "the COI was dragged";
  const Rect f1 = contentOf(pole), g1 = contentOf(key);
  EXPECT_EQ(f1.left - f0.left, 40);
  EXPECT_EQ(f1.top - f0.top, 30);
  EXPECT_EQ(g1.left - g0.left, 40);
  EXPECT_EQ(g1.top - g0.top, 30);
  dragCoi(30, 20, alphaLock);
  EXPECT_EQ(contentOf(pole).left, f1.left);
  EXPECT_EQ(contentOf(key).top, g1.top);
}

TEST_F(Caxis, TheReadoutMarksThePoleFigureAndKey) {
  PicInfo* k = openKvp();
  PicInfo* coi = makeCoi(k);
  ASSERT_TRUE(coi);
  PicInfo* pole = coi->KestraLinks[kPoleFigInfo];
  PicInfo* key = coi->KestraLinks[kcLUTinfo];
  ASSERT_EQ(pole->Magnification, 1);
  SInt16 px, py;
  Azinctoxy(azOf(1, 2), incOf(1, 2), px, py);
  // A point on the cross's horizontal arm, before and after the mark.
  const RGBColor p0 = shown(pole, SInt16(px - 5), SInt16(py - 1)), k0 = shown(key, SInt16(px - 5), SInt16(py - 1));
  hover(coi, 1, 2);
  EXPECT_EQ(Azi, azOf(1, 2));
  EXPECT_EQ(Inc, incOf(1, 2));
  EXPECT_EQ(Lastmarkx, px);
  EXPECT_EQ(Lastmarky, py);
  EXPECT_FALSE(same(shown(pole, SInt16(px - 5), SInt16(py - 1)), p0)) << "a cross in the pole figure";
  EXPECT_FALSE(same(shown(key, SInt16(px - 5), SInt16(py - 1)), k0)) << "a cross in the key";
  // The next orientation moves the cross: the old one is erased.
  hover(coi, kMaskedFrom + 2, 5);
  EXPECT_TRUE(same(shown(pole, SInt16(px - 5), SInt16(py - 1)), p0));
  EXPECT_TRUE(same(shown(key, SInt16(px - 5), SInt16(py - 1)), k0));
  // Over the pole figure and the key (each brought to the front by a click)
  // the orientation comes from the projection.
  clickAt(pole, 60, 200);
  hover(pole, 110, 20);
  EXPECT_EQ(Azi, 0);
  EXPECT_EQ(Inc, 90);
  Azinctoxy(90, 45, px, py);
  clickAt(key, 60, 200);
  hover(key, px, py);
  SInt32 az, inc;
  Xytoazinc(px, py, az, inc);
  EXPECT_EQ(Azi, az);
  EXPECT_EQ(Inc, inc);
  EXPECT_NEAR(Azi, 90, 1);
}

}  // namespace
