// The frame of the bacterial analyses: the image scale set from the menu and
// kept in the preferences, the folder driver with its per-folder steps,
// progress and results folder, and the chromosome item's message.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "cells/bacteriarun.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/closing.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace fs = std::filesystem;

namespace {

UInt8 flat(SInt32 x, SInt32 y) { return UInt8(100 + (x + y) % 7); }

class Bacteriarunframe : public cellstest::Cellstest {
 protected:
  // Option with the item: Set Scale, the pixels per unit typed in its dialog.
  static bool setScale(SInt16 item, const char* pixelsPerUnit) {
    dialogdrive::TypeInItem(7, pixelsPerUnit);
    dialogdrive::ClickItem(1);
    SOK = false;
    cellstest::Choose(kBriscaMenuID, item, true);
    return SOK;
  }
};

TEST_F(Bacteriarunframe, TheScaleIsAskedForStoredAndJudgedByEachAnalysisRange) {
  cellstest::Newimage(200, 100, "rods", flat);
  Play();
  struct Case {
    const char* typed;
    bool membranes, compartments;
  };
  for (const Case& c : {Case{"20", true, true}, Case{"5", false, true}, Case{"100", false, false},
                        Case{"99.9", true, true}, Case{"1", false, false}}) {
    EXPECT_EQ(setScale(11, c.typed), c.membranes) << c.typed;
    EXPECT_EQ(setScale(10, c.typed), c.compartments) << c.typed;
    EXPECT_NEAR(BMCpixPerMicron, std::stod(c.typed), 1e-4) << "a menu command always asks";
  }
  setScale(11, "20");
  EXPECT_EQ(Info->XScale, 20);
  EXPECT_EQ(Info->YScale, 20);
  EXPECT_EQ(Info->XYUnit.str(), "\xB5m");
  EXPECT_TRUE(Info->SpatiallyCalibrated);

  // The preferences were written: a new start reads the scale back.
  Stopprogram();
  BMCpixPerMicron = 0;
  cellstest::Startwithcellsmenu();
  EXPECT_FLOAT_EQ(BMCpixPerMicron, 20.0f);
}

TEST_F(Bacteriarunframe, TheLowPassRadiusFollowsTheWidthInMicrometres) {
  struct Case {
    SInt32 w;
    double scale;
    SInt32 r;
  };
  for (const Case& c : {Case{1000, 10, 300}, Case{512, 20, 78}, Case{100, 20, 30}, Case{330, 1, 300}, Case{99, 0, 300}})
    EXPECT_EQ(Bacterialowpassradius(c.w, c.scale), c.r) << c.w << " at " << c.scale;
}

// The low-pass of an image of any size keeps waves below the cut-off (a
// slanted period of 64 pixels, and periods of 16 across and down, near the
// cut-off of 40 pixels a unit, a period of about 13) and takes out one well
// above it (5 pixels), up to the edges and whether or not a side is a power
// of two; it makes one new image, the filtered one, with the source's
// scale, and no transform window. The cut-off is one spatial frequency on
// every frame: at 34 pixels a unit (a period of 11.2) waves of 12.5 pass
// on frames whose side passes 2,048 pixels too, where a limit of the
// radius taken for a square of 4,096 had cut them (to a period of 13.7).
TEST_F(Bacteriarunframe, TheLowPassKeepsTheLowWaveAndRemovesTheHighAtEverySize) {
  struct Size {
    SInt16 w, h;
    double scale = 40, period = 16;
  };
  for (const Size& z : {Size{512, 512}, Size{513, 512}, Size{640, 480}, Size{333, 517}, Size{96, 700}, Size{600, 400, 34, 12.5},
                        Size{2100, 300, 34, 12.5}, Size{300, 2100, 34, 12.5}, Size{2100, 1500, 34, 12.5}}) {
    SCOPED_TRACE(std::to_string(z.w) + " x " + std::to_string(z.h) + " at " + std::to_string(z.scale));
    const auto low = [&](SInt32 x, SInt32 y) {
      return std::cos(2 * M_PI * (x + 0.5 * y) / 64.0) + 0.3 * std::cos(2 * M_PI * x / z.period) +
             0.3 * std::cos(2 * M_PI * y / z.period);
    };
    PicInfo* src = cellstest::Newimage(z.w, z.h, "waves", [&](SInt32 x, SInt32 y) {
      return UInt8(std::lround(128 + 50 * low(x, y) + 40 * std::cos(2 * M_PI * x / 5.0)));
    });
    src->XScale = src->YScale = z.scale;
    const SInt16 before = Npics;
    ASSERT_TRUE(Lowpasswholeimage(Bacterialowpassradius));
    PicInfo* out = Info;
    ASSERT_NE(out, src);
    EXPECT_EQ(Npics, before + 1) << "only the filtered image is made";
    EXPECT_FALSE(out->isFFT);
    ASSERT_EQ(out->ImageWidth, z.w);
    ASSERT_EQ(out->ImageHeight, z.h);
    EXPECT_EQ(out->XScale, z.scale);
    // The result, stretched over the grey levels, is the low wave alone: a
    // straight line of it (fitted over the image but for a band of two
    // cut-off periods along the edges, where the mirrored wave bends and the
    // filter rings) within 4 grey levels, with the wave's whole swing.
    double n = 0, sl = 0, sv = 0, sll = 0, slv = 0;
    const SInt32 m = 26;
    for (SInt32 y = m; y < z.h - m; ++y)
      for (SInt32 x = m; x < z.w - m; ++x) {
        const double l = low(x, y), v = UInt8(out->PixelBase[y * out->RowBytes + x]);
        n += 1, sl += l, sv += v, sll += l * l, slv += l * v;
      }
    const double b = (n * slv - sl * sv) / (n * sll - sl * sl), a = (sv - b * sl) / n;
    double worst = 0;
    for (SInt32 y = m; y < z.h - m; ++y)
      for (SInt32 x = m; x < z.w - m; ++x)
        worst = std::max(worst, std::abs(UInt8(out->PixelBase[y * out->RowBytes + x]) - (a + b * low(x, y))));
    EXPECT_GT(b, 60) << "the low wave's swing";
    EXPECT_LT(worst, 4) << "grey levels from the low wave";
    while (Npics > 0) Getridofwindow(Info);
  }
}

TEST_F(Bacteriarunframe, ResultFileNamesStayInTheirFolder) {
  EXPECT_EQ(Bacteriafilename("BMA-a/b.txt").str(), "BMA-a-b.txt");
  EXPECT_EQ(Bacteriafilename("../up").str(), "--up");
  EXPECT_EQ(Bacteriafilename("..").str(), "-");
  EXPECT_EQ(Bacteriafilename("Sample 12.tif").str(), "Sample 12.tif");
}

// Three folders of 3, 0 and 2 images, one of them damaged: every folder gets
// its reset and its end, the progress counts through the batch, the damaged
// file is skipped and its slot holds nothing of another image, and the
// results go into a folder made beside the load folder.
TEST_F(Bacteriarunframe, AFolderRunGivesEveryFolderItsStepsAndSkipsADamagedFile) {
  cellstest::Newimage(64, 64, "scale", flat);
  Play();
  ASSERT_TRUE(setScale(11, "20"));
  Getridofwindow(Info);

  const fs::path top = cellstest::Folder("Cells day 3");
  fs::create_directories(top / "b1");
  fs::create_directories(top / "b2");
  cellstest::Writetiff(top / "a1.tif", 40, 30, flat);
  cellstest::Writetiff(top / "a2.tif", 40, 30, flat);
  { std::ofstream(top / "a0.tif", std::ios::binary) << "II*"; }
  cellstest::Writetiff(top / "b2" / "c1.tif", 40, 30, flat);
  cellstest::Writetiff(top / "b2" / "c3.tif", 40, 30, flat);

  std::vector<std::string> steps, progress;
  std::vector<double> scales;
  bool flagsDuringRun = false;
  Bacteriarun run;
  run.title = "Membrane Analysis";
  run.headername = "BacMembrane v";
  run.version = 1;
  run.runflag = &DoingBMA;
  run.batchflag = &Doingbmabatch;
  run.scaleset = Bmascaleset;
  run.resetcounters = [&] { steps.push_back("reset"); };
  run.analyseimage = [&](SInt16 n) {
    flagsDuringRun = DoingBMA && Doingbmabatch && DoingBRISCA && ConvertRGBmode == 0;
    progress.push_back(Messagestr.str());
    if (Beginbacteriaimage(run)) scales.push_back(Info->XScale);
    Bmcmetrics(n)[0].valid = true;
    Bmcmetrics(n)[0].count = n;
    steps.push_back("image " + std::to_string(n));
  };
  run.finishimage = [&](SInt16 f, SInt16 n) { steps.push_back("end " + std::to_string(f) + "/" + std::to_string(n)); };
  run.finishfolder = [&](SInt16 f) {
    std::string valid;
    for (SInt16 n = 1; n <= Cellsnumfilesinfolder[size_t(f)]; ++n) valid += Bmcmetrics(n)[0].valid ? 'v' : '-';
    steps.push_back("folder " + std::to_string(f) + " " + valid);
  };
  ConvertRGBmode = 24;
  cellstest::Collectlog();
  AnswerNextFileDialog(top.string());
  // The damaged file, the first the run opens, stops no one: the log names it.
  Runbacteriabatch(run);
  bool named = false;
  for (const std::string& l : cellstest::Loglines()) named |= l.find("Could not open a0.tif: ") != std::string::npos;
  EXPECT_TRUE(named);

  EXPECT_EQ(steps, (std::vector<std::string>{"reset", "image 2", "end 0/2", "image 3", "end 0/3", "folder 0 -vv", "reset",
                                             "folder 1 ", "reset", "image 1", "end 2/1", "image 2", "end 2/2",
                                             "folder 2 vv"}));
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress[0], "Membrane Analysis\r\rAnalysing image 2 of 5\r\ra1.tif\r\rEsc to abort analysis");
  EXPECT_EQ(progress[3], "Membrane Analysis\r\rAnalysing image 5 of 5\r\rc3.tif\r\rEsc to abort analysis");
  EXPECT_EQ(scales, (std::vector<double>{20, 20, 20, 20})) << "no dialog during the run: the stored scale";
  EXPECT_TRUE(flagsDuringRun);
  EXPECT_FALSE(DoingBMA || Doingbmabatch || DoingBRISCA || SuppressLog || Suppressmessages);
  EXPECT_EQ(ConvertRGBmode, 24);

