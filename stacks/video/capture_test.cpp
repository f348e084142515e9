// Live video driven as a user does: the source chosen in the Video dialog,
// Start Digitizing, frames averaged and summed, Make Movie and Capture Frames
// from the Camera window. The test pattern is deterministic, so what each
// command must leave is computed from its frames.
#include "stacks/video/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "display/displayglobals.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "display/undo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "process/pastecontrol.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/video/framesource.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "display/closing.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "display/stackservices.h"
#include "measure/results.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "display/drawing.h"
#include <cstdio>

namespace {

// The Camera window's pixel value for frame n of the test pattern.
std::vector<UInt8> patternframe(uint32_t n, int w = video::kTestpatternWidth, int h = video::kTestpatternHeight) {
  std::vector<UInt8> f(size_t(w) * size_t(h));
  // The pattern is computed here independently of the capture code. The inversion matches what
  // Getframe stores with InvertVideo off, and the default size matches a capture at fgScale 1.
  video::Testpatternframe(n, f.data(), size_t(w), w, h);
  for (UInt8& v : f) v = UInt8(255 - v);
  return f;
}

// Returns the first open image with exactly this title, or null, which the checks use to prove
// that a window was not made.
PicInfo* windowtitled(const char* title) {
  for (SInt32 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->Title.view() == title) return p;
  return nullptr;
}

// The row step is RowBytes, which may exceed the image width. The cast gives 0..255 whatever the
// signedness of the stored bytes.
UInt8 at(const PicInfo* p, SInt32 x, SInt32 y) { return UInt8(p->PixelBase[y * p->RowBytes + x]); }

// One run of the program through the script s; `check` verbs run the named
// checks in between.
void run(const std::string& s, const std::map<std::string, std::function<std::string()>>& checks) {
  Runwithchecks(s, checks);
  // The source and its choice are globals that outlive a run. Both are reset so that the next test
  // starts without an open source or a leftover choice.
  Closevdig();
  video::Chosensource = video::Sourcekind::None;
}

// Leaves the enclosing check at the first condition that fails, returning the text that says what
// was wrong; a check that gets through returns an empty string. It therefore fits only inside
// functions that return std::string.
#define CHECK_THAT(cond, what) \
  if (!(cond)) return std::string(what)

TEST(Capture, WithoutASourceNothingStarts) {
  if (access("/dev/video0", F_OK) == 0) GTEST_SKIP() << "a camera is attached (start-up makes it the source)";
  // With no source chosen, Openvdig fails and Startdigitizing raises its alert. The script has to
  // click that away before the check can look at the state left behind.
  run("menu Special > Start Digitizing\nalert click 1\ncheck none\n",
      {{"none", [] {
          CHECK_THAT(!Digitizing, "capturing without a source");
          CHECK_THAT(windowtitled("Camera") == nullptr, "a Camera window without a source");
          return std::string();
        }}});
}

TEST(Capture, ACameraThatIsNotThereIsNamed) {
  if (access("/dev/video0", F_OK) == 0) GTEST_SKIP() << "a camera is attached";
  // Item 22 chooses the camera and item 1 accepts the dialog. The choice itself succeeds; the
  // missing device shows up when capture tries to open it.
  run("menu Special > Video...\ndialog click 22\ndialog click 1\n"
      "menu Special > Start Digitizing\nalert click 1\ncheck none\n",
      {{"none", [] {
          CHECK_THAT(!Digitizing && !Vdig, "capturing from a camera that is not there");
          // The source is opened directly here because Openvdig shows the reason as a message and
          // does not hand it back to its caller.
          std::string why;
          int w = 0, h = 0;
          CHECK_THAT(!video::Opensource(w, h, why) && why.find("/dev/video0") != std::string::npos,
                     "the reason does not name the device");
          return std::string();
        }}});
}

TEST(Capture, TheTestPatternLiveAveragedAndSummed) {
  uint32_t first = 0;
  // Item 21 chooses the test pattern. Averaging is run twice, first as a plain average of 4
  // frames, then as a sum of 3 with a fixed scale whose maximum is 4096; capture is started again
  // in between, since averaging ends it.
  run("menu Special > Video...\ndialog click 21\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 3\ncheck live\n"
      "menu Special > Average Frames...\ndialog type 8 4\ndialog click 1\ncheck averaged\n"
      "menu Special > Start Digitizing\nwait 2\ncheck before\n"
      "menu Special > Average Frames...\ndialog click 10\ndialog click 12\ndialog type 13 0\ndialog type 14 4096\n"
      "dialog type 8 3\ndialog click 1\ncheck summed\n",
      {{"live",
        [] {
          PicInfo* cam = windowtitled("Camera");
          CHECK_THAT(cam && Digitizing && Info == cam, "capture did not start in a Camera window");
          CHECK_THAT(cam->ImageWidth == 640 && cam->ImageHeight == 480, "the Camera window's size");
          CHECK_THAT(video::Framesgrabbed() >= 2, "frames were not grabbed on the passes");
          // Frames are numbered from 0, so after Framesgrabbed() grabs the newest one has that
          // count less one.
          const auto want = patternframe(video::Framesgrabbed() - 1);
          // Steps of 7 rows and 5 columns sample the whole frame without comparing all 307200
          // pixels.
          for (SInt32 y = 0; y < 480; y += 7)
            for (SInt32 x = 0; x < 640; x += 5)
              CHECK_THAT(at(cam, x, y) == want[size_t(y) * 640 + size_t(x)], "the shown frame is not the last one");
          return std::string();
        }},
       {"averaged",
        [&] {
          PicInfo* cam = windowtitled("Camera");
          CHECK_THAT(cam && !Digitizing, "averaging left capture running");
          CHECK_THAT(FramesToAverage == 4, "the frame count typed");
          const uint32_t last = video::Framesgrabbed();
          std::vector<SInt32> sum(640 * 480, 0);
          // The averaged frames must be the last four grabbed: with a count of 10 these are frames
          // 6 to 9. A further grab after the averaging would shift this window and fail the check.
          for (uint32_t n = last - 4; n < last; ++n) {
            const auto f = patternframe(n);
            for (size_t k = 0; k < sum.size(); ++k) sum[k] += f[k];
          }
          // The step of 97 shares no factor with the width of 640, so the samples move through the
          // columns. The expected average is cut off, not rounded: a sum of 403 gives 100.
          for (size_t k = 0; k < sum.size(); k += 97)
            CHECK_THAT(at(cam, SInt32(k % 640), SInt32(k / 640)) == sum[k] / 4, "a pixel is not the average");
          CHECK_THAT(!cam->RoiShowing, "the whole-image selection stayed");
          return std::string();
        }},
       {"before", [&] {
          // Remembers the count while capture is live, so that the next check can tell that at
          // least three more frames were taken.
          first = video::Framesgrabbed();
          return std::string();
        }},
       {"summed", [&] {
          PicInfo* cam = windowtitled("Camera");
          CHECK_THAT(SumFrames && FixIntegrationScale && Integrationmax == 4096, "the summing settings");
          const uint32_t last = video::Framesgrabbed();
          // The bound is a minimum, because live passes between the two checks grab frames too.
          CHECK_THAT(last - first >= 3, "three frames summed");
          std::vector<SInt32> sum(640 * 480, 0);
          for (uint32_t n = last - 3; n < last; ++n) {
            const auto f = patternframe(n);
            for (size_t k = 0; k < sum.size(); ++k) sum[k] += f[k];
          }
          // A sum of 0 maps to 1 and a sum of 4096 to 254. Three black pixels add up to 765, and
          // 765 * 253 / 4096 + 1 gives 48.
          for (size_t k = 0; k < sum.size(); k += 89)
            CHECK_THAT(at(cam, SInt32(k % 640), SInt32(k / 640)) == sum[k] * 253 / 4096 + 1, "a scaled sum");
          // These settings are globals too. Left on, they would turn averaging into summing for
          // later tests, and the cancel test expects summing to be off at first.
          SumFrames = false;
          FixIntegrationScale = false;
          return std::string();
        }}});
}

// Cancel in the averaging options leaves every setting as it was before the
// boxes were clicked and the numbers typed, and averages nothing.
TEST(Capture, CancelledAveragingOptionsChangeNothing) {
  SInt32 frames = 0;
  // The starting values are the opposite of what is expected, so the EXPECT_FALSE at the end also
  // fails if the "before" check did not run.
  bool sum = true, fix = true, shown = true;
  uint32_t grabbed = 0;
  // Items 10, 11 and 12 are the boxes and 8 and 14 the numbers; item 2 cancels. The last Start
  // Digitizing stops the capture, which must still be running by then.
  run("menu Special > Video...\ndialog click 21\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 2\ncheck before\n"
      "menu Special > Average Frames...\ndialog click 10\ndialog click 11\ndialog click 12\n"
      "dialog type 8 9\ndialog type 14 4000\ndialog click 2\ncheck after\n"
      "menu Special > Start Digitizing\n",
      {{"before",
        [&] {
          frames = FramesToAverage;
          sum = SumFrames;
          fix = FixIntegrationScale;
          shown = ShowIntegratedValues;
          return std::string();
        }},
       {"after", [&] {
          CHECK_THAT(FramesToAverage == frames, "the frame count typed stayed");
          CHECK_THAT(SumFrames == sum && FixIntegrationScale == fix && ShowIntegratedValues == shown,
                     "a box clicked stayed");
          // 4000 differs from the 4096 that the summing test leaves in this global, so a leftover
          // from there is not mistaken for the typed value.
          CHECK_THAT(Integrationmax != 4000, "the maximum typed stayed");
          CHECK_THAT(Digitizing, "a cancelled averaging stopped the capture");
          grabbed = video::Framesgrabbed();
          return std::string();
        }}});
  EXPECT_FALSE(sum) << "summing is off at start-up";
  // The count is set on the last line of the "after" check, so a value above 0 shows that the
  // check got through to its end.
  EXPECT_GT(grabbed, 0u);
}

// Analyze > Histogram while digitising draws the histogram of every tenth row
// of each new frame; a macro that loops or waits keeps the Camera window live.
TEST(Capture, TheLiveHistogramAndMacrosThatLoopOrWaitFollowTheFrames) {
  const std::string path = testing::TempDir() + "live_macros.txt";
  {
    // The inner block closes the file before the script loads it; otherwise the macro text could
    // still sit in the stream's buffer.
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Spin makes 40 passes in each of its three loops: the for loop counts n up to 40, the while
    // loop brings it down to 0 and the repeat loop takes it up again, 120 passes in all.
    std::fputs("macro 'Spin [s]';\nvar i, n: integer;\nbegin n := 0; for i := 1 to 40 do n := n + 1;"
               " while n > 0 do n := n - 1; repeat n := n + 1 until n >= 40 end;\n"
               "macro 'Pause [p]';\nbegin wait(0.5) end;\n",
               f);
    std::fclose(f);
  }
  uint32_t before = 0;
  // The "before" check is named twice, so that the loops and the wait are each measured from a
  // fresh count.
  run("menu Special > Video...\ndialog click 21\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 2\n"
      "menu Analyze > Show Histogram\nwait 2\ncheck histogram\n"
      "menu Analyze > Show Histogram\nmenu Macros > Load Macros...\nfile \"" + path + "\"\n"
      "check before\nmenu Macros > Spin [s]\ncheck looped\n"
      "check before\nmenu Macros > Pause [p]\ncheck waited\n"
      "menu Special > Start Digitizing\n",
      {{"histogram",
        [] {
          CHECK_THAT(Digitizing && ContinuousHistogram, "the live histogram is not on");
          CHECK_THAT(Histowindow != nullptr, "no histogram window");
          const auto frame = patternframe(video::Framesgrabbed() - 1);
          SInt32 want[256] = {};
          // The same rows as Showcontinuoushistogram samples: 480 / 10 - 1 is 47 rows, from 0 to
          // 460 in steps of 10.
          for (SInt32 y = 0; y < 480 / 10 - 1; ++y)
            for (SInt32 x = 0; x < 640; ++x) ++want[frame[size_t(y) * 10 * 640 + size_t(x)]];
          for (int v = 0; v < 256; ++v) CHECK_THAT(Histogram[v] == want[v], "a bin is not the last frame's");
          // Computeresults runs on each live pass, yet it must not add a row to the results while
          // the histogram is live.
          CHECK_THAT(Mcount == 0, "the live histogram added a results row");
          return std::string();
        }},
       {"before", [&] {
          before = video::Framesgrabbed();
          return std::string();
        }},
       {"looped", [&] {
          // If capture has stopped, this condition lets the case through so that the next line
          // reports it by its own message. The bound of 100 leaves some room below the 120 passes
          // of Spin.
          CHECK_THAT(!Digitizing || video::Framesgrabbed() - before >= 100, "the loops froze the Camera window");
          CHECK_THAT(Digitizing, "digitising stopped");
          return std::string();
        }},
       {"waited", [&] {
          // Half a second is 30 ticks; five frames are a low bound that a slow machine should
          // still reach.
          CHECK_THAT(video::Framesgrabbed() - before >= 5, "the wait froze the Camera window");
          return std::string();
        }}});
  std::remove(path.c_str());
  if (Histowindow) Closeawindow(Histowindow);  // as the user would before the next run
}

TEST(Capture, MakeMovieAndCaptureFramesFillStacks) {
  // The "select" step is no test of its own but stands in for dragging a selection. It comes again
  // before Capture Frames, which needs the Camera window current and selected anew.
  run("menu Special > Video...\ndialog click 21\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 2\n"
      "check select\n"
      "menu Stacks > Make Movie...\ndialog type 3 6\ndialog type 5 0\ndialog click 1\ncheck movie\n"
      "menu Special > Start Digitizing\nwait 2\ncheck select\n"
      "menu Stacks > Capture Frames...\nclick 700 700\nwait 2\nclick 700 700\nwait 2\nkey x\ncheck frames\n",
      {{"select",
        [] {
          PicInfo* cam = windowtitled("Camera");
          CHECK_THAT(cam, "no Camera window");
          Info = cam;
          cam->RoiType = 1;
          // Top 10, left 5, bottom 40, right 102. The edges 5 and 102 are not multiples of 4, so
          // the movie must widen them to 4 and 104, giving 100 columns by 30 rows.
          cam->RoiRect = Rect{10, 5, 40, 102};
          Makeregion();
          cam->RoiShowing = true;
          return std::string();
        }},
       {"movie",
        [] {
          PicInfo* m = windowtitled("Movie");
          CHECK_THAT(m && m->StackInfo, "no stack \"Movie\"");
          CHECK_THAT(m->ImageWidth == 100 && m->ImageHeight == 30, "the selection 5..102 is not 4..104");
          CHECK_THAT(m->StackInfo->nSlices == 6 && m->StackInfo->StackType == 2, "six frames of a time sequence");
          // The slices hold successive frames of the pattern's rectangle.
          const uint32_t last = video::Framesgrabbed();
          for (SInt32 k = 1; k <= 6; ++k) {
            // Slice 1 holds the oldest of the six frames and slice 6 the newest: with 20 frames
            // grabbed, slices 1 to 6 are frames 14 to 19.
            const auto f = patternframe(last - 6 + uint32_t(k - 1));
            // Slices are counted from 1, and each entry is a handle, so it is dereferenced once
            // more to reach the pixels.
            const UInt8* px = reinterpret_cast<const UInt8*>(*m->StackInfo->PicBaseH[k]);
            for (SInt32 y = 0; y < 30; y += 3)
              for (SInt32 x = 0; x < 100; x += 3)
                CHECK_THAT(px[y * m->RowBytes + x] == f[size_t(y + 10) * 640 + size_t(x + 4)], "a movie frame");
          }
          return std::string();
        }},
       {"frames", [] {
          PicInfo* f = windowtitled("Frames");
          CHECK_THAT(f && f->StackInfo, "no stack \"Frames\"");
          CHECK_THAT(f->StackInfo->nSlices == 3, "two clicks give three slices, not " + std::to_string(f->StackInfo->nSlices));
          return std::string();
        }}});
}

// Paste Control's Live Paste: a selection copied from the Camera window, then
// each paste takes a fresh frame of the source rather than the copied one.
TEST(Capture, LivePastePastesAFreshFrameOfTheSource) {
  // Adds a script verb that clicks the centre of item 5 in Paste Control. An empty result means
  // the click was made; a missing window is reported as text.
  RegisterScriptVerb("livepaste", [](const ScriptVerbCall&) -> std::string {
    if (!Pastecondlog) return "no Paste Control";
    Rect r;
    Getditemrect(Pastecondlog, 5, r);
    GrafPtr save;
    GetPort(&save);
    // LocalToGlobal converts from the current port, so the dialog's port must be set for the
    // conversion; the earlier port is put back before the click.
    SetPort(GetDialogPort(Pastecondlog));
    Point c{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)};
    LocalToGlobal(&c);
    SetPort(save);
    drive::Click(c.h, c.v);
    return "";
  });
  uint32_t copied = 0;
  // Capture is stopped before the copy, so the main loop grabs nothing more and any rise in the
  // frame count comes from the paste. The target is 640 x 480, the size of the frame, so that the
  // paste covers it fully.
  run("menu Special > Video...\ndialog click 21\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 3\nmenu Special > Start Digitizing\nwait 1\n"
      "menu Edit > Select All\nmenu Edit > Copy Selection\ncheck copied\n"
      "menu File > New...\ndialog type 6 640\ndialog type 7 480\ndialog type 8 target\ndialog click 1\n"
      "menu Edit > Select All\nmenu Edit > Paste\nmenu Windows > Show Paste Control\nwait 1\nlivepaste\nwait 2\n"
      "menu Edit > Select None\nwait 1\ncheck pasted\nmenu Windows > Hide Paste Control\n",
      {{"copied",
        [&] {
          CHECK_THAT(Whatsonclip == 5, "the Camera window's selection is not on the clipboard");
          copied = video::Framesgrabbed();
          return std::string();
        }},
       {"pasted", [&] {
          PicInfo* p = windowtitled("target");
          CHECK_THAT(p && p->ImageWidth == 640 && p->ImageHeight == 480, "no 640 x 480 target image");
          CHECK_THAT(LivePasteMode, "Live Paste was switched off");
          const uint32_t last = video::Framesgrabbed();
          // Without this test, a paste of the copied frame would also pass the comparison below,
          // because the last frame grabbed would still be the copied one.
          CHECK_THAT(last > copied, "the paste grabbed no frame");
          const auto want = patternframe(last - 1);
          for (SInt32 y = 0; y < 480; y += 3)
            for (SInt32 x = 0; x < 640; x += 7)
              CHECK_THAT(at(p, x, y) == want[size_t(y) * 640 + size_t(x)], "the pasted pixels are not the last frame");
          return std::string();
        }}});
  // The verb and the mode both outlive the run, so they are taken back for the tests that follow.
  UnregisterScriptVerb("livepaste");
  LivePasteMode = false;
}

}  // namespace
