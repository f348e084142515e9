// The drivers from the Brisca menu: the single-video and folder runs, the
// refusal of short videos, files that do not open, and the per-video logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/keys.h"
#include "base/messages.h"
#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "microcirculation/mcadrivers.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/testing/mcatest.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/events/events.h"
#include "base/keys.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> logsIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    // The per-video logs; the reports of the batch are "MCA-d20-..." and "MCA-d10-...".
    if (e.path().filename().string().starts_with("MCA-") && !e.path().filename().string().starts_with("MCA-d"))
      out.push_back(e.path());
  return out;
}

std::string text(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

UInt8 flat(SInt32, SInt32 x, SInt32 y) { return mcatest::Tissue(x, y); }

class Mcadrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    mcatest::Start();
    CellsLoadFolder = FSSpec{};
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
  }
};

TEST_F(Mcadrivers, CancellingTheSingleVideoDialogEndsTheRun) {
  const SInt16 npics = Npics;
  CancelNextFileDialog();
  cellstest::Choose(kBriscaMenuID, 3, false, true);
  EXPECT_FALSE(DoingMCA);
  EXPECT_FALSE(Doingmcabatch);
  EXPECT_EQ(Npics, npics);
}

TEST_F(Mcadrivers, AFolderRunSkipsWhatDoesNotOpenAndKeepsEveryLog) {
  const fs::path dir = cellstest::Folder("batch");
  ASSERT_TRUE(mcatest::Writemovie(dir / "a.avi", 40, 256, 256, flat)) << "ffmpeg";
  ASSERT_TRUE(mcatest::Writemovie(dir / "c.avi", 30, 256, 256, flat));
  std::ofstream(dir / "b.avi", std::ios::binary) << "RIFF\x10\0\0\0AVI broken";
  fs::create_directories(dir / "day2");
  ASSERT_TRUE(mcatest::Writemovie(dir / "day2" / "d.avi", 20, 256, 256, flat));
  AnswerNextFileDialog(dir.string());
  const SInt32 alerts = Alertsshown;
  cellstest::Choose(kBriscaMenuID, 3);
  EXPECT_FALSE(DoingMCA);
  EXPECT_EQ(Numvideosinbatch, 4);
  EXPECT_EQ(Alertsshown, alerts) << "a batch refuses short videos and damaged files silently";
  EXPECT_EQ(Numframes, 20);
  // One log per video, never one written over another within the minute.
  const std::vector<fs::path> top = logsIn(dir);
  EXPECT_EQ(top.size(), 3u);
  std::set<std::string> names;
  for (const fs::path& p : top) names.insert(p.filename().string());
  EXPECT_EQ(names.size(), 3u);
  bool sawSkip = false;
  for (const fs::path& p : top)
    sawSkip = sawSkip || (text(p).find("Could not open b.avi: skipped.") != std::string::npos &&
                          text(p).find("is damaged") != std::string::npos);
  EXPECT_TRUE(sawSkip);
  EXPECT_EQ(logsIn(dir / "day2").size(), 1u);
  // The skipped file was never analysed under the name of the video before it.
  EXPECT_EQ(Origmcavideo.str(), "d.avi");
}

TEST_F(Mcadrivers, CommandPeriodStopsTheBatchBeforeTheNextVideo) {
  const fs::path dir = cellstest::Folder("stopped");
  ASSERT_TRUE(mcatest::Writemovie(dir / "a.avi", 20, 256, 256, flat)) << "ffmpeg";
  ASSERT_TRUE(mcatest::Writemovie(dir / "b.avi", 20, 256, 256, flat));
  AnswerNextFileDialog(dir.string());
  RawInput in;
  in.kind = RawInput::KeyDown;
  in.keyCode = kVK_Escape;
  DeliverRawInput(in);
  cellstest::Choose(kBriscaMenuID, 3);
  in.kind = RawInput::KeyUp;
  DeliverRawInput(in);
  EXPECT_TRUE(Abortanalysis) << "the request stays until the next run";
  EXPECT_FALSE(DoingMCA);
  // Escape held from the start: the folder's videos are never begun, and no
  // log of a video is written.
  EXPECT_EQ(logsIn(dir).size(), 0u);
  // The next run clears it, even one that is cancelled.
  CancelNextFileDialog();
  cellstest::Choose(kBriscaMenuID, 3, false, true);
  EXPECT_FALSE(Abortanalysis);
}

TEST(Mcanames, VideoNamesAndLogNames) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {{"Clip.mov", "Clip"}, {"Clip.TIFF", "Clip"}, {"Clip.mov.tiff", "Clip.mov"}, {".mov", ""}, {"Clip", "Clip"}};
  for (const Case& c : cases) EXPECT_EQ(Mcavideoname(c.title).str(), c.name) << c.title;
  EXPECT_EQ(Getmcaver(), 6);
}

// Every step of the analysis is in the table the drivers run from, filled
// by the analysis itself (so also where no start-up registration ran).
TEST(Mcasteptable, TheAnalysisFillsEveryStep) {
  const Mcasteptable kept = Mcasteps;
  Mcasteps = Mcasteptable{};
  Registermcasteps();
  const Mcasteptable& t = Mcasteps;
  const bool set[] = {t.triagepass != nullptr, t.extractgoodvideo != nullptr, t.cleanupvideo != nullptr,
                      t.stabilisevideo != nullptr, t.savevideoasstack != nullptr, t.setframerect != nullptr,
                      t.savevalidrects != nullptr, t.findvessels != nullptr, t.makeflowmap != nullptr,
                      t.getvesselcoords != nullptr, t.getvesselcentrelines != nullptr, t.makespacetime != nullptr,
                      t.getflowspeeds != nullptr, t.calculateperfusion != nullptr,
                      t.getvasculardensities != nullptr, t.calculatescores != nullptr, t.fillflowmap != nullptr,
                      t.createmcareport != nullptr, t.savemcareport != nullptr, t.zeroheterovalues != nullptr,
                      t.calcheterogeneity != nullptr};
  for (size_t i = 0; i < std::size(set); ++i) EXPECT_TRUE(set[i]) << i;
  Mcasteps = kept;
}

}  // namespace