  // The results folder: the load folder's name to its first space and the date-time suffix, beside it.
  const std::string saved = CellsSaveFolder.name.str();
  EXPECT_EQ(saved.rfind("Cells-", 0), 0u) << saved;
  EXPECT_EQ(saved.size(), std::string("Cells-YYMMDD-HHMM").size()) << saved;
  EXPECT_TRUE(fs::is_directory(top.parent_path() / saved));
  int headers = 0;
  for (const std::string& l : cellstest::Loglines()) headers += l.find("BacMembrane v1") != std::string::npos;
  EXPECT_EQ(headers, 4) << "a header before every image";

  // Cancelling the folder choice ends the run at once and leaves no flag set.
  steps.clear();
  CancelNextFileDialog();
  Runbacteriabatch(run);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(DoingBMA || DoingBRISCA || SuppressLog);
  EXPECT_EQ(ConvertRGBmode, 24);
  ConvertRGBmode = 0;
}

TEST_F(Bacteriarunframe, TheChromosomeItemOnlySaysItIsNotThere) {
  for (bool shift : {false, true}) {
    const SInt16 npics = Npics;
    dialogdrive::ClickAlertItem(1);
    cellstest::Choose(kBriscaMenuID, 12, false, shift);
    EXPECT_EQ(GetParamText(0).str(), "Chromosome Analysis is not yet implemented.");
    EXPECT_EQ(Npics, npics);
  }
}

