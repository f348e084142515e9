/*
 * Builds HIS files in memory with hisgen, opens them through the fixture's openBytes and checks
 * what the reader leaves: the image count in Npics, the slices, grey levels, date and note of
 * Info, and the alerts shown. Each test changes the fields of hisgen::File that matter to it and
 * keeps the defaults for the rest. Tests that open several good files close the images in between,
 * so that Npics is 1 again after the next one.
 */
#include <gtest/gtest.h>

#include "display/stackinfo.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/hisgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

// Helpers that treat a single image and a stack alike, so the same checks serve both.
class His : public Readertest {
 protected:
  // The grey level of slice s (from 1) at (x, y).
  static UInt8 slicepixel(const PicInfo* p, int s, int x, int y) {
    if (!p->StackInfo) return pixel(p, x, y);
    // PicBaseH is indexed from 1, and rows lie RowBytes apart, which need not equal the image
    // width.
    return UInt8((*p->StackInfo->PicBaseH[s])[SInt64(y) * p->RowBytes + x]);
  }
  static int slices(const PicInfo* p) { return p->StackInfo ? p->StackInfo->nSlices : 1; }
};

TEST_F(His, EveryFrameOfASequenceOpensAsASliceOfOneStack) {
  struct Case {
    const char* what;
    int type;
    bool in16;
    int width;
  } cases[] = {{"8-bit", 1, false, 10}, {"12-bit packed", 6, false, 12}, {"16-bit", 2, false, 10}};
  for (const Case& c : cases) {
    hisgen::File f;
    f.dataType = c.type;
    f.twelveIn16 = c.in16;
    f.width = c.width;
    openBytes("movie.his", hisgen::Make(f));
    ASSERT_EQ(Npics, 1) << c.what << (gAlerts.empty() ? "" : gAlerts[0]);
    PicInfo* p = Info;
    EXPECT_EQ(p->OrvFormat, 57) << c.what;
    EXPECT_EQ(p->ImageClass, 99) << c.what;
    EXPECT_FALSE(p->isSPM) << c.what;
    ASSERT_EQ(p->ImageWidth, c.width) << c.what;
    ASSERT_EQ(p->ImageHeight, 7) << c.what;
    ASSERT_EQ(slices(p), 3) << c.what;
    const int w = c.width - 1, h = 6;
    for (int s = 1; s <= 3; ++s) {
      // Slices count from 1, the generator's frames from 0.
      const int k = s - 1;
      if (c.type == 1) {
        // Bytes are shown as they are.
        EXPECT_EQ(slicepixel(p, s, 0, 0), hisgen::Sample(f, k, 0, 0)) << c.what << " slice " << s;
        EXPECT_EQ(slicepixel(p, s, 3, 2), hisgen::Sample(f, k, 3, 2)) << c.what << " slice " << s;
        EXPECT_EQ(slicepixel(p, s, w, h), hisgen::Sample(f, k, w, h)) << c.what << " slice " << s;
      } else {
        // Each slice is spread over its own range: the lowest sample 254.
        const bool falls = k % 2;
        // Slice 2 (k = 1) runs the other way, so its first pixel is the highest sample and shows
        // 1. The opposite corners hold the two extremes of each frame.
        EXPECT_EQ(slicepixel(p, s, 0, 0), falls ? 1 : 254) << c.what << " slice " << s;
        EXPECT_EQ(slicepixel(p, s, w, h), falls ? 254 : 1) << c.what << " slice " << s;
      }
    }
    // Day, month, two-digit year, hour and minute are picked from fixed places after "vDate=" and
    // "vTime="; the seconds are dropped.
    EXPECT_EQ(p->Instrument.Date.str(), "23/05/08  14:07") << c.what;
    EXPECT_EQ(p->Instrument.Note.str(), f.comment) << c.what;
    Closeallimagesquietly();
  }
}

