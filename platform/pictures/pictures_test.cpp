#include "platform/pictures/pictures.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/testing/gworld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using qdtest::World;

// Counts pixels that differ inside an area of two worlds of one size.
int Differences(const World& a, const World& b, const Rect& area) {
  int n = 0;
  for (int v = area.top; v < area.bottom; ++v)
    for (int h = area.left; h < area.right; ++h) n += a.get(h, v) != b.get(h, v);
  return n;
}

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetGWorld(&savedPort_, &savedDevice_);
    char tmpl[] = "/tmp/orvane_pict_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;

    // An 8-bit source with a table of its own, and a 32-bit one.
    table_ = NewColorTable(16);
    for (int i = 0; i < 16; ++i)
      (**table_).ctTable[i].rgb = RGBColor{UInt16(i * 0x1111), UInt16((15 - i) * 0x1000), UInt16((i * 7 % 16) * 0x1111)};
    src8_ = std::make_unique<World>(8, MakeRect(0, 0, 20, 40), table_);
    src32_ = std::make_unique<World>(32, MakeRect(0, 0, 16, 300));
    std::mt19937 rng(7);
    for (int v = 0; v < 20; ++v)
      for (int h = 0; h < 40; ++h) src8_->set(h, v, h < 10 ? 3 : rng() % 16);  // a run, then noise
    for (int v = 0; v < 16; ++v)
      for (int h = 0; h < 300; ++h) src32_->set(h, v, h % 50 < 25 ? 0x00123456 : UInt32(rng() & 0xFFFFFF));
  }
  void TearDown() override {
    SetGWorld(savedPort_, savedDevice_);
    src8_.reset();
    src32_.reset();
    DisposeCTable(table_);
    fs::remove_all(dir_);
  }

  // The drawing both ways go through: CopyBits of both sources, lines,
  // rectangles, ovals, text, colours, pen sizes and a clip that is not a rectangle.
  void Draw(World& into) {
    SetGWorld(into.w, nullptr);
    const Rect all = into.pm()->bounds;
    EraseRect(&all);
    Rect s8 = MakeRect(0, 0, 20, 40), d8 = MakeRect(5, 5, 25, 45);
    CopyBits(src8_->pm(), GetPortBitMapForCopyBits(into.w), &s8, &d8, srcCopy, nullptr);
    Rect s32 = MakeRect(0, 0, 16, 300), d32 = MakeRect(30, 0, 46, 300);
    CopyBits(src32_->pm(), GetPortBitMapForCopyBits(into.w), &s32, &d32, srcCopy, nullptr);
    PenSize(2, 3);
    MoveTo(50, 5);
    LineTo(60, 20);   // short
    LineTo(250, 22);  // long, from the pen
    MoveTo(10, 80);
    Line(-5, 10);
    PenNormal();
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    RGBForeColor(&red);
    Rect r = MakeRect(50, 10, 70, 60);
    PaintRect(&r);
    RGBForeColor(&blue);
    PenSize(3, 2);
    FrameRect(&r);
    Rect e = MakeRect(55, 20, 60, 30);
    EraseRect(&e);
    Rect o = MakeRect(50, 70, 90, 130);
    PaintOval(&o);
    InvertOval(&o);
    FrameOval(&o);
    Rect inv = MakeRect(48, 100, 58, 200);
    InvertRect(&inv);
    PenNormal();
    ForeColor(blackColor);
    Pattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    Rect f = MakeRect(75, 140, 95, 170);
    FillRect(&f, &grey);
    TextFont(monaco);
    TextSize(9);
    MoveTo(140, 60);
    DrawString(Str255("Area 12.5 \xB5m").pascal());
    TextFace(bold);
    TextSize(12);
    MoveTo(145, 75);
    DrawString(Str255("Mean").pascal());
    TextFace(normal);
    // A clip that is an oval plus a rectangle.
    RgnHandle clip = NewRgn(), box = NewRgn();
    OvalToRegion(&o, clip);
    RectRgn(box, &inv);
    UnionRgn(clip, box, clip);
    SetClip(clip);
    Rect big = MakeRect(40, 60, 100, 220);
    PaintRect(&big);
    ClipRect(&all);
    DisposeRgn(clip);
    DisposeRgn(box);
  }

  FSSpec Spec(const std::string& name) {
    FSSpec spec;
    const OSErr e = FSSpecFromPath(dir_ + "/" + name, &spec);
    EXPECT_TRUE(e == noErr || e == fnfErr);
    return spec;
  }

  PicHandle Record(World& in) {
    SetGWorld(in.w, nullptr);
    const Rect frame = in.pm()->bounds;
    PicHandle pic = OpenPicture(&frame);
    EXPECT_NE(pic, nullptr);
    Draw(in);
    ClosePicture();
    EXPECT_EQ(QDError(), noErr);
    return pic;
  }

  CTabHandle table_ = nullptr;
  std::unique_ptr<World> src8_, src32_;
  std::string dir_;
  CGrafPtr savedPort_ = nullptr;
  GDHandle savedDevice_ = nullptr;
};

