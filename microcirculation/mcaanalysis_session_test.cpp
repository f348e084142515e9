// A folder of generated prepared videos analysed from the Brisca menu: the
// vessel segments of each found with their ends, every video's scores kept
// for the folder and the folder's heterogeneity made from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cells/cellrun.h"
#include "cells/testing/cellstest.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "display/pixels.h"
#include "fileio/open/open.h"
#include "microcirculation/flowmap.h"
#include "microcirculation/mcadrivers.h"
#include "base/prompts.h"
#include "process/axes.h"
#include "microcirculation/mcareports.h"
#include "microcirculation/mcarun.h"
#include "microcirculation/mcasteps.h"
#include "microcirculation/testing/mcatest.h"
#include "microcirculation/testing/mcavideos.h"  // Makeflowvideo
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "display/closing.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "text/logcontext.h"  // Mcacomment
#include "base/messages.h"
#include "base/textwindowindex.h"
#include "display/testing/images.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/windows/windows.h"
#include "platform/memory/memory.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

namespace {

struct Tube {
  double row, diameter, speed;
};

// Two straight tubes of one video, saved as a prepared (own TIFF) stack.
// With x0 < x1 the tubes run from column x0 to x1 only.
void saveVideo(const fs::path& path, const Tube& a, const Tube& b, unsigned seed, SInt32 x0 = 0, SInt32 x1 = 0) {
  const Generatedvideo va = Makeflowvideo(256, 256, 100, a.row, a.diameter, a.speed, 11, seed);
  const Generatedvideo vb = Makeflowvideo(256, 256, 100, b.row, b.diameter, b.speed, 11, seed + 1);
  mcatest::Makestack(100, 256, 256, "video", [&](SInt32 f, SInt32 x, SInt32 y) {
    const size_t at = size_t(y) * 256 + size_t(x);
    if (x0 < x1 && (x < x0 || x > x1)) return UInt8(30);
    return std::max(va.pixels[size_t(f - 1)][at], vb.pixels[size_t(f - 1)][at]);
  });
  mcatest::Saveprepared(path);
}

using Mcaanalysis = mcatest::Session<::testing::Test>;

TEST_F(Mcaanalysis, AFolderOfPreparedVideosGivesItsVesselsAndScores) {
  const fs::path dir = cellstest::Folder("prepared");
  const Tube slow{80, 5, 1.2}, fast{170, 4, 2.0};
  saveVideo(dir / "site1.tif", slow, fast, 11);
  saveVideo(dir / "site2.tif", fast, slow, 21);
  AnswerNextFileDialog(dir.string());
  cellstest::Choose(kBriscaMenuID, 3);
  EXPECT_FALSE(DoingMCA);
  ASSERT_EQ(Numvideosinbatch, 2);

  // The second video: each tube is one vessel segment, its ends where the
  // vessel rectangle (20 pixels inside the frame) cuts it.
  ASSERT_EQ(Numvessels, 2);
  EXPECT_EQ(Numendpoints, 4);
  for (SInt16 v = 1; v <= 2; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    EXPECT_EQ(ves.EndA.v, ves.EndB.v) << v;
    EXPECT_NEAR(ves.EndA.v, v == 1 ? 80 : 170, 1) << v;
    EXPECT_NEAR(std::min(ves.EndA.h, ves.EndB.h), 22, 2) << v;
    EXPECT_NEAR(std::max(ves.EndA.h, ves.EndB.h), 233, 2) << v;
    // Tubes that run to the rectangle's edge are straightened and measured
    // like any other, the second vessel of a video like the first: their
    // known widths, and their cells' speeds (px per frame at 1.748 µm per
    // pixel and 25 frames per second).
    const Tube& t = ves.EndA.v < 120 ? slow : fast;
    ASSERT_TRUE(ves.Accepted) << v;
    ASSERT_TRUE(ves.HasFlow) << v;
    // The maximum frame's median and smoothing spread a thin tube by a row
    // each side, and the stretch to the vessel limit saturates those rows:
    // the 4-pixel tube measures 5.00 pixels, a hair over one pixel out.
    EXPECT_NEAR(ves.Diameter / kMcaXsize, t.diameter, 1.001) << v;
    EXPECT_NEAR(ves.MeanSpeed, t.speed * kMcaXsize * 25, 0.05 * t.speed * kMcaXsize * 25) << v;
  }
  // Every video of the folder has its scores, and the heterogeneity is made
  // from them: a class without vessels gives its markers and no index.
  ASSERT_EQ(Maxminscores.videos.size(), 2u);
  if (Numvess20 == 0) {
    EXPECT_EQ(Meanspeed20, -1000);
    EXPECT_EQ(Mfi20, -999);
    EXPECT_EQ(Ppv20, -1);
    EXPECT_EQ(Folderheterogeneity.shi20, -1);
  } else {
    EXPECT_GE(Folderheterogeneity.shi20, 0);
  }

  // The two reports, saved in the chosen folder, read back by Python's csv.
  for (const char* k : {"d20", "d10"}) {
    fs::path report;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with(std::string("MCA-") + k)) report = e.path();
    ASSERT_FALSE(report.empty()) << k;
    std::string out;
    if (!mcatest::Runpython("import csv\n"
                            "rows = list(csv.reader(open(r'" + report.string() + "', newline='', encoding='mac_roman'), delimiter='\\t'))\n"
                            "print(rows[0][0])\n"
                            "videos = [r for r in rows if len(r) > 2 and r[1].strip().endswith('.tif')]\n"
                            "print(len(videos), ' '.join(r[1].strip() for r in videos), len(videos[0]))\n"
                            "het = [r for r in rows if len(r) > 12 and r[0].strip() == '' and r[1].strip() == '']\n"
                            "print(len(het), sum(1 for r in rows if r and r[0].startswith('End ')))\n",
                            out))
      GTEST_SKIP() << "python";
    EXPECT_NE(out.find("Brisca Microcirculation Analysis v6"), std::string::npos) << out;
    EXPECT_NE(out.find("2 site1.tif site2.tif 11"), std::string::npos) << out;
    EXPECT_NE(out.find("\n1 1"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// The flow map of a folder run: the skeleton of each thin vessel with flow
// painted in the colour of its speed, the others left as the skeleton drew
// them, calibrated in µm/s and saved beside the video as its figure.
TEST_F(Mcaanalysis, TheFlowMapPaintsTheSkeletonByFlowSpeed) {
  const fs::path dir = cellstest::Folder("flowmap");
  // Tubes that end inside the vessel rectangle.
  saveVideo(dir / "site.tif", {80, 5, 1.2}, {170, 4, 2.0}, 31, 45, 210);
  AnswerNextFileDialog(dir.string());
  cellstest::Choose(kBriscaMenuID, 3);
  ASSERT_EQ(Numvessels, 2);
  ASSERT_TRUE(fs::exists(dir / "site.tif Flow"));
  FSSpec spec;
  FSSpecFromPath((dir / "site.tif Flow").string(), &spec);
  ASSERT_TRUE(Doopen(spec));
  PicInfo* fig = Info;
  EXPECT_EQ(fig->DensityFunction, 0);
  EXPECT_DOUBLE_EQ(fig->Coefficients[0], 1400);
  EXPECT_NEAR(fig->Coefficients[1], -5.511811023622047, 1e-12);
  const Axesgeometry g = Axeslayout(256, 256, CurrentSize, true);
  ASSERT_EQ(fig->ImageWidth, g.width);
  bool painted = false;
  for (SInt16 v = 1; v <= 2; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    const bool paints = ves.HasFlow && ves.Diameter < 20;
    painted |= paints;
    // Every skeleton pixel between the ends, in the figure's frame.
    const SInt32 y = ves.EndA.v, xa = std::min(ves.EndA.h, ves.EndB.h), xb = std::max(ves.EndA.h, ves.EndB.h);
    const UInt8 want = paints ? UInt8(Flowmapindex(ves.MeanSpeed)) : UInt8(255);
    SInt32 bad = 0;
    for (SInt32 x = xa + 2; x <= xb - 2; ++x)
      if (Mygetpixel(SInt16(g.t + x), SInt16(g.u + y)) != want && Mygetpixel(SInt16(g.t + x), SInt16(g.u + y + 1)) != want &&
          Mygetpixel(SInt16(g.t + x), SInt16(g.u + y - 1)) != want)
        ++bad;
    EXPECT_EQ(bad, 0) << v << " wants " << int(want);
  }
  EXPECT_TRUE(painted);
  // The caption is written under the figure, below the x labels, and
  // nothing is written above the image.
  const auto ink = [&](SInt32 y0, SInt32 y1) {
    SInt32 n = 0;
    for (SInt32 y = y0; y < y1; ++y)
      for (SInt32 x = g.t; x < g.t + 256; ++x) n += Mygetpixel(SInt16(x), SInt16(y)) != 0;
    return n;
  };
  const SInt32 s = CurrentSize, below = g.u + 256 + s + 11 + (s + 3) / 4 + 1;
  EXPECT_GT(ink(below, g.height), 50);
  EXPECT_EQ(ink(0, g.u - 2), 0);
  // Both tubes flow, but no window of either passes 100 µm/s: neither is
  // perfused, and the PVD is 0.0 beside a PPV of 0 % in the caption.
  EXPECT_EQ(Ppv20, 0);
  EXPECT_EQ(Pvd20, 0);
  EXPECT_GT(Avd20, 0);
  EXPECT_NE(Mcacomment.str().find("PVD = 0.0/mm    PPV =   0%"), std::string::npos) << Mcacomment.str();
  // Both tubes against their known widths and their cells' speeds (52.4
  // and 87.4 µm/s).
  for (SInt16 v = 1; v <= 2; ++v) {
    const Vesselrec& ves = Vessel[size_t(v)];
    const double d = ves.EndA.v < 120 ? 5 : 4, speed = (ves.EndA.v < 120 ? 1.2 : 2.0) * kMcaXsize * 25;
    ASSERT_TRUE(ves.HasFlow) << v;
    EXPECT_NEAR(ves.Diameter / kMcaXsize, d, 1.001) << v;
    EXPECT_NEAR(ves.MeanSpeed, speed, 0.05 * speed) << v;
  }
}

// The colour of a speed, read back through the map's calibration.
TEST(Flowmap, SpeedIndexAndCaption) {
  const struct {
    double speed;
    SInt32 index;
  } cases[] = {{700, 127}, {0, 254}, {1400, 1}, {5000, 1}, {-30, 254}, {NAN, 254}};
  for (const auto& c : cases) {
    EXPECT_EQ(Flowmapindex(c.speed), c.index) << c.speed;
  }
  EXPECT_NEAR(1400 - 5.511811023622047 * Flowmapindex(700), 700, 1e-9);
  Origmcavideo = "site.tif";
  Meanspeed20 = 512.4;
  Avd20 = 12.26;
  Pvd20 = -1;
  Ppv20 = 69.4;
  Mfi20 = 2.75;
  // A value not computed is a dash, as in the reports: a video without a
  // vessel below 20 µm has no speed, PVD, PPV or MFI.
  EXPECT_EQ(Flowmapcaption().str(),
            "site.tif    Mean speed = 512 \xB5m/s    AVD = 12.3/mm    PVD =   -/mm    PPV =  69%    MFI = 2.8");
  Meanspeed20 = -1000;
  Avd20 = 0;
  Ppv20 = -1;
  Mfi20 = -999;
  EXPECT_EQ(Flowmapcaption().str(),
            "site.tif    Mean speed = - \xB5m/s    AVD = 0.0/mm    PVD =   -/mm    PPV =   -%    MFI =   -");
  Origmcavideo = Str255(std::string(250, 'a'));
  EXPECT_EQ(Flowmapcaption().str(), std::string(250, 'a') + "    M");
}

}  // namespace

namespace {

// A folder run that meets a shortage of memory, over budgets from too
// little to open the video to enough for the whole analysis: it runs on
// unattended (no alert waits for a person), and a video whose work images
// could not all be made says so in its log and in its report rows, which
// hold no values then; every other video's row is the one the whole
// analysis gives. A step's failed work image left the later steps nothing
// to measure, and the row read zeros with nothing in the log.
TEST_F(Mcaanalysis, AVideoThatRunsShortOfMemorySaysSoInItsLogAndRows) {
  const fs::path dir = cellstest::Folder("lowmemory");
  saveVideo(dir / "site.tif", {80, 5, 1.2}, {170, 4, 2.0}, 11);
  const SInt64 video = SInt64(fs::file_size(dir / "site.tif"));
  struct Budget {
    explicit Budget(SInt64 left) { SetMemoryBudget(left > 0 ? MemoryInUse() + left : 0); }
    ~Budget() { SetMemoryBudget(0); }
  };
  const auto clear = [&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "site.tif") fs::remove_all(e.path());
    // The report windows of the run before.
    while (Ntextwindows > 0) {
      const SInt16 before = Ntextwindows;
      if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
      Closetextwindow(Textwindow[Ntextwindows]);
      if (Ntextwindows == before) break;
    }
    Closeallimagesquietly();
  };
  const auto run = [&](SInt64 left) {
    clear();
    const Budget b(left);
    drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + dir.string() + "\n");
    Play();
  };
  const auto values = [](const std::vector<std::string>& row) {
    return row.size() >= 10 ? std::vector<std::string>(row.begin() + 2, row.begin() + 10) : std::vector<std::string>{};
  };
  run(0);
  const std::vector<std::string> whole = values(mcatest::Reportrow(dir, "site.tif"));
  ASSERT_EQ(whole.size(), 8u);
  EXPECT_EQ(whole[0], "    2");
  EXPECT_EQ(mcatest::Filetext(dir, "MCA-2").find("memory"), std::string::npos);
  int leftout = 0, complete = 0;
  for (SInt64 left = video; left <= video + (SInt64(1536) << 10); left += SInt64(96) << 10) {
    SCOPED_TRACE(std::to_string((left - video) >> 10) + " KB beyond the video's file");
    const SInt32 failures = Memoryfailures;
    run(left);
    const std::string log = mcatest::Filetext(dir, "MCA-2");
    if (log.find("Not enough memory to open site.tif: skipped.") != std::string::npos) continue;  // the open's own shortage
    const std::vector<std::string> row = mcatest::Reportrow(dir, "site.tif");
    ASSERT_GE(row.size(), 10u) << log;
    const bool short_ = Memoryfailures > failures;
    const size_t said = log.find("Not enough memory: ");
    if (!short_) {
      ++complete;
      EXPECT_EQ(values(row), whole);
      EXPECT_EQ(said, std::string::npos) << log;
      continue;
    }
    ASSERT_NE(said, std::string::npos) << "the log says the memory ran short\n" << log;
    if (row.back().rfind("Not analysed: not enough memory (", 0) == 0) {
      ++leftout;
      EXPECT_EQ(values(row), std::vector<std::string>(8, "   - ")) << "no value of a video not analysed";
      EXPECT_NE(log.find("could not be made; the video is not analysed, and its report rows say so."), std::string::npos)
          << log;
    } else {
      // Short only after its rows were written: they are the whole analysis's.
      EXPECT_EQ(values(row), whole);
      EXPECT_NE(log.find("could not be made after the video's results were written."), std::string::npos) << log;
    }
  }
  EXPECT_GT(leftout, 0) << "some budget left the steps short";
  EXPECT_GT(complete, 0) << "and some was enough";

  // One video (Shift) after the batch's report windows were closed, as a
  // user may close them: its rows went into the windows no longer there.
  clear();
  drive::Script("menu shift Brisca > MCA For Single Video...\nfile " + (dir / "site.tif").string() + "\n");
  Play();
  EXPECT_EQ(Numvessels, 2);
  EXPECT_NE(mcatest::Filetext(dir, "MCA-2"), "");
}

}  // namespace

namespace {

// Answers the alerts the next command shows with OK, noting the message of
// each (the last of its texts).
std::vector<std::string> gAlerts;
void Notealerts(int n) {
  RegisterScriptVerb("mcaalert", [](const ScriptVerbCall&) {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    std::string text;
    for (SInt16 i = 2; d && i <= CountDITL(d); ++i) {
      Str255 t;
      GetDrawnItemText(d, i, t);
      if (!t.empty()) text = t.str();
    }
    if (text.empty()) return std::string();  // no alert up (the program waits for the next command)
    gAlerts.push_back(text);
    dialogdrive::ClickAlertItem(1);
    return std::string();
  });
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.kind = ScriptAction::Verb;
    a.verb = "mcaalert";
    drive::Headless().queue(a);
  }
}

struct Budget {
  explicit Budget(SInt64 left) { SetMemoryBudget(MemoryInUse() + left); }
  ~Budget() { SetMemoryBudget(0); }
};

const std::string kOpenmemory =
    "There is not enough free memory to open this image. Try closing some windows or allocating more memory to Orvane.";

// A video, an own TIFF stack or a movie, whose frames memory cannot all
// hold, opened with File > Open, for one video (Shift) and in a folder run:
// memory short at the first frame (the window), a middle one, the last, and
// with room for every frame. Each says memory ran short: never that the file
// is damaged, nor that the video has too few frames; and no frames are left
// as a window to be taken for the video, nor analysed as if they were all
// of it. A movie opened from the File menu keeps the frames read, as a
// movie does, with its own memory message.
TEST_F(Mcaanalysis, AVideoMemoryCannotHoldWholeSaysSoAndIsNotAnalysed) {
  const fs::path dir = cellstest::Folder("openshort");
  const auto frame = [](SInt32 f, SInt32 x, SInt32 y) { return mcatest::Tissue(x + 2 * f, y); };
  fs::create_directories(dir / "tif");
  fs::create_directories(dir / "avi");
  mcatest::Makestack(100, 256, 256, "video", frame);
  mcatest::Saveprepared(dir / "tif" / "site.tif");
  ASSERT_TRUE(mcatest::Writemovie(dir / "avi" / "site.avi", 100, 256, 256, frame)) << "ffmpeg";
  const SInt64 slice = 256 * 256, reserve = 500000;
  const std::string moviememory = "Not enough memory to open all images in MooV file.";
  for (const char* kind : {"tif", "avi"}) {
    const fs::path video = dir / kind / (std::string("site.") + kind);
    const bool movie = std::string(kind) == "avi";
    // What the whole video holds besides its frames.
    Closeallimagesquietly();
    const SInt64 before = MemoryInUse();
    drive::Script("menu File > Open...\nfile " + video.string() + "\n");
    Play();
    ASSERT_TRUE(Info != NoInfo && Info->StackInfo && Info->StackInfo->nSlices == 100) << kind;
    const SInt64 overhead = MemoryInUse() - before - 100 * slice;
    // Frames that fit in the memory left: 0, the window's own frame cannot be had.
    for (const SInt32 fit : {0, 1, 50, 99, 101}) {
      for (const std::string how : {"File > Open", "single", "batch"}) {
        if (fit > 100 && how != "File > Open") continue;  // the analysis's own shortage is another test's
        SCOPED_TRACE(std::string(kind) + ", " + how + ", " + std::to_string(fit) + " frames fit");
        Closeallimagesquietly();
        while (Ntextwindows > 0) {
          const SInt16 n = Ntextwindows;
          if (Textinforec* t = Textinfoof(Textwindow[n])) t->Changed = false;
          Closetextwindow(Textwindow[n]);
          if (Ntextwindows == n) break;
        }
        for (const auto& e : fs::directory_iterator(dir / kind))
          if (e.path() != video) fs::remove_all(e.path());
        gAlerts.clear();
        const SInt32 shown = Alertsshown;
        {
          const Budget b(overhead + fit * slice + reserve - slice / 2 + (how == "File > Open" ? 0 : 8192));
          if (how == "File > Open") drive::Script("menu File > Open...\nfile " + video.string() + "\n");
          else if (how == "single") drive::Script("menu shift Brisca > MCA For Single Video...\nfile " + video.string() + "\n");
          else drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + (dir / kind).string() + "\n");
          Notealerts(4);
          Play();
        }
        drive::Headless().clear();
        const std::string log = how == "batch" ? mcatest::Filetext(dir / kind, "MCA-2") : "";
        if (fit > 100) {
          EXPECT_TRUE(gAlerts.empty()) << gAlerts[0];
          ASSERT_EQ(Npics, 1);
          EXPECT_EQ(Info->StackInfo->nSlices, 100);
          continue;
        }
        // The frames a movie read stay open from the File menu only.
        const bool kept = movie && how == "File > Open" && Npics == 1;
        const std::string said = kept ? moviememory : kOpenmemory;
        if (how == "batch") {
          EXPECT_EQ(Alertsshown, shown) << "a folder run shows no alert";
          EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
          EXPECT_EQ(log.find("Not enough frames"), std::string::npos) << log;
          EXPECT_NE(log.find("Not enough memory to open site." + std::string(kind) + ": skipped."), std::string::npos) << log;
          const bool toldmemory = log.find(kOpenmemory) != std::string::npos, toldmovie = log.find(moviememory) != std::string::npos;
          EXPECT_TRUE(toldmemory != toldmovie) << log;
          EXPECT_TRUE(mcatest::Reportrow(dir / kind, "site").empty()) << "the video was not analysed";
        } else if (kept) {
          ASSERT_EQ(gAlerts, std::vector<std::string>{moviememory});
          EXPECT_GE(Info->StackInfo->nSlices, fit - 1);
          EXPECT_LE(Info->StackInfo->nSlices, fit);
        } else if (movie && fit > 1) {
          // The window itself may not fit beside the frame the reader holds.
          ASSERT_EQ(gAlerts.size(), 1u);
          EXPECT_TRUE(gAlerts[0] == kOpenmemory || gAlerts[0] == moviememory) << gAlerts[0];
        } else {
          EXPECT_EQ(gAlerts, std::vector<std::string>{said});
        }
        if (!kept) {
          EXPECT_EQ(Npics, 0) << "no part of the video stays open";
        }
      }
    }
  }
}