// Escape during the first of three images: that image and its folder still
// end, no further image is started, and the flags come back to rest.
TEST_F(Bacteriarunframe, EscapeStopsTheRunBetweenImagesAndEndsTheFolder) {
  cellstest::Newimage(64, 64, "scale", flat);
  Play();
  ASSERT_TRUE(setScale(11, "20"));
  Getridofwindow(Info);
  const fs::path top = cellstest::Folder("Stopped");
  for (const char* n : {"s1.tif", "s2.tif", "s3.tif"}) cellstest::Writetiff(top / n, 40, 30, flat);
  std::vector<std::string> steps;
  Bacteriarun run;
  run.title = "Membrane Analysis";
  run.runflag = &DoingBMA;
  run.batchflag = &Doingbmabatch;
  run.scaleset = Bmascaleset;
  run.resetcounters = [&] { steps.push_back("reset"); };
  run.analyseimage = [&](SInt16 n) {
    steps.push_back("image " + std::to_string(n));
    RawInput in;
    in.kind = RawInput::KeyDown;
    in.keyCode = kVK_Escape;
    DeliverRawInput(in);
  };
  run.finishimage = [&](SInt16 f, SInt16 n) { steps.push_back("end " + std::to_string(f) + "/" + std::to_string(n)); };
  run.finishfolder = [&](SInt16 f) { steps.push_back("folder " + std::to_string(f)); };
  AnswerNextFileDialog(top.string());
  Runbacteriabatch(run);
  RawInput up;
  up.kind = RawInput::KeyUp;
  up.keyCode = kVK_Escape;
  DeliverRawInput(up);
  EXPECT_EQ(steps, (std::vector<std::string>{"reset", "image 1", "end 0/1", "folder 0"}));
  EXPECT_TRUE(Abortanalysis);
  EXPECT_FALSE(DoingBMA || Doingbmabatch || DoingBRISCA || SuppressLog);
  EXPECT_EQ(Npics, 0);
}

