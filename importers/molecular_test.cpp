/*
 * Builds Molecular Imaging files from molecgen descriptions, opens them and checks the windows,
 * log lines and alerts that result. Each test changes a molecgen::File, open() turns it into bytes
 * for the fixture, and the outcome is read from shared state such as Npics, Info and the alert
 * list. That state outlasts a single open, so tests that open several files close the images in
 * between, and the loops clear the alerts as well.
 */
#include "importers/molecular.h"

#include <gtest/gtest.h>

#include "importers/testing/molecgen.h"
#include "importers/testing/readertest.h"

namespace {

class Molecular : public readertest::Readertest {
 protected:
  void open(const std::string& name, const molecgen::File& f) { openBytes(name, molecgen::Make(f)); }
  static double span(const molecgen::File& f, int b) {
    return double(molecgen::Sample(f, b, f.width - 1, f.height - 1) - molecgen::Sample(f, b, 0, 0));
  }
};

TEST_F(Molecular, EveryBufferOpensWithItsOwnCommentAndWindow) {
  molecgen::File f;
  open("mi.stp", f);
  ASSERT_EQ(Npics, 2);
  const char* comments[] = {"first buffer", "second"};
  const char* kinds[] = {"Topography", "Phase"};
  // Expected spans in units of 1e-10: the check below multiplies the SI span by 1e10, so 200
  // stands for 2e-8.
  const double windows[] = {200, 40};
  for (int k = 0; k < 2; ++k) {
    PicInfo* p = images()[size_t(k)];
    EXPECT_EQ(p->Title.str(), std::string("mi.stp #") + char('1' + k));
    EXPECT_EQ(p->ImageWidth, 10);
    EXPECT_EQ(p->ImageHeight, 6);
    // Compared in metres through siFactor, so the check holds whichever length unit the record
    // carries: 5000e-10 m is 500 nm.
    EXPECT_NEAR(p->ScanSizeX * siFactor(p->XYUnit.str()), 5000e-10, 1e-14);
    EXPECT_NEAR(p->ScanSizeY * siFactor(p->XYUnit.str()), 3000e-10, 1e-14);
    EXPECT_EQ(p->ImageClass, 4);
    EXPECT_EQ(p->Instrument.Note.str(), comments[k]) << "each buffer has its own comment";
    EXPECT_EQ(p->Instrument.ImageData.str(), kinds[k]);
    EXPECT_EQ(p->Instrument.Date.str(), "10/07/04  13:45");
    EXPECT_EQ(p->Instrument.VersionText.str(), "5.3.2");
    EXPECT_EQ(p->NameStem.str(), "stem7");
    EXPECT_EQ(pixel(p, 0, 5), 254) << "the first sample is the bottom left pixel";
    EXPECT_EQ(pixel(p, 9, 0), 1);
    // The colour window spans the samples.
    EXPECT_NEAR((highestSI(p) - lowestSI(p)) * 1e10, windows[k], windows[k] * 1e-4);
  }
}

// Buffers without a label are taken by a choice of kind; a labelled one
// is judged by its label, and an unwanted one keeps its place in the data.
TEST_F(Molecular, TheChannelChoiceJudgesLabelsAndKeepsPlaces) {
  molecgen::File f;
  MultiImage[0] = 9;  // phase channels
  open("phase.stp", f);
  ASSERT_EQ(Npics, 1);
  // The only window still carries its buffer's place in the file, #2 rather than #1.
  EXPECT_EQ(Info->Title.str(), "phase.stp #2");
  EXPECT_TRUE(logHas("Skip Image#1"));
  Closeallimagesquietly();

  // MultiImage[0] is still 9, so this open differs from the first only in its missing labels.
  f.buffers[0].label = f.buffers[1].label = "";
  open("unnamed.stp", f);
  EXPECT_EQ(Npics, 2);
}

TEST_F(Molecular, DamagedFilesGetAMessageAndNoWindow) {
  struct Case {
    const char* what;
    molecgen::File f;
    const char* message;
  };
  std::vector<Case> cases(2);
  cases[0] = {"no data section", {}, "has no data section"};
  cases[0].f.dataSection = false;
  cases[1] = {"short data", {}, "is damaged or not in the expected format"};
  cases[1].f.buffers.resize(1);
  cases[1].f.cutData = 1;
  for (const Case& c : cases) {
    // An alert left from the previous case could otherwise satisfy this one.
    alerts().clear();
    Notealerts(2);
    open("bad.stp", c.f);
    EXPECT_EQ(Npics, 0) << c.what;
    EXPECT_TRUE(alerted(c.message)) << c.what << ": " << (alerts().empty() ? "" : alerts()[0]);
    Closeallimagesquietly();
  }
}

// Ten buffers open without the caution that images may be lost; more give it.
TEST_F(Molecular, TheImageLimitCautionsOnlyWhenABufferIsLeft) {
  for (int buffers : {10, 11}) {
    molecgen::File f;
    f.buffers.assign(size_t(buffers), molecgen::Buffer{});
    Notealerts(1);
    open("many.stp", f);
    clearQueue();
    EXPECT_EQ(Npics, 10) << buffers;
    // Npics is 10 for both files, so only this line tells a full load from one that left a buffer
    // out.
    EXPECT_EQ(alerted("The maximum number of images have been loaded from a single file."), buffers > 10) << buffers;
    Closeallimagesquietly();
    alerts().clear();
  }
}

}  // namespace