// One video (Shift) whose analysis runs short of memory, over budgets from
// just more than its open takes to enough for the whole analysis: the user
// is told once, in words that name the analysis of the video and what it
// could not make, never that an image could not be opened; a run with
// memory enough shows no memory alert.
TEST_F(Mcaanalysis, ASingleVideoShortOfMemoryInItsStepsSaysWhatCouldNotBeDone) {
  const fs::path dir = cellstest::Folder("singleshort");
  saveVideo(dir / "site.tif", {80, 5, 1.2}, {170, 4, 2.0}, 11);
  const SInt64 video = SInt64(fs::file_size(dir / "site.tif"));
  const std::string notanalysed = "There is not enough free memory for the microcirculation analysis of \"site.tif\": ";
  const std::string unfinished = "There is not enough free memory to finish the microcirculation analysis of \"site.tif\": ";
  int leftout = 0, complete = 0;
  for (SInt64 left = video; left <= video + (SInt64(1536) << 10); left += SInt64(128) << 10) {
    SCOPED_TRACE(std::to_string((left - video) >> 10) + " KB beyond the video's file");
    Closeallimagesquietly();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "site.tif") fs::remove_all(e.path());
    gAlerts.clear();
    const SInt32 failures = Memoryfailures;
    {
      const Budget b(left);
      drive::Script("menu shift Brisca > MCA For Single Video...\nfile " + (dir / "site.tif").string() + "\n");
      Notealerts(8);
      Play();
    }
    drive::Headless().clear();
    const std::string log = mcatest::Filetext(dir, "MCA-2");
    if (log.find("Not enough memory to open site.tif") != std::string::npos) continue;  // the open's own shortage
    std::vector<std::string> memory;
    for (const std::string& a : gAlerts)
      if (a.find("memory") != std::string::npos) memory.push_back(a);
    if (Memoryfailures == failures) {
      ++complete;
      EXPECT_TRUE(memory.empty()) << memory[0];
      EXPECT_EQ(Numvessels, 2);
      continue;
    }
    ASSERT_EQ(memory.size(), 1u) << "one memory alert, whatever the steps could not make";
    const std::string& a = memory[0];
    const bool found = a.rfind(unfinished, 0) == 0;
    EXPECT_TRUE(found || a.rfind(notanalysed, 0) == 0) << a;
    EXPECT_NE(a.find(" could not be made"), std::string::npos) << a;
    EXPECT_NE(a.find("Try closing some windows or allocating more memory to Orvane."), std::string::npos) << a;
    // The log beside the video says the same, and no report row is spoken of.
    EXPECT_NE(log.find("Not enough memory: "), std::string::npos) << log;
    EXPECT_EQ(log.find("report rows"), std::string::npos) << log;
    leftout += !found;
  }
  EXPECT_GT(leftout, 0) << "some budget left the steps short";
  EXPECT_GT(complete, 0) << "and some was enough";
}