TEST_F(PicturesTest, RecordedDrawingThroughAFileDrawsTheSamePixels) {
  const Rect bounds = MakeRect(0, 0, 110, 320);
  World direct(32, bounds), played(32, bounds);
  Draw(direct);

  // Recording draws nothing on the port.
  SetGWorld(played.w, nullptr);
  const RGBColor green{0, 0xFFFF, 0};
  RGBBackColor(&green);
  EraseRect(&bounds);
  BackColor(whiteColor);
  const UInt32 before = played.get(3, 3);
  PicHandle pic = Record(played);
  ASSERT_NE(pic, nullptr);
  int drawn = 0;
  for (int v = 0; v < 110; ++v)
    for (int h = 0; h < 320; ++h) drawn += played.get(h, v) != before;
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(ValidatePicture(pic), noErr);
  EXPECT_EQ((**pic).picFrame, bounds);

  const FSSpec spec = Spec("drawing.pict");
  ASSERT_EQ(WritePictFile(spec, pic), noErr);
  EXPECT_EQ(fs::file_size(dir_ + "/drawing.pict"), 512 + size_t(GetHandleSize(reinterpret_cast<Handle>(pic))));
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  EXPECT_EQ(info.fdType, FOUR_CHAR("PICT"));
  OSErr err = 1;
  PicHandle back = ReadPictFile(spec, &err);
  ASSERT_EQ(err, noErr);
  ASSERT_NE(back, nullptr);

  SetGWorld(played.w, nullptr);
  EraseRect(&bounds);
  DrawPicture(back, &bounds);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(Differences(direct, played, bounds), 0);
  // The caller's pen and colours come back as they were.
  GrafPtr port;
  GetPort(&port);
  EXPECT_EQ(port->pnSize, MakePoint(1, 1));
  EXPECT_EQ(port->txSize, 12);
  KillPicture(pic);
  KillPicture(back);
}

TEST_F(PicturesTest, ScaledAndIndexedPlaybackOfCopyBits) {
  const Rect frame = MakeRect(0, 0, 110, 320);
  World rec(32, frame);
  PicHandle pic = Record(rec);
  ASSERT_NE(pic, nullptr);

  // Twice the size: the CopyBits part equals a CopyBits scaled the same way.
  const Rect dst = MakeRect(0, 0, 220, 640);
  World direct(32, dst), played(32, dst);
  SetGWorld(direct.w, nullptr);
  EraseRect(&dst);
  Rect s8 = MakeRect(0, 0, 20, 40), d8 = MakeRect(10, 10, 50, 90);
  CopyBits(src8_->pm(), GetPortBitMapForCopyBits(direct.w), &s8, &d8, srcCopy, nullptr);
  SetGWorld(played.w, nullptr);
  DrawPicture(pic, &dst);
  EXPECT_EQ(Differences(direct, played, d8), 0);

  // Into an 8-bit world with the source's table the indexes arrive unchanged.
  World eight(8, frame, table_);
  SetGWorld(eight.w, nullptr);
  DrawPicture(pic, &frame);
  int wrong = 0;
  for (int v = 0; v < 20; ++v)
    for (int h = 0; h < 40; ++h) wrong += eight.get(h + 5, v + 5) != src8_->get(h, v);
  EXPECT_EQ(wrong, 0);
  KillPicture(pic);
}

// A picture keeps the seed of the table it was drawn with, a number that
// means nothing in the next run, where another table may have it.
TEST_F(PicturesTest, TablesOfAPictureFromAnotherRunAreMatchedByColour) {
  const Rect frame = MakeRect(0, 0, 110, 320);
  World rec(32, frame);
  PicHandle pic = Record(rec);
  ASSERT_NE(pic, nullptr);
  const std::vector<UInt8> saved = PictureToBytes(pic);
  KillPicture(pic);

  // The next run's image table: the source's colours reversed, given the seed
  // the picture stored.
  CTabHandle other = NewColorTable(16);
  for (int i = 0; i < 16; ++i) (**other).ctTable[i].rgb = (**table_).ctTable[15 - i].rgb;
  (**other).ctSeed = (**table_).ctSeed;
  World eight(8, frame, other);
  OSErr err = 1;
  PicHandle back = PictureFromBytes(saved.data(), saved.size(), &err);
  ASSERT_NE(back, nullptr);
  SetGWorld(eight.w, nullptr);
  DrawPicture(back, &frame);
  int wrong = 0;
  for (int v = 0; v < 20; ++v)
    for (int h = 0; h < 40; ++h) wrong += eight.get(h + 5, v + 5) != 15 - src8_->get(h, v);
  EXPECT_EQ(wrong, 0);
  KillPicture(back);
  DisposeCTable(other);
}

