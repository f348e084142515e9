/*
 * Writes generated scans to disk, opens them through File > Open and compares the resulting images
 * with the values that went in. Each test fills an omspmgen::Scan, and open() turns it into a
 * parameter file, an image file and perhaps a spectra file whose names share the number 12, by
 * which the dispatch finds the others from the one opened. The choices of channel, stacking and
 * second image are global settings, so a value set in a test stays in force for its later opens.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "display/stackinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/omicronspmgen.h"
#include "importers/testing/readertest.h"
#include "plots/spectra.h"
#include "plots/stsservices.h"
#include "state/settings.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Omicronspm : public Readertest {
 protected:
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // the reader opens it.
  void save(const std::string& name, const bingen::Bytes& b) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // The scan's files under the default labels (ta image, tp parameters,
  // ts spectra, tb friction), and File > Open of the one named.
  void open(const omspmgen::Scan& s, const std::string& opened = "scan_ta12.dat", bool spectraFile = true,
            int alerts = 4) {
    // Images of an earlier call go first, so that Npics counts this scan alone.
    Closeallimagesquietly();
    save("scan_tp12.dat", omspmgen::Param(s));
    save(opened, omspmgen::Data(s));
    // A spectra file left by an earlier call would be found by its name and loaded, so it goes
    // even when no new one is written.
    std::remove(Path("scan_ts12.dat").c_str());
    if (s.stspoints > 1 && spectraFile) save("scan_ts12.dat", omspmgen::Spectra(s));
    openPath(Path(opened), alerts);
  }
  // A calibrated value of the image in metres, whatever unit the open chose.
  static double metres(const PicInfo* p, double v) {
    // For example 2.5 in nm gives 2.5e-9. A unit outside these four gives 0.
    const std::string u = p->ZUnit.str();
    return v * (u == "\x81" ? 1e-10 : u == "pm" ? 1e-12 : u == "nm" ? 1e-9 : u == "\xB5m" ? 1e-6 : 0.0);
  }
  static bool onscreen(const PicInfo* p) {
    Rect r;
    if (!p->Wptr || GetWindowBounds(p->Wptr, kWindowContentRgn, &r) != noErr) return false;
    return r.left > -1000 && r.top > -1000;
  }
};

// The image file holds 12 x 5 samples of 2 bytes, 120 bytes. The reader takes a file as single
// when 4 * 60 = 240 exceeds its length, so channel 0 supplies bias and current and the title gets
// no suffix.
TEST_F(Omicronspm, OneImageOpensCalibratedFromItsParameterFile) {
  omspmgen::Scan s;
  open(s);
  ASSERT_EQ(Npics, 1);
  PicInfo* p = Info;
  EXPECT_EQ(p->Title.str(), "scan_ta12.dat");
  EXPECT_EQ(p->OrvFormat, 2);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_EQ(p->ImageWidth, 12);
  EXPECT_EQ(p->ImageHeight, 5);
  EXPECT_EQ(p->XYUnit.str(), "\x81");
  EXPECT_NEAR(p->ScanSizeX, 1200, 1e-3);
  EXPECT_NEAR(p->ScanStepY, 100, 1e-3);
  EXPECT_NEAR(p->Instrument.Rotation, 15, 1e-6);
  EXPECT_NEAR(p->Instrument.Bias, 1.5, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 0.8, 1e-6);
  EXPECT_EQ(p->Instrument.TimePerPoint, 150);
  EXPECT_EQ(p->Instrument.Date.str(), "12.3.99") << "the zero bytes between the characters skipped";
  EXPECT_EQ(p->Instrument.Note.str(), "gold");
  EXPECT_EQ(p->Instrument.ScanNumber.str(), "12");
  // Stored bottom up: the first sample shows at the bottom left.
  EXPECT_EQ(pixel(p, 0, 4), 254);
  // Low samples show as 254 and high ones as 1; the last of the 60 samples lands at the top right.
  EXPECT_EQ(pixel(p, 11, 0), 1);
  EXPECT_NEAR(metres(p, span(p)), (omspmgen::Sample(s, 0, 11, 4) - s.base) * 0.05e-10, 1e-13);
  EXPECT_TRUE(logHas("Load Omicron"));

  // Opening the parameter file opens the same scan.
  Closeallimagesquietly();
  openPath(Path("scan_tp12.dat"), 4);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "scan_ta12.dat");
}

// A pair fills 240 bytes, which 4 * 60 no longer exceeds, so both images load. setInfo titles them
// by their biases if these differ, else by their currents, else by arrows.
TEST_F(Omicronspm, TwoImagesAreTitledByWhatTellsThemApart) {
  omspmgen::Scan s;
  s.images = 2;
  open(s);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "scan_ta12.dat >>>");
  EXPECT_EQ(images()[1]->Title.str(), "scan_ta12.dat <<<");
  EXPECT_EQ(Info, images()[0]) << "the first image is the active one";
  Info = images()[1];
  EXPECT_NEAR(metres(Info, value(Info, 11, 0) - value(Info, 0, 4)),
              (omspmgen::Sample(s, 1, 11, 4) - omspmgen::Sample(s, 1, 0, 0)) * 0.05e-10, 1e-13);

  s.bias[1] = 1.5f;
  s.bias[2] = 2.0f;
  open(s);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[0]->Title.str(), "scan_ta12.dat V=1.50");
  EXPECT_EQ(images()[1]->Title.str(), "scan_ta12.dat V=2.00");
  EXPECT_NEAR(images()[1]->Instrument.Bias, 2.0, 1e-6);
  // The biases must be equal again, since a difference there would win over the currents.
  s.bias[2] = 1.5f;
  s.current[2] = 0.25f;
  open(s);
  ASSERT_EQ(Npics, 2);
  EXPECT_EQ(images()[1]->Title.str(), "scan_ta12.dat I=0.25");
}

// The second channel alone: it is the file's first image, so that stacking
// never takes a record of an earlier file.
TEST_F(Omicronspm, ADeclinedFirstChannelLeavesNoStaleEntry) {
  omspmgen::Scan s;
  s.images = 2;
  open(s);
  Closeallimagesquietly();  // the records of this file are gone
  // This setting leaves channel 2 alone. Pageloaded puts it in slot 1, while its title keeps the
  // arrow of channel 2.
  MultiImage[0] = 12;
  AutoStackSPM = true;
  open(s);
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Orvstackinfoptr[1], Info);
  // The first open had filled slot 2; Beginpages cleared it.
  EXPECT_EQ(Orvstackinfoptr[2], NoInfo);
  EXPECT_EQ(Info->Title.str(), "scan_ta12.dat <<<");
  EXPECT_TRUE(onscreen(Info));
}

// For a friction file the scale comes from two reals beyond byte 512 of the parameter file, not
// from the height step.
TEST_F(Omicronspm, AFrictionScanIsAForceImageInVolts) {
  omspmgen::Scan s;
  open(s, "scan_tb12.dat");
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->ImageClass, 4);
  EXPECT_EQ(Info->ZUnit.str(), "V");
  // 0.01 / 2 / 0.5 V a step.
  EXPECT_NEAR(span(Info), (omspmgen::Sample(s, 0, 11, 4) - s.base) * 0.01, 1e-3);
}

TEST_F(Omicronspm, SpectraComeWithTheFirstImage) {
  omspmgen::Scan s;
  s.images = 2;
  s.stspoints = 8;
  open(s);
  ASSERT_EQ(Npics, 1) << "with spectra, the second image only when asked for";
  PicInfo* p = Info;
  ASSERT_TRUE(p->hasSTS);
  ASSERT_TRUE(p->STSloaded);
  // The pixel at the top right is the last line's last spectrum.
  ASSERT_TRUE(Getpixelsts(p, 0, 11, 0));
  // Getpixelsts takes the row before the column. The top right is spectrum 4 * 12 + 11 = 59 of the
  // file, and loadSpectra shifts its unsigned samples down by 32768.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Stsspec.s[k], omspmgen::Spectrum(s, 11, 4, k) - 32768) << k;
  ASSERT_TRUE(Getpixelsts(p, 4, 0, 0));
  EXPECT_EQ(Stsspec.s[3], omspmgen::Spectrum(s, 0, 0, 3) - 32768);

  LoadSecondImage = true;
  open(s);
  // Reset before the next open, which expects one image from the same pair.
  LoadSecondImage = false;
  EXPECT_EQ(Npics, 2);

  open(s, "scan_ta12.dat", false);
  EXPECT_EQ(Npics, 1) << "the image stays when its spectra are missing";
  EXPECT_FALSE(Info->STSloaded);
  EXPECT_FALSE(gAlerts.empty());
}

TEST_F(Omicronspm, RefusedScansSayWhyAndMakeNoWindow) {
  omspmgen::Scan wrong;
  wrong.marker = "XX";
  open(wrong);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("The file \"scan_tp12.dat\" is not an Omicron STM parameter file.\r\rThe image scale cannot be "
                      "determined."));
  omspmgen::Scan tiny;
  // 6 x 6 samples make only 72 bytes. The scan size shrinks too, so that size over increment still
  // gives 6.
  tiny.width = tiny.height = 6;
  tiny.scanx = tiny.scany = 600;
  open(tiny);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("The image file \"scan_ta12.dat\" is less than 100 bytes in size."));
  omspmgen::Scan more;
  more.height = 10;
  more.scany = 1000;
  Closeallimagesquietly();
  // Written by hand because open() makes both files from one scan: here the parameters announce 10
  // lines, 240 bytes, and the data holds 9, 216 bytes.
  save("scan_tp12.dat", omspmgen::Param(more));
  more.height = 9;
  save("scan_ta12.dat", omspmgen::Data(more));
  openPath(Path("scan_ta12.dat"), 4);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"scan_ta12.dat\" is damaged or not in the expected format."));

  omspmgen::Scan odd;
  // 1200 / 90 truncates to 13, against a stored width of 12.
  odd.incx = 90;
  open(odd);
  EXPECT_EQ(Npics, 1) << "inconsistent sizes: a caution, and the stored size";
  EXPECT_TRUE(alerted("Some of the parameters read from \"scan_tp12.dat\" are inconsistent. The size of the image may "
                      "be incorrect."));
  omspmgen::Scan flat;
  // 0 / 0 is not a number and equals no height, so the caution appears too. The zero size is met
  // in setInfo, after the image was made, so the image stays without a scale.
  flat.scany = 0;
  flat.incy = 0;
  open(flat);
  ASSERT_EQ(Npics, 1);
  EXPECT_TRUE(alerted("Error reading STM parameters from file \"scan_tp12.dat\".\r\rImage scale cannot be determined."));
  EXPECT_FALSE(Info->SpatiallyCalibrated);
  EXPECT_TRUE(onscreen(Info));
}

}  // namespace
