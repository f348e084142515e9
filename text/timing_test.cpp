// The timing report of long operations.
#include "text/timing.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "cells/cellrun.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "platform/events/events.h"
#include "shell/testing/start.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// Zero seconds gives speed 0, and the cut at the first return leaves the pixel line alone. 4096 by
// 4096 is 16384 kPix, hence 16 Mpix.
std::string pixelLine(SInt16 w, SInt16 h) {
  const Str255 s = Timingreport(SInt64(w) * h / 1024, 0.0, "x");
  return s.str().substr(0, s.str().find('\r'));
}

TEST(Timing, PixelLineBySize) {
  EXPECT_EQ(pixelLine(100, 100), "Pixels =      9 kPix");
  EXPECT_EQ(pixelLine(2048, 2048), "Pixels =   4096 kPix");
  EXPECT_EQ(pixelLine(4096, 4096), "Pixels =     16 Mpix");
  // The pixel line is 20 characters long while its number fits six digits, so substr takes it
  // whole.
  EXPECT_EQ(Timingreport(10239, 0, "x").str().substr(0, 20), "Pixels =  10239 kPix");
  EXPECT_EQ(Timingreport(10240, 0, "x").str().substr(0, 20), "Pixels =     10 Mpix");
  EXPECT_EQ(Timingreport(10485760, 0, "x").str().substr(0, 20), "Pixels =     10 Gpix");
  // A cell-analysis run is always counted in megapixels.
  EXPECT_EQ(Timingreport(2048, 0, "x", true).str().substr(0, 20), "Pixels =      2 Mpix");
  EXPECT_EQ(Timingreport(9, 0.0, "Smooth").str(),
            "Pixels =      9 kPix\rTime   =   0.00 sec\rSpeed  =   0.00 Mpix/sec\rSmooth");
  // Offset 21 skips the pixel line and its return; 2048 kPix in 2 seconds is 1024 a second, or
  // 1.00 Mpix.
  EXPECT_EQ(Timingreport(2048, 2.0, "x").str().substr(21, 44), "Time   =   2.00 sec\rSpeed  =   1.00 Mpix/sec");
}

class TimingRun : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  // These flags are globals that scale Showtime's count, so one left set would change later
  // results.
  void TearDown() override {
    DoingBRISCA = AstroBatchProc = false;
    Stopprogram();
  }
};

TEST_F(TimingRun, ShowsTheReportAndLogsAllButQuietLoads) {
  ASSERT_TRUE(Newpicwindow("t", 100, 100));
  Makesessionlog();
  const Rect r{0, 0, 100, 100};
  auto logged = [](const std::string& name) {
    const TERec& te = **SessionLogInfo->hTE;
    return std::string(*te.hText, size_t(te.teLength)).find(name) != std::string::npos;
  };
  Showtime(SInt32(TickCount()), "Load TIFF", r);
  EXPECT_EQ(Messagestr.str().substr(0, 20), "Pixels =      9 kPix");
  EXPECT_TRUE(logged("Load TIFF"));
  Info->OrvFormat = 60;  // a Nanonis image
  Showtime(SInt32(TickCount()), "Load Nanonis", r);
  EXPECT_FALSE(logged("Load Nanonis"));
  // Without the Load prefix the format, still 60, plays no part; the word Mineral alone keeps this
  // name out.
  Showtime(SInt32(TickCount()), "Mineral count", r);
  EXPECT_FALSE(logged("Mineral"));
  AstroBatchProc = true;
  Numastrobatchimages = 3;
  // 64 by 64 is 4 kPix, times 3 images.
  Showtime(SInt32(TickCount()), "Stack", Rect{0, 0, 64, 64});
  EXPECT_EQ(Messagestr.str().substr(0, 20), "Pixels =     12 kPix");
  AstroBatchProc = false;
  DoingBRISCA = true;
  Cellstotalnumimages = 1024;
  // 1 kPix times 1024 images is 1024 kPix, shown as 1 Mpix only because DoingBRISCA forces the
  // unit.
  Showtime(SInt32(TickCount()), "Cells", Rect{0, 0, 32, 32});
  EXPECT_EQ(Messagestr.str().substr(0, 20), "Pixels =      1 Mpix");
  SessionLogInfo->Changed = false;
}

}  // namespace
