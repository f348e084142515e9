/*
 * Opens generated square SNOM files through the reader fixture and checks the resulting windows,
 * their calibration and the alerts. The generator's samples rise evenly from the first pixel to
 * the last, so expected values can be computed from a position.
 */
#include <gtest/gtest.h>

#include "importers/testing/readertest.h"
#include "importers/testing/thzsnomgen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Thzsnom : public Readertest {
 protected:
  // The first alert, added to failed checks to show why a file didn't open.
  static std::string first() { return gAlerts.empty() ? "" : gAlerts[0]; }
};

TEST_F(Thzsnom, AnImageOpensInRawUnitsWithoutASpatialScale) {
  thzgen::File f;
  openBytes("sample.afm", thzgen::Make(f));
  ASSERT_EQ(Npics, 1) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 66);
  EXPECT_EQ(p->ImageClass, 6);
  ASSERT_EQ(p->ImageWidth, 40);
  ASSERT_EQ(p->ImageHeight, 40);
  EXPECT_EQ(p->ScanPoints, 40);
  EXPECT_FALSE(p->SpatiallyCalibrated);
  EXPECT_NEAR(p->Instrument.Rotation, -999, 1e-6);
  EXPECT_EQ(p->Instrument.Note.str(), "sample.afm");
  // Raw values from -1,000 to 1,530: the lowest at grey level 254, the
  // highest at 1, each read as itself.
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 39, 39), 1);
  EXPECT_NEAR(value(p, 0, 0), -1000, 1e-6);
  EXPECT_NEAR(value(p, 39, 39), 1530, 1e-6);
  // 2,530 raw units spread over the 253 steps from 254 to 1 make 10 units a grey level, so the
  // tolerance is one level.
  EXPECT_NEAR(value(p, 20, 20), thzgen::Sample(f, 20, 20), 2530.0 / 253);
}

TEST_F(Thzsnom, WithCapsLockHeldTheProcessedCopyOpensBeside) {
  thzgen::File f;
  f.n = 200;
  // Caps Lock held while the file opens.
  ScriptAction held;
  held.kind = ScriptAction::Move;
  held.where = Point{5, 5};
  held.modifiers = alphaLock;
  // Queued before the file is opened, because the reader looks at Caps Lock first, before it loads
  // anything.
  drive::Headless().queue(held);
  openBytes("sample.afm", thzgen::Make(f));
  ASSERT_EQ(Npics, 3) << first();
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "sample proc");
  EXPECT_EQ(p->ImageWidth, p->ImageHeight);
  EXPECT_EQ(p->ImageWidth & (p->ImageWidth - 1), 0) << p->ImageWidth << " is a power of two";
  EXPECT_EQ(images()[0]->Title.str(), "sample.afm");
}

TEST_F(Thzsnom, ASideOfOneIsRefused) {
  thzgen::File f;
  f.n = 1;
  bingen::Bytes tiny = thzgen::Make(f);
  tiny.resize(64, 0);
  openBytes("tiny.afm", tiny, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"tiny.afm\".")) << first();
  bingen::Bytes cut = thzgen::Make(thzgen::File{});
  // A side of 40 needs 6 + 3,200 bytes. At 400 the header is still whole, so the size passes and
  // the missing pixel data causes the refusal.
  cut.resize(400);
  openBytes("cut.afm", cut, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"cut.afm\" is damaged or not in the expected format.")) << first();
}

}  // namespace
