// Image copies: Trim Image and Rotate to Horizontal from the scanning-probe
// Image menu, and the copies other commands make (scaled, bordered, widened,
// off screen, moved between work windows), none of which may touch the
// user's clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/clipboard.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/undo.h"
#include "platform/windows/windows.h"
#include "process/copies.h"
#include "process/pastecontrol.h"
#include "process/scalerotate.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "text/sessionlog.h"

namespace {

class Copies : public ProcessCommand {
 protected:
  void SetUp() override {
    ProcessCommand::SetUp();
    Domenuitem(Optionsmenuh, 20);  // a session log to write to
  }
  static UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }
  // Something the user copied, which the copies below must leave alone.
  void usercopy() {
    PicInfo* p = image(10, 10, std::vector<UInt8>(100, 77), "mine.tif");
    Selectall(true);
    Updateallmenus();  // as the menu bar does before a menu shows
    Domenuitem(Editmenuh, 5);  // Copy
    Killroi();
    ASSERT_EQ(Whatsonclip, 2);
    clipWidth = ClipBufInfo->ImageWidth;
    clipFirst = UInt8(Clipbuf[0]);
    Info = p;
  }
  void expectclipboardkept() {
    EXPECT_EQ(Whatsonclip, 2);
    EXPECT_EQ(ClipBufInfo->ImageWidth, clipWidth);
    EXPECT_EQ(UInt8(Clipbuf[0]), clipFirst);
  }
  SInt32 clipWidth = 0;
  UInt8 clipFirst = 0;
};

TEST_F(Copies, TrimImageKeepsTheNonZeroPixelsAndTheMargin) {
  struct Case {
    bool option;
    std::vector<std::pair<SInt32, SInt32>> dots;  // non-zero pixels of a 40 x 30 image
    SInt32 w, h, x0, y0;                          // the copy and where it starts in the source
  };
  const Case cases[] = {
      {false, {{2, 3}}, 13, 14, 0, 0},              // margin 10, clipped at the left and top
      {false, {{20, 15}}, 21, 21, 10, 5},           // margin 10 on every side
      {true, {{37, 26}, {39, 29}}, 3, 4, 37, 26},   // no margin, the last column and row kept
  };
  for (const Case& c : cases) {
    std::vector<UInt8> px(40 * 30, 0);
    for (auto [x, y] : c.dots) px[size_t(y * 40 + x)] = 200;
    PicInfo* src = image(40, 30, px, "dots.tif");
    const SInt16 before = Npics;
    Logstr = "";
    OptionKeyWasDown = c.option;
    Domenuitem(Spmimagesh, 9);
    ASSERT_EQ(Npics, before + 1);
    PicInfo* t = Info;
    ASSERT_NE(t, src);
    EXPECT_EQ(t->ImageWidth, c.w);
    EXPECT_EQ(t->ImageHeight, c.h);
    EXPECT_EQ(t->Title.str(), "dots.tif");
    for (SInt32 y = 0; y < c.h; ++y)
      for (SInt32 x = 0; x < c.w; ++x) ASSERT_EQ(at(t, x, y), px[size_t((c.y0 + y) * 40 + c.x0 + x)]);
    EXPECT_FALSE(src->RoiShowing);
    EXPECT_EQ(src->RoiType, 6);
    EXPECT_NE(Logstr.str().find("Trim Image"), std::string::npos);
  }
  // Nothing to keep: no copy and no log line.
  image(20, 20, std::vector<UInt8>(400, 0), "blank.tif");
  const SInt16 before = Npics;
  Logstr = "";
  Domenuitem(Spmimagesh, 9);
  EXPECT_EQ(Npics, before);
  EXPECT_EQ(Logstr.str().find("Trim Image"), std::string::npos);
}

TEST_F(Copies, RotateToHorizontalTurnsTheWholeImage) {
  std::vector<UInt8> px(64 * 64, 0);
  for (SInt32 i = 10; i < 54; ++i) px[size_t(i * 64 + i)] = 255;  // a diagonal line
  PicInfo* p = image(64, 64, px);
  std::string text;
  answeralert(1, text);
  Domenuitem(Spmimagesh, 2);
  EXPECT_EQ(text, "Rotation to horizontal requires a line selection.");
  // A line drawn along it with the line tool.
  p->RoiType = kRoiStraightLine;
  p->RoiRect = MakeRect(10, 10, 54, 54);
  p->LineX1 = 10;
  p->LineY1 = 10;
  p->LineX2 = 53;
  p->LineY2 = 53;
  p->RoiShowing = true;
  Domenuitem(Spmimagesh, 2);
  EXPECT_EQ(Info, p);
  // The diagonal lies along the middle row now.
  SInt32 onrow = 0;
  for (SInt32 x = 0; x < 64; ++x) onrow += at(p, x, 32) > 100 || at(p, x, 31) > 100 ? 1 : 0;
  EXPECT_GT(onrow, 40);
}

TEST_F(Copies, BorderForRotationSizes) {
  struct Case {
    single angle;
    SInt32 w, h;
  };
  SInt32 w30 = 0, h30 = 0;
  Rotatedsize(100, 40, 30, w30, h30);
  EXPECT_EQ(w30, 107);  // 100 cos 30 + 40 sin 30
  EXPECT_EQ(h30, 85);   // 100 sin 30 + 40 cos 30
  const Case cases[] = {{0, 100, 40},  {180, 100, 40}, {360, 100, 40}, {90, 40, 100},
                        {270, 40, 100}, {-30, w30, h30}, {150, w30, h30}};
  for (const Case& c : cases) {
    SInt32 w = 0, h = 0;
    Rotatedsize(100, 40, c.angle, w, h);
    EXPECT_EQ(w, c.w) << c.angle;
    EXPECT_EQ(h, c.h) << c.angle;
  }
}

