/*
 * Opens Nanonics files made by nangen and checks the records, titles, pixels, log lines and alerts
 * they lead to. A test fills a nangen::File with blocks, nangen::Make turns it into bytes, and
 * openBytes runs the reader on them. Results are read from shared state such as Npics, Info and
 * gAlerts, so tests that open several files close the images between opens. Two refusals need
 * damage the generator is not asked for: one changes a byte of the finished file, the other cuts
 * it short.
 */
#include <gtest/gtest.h>

#include "fileio/info/getinfo.h"
#include "importers/testing/nanonicsgen.h"
#include "importers/testing/readertest.h"

namespace {

using readertest::gAlerts;
using readertest::Readertest;

class Nanonics : public Readertest {};

// Checks the first and last pixels and the span, within a tenth of a percent. A failed ASSERT here
// leaves only this function, and the calling test goes on.
void expectPlaces(Nanonics& t, const nangen::File& f, PicInfo* p, int b, double span, const char* what) {
  ASSERT_EQ(p->ImageWidth, f.width) << what;
  EXPECT_EQ(t.pixel(p, 0, 0), 254) << what;
  EXPECT_EQ(t.pixel(p, f.width - 1, f.height - 1), 1) << what;
  EXPECT_NEAR(t.span(p), span, 1e-3 * std::fabs(span)) << what;
  (void)b;
}

TEST_F(Nanonics, EveryBlockIsAChannelWithItsKindUnitAndScale) {
  nangen::File f;
  nangen::Block height, aux, phase;
  aux.code = 103;
  aux.auxUnit[0] = 0x56;  // "V" at 134
  aux.auxUnit[1] = 0x6D;  // "m" at 135
  phase.code = 4099;
  // Mode 0 is what gives image class 6; the other two blocks keep the default and give class 2.
  phase.mode = 0;
  f.blocks = {height, aux, phase};
  openBytes("scan.nan", nangen::Make(f));
  const std::vector<PicInfo*> ims = images();
  ASSERT_EQ(ims.size(), 3u);
  // Spans follow from a range of 3000 and a gain of 2: 1500 for height, and a thousandth of that,
  // 1.5, for the auxiliary and phase channels.
  struct Want {
    const char* kind;
    const char* unit;
    double span;
    SInt16 imageClass;
  } wants[] = {{"Height", "\x81", 3000.0 / 2, 2}, {"Auxiliary", "mV", 3000.0 / 2 / 1000, 2}, {"Phase", "V", 1.5, 6}};
  for (int b = 0; b < 3; ++b) {
    PicInfo* p = ims[size_t(b)];
    const Want& w = wants[b];
    EXPECT_EQ(p->Title.str(), "scan.nan #" + std::to_string(b + 1));
    EXPECT_EQ(p->OrvFormat, 56);
    EXPECT_EQ(p->HeightLabel.str(), w.kind);
    EXPECT_EQ(p->ImageClass, w.imageClass) << b;
    EXPECT_EQ(p->XYUnit.str(), "\x81");
    EXPECT_NEAR(p->ScanSizeX, 2400, 1e-3);
    EXPECT_NEAR(p->ScanStepY, 200, 1e-3);
    EXPECT_EQ(p->Instrument.Note.str(), "quartz scan");
    EXPECT_NEAR(p->Instrument.Bias, 1.5, 1e-6);
    EXPECT_EQ(p->Instrument.Rotation, 45);
    EXPECT_EQ(p->Instrument.TimePerPoint, 200);
    // Volts below the 8-bit steps read in millivolts once normalised.
    const std::string u = p->ZUnit.str();
    // 1 when the unit is as expected, 1000 when volts became millivolts (1.5 V is then checked as
    // 1500 mV). Any other unit gives 0, which the next line rejects.
    const double per = u == w.unit ? 1.0 : (std::string(w.unit) == "V" && u == "mV") ? 1000.0 : 0.0;
    ASSERT_NE(per, 0) << u;
    expectPlaces(*this, f, p, b, w.span * per, w.kind);
  }
  EXPECT_TRUE(logHas("Load Nanonics Imaging"));
}

TEST_F(Nanonics, OneBlockKeepsItsTitle) {
  nangen::File f;
  openBytes("one.nan", nangen::Make(f));
  ASSERT_EQ(Npics, 1);
  EXPECT_EQ(Info->Title.str(), "one.nan");
}

TEST_F(Nanonics, AnUnknownChannelAndAnOldQuartzGetCautions) {
  nangen::File f;
  f.newQuartz = false;
  nangen::Block odd;
  odd.code = 55;
  f.blocks = {odd};
  openBytes("odd.nan", nangen::Make(f), 3);
  ASSERT_EQ(Npics, 1);
  // Comparing the whole list also fixes the order, channel code before Quartz mark, and rules out
  // further alerts.
  EXPECT_EQ(gAlerts, (std::vector<std::string>{
                         "Some data acquisition parameters have not been read correctly.",
                         "This file was saved with an old version  of Quartz. Some parameters may not be read correctly."}));
  EXPECT_EQ(Info->HeightLabel.str(), "\xD0");
}

TEST_F(Nanonics, ReadingStopsAtABadBlockAndKeepsTheOnesBefore) {
  nangen::File f;
  nangen::Block eight;
  eight.bits = 8;
  // The third block is a good one: it shows that reading ends at the 8-bit block instead of
  // stepping over it.
  f.blocks = {nangen::Block{}, eight, nangen::Block{}};
  openBytes("eight.nan", nangen::Make(f), 2);
  EXPECT_EQ(Npics, 1);
  EXPECT_EQ(gAlerts, std::vector<std::string>{
                         "The 8-bit image data in the file \"eight.nan\" is not yet supported. The image will not be loaded."});
}

// Ten blocks open without the caution that images may be lost; more give it.
TEST_F(Nanonics, TwelveBlocksLoadTen) {
  for (int blocks : {10, 12}) {
    nangen::File f;
    f.width = f.height = 4;
    f.blocks.assign(size_t(blocks), nangen::Block{});
    openBytes("many.nan", nangen::Make(f), 2);
    EXPECT_EQ(Npics, 10);
    // Info is the image loaded last, so the title proves that the first ten blocks were taken in
    // order.
    EXPECT_EQ(Info->Title.str(), "many.nan #10");
    EXPECT_EQ(alerted("The maximum number of images have been loaded from a single file."), blocks > 10) << blocks;
    Closeallimagesquietly();
  }
}

TEST_F(Nanonics, TheChannelChoiceSkipsBlocksByKind) {
  MultiImage[0] = 9;  // phase
  nangen::File f;
  nangen::Block phase;
  phase.code = 4099;
  f.blocks = {nangen::Block{}, phase};
  openBytes("choice.nan", nangen::Make(f));
  ASSERT_EQ(Npics, 1);
  // The skipped height block still counts, so the phase image is #2.
  EXPECT_EQ(Info->Title.str(), "choice.nan #2");
  EXPECT_TRUE(logHas("Skip Image#1 Height"));
}

TEST_F(Nanonics, RefusedFilesGetTheirMessageAndNoWindow) {
  // A later block whose header size is wrong ends the reading.
  nangen::File two;
  two.blocks.assign(2, nangen::Block{});
  bingen::Bytes second = nangen::Make(two);
  // The low byte of the second header's size field, at 264 + 120 + 4 = 388. It turns 264 (0x0108)
  // into 265 (0x0109), the number the message must show.
  second[264 + 12 * 5 * 2 + 4] = 9;
  openBytes("second.nan", second, 2);
  EXPECT_EQ(Npics, 1);
  EXPECT_TRUE(alerted("The size of the header (265 bytes) of image file \"second.nan\" is not as expected. The image "
                      "will not be loaded."));
  Closeallimagesquietly();
  bingen::Bytes shortFile = nangen::Make(nangen::File{});
  // 200 bytes hold the size fields but less than one 384-byte block, so the block count is 0 and
  // the closing message is the one expected.
  shortFile.resize(200);
  openBytes("short.nan", shortFile, 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("No images loaded from file \"short.nan\"."));
  nangen::File one;
  // Refused by the size check on the first header, before the loading loop, hence a different
  // message from the short file's.
  one.width = 1;
  openBytes("narrow.nan", nangen::Make(one), 2);
  EXPECT_EQ(Npics, 0);
  EXPECT_TRUE(alerted("Error reading image size from file \"narrow.nan\"."));
}

}  // namespace