// A finished folder run's reports stay open with the rows of its videos; a
// single video analysed afterwards adds no row to them (the reports and the
// files saved from them are the folder's), and shows no header of the
// folder run in the Info window.
TEST_F(Mcaanalysis, ASingleVideoAfterAFolderRunLeavesTheFolderReportsAlone) {
  const fs::path dir = cellstest::Folder("afterbatch");
  fs::create_directories(dir / "folder");
  fs::create_directories(dir / "one");
  saveVideo(dir / "folder" / "site.tif", {80, 5, 1.2}, {170, 4, 2.0}, 11);
  saveVideo(dir / "one" / "other.tif", {90, 5, 1.5}, {180, 4, 2.5}, 41);
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + (dir / "folder").string() + "\n");
  Play();
  const auto windowtext = [](WindowPtr w) {
    Textinforec* t = nullptr;
    for (SInt16 i = 1; i <= Ntextwindows; ++i)
      if (Textwindow[i] == w) t = Textinfoof(w);
    return t && t->hTE ? std::string(*(**t->hTE).hText, size_t((**t->hTE).teLength)) : std::string("(closed)");
  };
  const std::string shown20 = windowtext(Mcareportlog20), shown10 = windowtext(Mcareportlog10);
  const std::string report20 = Mcareport20.text, report10 = Mcareport10.text;
  ASSERT_NE(shown20.find("site.tif"), std::string::npos) << shown20;
  ASSERT_NE(shown20.find("Execution time = "), std::string::npos) << shown20;
  drive::Script("menu shift Brisca > MCA For Single Video...\nfile " + (dir / "one" / "other.tif").string() + "\n");
  Play();
  EXPECT_EQ(Numvessels, 2) << "the single video is analysed";
  EXPECT_EQ(windowtext(Mcareportlog20), shown20);
  EXPECT_EQ(windowtext(Mcareportlog10), shown10);
  EXPECT_EQ(Mcareport20.text, report20);
  EXPECT_EQ(Mcareport10.text, report10);
  // Nor does the Info window show the folder run's header above its lines.
  EXPECT_EQ(Mcamessagetext.str().find("Analysing video"), std::string::npos) << Mcamessagetext.str();
  // And a later folder run starts reports of its own.
  drive::Script("menu Brisca > Microcirculation Analysis...\nfile " + (dir / "one").string() + "\n");
  Play();
  EXPECT_EQ(Mcareport20.text.find("site.tif"), std::string::npos);
  EXPECT_EQ(mcatest::Reportrow(dir / "one", "other.tif").size(), 10u);
}

}  // namespace
