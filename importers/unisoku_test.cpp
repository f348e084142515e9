/*
 * Writes pairs of Unisoku files, a text parameter file and a data file of bare pixels, and opens
 * the data file to check that the reader finds its partner and takes size, scales and texts from
 * it. The parameter file must be on disk before the open, because the reader looks for it first.
 * Further tests cover the search for the partner's name, the scans that are refused with a
 * message, and the size limit of the parameter file.
 */
#include <gtest/gtest.h>

#include "fileio/fileioglobals.h"
#include "fileio/info/getinfo.h"
#include "importers/testing/readertest.h"
#include "importers/testing/unisokugen.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Unisoku : public Readertest {
 protected:
  // The pair of files; the data file is opened through File > Open.
  void openScan(const unisokugen::File& f, const std::string& data = "scan.0001.dat",
                const std::string& header = "scan.HDR", int alerts = 0) {
    // The header is saved as plain bytes, so the line ends chosen in f.eol reach the reader
    // unchanged.
    const std::string h = unisokugen::Header(f);
    bingen::Save(Path(header), bingen::Bytes(h.begin(), h.end()));
    openBytes(data, unisokugen::Data(f), alerts);
  }
};

TEST_F(Unisoku, AScanOpensWithItsParameterFile) {
  unisokugen::File f;
  openScan(f);
  ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
  PicInfo* p = Info;
  EXPECT_EQ(p->OrvFormat, 51);
  EXPECT_EQ(p->ImageClass, 2);
  EXPECT_TRUE(p->isSPM);
  ASSERT_EQ(p->ImageWidth, 12);
  ASSERT_EQ(p->ImageHeight, 5);
  EXPECT_NEAR(p->ScanSizeX, 120, 1e-3);
  EXPECT_NEAR(p->ScanSizeY, 40, 1e-3);
  // The steps are the ranges over the pixel counts: 120 / 12 is 10 and 40 / 5 is 8.
  EXPECT_NEAR(p->ScanStepX, 10, 1e-4);
  EXPECT_NEAR(p->ScanStepY, 8, 1e-4);
  EXPECT_EQ(p->XYUnit.str(), "nm");
  EXPECT_EQ(p->Instrument.VersionNumber, 205);
  // The file gives a whole number; the text is that number divided by 100 with two decimals.
  EXPECT_EQ(p->Instrument.VersionText.str(), "2.05");
  EXPECT_NEAR(p->Instrument.Bias, -0.8, 1e-6);
  EXPECT_NEAR(p->Instrument.Current, 0.25, 1e-6);
  // Date and time come from separate blocks, joined by two blanks; the time is cut to its first
  // five characters.
  EXPECT_EQ(p->Instrument.Date.str(), "2009/11/03  14:07");
  EXPECT_EQ(p->Instrument.Note.str(), "Si(111) / 7x7 terraces");
  // The offset is the upper physical bound, the third item of the "max; min" line.
  EXPECT_NEAR(p->ZOffset, 2.5, 1e-6);
  EXPECT_EQ(Infoformatname(p).str(), "Unisoku v2.05");
  // Rows are stored top-down: the first sample is the top left pixel.
  EXPECT_EQ(pixel(p, 0, 0), 254);
  EXPECT_EQ(pixel(p, 11, 4), 1);
  // The open picks the unit that suits the span (pm here); the file's is nm.
  const double want = (unisokugen::Sample(f, 11, 4) - unisokugen::Sample(f, 0, 0)) * unisokugen::Perstep(f);
  ASSERT_EQ(p->ZUnit.str(), "pm");
  // 1000 pm make one nm, which is why the unit is asserted first.
  EXPECT_NEAR(span(p) / 1000, want, 1e-3 * want);
  EXPECT_TRUE(logHas("Load Unisoku"));
}

TEST_F(Unisoku, TheParameterFileIsFoundInEitherCase) {
  // The suffix replaces everything after the data name's first full stop.
  unisokugen::File f;
  f.eol = "\n";
  // "tip.A.0002.DAT" leads to "tip.HDR"; cutting at the last full stop would look for
  // "tip.A.0002.HDR". The file on disk differs from the name sought in case.
  openScan(f, "tip.A.0002.DAT", "TIP.hdr");
  ASSERT_EQ(Npics, 1) << (gAlerts.empty() ? "" : gAlerts[0]);
  // The record keeps the name as it stands on disk, not the one the reader put together.
  EXPECT_EQ(Paramfspec.name.str(), "TIP.hdr");
}

TEST_F(Unisoku, RefusedScansSayWhyAndMakeNoWindow) {
  struct Case {
    const char* what;
    unisokugen::File f;
    std::string message;
  };
  unisokugen::File line;
  line.dimY = 2;
  unisokugen::File sig;
  // The reader looks for ":STM data", so the missing colon alone makes the file count as corrupt.
  sig.firstLine = "STM data";
  unisokugen::File big;
  // The size is sound in itself, so this header passes the reader's checks and fails against the
  // data: 40 x 5 pixels need 400 bytes, while the default 12 x 5 scan holds 120.
  big.width = 40;
  const Case cases[] = {
      {"line scan", line,
       "The file \"scan.0001.dat\" does not contain an image. Orvane does not yet support this file format."},
      {"signature", sig,
       "The parameter file \"scan.HDR\" is corrupt. The image file \"scan.0001.dat\" will not be loaded."},
  };
  for (const Case& c : cases) {
    openScan(c.f, "scan.0001.dat", "scan.HDR", 2);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (gAlerts.empty() ? "" : gAlerts[0]);
  }
  // The header names more pixels than the data file holds.
  {
    const std::string h = unisokugen::Header(big);
    bingen::Save(Path("scan.HDR"), bingen::Bytes(h.begin(), h.end()));
    openBytes("scan.0001.dat", unisokugen::Data(unisokugen::File{}), 2);
  }
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("File \"scan.0001.dat\" is damaged or not in the expected format."));
  // An empty data file.
  {
    const std::string h = unisokugen::Header(unisokugen::File{});
    bingen::Save(Path("scan.HDR"), bingen::Bytes(h.begin(), h.end()));
    openBytes("scan.0001.dat", bingen::Bytes(), 2);
    EXPECT_EQ(Npics, 0);
    // The open refuses an empty file before the reader sees it.
    EXPECT_TRUE(alerted("The file \"scan.0001.dat\" is empty.")) << (gAlerts.empty() ? "" : gAlerts[0]);
  }
}

TEST_F(Unisoku, AParameterFileOverTheBufferIsRefused) {
  unisokugen::File f;
  std::string h = unisokugen::Header(f);
  // 262144 is the limit itself and is accepted; one byte more is refused.
  for (const size_t size : {size_t(262144), size_t(262145)}) {
    std::string padded = h;
    // Blanks after the text leave the labelled lines where they were, so the two passes differ in
    // length alone.
    padded.resize(size, ' ');
    bingen::Save(Path("scan.HDR"), bingen::Bytes(padded.begin(), padded.end()));
    openBytes("scan.0001.dat", unisokugen::Data(f), 2);
    if (size == 262144) {
      EXPECT_EQ(Npics, 1);
    } else {
      EXPECT_EQ(Npics, 1) << "the earlier scan stays open, no new one";
      EXPECT_TRUE(alerted("The parameter file \"scan.HDR\" is larger than the 256 Kb buffer allocated."));
    }
  }
}

}  // namespace