TEST_F(PicturesTest, DamagedPicturesAreRefused) {
  World rec(32, MakeRect(0, 0, 110, 320));
  PicHandle pic = Record(rec);
  ASSERT_NE(pic, nullptr);
  const std::vector<UInt8> good = PictureToBytes(pic);
  OSErr err = 0;

  // Every truncation, including one inside pixel rows.
  for (size_t n = 0; n < good.size(); n += (n < 600 ? 1 : 37)) {
    EXPECT_EQ(PictureFromBytes(good.data(), n, &err), nullptr) << n;
    EXPECT_EQ(err, pictureDataErr);
  }

  // A truncated handle draws nothing and says so.
  Handle h = reinterpret_cast<Handle>(pic);
  SetHandleSize(h, GetHandleSize(h) - 40);
  EXPECT_EQ(ValidatePicture(pic), pictureDataErr);
  World target(32, MakeRect(0, 0, 110, 320));
  SetGWorld(target.w, nullptr);
  const Rect all = MakeRect(0, 0, 110, 320);
  EraseRect(&all);
  DrawPicture(pic, &all);
  EXPECT_EQ(QDError(), pictureDataErr);
  for (int v = 0; v < 110; ++v)
    for (int h2 = 0; h2 < 320; ++h2) ASSERT_EQ(target.get(h2, v), 0xFFFFFFu);
  KillPicture(pic);

  // Small hand-made pictures whose counts pass the end.
  auto picture = [](std::vector<UInt8> ops) {
    std::vector<UInt8> b = {0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0x00, 0x11, 0x02, 0xFF};
    b.reserve(b.size() + ops.size());
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
  };
  const std::vector<std::vector<UInt8>> bad = {
      {0x00, 0x28, 0, 10, 0, 10, 200, 'a', 'b'},                  // LongText count past the end
      {0x00, 0x01, 0x7F, 0xF0, 0, 0, 0, 0, 0, 10, 0, 10},         // region size past the end
      {0x00, 0xA1, 0, 1, 0x40, 0x00, 1, 2},                       // comment size past the end
      {0x00, 0x2C, 0, 3, 0, 4, 10, 0x00, 0xFF},                   // font name longer than its data
      {0x00, 0xD0, 0x7F, 0, 0, 0},                                // 32-bit length past the end
      {0x00, 0x30, 0, 1, 0, 1, 0, 5, 0, 5},                       // no end opcode
      {0x00, 0x98, 0x80, 0x10, 0, 0, 0, 0, 0x7F, 0, 0x7F, 0},     // pixel map cut short
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    const std::vector<UInt8> b = picture(bad[i]);
    EXPECT_EQ(PictureFromBytes(b.data(), b.size(), &err), nullptr) << i;
  }
  const std::vector<UInt8> ok = picture({0x00, 0x30, 0, 1, 0, 1, 0, 5, 0, 5, 0x00, 0xFF});
  PicHandle small = PictureFromBytes(ok.data(), ok.size(), &err);
  EXPECT_NE(small, nullptr);
  KillPicture(small);
}

TEST_F(PicturesTest, DamagedBytesNeverCrash) {
  World rec(32, MakeRect(0, 0, 110, 320));
  PicHandle pic = Record(rec);
  ASSERT_NE(pic, nullptr);
  const std::vector<UInt8> good = PictureToBytes(pic);
  KillPicture(pic);
  World target(32, MakeRect(0, 0, 110, 320));
  SetGWorld(target.w, nullptr);
  const Rect all = MakeRect(0, 0, 110, 320);
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    std::vector<UInt8> b = good;
    for (int k = 0; k < 4; ++k) b[10 + rng() % (b.size() - 10)] = UInt8(rng());
    OSErr err;
    if (PicHandle p = PictureFromBytes(b.data(), b.size(), &err)) {
      DrawPicture(p, &all);
      KillPicture(p);
    }
  }
}