TEST_F(Copies, BorderedAndWidenedCopiesLeaveTheClipboardAlone) {
  usercopy();
  std::vector<UInt8> px(20 * 10);
  for (size_t i = 0; i < px.size(); ++i) px[i] = UInt8(1 + i % 200);
  PicInfo* src = image(20, 10, px, "scan.tif");
  bool ok = false;
  Borderforrotation(90, " calib", ok);
  ASSERT_TRUE(ok);
  PicInfo* b = Info;
  EXPECT_EQ(b->Title.str(), "scan.tif calib");
  EXPECT_EQ(b->ImageWidth, 10);
  EXPECT_EQ(b->ImageHeight, 20);
  // Centred: the 20 x 10 image from column -5, row 5.
  EXPECT_EQ(at(b, 0, 5), px[5]);
  EXPECT_EQ(at(b, 0, 0), 0);
  expectclipboardkept();

  Info = src;
  const SInt16 before = Npics;
  Addrightborder(7, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Npics, before);  // the source went
  PicInfo* r = Info;
  EXPECT_EQ(r->ImageWidth, 27);
  EXPECT_EQ(r->Title.str(), "scan.tif");
  for (SInt32 y = 0; y < 10; ++y) {
    for (SInt32 x = 0; x < 20; ++x) ASSERT_EQ(at(r, x, y), px[size_t(y * 20 + x)]);
    for (SInt32 x = 20; x < 27; ++x) ASSERT_EQ(at(r, x, y), 0);
  }
  for (SInt16 i = 1; i <= Npics; ++i) EXPECT_NE(Getinfoforwin(Picwindow[i]), src);
  expectclipboardkept();
}

TEST_F(Copies, WorkCopiesAndTitles) {
  usercopy();
  std::vector<UInt8> px(8 * 6);
  for (size_t i = 0; i < px.size(); ++i) px[i] = UInt8(i * 5);
  PicInfo* src = image(8, 6, px, "a.tif");
  // Moved between work windows without the clipboard.
  PicInfo* dst = image(8, 6, std::vector<UInt8>(48, 0), "b.tif");
  Info = src;
  Copyimagefrominfo(src);
  EXPECT_TRUE(SOK);
  Pasteimagetoinfo(dst);
  EXPECT_EQ(Info, src);
  EXPECT_EQ(pixels(dst), px);
  expectclipboardkept();
  // The paste's transfer mode: 1 Or and 7 And combine the bits with the pixels there.
  PicInfo* bits = image(8, 6, std::vector<UInt8>(48, 0x0F), "c.tif");
  for (const auto& [mode, op] : std::vector<std::pair<SInt16, UInt8 (*)(UInt8, UInt8)>>{
           {1, [](UInt8 a, UInt8 b) { return UInt8(a | b); }}, {7, [](UInt8 a, UInt8 b) { return UInt8(a & b); }}}) {
    for (SInt32 y = 0; y < 6; ++y)
      for (SInt32 x = 0; x < 8; ++x) bits->PixelBase[y * bits->RowBytes + x] = char(0x0F);
    Pastetransfermode = mode;
    Pasteimagetoinfo(bits);
    Pastetransfermode = 0;
    std::vector<UInt8> want(48);
    for (size_t i = 0; i < 48; ++i) want[i] = op(0x0F, px[i]);
    EXPECT_EQ(pixels(bits), want) << mode;
  }
  Info = src;

  // Off screen.
  ASSERT_TRUE(Duplicateoffscreen("work"));
  PicInfo* w = Info;
  EXPECT_EQ(w->Title.str(), "work");
  EXPECT_EQ(pixels(w), px);
  Rect r;
  GetWindowBounds(w->Wptr, kWindowContentRgn, &r);
  EXPECT_LT(r.right, 0);

  // Scaled by 2, nearest neighbour, the settings as they were.
  Info = src;
  Rsmethod = kRsBicubic;
  Makecopy(2.0);
  PicInfo* m = Info;
  ASSERT_NE(m, src);
  EXPECT_EQ(m->ImageWidth, 16);
  EXPECT_EQ(m->ImageHeight, 12);
  EXPECT_EQ(at(m, 5, 7), at(src, 2, 3));
  EXPECT_EQ(Rsmethod, kRsNearest);
  EXPECT_EQ(Rshscale, 1.0);
  EXPECT_EQ(Rsvscale, 1.0);
  EXPECT_TRUE(rsInteractive);

  Newwintitle("A title of forty characters, far too long");
  EXPECT_EQ(m->Title.str(), std::string("A title of forty characters, far too long").substr(0, 31));
}

TEST_F(Copies, GaussianCopiesComeOnScreenAtHomeWhenDone) {
  image(20, 20, std::vector<UInt8>(400, 50), "cells.tif");
  image(20, 20, std::vector<UInt8>(400, 50), "more.tif");
  select(2, 2, 9, 9);
  Domenuitem(Processmenuh, 7);
  EXPECT_EQ(Info->Title.str(), "more G7x7.tif");
  Rect r;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  EXPECT_EQ(r.left, Picbaseleft);
  EXPECT_EQ(r.top, Picbasetop);
}

}  // namespace