TEST_F(His, OneFrameIsAnImageAndAnUnrecordedCountIsWorkedOut) {
  hisgen::File one;
  // frames is how many the generator writes, recorded the count it puts in the header.
  one.frames = one.recorded = 1;
  openBytes("one.his", hisgen::Make(one));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->StackInfo, nullptr);
  Closeallimagesquietly();
  // 8-bit frames of 10 x 10, no comment, 1,640 bytes: ten frames.
  hisgen::File ten;
  ten.width = ten.height = 10;
  ten.comment = "";
  ten.frames = 10;
  // With -1 the reader divides the file length by the size of a frame: 1640 / (100 + 64) = 10.
  ten.recorded = -1;
  const bingen::Bytes b = hisgen::Make(ten);
  ASSERT_EQ(b.size(), 1640u);
  openBytes("ten.his", b);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(slices(Info), 10);
  // The last pixel of the last frame comes out right only if the step from frame to frame is
  // exact.
  EXPECT_EQ(slicepixel(Info, 10, 9, 9), hisgen::Sample(ten, 9, 9, 9));
  // The nine blanks at the end are two for the year, two as separator and five for the time.
  EXPECT_EQ(Info->Instrument.Date.str(), "  /  /         ") << "no date: blanks at the fixed places";
}

TEST_F(His, TwelveBitFramesThatFillTheFileAreSixteenBitOnes) {
  // 2 frames of 100 x 100 with a 36-byte comment: 30,200 bytes packed,
  // 40,200 in 16 bits.
  hisgen::File f;
  f.width = f.height = 100;
  // The reader compares the packed size with 0.8 of the length: 2 * (15000 + 100) = 30200 is below
  // 32160, so the type 6 frames are taken as 16-bit.
  f.dataType = 6;
  f.twelveIn16 = true;
  f.frames = f.recorded = 2;
  f.comment = std::string("vDate=2008/05/23 vTime=14:07:55 ab").substr(0, 34);
  // Longer than the 34 characters of the text, so each frame's pixels start at 64 + 36 = 100.
  f.commentLength = 36;
  const bingen::Bytes b = hisgen::Make(f);
  ASSERT_EQ(b.size(), 40200u);
  openBytes("seq.his", b, 2);
  ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
  ASSERT_EQ(slices(Info), 2);
  EXPECT_EQ(slicepixel(Info, 1, 0, 0), 254);
  EXPECT_EQ(slicepixel(Info, 2, 0, 0), 1);
}

TEST_F(His, AFrameWhoseHeaderIsLostEndsTheSequence) {
  hisgen::File f;
  bingen::Bytes b = hisgen::Make(f);
  // The three frames are of equal size, so 2 * frame is the first byte of the third header. The
  // two before it are kept as the stack.
  const size_t frame = b.size() / 3;
  b[2 * frame] = 'X';  // the third frame's "IM"
  openBytes("cut.his", b);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(slices(Info), 2);
}

TEST_F(His, RefusedSequencesSayWhyAndMakeNoWindow) {
  hisgen::File rgb;
  // Type 11 is 24 bits; a depth above 20 adds " RGB" to the message.
  rgb.dataType = 11;
  hisgen::File odd;
  // Type 9 has no bit depth in the reader's table, which gives the "?".
  odd.dataType = 9;
  hisgen::File longComment;
  // One more than the 999 the reader accepts.
  longComment.commentLength = 1000;
  struct Case {
    const char* what;
    bingen::Bytes bytes;
    const char* message;
  } cases[] = {
      {"24-bit", hisgen::Make(rgb),
       "The 24-bit RGB image data format in file \"bad.his\" is not yet supported.\rThe images will not be loaded."},
      {"unknown", hisgen::Make(odd),
       "The ?-bit image data format in file \"bad.his\" is not yet supported.\rThe images will not be loaded."},
      {"comment", hisgen::Make(longComment),
       "The header of image file \"bad.his\" is corrupt. The images will not be loaded."},
  };
  for (const Case& c : cases) {
    openBytes("bad.his", c.bytes, 2);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
  // The first frame cut short.
  bingen::Bytes cut = hisgen::Make(hisgen::File{});
  // 120 bytes still hold the whole 64-byte header, so it is the data behind it that falls short,
  // and the alert is the one for a damaged file instead of a corrupt header.
  cut.resize(120);
  openBytes("bad.his", cut, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"bad.his\" is damaged or not in the expected format."));
}

}  // namespace