// A folder lists up to 256 images: positions past 32 have slots of their own
// and do not overwrite earlier ones.
TEST_F(Bacteriarunframe, EveryFolderPositionHasItsOwnMetricsSlot) {
  cellstest::Newimage(64, 64, "scale", flat);
  Play();
  ASSERT_TRUE(setScale(11, "20"));
  Getridofwindow(Info);
  const fs::path top = cellstest::Folder("Forty");
  for (int k = 1; k <= 40; ++k)
    cellstest::Writetiff(top / std::string("p").append(std::to_string(k)).append(".tif"), 8, 8, flat);
  std::vector<SInt16> counts;
  Bacteriarun run;
  run.title = "Membrane Analysis";
  run.runflag = &DoingBMA;
  run.batchflag = &Doingbmabatch;
  run.scaleset = Bmascaleset;
  run.analyseimage = [&](SInt16 n) {
    Bmcmetrics(n)[0].valid = true;
    Bmcmetrics(n)[0].count = SInt16(100 + n);
  };
  run.finishfolder = [&](SInt16 f) {
    for (SInt16 n = 1; n <= Cellsnumfilesinfolder[size_t(f)]; ++n) counts.push_back(Bmcmetrics(n)[0].count);
  };
  AnswerNextFileDialog(top.string());
  Runbacteriabatch(run);
  ASSERT_EQ(counts.size(), 40u);
  for (SInt16 n = 1; n <= 40; ++n) EXPECT_EQ(counts[size_t(n - 1)], 100 + n) << "position " << n;
}


// A folder whose sub-folders hold no image either (only a note, a PICT
// file where a sub-folder takes none): each analysis says so from its menu
// item and makes no results folder and writes no log.
TEST_F(Bacteriarunframe, AFolderWithoutImagesIsReportedAndWritesNothing) {
  const fs::path top = cellstest::Folder("Empty"), parent = top.parent_path();
  fs::create_directories(top / "day2");
  { std::ofstream(top / "notes.txt") << "no images here"; }
  { std::ofstream(top / "day2" / "old.pict") << "PICT"; }
  for (const char* item : {"Bacterial Membrane Analysis...", "Bacterial MicroCompartments..."}) {
    SCOPED_TRACE(item);
    const auto before = std::distance(fs::directory_iterator(parent), fs::directory_iterator());
    cellstest::Collectlog();
    const Str255 none("");
    ParamText(none.pascal(), none.pascal(), none.pascal(), none.pascal());
    drive::Script(std::string("menu Brisca > ") + item + "\nfile " + top.string() + "\nalert click 1\n");
    Play();
    EXPECT_EQ(GetParamText(0).str(), "The folder \"Empty\" and its sub-folders hold no images to analyse.");
    EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), before) << "no results folder";
    for (const std::string& l : cellstest::Loglines()) EXPECT_EQ(l.find("BacM"), std::string::npos) << l;
    EXPECT_FALSE(DoingBMA || DoingBMC || DoingBRISCA || SuppressLog || Suppressmessages);
  }
}

}  // namespace