TEST_F(PicturesTest, FilesWithoutHeaderAndBadFiles) {
  World rec(32, MakeRect(0, 0, 110, 320));
  PicHandle pic = Record(rec);
  const std::vector<UInt8> body = PictureToBytes(pic);
  KillPicture(pic);
  auto write = [&](const std::string& name, const std::vector<UInt8>& bytes) {
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return Spec(name);
  };
  OSErr err;
  PicHandle bare = ReadPictFile(write("bare.pict", body), &err);
  EXPECT_EQ(err, noErr);
  EXPECT_NE(bare, nullptr);
  KillPicture(bare);
  EXPECT_EQ(ReadPictFile(write("junk.pict", std::vector<UInt8>(700, 0x11)), &err), nullptr);
  EXPECT_EQ(err, pictureDataErr);
  EXPECT_EQ(ReadPictFile(Spec("missing.pict"), &err), nullptr);
  EXPECT_EQ(err, fnfErr);

  // A damaged picture is not written, and the old file stays.
  const FSSpec spec = write("keep.pict", std::vector<UInt8>(5, 1));
  Handle empty = NewHandleClear(sizeof(Picture));
  EXPECT_EQ(WritePictFile(spec, reinterpret_cast<PicHandle>(empty)), pictureDataErr);
  EXPECT_EQ(fs::file_size(dir_ + "/keep.pict"), 5u);
  DisposeHandle(empty);
}

TEST(PackBits, RoundTripsEdgeRows) {
  auto run = [](size_t n, UInt8 v) { return std::vector<UInt8>(n, v); };
  auto literal = [](size_t n) {
    std::vector<UInt8> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = UInt8(i * 37 + 1);
    return r;
  };
  auto cat = [](std::vector<UInt8> a, const std::vector<UInt8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::vector<UInt8>> rows = {
      run(1, 9),     run(2, 9),   run(3, 9),   run(128, 0),  run(129, 0), run(130, 0), run(257, 5),
      literal(1),    literal(2),  literal(127), literal(128), literal(129), literal(300),
      cat(literal(5), run(129, 7)), cat(run(2, 1), literal(3)), cat(cat(literal(128), run(1, 4)), run(128, 4)),
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<UInt8>& row = rows[i];
    std::vector<UInt8> packed;
    PackBitsEncode(row.data(), row.size(), packed);
    EXPECT_LE(packed.size(), row.size() + (row.size() + 127) / 128) << i;
    std::vector<UInt8> back(row.size());
    size_t used = 0;
    ASSERT_TRUE(PackBitsDecode(packed.data(), packed.size(), back.data(), back.size(), &used)) << i;
    EXPECT_EQ(used, packed.size()) << i;
    EXPECT_EQ(back, row) << i;
  }
  // A run of 129 is more than one header can say.
  std::vector<UInt8> packed;
  PackBitsEncode(run(129, 0).data(), 129, packed);
  EXPECT_EQ(packed.size(), 4u);

  // Data that ends early or runs past the row.
  UInt8 out[4];
  size_t used;
  const UInt8 shortLiteral[] = {3, 1, 2};
  const UInt8 longRun[] = {UInt8(-5), 1};
  const UInt8 noData[] = {UInt8(-128)};
  EXPECT_FALSE(PackBitsDecode(shortLiteral, sizeof shortLiteral, out, 4, &used));
  EXPECT_FALSE(PackBitsDecode(longRun, sizeof longRun, out, 4, &used));
  EXPECT_FALSE(PackBitsDecode(noData, sizeof noData, out, 4, &used));
}

}  // namespace

// A pixel map of the picture's very colours takes its indexes unchanged, even
// where the table repeats a colour; the picture tells its table.
TEST_F(PicturesTest, IndexesSurviveIntoAPixelMapOfTheSameColours) {
  CTabHandle t = NewColorTable(256);
  for (int i = 0; i < 256; ++i) {
    const UInt16 c = i < 40 ? 0x8000 : UInt16(i * 257);  // entries 0..39 alike
    (**t).ctTable[i].rgb = RGBColor{c, c, UInt16(0xFFFF - c)};
  }
  const Rect bounds = MakeRect(0, 0, 8, 64);
  World src(8, bounds, t), dst(8, bounds, t);
  for (int v = 0; v < 8; ++v)
    for (int h = 0; h < 64; ++h) src.set(h, v, UInt32((h * 5 + v) % 256));
  SetGWorld(src.w, nullptr);
  PicHandle pic = OpenPicture(&bounds);
  ASSERT_NE(pic, nullptr);
  CopyBits(src.pm(), src.pm(), &bounds, &bounds, srcCopy, nullptr);
  ClosePicture();
  ColorTable seen;
  ASSERT_EQ(GetPictureColorTable(pic, &seen), noErr);
  EXPECT_EQ(seen.ctSize, 255);
  EXPECT_EQ(seen.ctTable[100].rgb.red, (**t).ctTable[100].rgb.red);
  SetGWorld(dst.w, nullptr);
  DrawPicture(pic, &bounds);
  EXPECT_EQ(Differences(src, dst, bounds), 0);
  KillPicture(pic);
  DisposeCTable(t);
}
