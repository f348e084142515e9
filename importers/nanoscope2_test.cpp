/*
 * Writes generated files, opens them through the common reader fixture and checks the resulting
 * picture records, pixels and alerts. The cases cover a calibrated image, two damaged headers, and
 * demo files whose length gives one image, two or none. Cases that open several files in a row
 * clear the windows or alerts between them where a later check would otherwise see earlier
 * results.
 */
#include "importers/nanoscope2.h"

#include <gtest/gtest.h>

#include "importers/testing/nanoscope2gen.h"
#include "importers/testing/readertest.h"

namespace {

class Nanoscope2 : public readertest::Readertest {};

TEST_F(Nanoscope2, TheImageOpensCalibratedBottomLineFirst) {
  nanoscope2gen::File f;
  openBytes("old.nsp", nanoscope2gen::Make(f));
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "old.nsp");
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 12);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_NEAR(p->ScanSizeX, 440, 1e-4);
  EXPECT_NEAR(p->ScanStepY, 440.0 / 12, 1e-4);
  EXPECT_EQ(p->ImageClass, 4);
  EXPECT_EQ(p->Instrument.DataType.str(), "AFM");
  EXPECT_NEAR(p->Instrument.Bias, 0.25, 1e-6);
  EXPECT_NEAR(p->Instrument.Setpoint, 1.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Rotation, 30, 1e-6);
  EXPECT_EQ(p->Instrument.Date.str(), "25 Jan 25 14:47:");  // characters 9-11, 5-9, 24-25, 12-17
  EXPECT_EQ(pixel(p, 0, 11), 254) << "the first sample is the bottom left pixel";
  EXPECT_EQ(pixel(p, 11, 0), 1);
  // z_scale / 16,384 nm a count over the samples' span.
  const double span = (12 * 12 - 1) * 9 * 2048.0 / 16384;
  // The span is 143 steps of 9 counts at 0.125 nm each, 160.875 nm. The SI values are in metres,
  // hence the factor 1e9.
  EXPECT_NEAR((highestSI(p) - lowestSI(p)) * 1e9, span, span * 1e-4);
}

TEST_F(Nanoscope2, BadHeadersGetAMessageAndNoWindow) {
  nanoscope2gen::File f;
  f.writeSize = false;
  Notealerts(1);
  openBytes("nosize.nsp", nanoscope2gen::Make(f));
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size"));

  // Starts from a fresh description so that the signature is the only thing wrong this time.
  f = nanoscope2gen::File{};
  f.signature = false;
  alerts().clear();
  Notealerts(1);
  openBytes("nosig.nsp", nanoscope2gen::Make(f));
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("is corrupt. The image will not be loaded."));
}

// The demo files: the size of the file gives the images.
TEST_F(Nanoscope2, DemoFilesOpenOneOrTwoImagesByTheirSize) {
  openBytes("one.demo", nanoscope2gen::Demo(128, 1));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageWidth, 128);
  EXPECT_EQ(Info->ImageClass, 4);
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_EQ(pixel(Info, 0, 0), 254) << "demo files are stored top line first";
  // Without this the image count below would include the first file's window.
  Closeallimagesquietly();

  // A choice by kind still takes the unnamed second image.
  MultiImage[0] = 8;
  openBytes("two.demo", nanoscope2gen::Demo(128, 2));
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[1]->Title.str(), "two.demo #2");
  Closeallimagesquietly();

  MultiImage[0] = 1;
  Notealerts(1);
  // 51,200 bytes of samples measure 160, between the bands for one and two images of side 128, so
  // no side fits.
  openBytes("odd.demo", nanoscope2gen::Demo(0, 0, 2 * 160 * 160));
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size"));
}

}  // namespace
