// The Video menu as a user drives it: the preview of the test pattern, the
// Capture window's recording and frame grabs, the capture options, the
// Video Control window and colour capture. What each must leave is computed
// from the deterministic test pattern.
#include "stacks/video/seqgrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "display/clipboard.h"
#include "display/newwindow.h"
#include "shell/dispatch.h"
#include "base/testing/shownpaths.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "display/displayglobals.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "fileio/open/open.h"
#include "platform/movies/movies.h"
#include "platform/quickdraw/pixel32.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menus.h"
#include "platform/video/framesource.h"
#include "platform/windows/windows.h"
#include "shell/menubar.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"
#include "display/stackservices.h"
#include "stacks/video/capture.h"

namespace {

namespace fs = std::filesystem;

// Searches the open pictures by title, counting from 1 to Npics because Picwindow is used 1-based
// here. With two pictures of the same title the one with the lower index wins. The result is null
// when none matches, so callers test it before use; the "nowindow" check relies on that null to
// prove a window is absent.
PicInfo* windowtitled(const std::string& title) {
  for (SInt32 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->Title.view() == title) return p;
  return nullptr;
}

// Reads SeqGrabFolderSpec anew on each call, so a folder chosen in the middle of a run is the one
// the checks then look in.
std::string folder() { return FSSpecToPath(SeqGrabFolderSpec); }

// Copies the title out of the local Str255, so the string stays valid after the return and can be
// joined into a failure message.
std::string title(WindowPtr w) {
  Str255 t;
  GetWTitle(w, t);
  return std::string(t.view());
}

// The luminance the grey grabs and the recorded movies hold of colour frame
// n at width x height, as pixel values (255 black).
std::vector<UInt8> lumaframe(uint32_t n, int w, int h) {
  // Rows are packed without padding (the row stride passed is w), so pixel (x, y) sits at y * w +
  // x, the layout holds() expects of its want argument. The subtraction turns luminance into pixel
  // values: white, 255, becomes 0, and black, 0, becomes 255.
  std::vector<uint32_t> c(size_t(w) * size_t(h));
  video::Testpatterncolorframe(n, c.data(), size_t(w), w, h);
  std::vector<UInt8> out(c.size());
  for (size_t i = 0; i < c.size(); ++i) out[i] = UInt8(255 - video::Luminance(c[i]));
  return out;
}

// Takes the pattern's own grey frame, where lumaframe works out grey from the colour frame. The
// tests compare single grabbed frames with this one and recorded movies with lumaframe; the two
// are not interchangeable, as each is matched byte for byte.
std::vector<UInt8> greyframe(uint32_t n, int w, int h) {
  std::vector<UInt8> f(size_t(w) * size_t(h));
  video::Testpatternframe(n, f.data(), size_t(w), w, h);
  for (UInt8& v : f) v = UInt8(255 - v);
  return f;
}

// Compares the visible pixels exactly. The picture's rows are RowBytes apart, which can be more
// than ImageWidth, while want is packed, hence the two index formulas. The pixels come as a
// separate argument so that one slice of a stack can be checked against the stack's own PicInfo.
// want must have at least ImageWidth * ImageHeight entries.
bool holds(const PicInfo* p, const UInt8* px, const std::vector<UInt8>& want) {
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x)
      if (px[y * p->RowBytes + x] != want[size_t(y) * size_t(p->ImageWidth) + size_t(x)]) return false;
  return true;
}

// The runs see a capture disk of their own (20 Gb free unless a test says
// otherwise), never the free space of the machine's disk.
void run(const std::string& s, const std::map<std::string, std::function<std::string()>>& checks,
         SInt32 freemegabytes = 20000) {
  // Set before the script starts, so that the free space is already in force when the first
  // command reads it, and set again after the run so that a value given by one test does not reach
  // the next.
  SetCapturefreespaceForTests(freemegabytes);
  Runwithchecks(s, checks);
  SetCapturefreespaceForTests(20000);
  // What the run leaves open closes as the window machinery would.
  if (Captureconwin) Closeawindow(Captureconwin);
  // Videocontrol is a dialog, so its window has to be fetched first; Captureconwin and
  // Seqgrabwindow are windows already.
  if (Videocontrol) Closeawindow(GetDialogWindow(Videocontrol));
  if (Seqgrabwindow) Closeawindow(Seqgrabwindow);
  // Gives back the Camera side's use of the frame source. The preview has given up its own by now,
  // so the source can close and the next run starts with none open.
  Closevdig();
  // Later tests inherit this: the one that expects "No Video Signal" needs a start without a
  // chosen source, and the others choose theirs through kTestpattern.
  video::Chosensource = video::Sourcekind::None;
}

// Capture files of the run named "Still." + number, none there before.
std::string prefix() {
  // Sets the prefix and clears the folder of earlier files that carry it, so that the first
  // capture of a run is numbered 001. The empty string it returns counts as a passed check, which
  // lets scripts call it directly as "check prefix".
  SeqGrabFilePrefix = "Still.";
  for (const auto& e : fs::directory_iterator(folder()))
    if (e.path().filename().string().starts_with("Still.")) fs::remove(e.path());
  return "";
}

// Leaves the enclosing check with a message when cond is false, so it belongs in functions that
// return std::string, where an empty string means success. The message expression is evaluated on
// failure alone and may therefore be costly to build, but it must not have effects the check
// depends on.
#define CHECK_THAT(cond, what) \
  if (!(cond)) return std::string(what)

// Opens the video settings, picks the test pattern with item 21 and confirms with item 1. Scripts
// that compare pixels begin with it, because the expected frames are computed from that pattern.
// Item 20 of the preview's Video Settings is the opposite choice, no source.
const char* kTestpattern = "menu Special > Video...\ndialog click 21\ndialog click 1\n";

TEST(Sequencegrabber, WithoutASourceThePreviewSaysNoVideoSignal) {
  // An attached camera would supply a signal and defeat the test, so the presence of the device
  // file is enough to skip it.
  if (access("/dev/video0", F_OK) == 0) GTEST_SKIP() << "a camera is attached";
  run("check bar\nmenu Video > Preview Window\nwait 2\ncheck nosignal\n",
      {{"bar",
        [] {
          CHECK_THAT(Framegrabber == 5, "start-up without a camera is not grabber kind 5");
          CHECK_THAT(Videomenuh && Specialmenuh, "the Video and Special menus are not both on the bar");
          return std::string();
        }},
       {"nosignal", [] {
          CHECK_THAT(Seqgrabwindow && NoVideoSignal, "no preview window, or a signal without a source");
          CHECK_THAT(title(Seqgrabwindow) == "No Video Signal", "the title is " + title(Seqgrabwindow));
          // Item texts and enabled states are brought up to date here before they are read;
          // otherwise the checks could see the menu as it was before the preview opened.
          Updateallmenus();
          CHECK_THAT(!IsMenuItemEnabled(Videomenuh, 2) && !IsMenuItemEnabled(Videomenuh, 4),
                     "capture and settings enabled without a signal");
          // The preview window exists at this point, yet item 1 keeps its "Preview Window"
          // wording: without a signal it does not change to "Preview To Front", as it does in the
          // live test below.
          Str255 t;
          GetMenuItemText(Videomenuh, 1, t);
          CHECK_THAT(t.view() == "Preview Window", "item 1 reads " + std::string(t.view()));
          return std::string();
        }}});
}

TEST(Sequencegrabber, ThePreviewIsLiveCentredAndClosesWithW) {
  // Shared by reference between two checks of the same run: "live" stores the frame count and
  // "later" compares with it, so their order in the script matters.
  uint32_t seen = 0;
  run(std::string(kTestpattern) + "menu Video > Preview Window\nwait 3\ncheck live\nwait 6\ncheck later\n"
      "menu Video > Preview To Front\ncheck same\n"
      "menu Video > Video Settings...\nwait 1\ndialog click 20\ndialog click 1\ncheck nosource\n"
      "menu Video > Preview Window\nwait 1\nkey w\ncheck closed\n",
      {{"live",
        [&] {
          CHECK_THAT(Seqgrabwindow && !NoVideoSignal, "the preview did not start");
          CHECK_THAT(title(Seqgrabwindow) == "Video Preview", "the title is " + title(Seqgrabwindow));
          Rect r;
          GetWindowBounds(Seqgrabwindow, kWindowContentRgn, &r);
          CHECK_THAT(r.right - r.left == 320 && r.bottom - r.top == 240, "half size is not 320 x 240");
          // The window is centred on the screen but never starts left of or above the picture
          // area. On a screen 1024 wide the centred left edge would be (1024 - 320) / 2 = 352; if
          // Picbaseleft is larger, it is used instead.
          CHECK_THAT(r.left == std::max<SInt32>((Screenwidth - 320) / 2, Picbaseleft) &&
                         r.top == std::max<SInt32>((Screenheight - 240) / 2, Picbasetop),
                     "not centred within the picture area");
          Str255 t;
          Updateallmenus();
          GetMenuItemText(Videomenuh, 1, t);
          CHECK_THAT(t.view() == "Preview To Front", "item 1 reads " + std::string(t.view()));
          // The count after three idle passes. The six that follow must raise it, which shows that
          // the idle work keeps fetching frames without any user action.
          seen = video::Framesgrabbed();
          return std::string();
        }},
       {"later", [&] {
          CHECK_THAT(video::Framesgrabbed() > seen, "the idle passes grabbed no new frame");
          return std::string();
        }},
       {"same", [] {
          // Choosing item 1 a second time must bring the existing window forward, so the front
          // window is compared with Seqgrabwindow itself.
          CHECK_THAT(Seqgrabwindow && FrontNonFloatingWindow() == Seqgrabwindow, "the preview is not in front");
          return std::string();
        }},
       {"nosource", [] {
          // The settings dialog chose no source: the preview says so and
          // the Video menu's items that need a signal go off.
          CHECK_THAT(Seqgrabwindow && NoVideoSignal && title(Seqgrabwindow) == "No Video Signal",
                     "the preview did not lose its signal: " + title(Seqgrabwindow));
          Updateallmenus();
          CHECK_THAT(!IsMenuItemEnabled(Videomenuh, 4), "Video Settings stayed enabled without a signal");
          return std::string();
        }},
       {"closed", [] {
          // Both the window and the connection have to be gone. A connection left behind would
          // keep the source in use even after the Camera side lets go below.
          CHECK_THAT(!Seqgrabwindow && !Seqgrabber, "w did not close the preview");
          // The Camera side's use is the last: the preview gave its own back.
          Closevdig();
          // The source is shared, so it closes when its last user releases it. Had the preview
          // kept its use, Closevdig alone would leave the source open and this check would fail.
          CHECK_THAT(!video::Sourceopen(), "the source stayed open without a user");
          return std::string();
        }}});
}

TEST(Sequencegrabber, RecordingWritesAMovieOfTheFramesAndOpensIt) {
  uint32_t before = 0;
  // Item 18 of the options is the fixed recording time, typed as 1 second, and item 2 of the
  // Capture window records. The preview has to be running first, as the capture items depend on a
  // signal.
  run(std::string(kTestpattern) + "menu Video > Preview Window\nwait 2\n"
      "menu Video > Capture Options...\ndialog type 18 1\ndialog click 1\n"
      "menu Video > Capture Control...\ncheck start\ndialog click 2\nwait 30\ncheck movie\n",
      {{"start",
        [&] {
          CHECK_THAT(Captureconwin && FrontNonFloatingWindow() == Captureconwin, "the Capture window is not in front");
          CHECK_THAT(SeqGrabFixedTime == 1, "the fixed time typed");
          prefix();
          // Frames are numbered from 0 as they are grabbed, so the count before the recording is
          // also the number of the next frame. The "movie" check begins its search there and
          // leaves out frames the preview showed earlier.
          before = video::Framesgrabbed();
          return std::string();
        }},
       {"movie", [&] {
          const fs::path file = fs::path(folder()) / "Still.001";
          CHECK_THAT(fs::exists(file), "no movie " + file.string());
          PicInfo* m = windowtitled("Still.001");
          CHECK_THAT(m && m->StackInfo, "the movie was not opened as a stack");
          CHECK_THAT(m->ImageWidth == 320 && m->ImageHeight == 240, "the movie is not the preview's size");
          // One second at 30 frames a second, the first frame at 0.
          const SInt32 n = m->StackInfo->nSlices;
          // 30 frames for the second plus the one at time 0 make 31; one frame either way is
          // allowed for the real clock.
          CHECK_THAT(n >= 30 && n <= 32, "frames recorded: " + std::to_string(n));
          // Lossless: every slice is one of the grabbed frames, in order.
          const uint32_t last = video::Framesgrabbed();
          // Every seventh slice is looked up, for 31 slices numbers 1, 8, 15, 22 and 29, since
          // each lookup may generate many frames.
          uint32_t from = before;
          for (SInt32 k = 1; k <= n; k += 7) {
            const UInt8* px = reinterpret_cast<const UInt8*>(*m->StackInfo->PicBaseH[k]);
            bool found = false;
            for (uint32_t f = from; f < last && !found; ++f)
              if (holds(m, px, lumaframe(f, 320, 240))) {
                found = true;
                // The next search starts at the frame just matched and not after it. This enforces
                // the order while still allowing a frame that the movie repeats.
                from = f;
              }
            CHECK_THAT(found, "slice " + std::to_string(k) + " is no grabbed frame after the one before");
          }
          // The movie starts moving at once: no run of frames held at its start.
          // A frame repeats where a pass took longer than a 30th of a second
          // of the real clock (a loaded machine, the sanitizers), so single
          // repeats are the movie keeping time; a held start is a run.
          std::string same;
          // Builds a picture of the movie's start, one character for each pair of neighbouring
          // slices: '=' for equal and '+' for changed. With 16 slices or more that is 15
          // characters.
          for (SInt32 k = 1; k < std::min<SInt32>(n, 16); ++k) {
            const size_t bytes = size_t(m->RowBytes) * size_t(m->ImageHeight);
            same += std::memcmp(*m->StackInfo->PicBaseH[k], *m->StackInfo->PicBaseH[k + 1], bytes) == 0 ? '=' : '+';
          }
          // rfind with position 0 looks at the start of the string alone, so this rejects a movie
          // that opens with three equal pairs, four slices alike. "=+=+=+=+=+=+=+=" passes with 7
          // changes; "===++++++++++++" fails in spite of its 12.
          CHECK_THAT(same.rfind("===", 0) != 0 && std::count(same.begin(), same.end(), '+') >= 5,
                     "the movie starts frozen: " + same);
          // During a recording the preview serves the capture, so its title must read as before
          // once the movie is done, with the recording flag cleared.
          CHECK_THAT(!SeqGrabRecording && title(Seqgrabwindow) == "Video Preview", "the preview did not come back");
          return std::string();
        }}});
}

// In click mode a click anywhere stops the recording; the movie lasts until it.
TEST(Sequencegrabber, AClickStopsARecordingInClickMode) {
  // Item 16 of the options switches to click mode. The script starts the recording, waits, and
  // then clicks at (100, 900), a point that is no button of the Capture window, to show that the
  // place of the click does not matter.
  run(std::string(kTestpattern) + "check prefix\nmenu Video > Preview Window\nwait 2\n"
          "menu Video > Capture Options...\ndialog click 16\ndialog click 1\n"
          "menu Video > Capture Control...\nwait 1\ndialog click 2\nwait 30\nclick 100 900\ncheck movie\n",
      {{"prefix", prefix},
       {"movie", [] {
          CHECK_THAT(SeqGrabMouseClicks, "click mode was not set");
          // Put back right after it is read and before the checks that can return early, so a
          // missing movie does not leave click mode on for later tests.
          SeqGrabMouseClicks = false;
          CHECK_THAT(!SeqGrabRecording && fs::exists(fs::path(folder()) / "Still.001"), "no movie after the click");
          PicInfo* m = windowtitled("Still.001");
          CHECK_THAT(m && m->StackInfo, "the movie was not opened");
          // Half a second at 30 frames a second, and the first frame.
          CHECK_THAT(m->StackInfo->nSlices >= 16, "frames: " + std::to_string(m->StackInfo->nSlices));
          return std::string();
        }}});
}

TEST(Sequencegrabber, FramesGrabbedToFilesTheClipboardAndWindows) {
  // Item 5 grabs to a file, the g key does the same, item 6 grabs to the clipboard, and Command-D
  // with the preview in front grabs into a window. Files and untitled grabs are numbered apart:
  // the files run Still.001 to Still.003, the others Image Grabber 001 and 002.
  run(std::string(kTestpattern) + "check prefix\n"
          "menu Video > Preview Window\nwait 2\nmenu Video > Capture Control...\nwait 1\n"
          "dialog click 5\ncheck tofile\nkey g\ncheck key\ndialog click 6\ncheck clip\n"
          "menu Video > Preview To Front\nwait 1\nkey d cmd\nwait 1\ncheck window\n"
          "check openafteroff\ndialog click 5\ncheck nowindow\n",
      {{"prefix", prefix},
       {"tofile",
        [] {
          const fs::path file = fs::path(folder()) / "Still.001";
          CHECK_THAT(fs::exists(file), "no frame file " + file.string());
          std::ifstream in(file, std::ios::binary);
          char head[2] = {};
          in.read(head, 2);
          // A TIFF file starts with its byte-order mark, "MM" for big-endian or "II" for
          // little-endian. Either is accepted here.
          CHECK_THAT((head[0] == 'M' && head[1] == 'M') || (head[0] == 'I' && head[1] == 'I'), "not a TIFF file");
          PicInfo* p = windowtitled("Still.001");
          CHECK_THAT(p && p->DataKind == kGrabDataKind, "the grabbed frame's window stayed not (open after is on)");
          CHECK_THAT(p->ImageWidth == 320 && p->ImageHeight == 240, "the frame is not the preview's size");
          // Which frame was grabbed depends on timing, so every frame the source has delivered so
          // far is a candidate. What must hold is that the window matches one of them exactly.
          bool found = false;
          for (uint32_t f = 0; f < video::Framesgrabbed() && !found; ++f)
            found = holds(p, reinterpret_cast<const UInt8*>(p->PixelBase), greyframe(f, 320, 240));
          CHECK_THAT(found, "the window holds no frame of the source");
          return std::string();
        }},
       {"key", [] {
          // Still.001 exists by now, so the next free number is 002. The key has to reach the same
          // grab as item 5 of the Capture window.
          CHECK_THAT(fs::exists(fs::path(folder()) / "Still.002"), "g grabbed no second file");
          return std::string();
        }},
       {"clip", [] {
          CHECK_THAT(windowtitled("Image Grabber 001") && Whatsonclip != 0, "no frame on the clipboard");
          return std::string();
        }},
       {"window", [] {
          // The clipboard grab already used number 001, so the window grab gets 002.
          CHECK_THAT(windowtitled("Image Grabber 002"), "Duplicate with the preview in front made no frame window");
          return std::string();
        }},
       {"openafteroff", [] {
          // A check that tests nothing but changes a setting between two script commands; the
          // empty result lets the run go on.
          SeqGrabOpenAfter = false;
          return std::string();
        }},
       {"nowindow", [] {
          // The grabs to the clipboard and into a window wrote no files, so this file takes the
          // number after 002. It must be written even though no window is kept for it.
          CHECK_THAT(fs::exists(fs::path(folder()) / "Still.003"), "no third file");
          CHECK_THAT(!windowtitled("Still.003"), "a window stayed with open-after off");
          SeqGrabOpenAfter = true;
          return std::string();
        }}});
}

// The Capture window's title bar and close box take the common window
// handling; a click in an inactive one only brings it forward.
TEST(Sequencegrabber, TheCaptureWindowDragsClosesAndComesForward) {
  Rect before{}, moved{};
  // The script gives points as x then y. The drag runs from (840, 351) to (900, 401), that is 60
  // right and 50 down, so the later clicks aim at the moved window: its close box goes from (773,
  // 351) to (833, 401).
  run(std::string(kTestpattern) +
          "menu Video > Preview Window\nwait 2\nmenu Video > Capture Control...\nwait 1\ncheck parts\n"
          "drag 840 351 900 401\nwait 1\ncheck dragged\nclick 600 500\nwait 1\ncheck preview\n"
          "click 900 448\nwait 1\ncheck forward\nclick 833 401\nwait 1\ncheck closed\n",
      {{"parts",
        [&] {
          CHECK_THAT(Captureconwin, "no Capture window");
          GetWindowBounds(Captureconwin, kWindowContentRgn, &before);
          WindowPtr w = nullptr;
          // Point takes the vertical coordinate first, so Point{351, 840} is the script's "840
          // 351". The check confirms the places the script relies on; if the window opens
          // somewhere else, the message tells where.
          CHECK_THAT(FindWindow(Point{351, 840}, &w) == inDrag && w == Captureconwin,
                     "(840, 351) is not the Capture window's title bar; it is at " + std::to_string(before.left) +
                         ", " + std::to_string(before.top));
          // The close box, which the drag moves to (833, 401).
          CHECK_THAT(FindWindow(Point{351, 773}, &w) == inGoAway && w == Captureconwin,
                     "(773, 351) is not the close box");
          return std::string();
        }},
       {"dragged",
        [&] {
          GetWindowBounds(Captureconwin, kWindowContentRgn, &moved);
          // Compared with the place stored by "parts", so the test depends on the distance dragged
          // and not on absolute coordinates.
          CHECK_THAT(moved.left == before.left + 60 && moved.top == before.top + 50, "the drag did not move the window");
          return std::string();
        }},
       {"preview",
        [] {
          CHECK_THAT(FrontNonFloatingWindow() == Seqgrabwindow, "a click in the preview did not bring it forward");
          return std::string();
        }},
       {"forward",
        [] {
          // The click lands on Record while the preview is in front. It may activate the window
          // but must not start a recording; a second click would be needed for that.
          CHECK_THAT(Captureconwin && FrontNonFloatingWindow() == Captureconwin && !SeqGrabRecording,
                     "a click on the inactive window's Record button did more than bring it forward");
          return std::string();
        }},
       {"closed", [&] {
          CHECK_THAT(!Captureconwin && !Capturecondlog, "the close box did not close the Capture window");
          // Closing the window stores its position. It has to be the dragged one kept in moved,
          // not the place where the window first opened.
          CHECK_THAT(CaptureConLeft == moved.left && CaptureConTop == moved.top,
                     "the window's place was not kept: " + std::to_string(CaptureConLeft) + ", " +
                         std::to_string(CaptureConTop));
          return std::string();
        }}});
}

// With the polarisation module on, grabbed frames of one size also become
// the slices of a grab stack.
TEST(Sequencegrabber, WithThePolarisationModuleFramesGoIntoAGrabStack) {
  // Command-D takes a frame when the preview is the front window, so the script brings the preview
  // forward again before each further grab. Three grabs should give one stack of three slices.
  run(std::string(kTestpattern) + "check on\n"
          "menu Video > Preview Window\nwait 2\nkey d cmd\nwait 1\nmenu Video > Preview To Front\nwait 1\n"
          "key d cmd\nwait 1\nmenu Video > Preview To Front\nwait 1\nkey d cmd\nwait 1\ncheck stack\n",
      {{"on", [] {
          Dovrel = true;
          return std::string();
        }},
       {"stack", [] {
          // Switched off before the first check that can return, so a failure does not leave the
          // module on for the tests that follow.
          Dovrel = false;
          PicInfo* s = windowtitled("KVP Grab");
          CHECK_THAT(s && s->StackInfo && s->StackInfo->nSlices == 3, "no three-slice grab stack");
          // Each slice holds a frame of the source, later slices later frames.
          uint32_t from = 0;
          for (SInt32 k = 1; k <= 3; ++k) {
            const UInt8* px = reinterpret_cast<const UInt8*>(*s->StackInfo->PicBaseH[k]);
            bool found = false;
            for (uint32_t f = from; f < video::Framesgrabbed() && !found; ++f)
              if (holds(s, px, greyframe(f, 320, 240))) {
                found = true;
                // Moves past the matched frame, unlike the movie tests: each slice comes from a
                // separate grab with waits between, so the same frame twice would be an error.
                from = f + 1;
              }
            CHECK_THAT(found, "slice " + std::to_string(k) + " is not a later frame");
          }
          return std::string();
        }}});
}

TEST(Sequencegrabber, CaptureOptionsLimitTheTimeAndCancelRestores) {
  // Item 18 is the time, 16 click mode, 29 the numbering and 26 the prefix; item 1 confirms and
  // item 2 cancels. The third part changes three settings and then cancels, so all of them must
  // keep their earlier values.
  run("menu Video > Capture Options...\ndialog type 18 0\ndialog click 1\ncheck low\n"
      "menu Video > Capture Options...\ndialog type 18 1500\ndialog click 1\ncheck high\n"
      "menu Video > Capture Options...\ndialog click 16\ndialog click 29\ndialog type 26 Run\ndialog click 2\n"
      "check cancelled\n",
      {{"low", [] {
          // Times are held to the range 1 to 999 seconds: 0 is raised to 1 here, and 1500 is
          // lowered to 999 in the next check.
          CHECK_THAT(SeqGrabFixedTime == 1, "0 s became " + std::to_string(SeqGrabFixedTime));
          return std::string();
        }},
       {"high", [] {
          CHECK_THAT(SeqGrabFixedTime == 999, "1500 s became " + std::to_string(SeqGrabFixedTime));
          return std::string();
        }},
       {"cancelled", [] {
          CHECK_THAT(!SeqGrabMouseClicks && SeqGrabSuffixNum && SeqGrabFilePrefix.view() == "GrabFile.",
                     "Cancel kept the changes");
          return std::string();
        }}});
}

// The folder chosen in Capture Options is the one the recordings go to, and
// the dialog shows it as the system names it.
TEST(Sequencegrabber, TheChosenFolderIsKeptItself) {
  // The process id in the name keeps test runs at the same time apart. The chosen folder is one
  // level further down, so removing its parent at the end clears everything the test made.
  const fs::path dir = fs::temp_directory_path() / ("seqgrab-folder-" + std::to_string(getpid())) / "movies";
  fs::create_directories(dir);
  // Records the text of dialog item 31 at the script's "peek" command. It has to exist before the
  // run starts and outlive it, since its contents are read afterwards.
  dialogdrive::Peek peek({31});
  // The "file" command comes before the click on item 3 because it supplies the answer to the file
  // dialog which that click opens.
  run("menu Video > Capture Options...\nfile " + dir.string() + "\ndialog click 3\npeek\ndialog click 1\ncheck folder\n",
      {{"folder", [&] {
          // Asks whether both paths lead to the same directory instead of comparing their text, so
          // a temporary folder reached through a symbolic link still counts as equal.
          CHECK_THAT(fs::equivalent(folder(), dir), "the folder became " + folder());
          return std::string();
        }}});
  ASSERT_EQ(peek.seen.size(), 1u);
  EXPECT_TRUE(shownpaths::Shows(peek.seen[0].texts[0], dir.string(), 56));
  fs::remove_all(dir.parent_path());
}

TEST(Sequencegrabber, NamesErrorsAndDiskSpace) {
  // This test calls the functions directly without a script run, so it sets up the test settings
  // itself before changing the folder, prefix and numbering.
  Usetestprefs();
  const fs::path dir = fs::temp_directory_path() / ("seqgrab-names-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(FSSpecFromPath(dir.string(), &SeqGrabFolderSpec), noErr);
  SeqGrabFilePrefix = "Run";
  SeqGrabSuffixNum = true;
  // The existence of the two files is what counts, not what they hold: with Run001 and Run002
  // taken, the next name must be Run003.
  std::ofstream(dir / "Run001") << "x";
  std::ofstream(dir / "Run002") << "x";
  EXPECT_EQ(Makecapturefilespec().name.view(), "Run003");
  // The capture disk a test gives is the one the options see, whatever the
  // machine's disk holds; without one, the disk's own free space.
  SetCapturefreespaceForTests(1000);
  EXPECT_EQ(Freediskspace(SeqGrabFolderSpec), 1000);
  SetCapturefreespaceForTests(-1);
  // With -1 the value comes from the disk. The comparison shifts bytes right by 20 to get
  // megabytes and caps them at the largest SInt32; the tolerance of 256 megabytes covers what
  // other programs write between the two readings.
  const SInt32 real = Freediskspace(SeqGrabFolderSpec);
  // (Other work on the machine may write meanwhile.)
  EXPECT_NEAR(real, double(std::min<std::uintmax_t>(fs::space(dir).available >> 20, 0x7FFFFFFF)), 256);
  SetCapturefreespaceForTests(20000);
  // Without numbering the name ends in the time: three letters of prefix, then three pairs of
  // characters parted by dots, 3 + 2 + 1 + 2 + 1 + 2 = 11. That puts the dots at positions 5 and
  // 8.
  SeqGrabSuffixNum = false;
  const std::string timed(Makecapturefilespec().name.view());
  ASSERT_EQ(timed.size(), 11u) << timed;
  EXPECT_TRUE(timed.starts_with("Run") && timed[5] == '.' && timed[8] == '.') << timed;
  fs::remove_all(dir);

  // Above 1024 megabytes the text changes to gigabytes: 5000 / 1024 = 4.88 shows as 4.9 and 20000
  // / 1024 = 19.5 as 20, without a decimal. Exactly 1024 still shows in megabytes.
  for (auto [mb, text] : {std::pair{5000, "4.9 Gb"}, {20000, "20 Gb"}, {800, "800 Mb"}, {1024, "1024 Mb"}})
    EXPECT_EQ(Freespacetext(mb).view(), text) << mb;
  // 140 × 25 × 60 / 1024 = 205.08, rounded to 205.
  EXPECT_EQ(Capturemegabytes(60), 205);

  EXPECT_FALSE(Reportsgerror(0, "SGIdle"));
  // The call and code come first, then two carriage returns and the code's name. For a code
  // without a known name, such as -9999 below, the returns stay and the name is empty.
  EXPECT_EQ(Sgerrortext(-9406, "SGNewChannel").view(), std::string_view("SGNewChannel -9406\r\rbadSGChannel"));
  EXPECT_EQ(Sgerrortitle(-9406, "SGNewChannel").view(), std::string_view("SGNewChannel -9406"));
  EXPECT_EQ(Sgerrortext(-9999, "SGStop").view(), std::string_view("SGStop -9999\r\r"));
  // This code means there is no source, so the plain message replaces the whole text, call name
  // and number included.
  EXPECT_EQ(Sgerrortext(kCouldntGetReqdComponent, "SGNewChannel").view(), std::string_view("No Video Signal"));
  // Cleared first, so that the flag found set two lines on can only come from Reportsgerror.
  NoVideoSignal = false;
  EXPECT_TRUE(Reportsgerror(kCouldntGetReqdComponent, "SGNewChannel"));
  EXPECT_TRUE(NoVideoSignal);
}

TEST(Sequencegrabber, VideoControlWindowAnswersItsItems) {
  run("menu option Special > Video...\ncheck open\ndialog click 1\ndialog click 8\ndialog click 4\ncheck items\n"
      "dialog click 14\nalert click 1\ncheck refused\n",
      {{"open",
        [] {
          CHECK_THAT(Videocontrol && FrontNonFloatingWindow() == GetDialogWindow(Videocontrol),
                     "Option-Video... did not bring up Video Control");
          return std::string();
        }},
       {"items",
        [] {
          // Inputs are counted from 0, so the third one, chosen with item 8, gives channel 2.
          CHECK_THAT(InvertVideo && Vdchannel == 2 && SyncMode == 1, "invert, input 3 and sync were not set");
          // Gives -1 for an item that has no control, so a missing box fails both comparisons with
          // 1 and comparisons with 0.
          auto value = [](SInt16 item) {
            ControlHandle c = nullptr;
            return GetDialogItemAsControl(Videocontrol, item, &c) == noErr && c ? GetControlValue(c) : -1;
          };
          // Besides the boxes switched on, item 6 must read 0: choosing another input has to clear
          // the first one's button.
          CHECK_THAT(value(1) == 1 && value(8) == 1 && value(6) == 0, "the boxes do not show the settings");
          return std::string();
        }},
       {"refused", [] {
          // The click on item 14 is answered with an alert, which the script dismisses; the
          // setting must still have its starting value afterwards.
          CHECK_THAT(DacLow == 0, "offset changed without a Scion card");
          InvertVideo = false;
          Vdchannel = 0;
          SyncMode = 0;
          return std::string();
        }}});
}

TEST(Sequencegrabber, CaptureColorGivesAColourImageAndAnRgbStack) {
  // Item 21 picks the test pattern and item 8 a colour mode. Digitizing has to run before Capture
  // Color, which then makes both the coloured Camera image and the RGB stack from a single frame.
  run("menu Special > Video...\ndialog click 21\ndialog click 8\ndialog click 1\n"
      "menu Special > Start Digitizing\nwait 2\nmenu Stacks > Capture Color\ncheck rgb\n",
      {{"rgb", [] {
          PicInfo* cam = windowtitled("Camera");
          CHECK_THAT(cam && cam->LutMode == 4, "the Camera image has no colour table of its own");
          // Frame numbers start at 0, so the last frame grabbed is the count minus 1. This holds
          // as long as nothing grabs another frame between the capture and this check.
          const uint32_t n = video::Framesgrabbed() - 1;
          std::vector<uint32_t> c(640 * 480);
          video::Testpatterncolorframe(n, c.data(), 640, 640, 480);
          // The colour table reproduces the frame within the 5-bit bins.
          for (size_t k = 0; k < c.size(); k += 131) {
            const RGBColor t = cam->CTable[reinterpret_cast<const UInt8*>(cam->PixelBase)[(k / 640) * size_t(cam->RowBytes) + k % 640]].rgb;
            // Colour table entries hold 16 bits a channel, so the upper byte is compared with the
            // frame's 8-bit value. A small difference is expected, because the table has fewer
            // colours than the frame.
            const int dr = std::abs(int(t.red >> 8) - int((c[k] >> 16) & 0xFF));
            const int db = std::abs(int(t.blue >> 8) - int(c[k] & 0xFF));
            CHECK_THAT(dr <= 12 && db <= 12, "a pixel's colour is off by " + std::to_string(std::max(dr, db)));
          }
          PicInfo* rgb = nullptr;
          for (SInt32 i = 1; i <= Npics; ++i)
            if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->Title.view().starts_with("RGB-")) rgb = p;
          CHECK_THAT(rgb && rgb->StackInfo && rgb->StackInfo->nSlices == 3 && rgb->StackInfo->StackType == 1,
                     "no three-slice RGB stack");
          for (SInt32 s = 1; s <= 3; ++s) {
            const UInt8* px = reinterpret_cast<const UInt8*>(*rgb->StackInfo->PicBaseH[s]);
            for (size_t k = 0; k < c.size(); k += 97) {
              // Slices 1, 2 and 3 are red, green and blue: the shift 8 * (3 - s) gives 16, 8 and
              // 0. Values are inverted like the grey ones, so a pixel 0x00FF8000 must read 0, 127
              // and 255. Unlike the colour table, the slices must match exactly.
              const UInt8 want = UInt8(255 - ((c[k] >> (8 * (3 - s))) & 0xFF));
              CHECK_THAT(px[(k / 640) * size_t(rgb->RowBytes) + k % 640] == want, "slice " + std::to_string(s));
            }
          }
          // Back to grey, so that tests which compare with greyframe are not run in a colour mode.
          Digitizermode = 0;
          return std::string();
        }}});
}

// ---------------------------------------------------------------- colour

// The test pattern's colour frame n at w x h.
std::vector<uint32_t> colourframe(uint32_t n, int w, int h) {
  std::vector<uint32_t> c(size_t(w) * size_t(h));
  video::Testpatterncolorframe(n, c.data(), size_t(w), w, h);
  return c;
}

// Chosen in the sequence grabber's own settings, a colour mode records the
// source's colours: the movie plays back with them pixel for pixel, opens as
// the grey stack of their luminance, and a grabbed frame keeps them in a
// table of its own, in its window and in its file.
TEST(Sequencegrabber, AColourRecordingPlaysBackWithTheSourcesColours) {
  uint32_t before = 0;
  // Item 7 of the preview's own settings chooses 8-bit colour. After the movie has been recorded
  // and checked, item 5 of the Capture window grabs a single frame in the same mode.
  run(std::string(kTestpattern) + "check prefix\nmenu Video > Preview Window\nwait 2\n"
          "menu Video > Video Settings...\ndialog click 7\ndialog click 1\nwait 2\n"
          "menu Video > Capture Options...\ndialog type 18 1\ndialog click 1\n"
          "menu Video > Capture Control...\ncheck start\ndialog click 2\nwait 30\ncheck movie\n"
          "dialog click 5\ncheck grab\n",
      {{"prefix", prefix},
       {"start",
        [&] {
          CHECK_THAT(Digitizermode == 1, "Video Settings did not choose 8-bit colour");
          before = video::Framesgrabbed();
          return std::string();
        }},
       {"movie",
        [&] {
          const fs::path file = fs::path(folder()) / "Still.001";
          movies::Reader r;
          std::string why;
          // The file is read directly here, apart from the window it opened in, because the stack
          // holds grey values and cannot show whether the colours were kept.
          CHECK_THAT(r.Openfile(file.string(), why), "the movie does not open: " + why);
          CHECK_THAT(r.Width() == 320 && r.Height() == 240, "the movie is not the preview's size");
          // Every frame is one of the source's colour frames, in order, each pixel as the source gave it.
          std::vector<uint32_t> f(320 * 240);
          uint32_t from = before;
          int frames = 0;
          const uint32_t last = video::Framesgrabbed();
          // A result of 1 means a frame was read; anything else ends the loop. A movie that breaks
          // off early is therefore caught by the frame count below, not in the loop itself.
          while (r.Nextcolorframe(f.data(), 320, why) == 1) {
            bool found = false;
            for (uint32_t n = from; n < last && !found; ++n)
              if (f == colourframe(n, 320, 240)) {
                found = true;
                // Starting again at the matched frame allows the movie to repeat a frame but not
                // to go back to an earlier one.
                from = n;
              }
            CHECK_THAT(found, "movie frame " + std::to_string(frames) + " is no colour frame of the source");
            ++frames;
          }
          CHECK_THAT(frames >= 30 && frames <= 32, "frames recorded: " + std::to_string(frames));
          // Opened as a stack, the slices hold the frames' luminance.
          PicInfo* m = windowtitled("Still.001");
          CHECK_THAT(m && m->StackInfo, "the movie was not opened as a stack");
          bool found = false;
          const UInt8* px = reinterpret_cast<const UInt8*>(*m->StackInfo->PicBaseH[2]);
          for (uint32_t n = before; n < last && !found; ++n) found = holds(m, px, lumaframe(n, 320, 240));
          CHECK_THAT(found, "slice 2 is not the luminance of a source frame");
          return std::string();
        }},
       {"grab", [] {
          // The movie took number 001, so the frame grabbed after it is 002.
          PicInfo* p = windowtitled("Still.002");
          CHECK_THAT(p && p->LutMode == 4, "the grabbed frame has no colour table of its own");
          // The check follows the grab directly in the script, so the frame compared is the last
          // one the source delivered and no search is needed.
          const uint32_t n = video::Framesgrabbed() - 1;
          const std::vector<uint32_t> c = colourframe(n, 320, 240);
          const UInt8* px = reinterpret_cast<const UInt8*>(p->PixelBase);
          int worst = 0;
          for (size_t k = 0; k < c.size(); ++k) {
            const RGBColor t = p->CTable[px[(k / 320) * size_t(p->RowBytes) + k % 320]].rgb;
            for (int ch = 0; ch < 3; ++ch) {
              // Channels 0, 1 and 2 are red, green and blue; the shift 16 - 8 * ch picks the
              // matching byte of 0x00RRGGBB. The largest difference over all pixels and channels
              // is kept, so one bad pixel is enough to fail.
              const int have = ch == 0 ? t.red >> 8 : ch == 1 ? t.green >> 8 : t.blue >> 8;
              worst = std::max(worst, std::abs(have - int((c[k] >> (16 - 8 * ch)) & 0xFF)));
            }
          }
          // 256 colours for the frame's own: within the 5-bit bins of its table.
          CHECK_THAT(worst <= 12, "a pixel's colour is off by " + std::to_string(worst));
          // The file holds the same colours.
          FSSpec spec{};
          CHECK_THAT(FSSpecFromPath((fs::path(folder()) / "Still.002").string(), &spec) == noErr, "no file");
          // Renamed before its file is opened, so the picture in memory and the one read from disk
          // have different titles.
          p->Title = "grabbed";
          CHECK_THAT(Doopen(spec), "the grabbed frame's file does not open");
          // Info is the current picture, after a successful open the one just read. The comparison
          // with p makes sure the file really gave a new picture, since otherwise the image would
          // be compared with itself.
          PicInfo* q = Info;
          CHECK_THAT(q != p && q->LutMode == 4, "the file opens without its colour table");
          const UInt8* qx = reinterpret_cast<const UInt8*>(q->PixelBase);
          for (size_t k = 0; k < c.size(); k += 37) {
            // The colours are compared after lookup in each picture's own table, not as indices,
            // so a file whose table is ordered differently would still pass if it shows the same
            // colours.
            const RGBColor a = p->CTable[px[(k / 320) * size_t(p->RowBytes) + k % 320]].rgb;
            const RGBColor b = q->CTable[qx[(k / 320) * size_t(q->RowBytes) + k % 320]].rgb;
            CHECK_THAT(a.red == b.red && a.green == b.green && a.blue == b.blue, "the file's colours differ");
          }
          Digitizermode = 0;
          return std::string();
        }}});
}

// ---------------------------------------------------------------- video rectangle

TEST(Sequencegrabber, TheVideoRectangleMapsOntoThePortAndAShiftKeepsItsSize) {
  // The port is half the source in both directions, so a rectangle inside the source simply
  // halves: {50, 100, 290, 420} becomes {25, 50, 145, 210}.
  const Rect source{0, 0, 480, 640}, port{0, 0, 240, 320};
  struct Case {
    const char* what;
    Rect video, bounds;  // top left bottom right
  };
  // Where a side lies outside, the source is moved first. For the video rectangle from -100 to 220
  // across, it is taken as -100 to 540, so the bounds run from 0 to 320 / 2 = 160. The directions
  // are independent: in the last case the top moves from -40 to 0, while 100 to 420 across maps to
  // 50 to 210 as usual.
  const Case cases[] = {
      {"the whole frame fills the port", {0, 0, 480, 640}, {0, 0, 240, 320}},
      {"the left half shows at its place", {0, 0, 480, 320}, {0, 0, 240, 160}},
      {"an inner part shows at its place", {50, 100, 290, 420}, {25, 50, 145, 210}},
      {"shifted left beyond the frame: the port filled", {0, -100, 480, 540}, {0, 0, 240, 320}},
      {"shifted right beyond the frame", {0, 100, 480, 740}, {0, 0, 240, 320}},
      {"shifted up beyond the frame", {-60, 0, 420, 640}, {0, 0, 240, 320}},
      {"shifted down beyond the frame", {60, 0, 540, 640}, {0, 0, 240, 320}},
      {"half as wide, beyond the left", {0, -100, 480, 220}, {0, 0, 240, 160}},
      {"beyond the top, inside across", {-40, 100, 200, 420}, {0, 50, 120, 210}},
  };
  for (const Case& c : cases) {
    const Rect b = Videochannelbounds(c.video, source, port);
    EXPECT_TRUE(b.left == c.bounds.left && b.top == c.bounds.top && b.right == c.bounds.right &&
                b.bottom == c.bounds.bottom)
        << c.what << ": " << b.left << "," << b.top << " - " << b.right << "," << b.bottom;
  }
}

// The test pattern's colour frame n at w x h, kept for the next look.
const std::vector<uint32_t>& cachedframe(uint32_t n, int w, int h) {
  // Checks ask for a frame pixel by pixel, 76800 times for one preview, so generating it each time
  // would be far too slow. The key includes the size, because the pattern is asked for at both 640
  // x 480 and 320 x 240.
  static std::map<std::tuple<uint32_t, int, int>, std::vector<uint32_t>> cache;
  // Keeps memory small, but it also ends the life of every reference handed out before. Callers
  // read their pixel at once and do not hold the result across another call.
  if (cache.size() > 8) cache.clear();
  // A key seen for the first time gets an empty vector, which the next line takes as the sign to
  // generate the frame.
  auto& f = cache[{n, w, h}];
  if (f.empty()) f = colourframe(n, w, h);
  return f;
}

// Pixel (x, y) of the 640 x 480 colour frame n; black beyond it.
uint32_t at(uint32_t n, int x, int y) {
  // Coordinates outside the frame give 0, so tests of a rectangle that reaches past the source can
  // use the same formula for the black margin. The range test comes first and keeps negative
  // values from being turned into huge indices.
  return x < 0 || y < 0 || x >= 640 || y >= 480 ? 0 : cachedframe(n, 640, 480)[size_t(y) * 640 + size_t(x)];
}

// The preview's port on the screen: whether pixel (x, y) shows want(x, y, n)
// (0x00RRGGBB) for one of the last frames n of the source.
std::string previewshows(const std::function<uint32_t(int, int, uint32_t)>& want) {
  // The content area is in screen coordinates, so its corner is added to each preview pixel to
  // find it in the screen's own pixel map.
  Rect content;
  GetWindowBounds(Seqgrabwindow, kWindowContentRgn, &content);
  PixMap& screen = **QDScreenPixMap();
  std::string why;
  // The newest frame need not be the one on the screen, so the last three are tried in turn. One
  // of them has to match in every pixel; a mixture of two frames does not pass.
  for (uint32_t back = 1; back <= 3; ++back) {
    const uint32_t n = video::Framesgrabbed() - back;
    why.clear();
    for (int y = 0; y < content.bottom - content.top && why.empty(); ++y)
      for (int x = 0; x < content.right - content.left && why.empty(); ++x) {
        // The mask drops the top byte, which is no part of the colour, so the value can be
        // compared with 0x00RRGGBB.
        const uint32_t shown = LoadPixel32(screen.baseAddr + size_t(content.top + y) * size_t(screen.rowBytes) +
                                           size_t(content.left + x) * 4) & 0xFFFFFFu;
        if (shown != want(x, y, n)) why = std::string("(").append(std::to_string(x)) + ", " + std::to_string(y) + ")";
      }
    if (why.empty()) return "";
  }
  // Names the first differing pixel for the oldest of the three frames tried, as why is cleared
  // for each one.
  return "the preview differs at " + why;
}

// Video Settings' video rectangle, typed as a user types it: the part of the
// frame it names shows at its own place in the preview, the band it leaves
// erased; a rectangle beyond the frame's left fills the preview, black where
// the frame has nothing; grabs and recordings take the rectangle.
TEST(Sequencegrabber, VideoSettingsCropsThePreviewGrabsAndRecordings) {
  // Builds the script that types a rectangle: items 25, 27, 29 and 31 are left, top, right and
  // bottom. The waits at the end give the idle work time to draw a frame with the new rectangle
  // before the next check reads the screen.
  auto settings = [](int l, int t, int r, int b) {
    return "menu Video > Video Settings...\ndialog type 25 " + std::to_string(l) + "\ndialog type 27 " +
           std::to_string(t) + "\ndialog type 29 " + std::to_string(r) + "\ndialog type 31 " + std::to_string(b) +
           "\ndialog click 1\nwait 4\n";
  };
  uint32_t before = 0;
  // The rectangles follow each other in one run, so each must fully replace the one before,
  // including the band it left erased. The recording and the grab use the inner rectangle; item 32
  // then restores the whole frame for the last check.
  run(std::string(kTestpattern) + "check prefix\nmenu Video > Preview Window\nwait 2\n" + settings(0, 0, 320, 480) +
          "check left\n" + settings(-100, 0, 540, 480) + "check shifted\n" +
          // A rectangle without area is refused and the dialog stays.
          "menu Video > Video Settings...\ndialog type 29 -200\ndialog click 1\nalert click 1\ndialog click 2\nwait 4\n"
          "check kept\n" + settings(100, 50, 420, 290) + "check inner\nkey d cmd\nwait 1\ncheck grab\n"
          "menu Video > Capture Options...\ndialog type 18 1\ndialog click 1\n"
          "menu Video > Capture Control...\ncheck start\ndialog click 2\nwait 30\ncheck movie\n"
          "menu Video > Preview To Front\nmenu Video > Video Settings...\ndialog click 32\ndialog click 1\nwait 4\n"
          "check whole\n",
      {{"prefix", prefix},
       {"left",
        [] {
          // Source pixels two to a preview pixel, the right half erased.
          return previewshows([](int x, int y, uint32_t n) { return x < 160 ? at(n, 2 * x, 2 * y) : 0xFFFFFFu; });
        }},
       {"shifted",
        [] {
          // Preview column 0 stands for source column -100, which at() gives as black; column 50
          // is the first to show the frame, and column 319 shows source column 538.
          return previewshows([](int x, int y, uint32_t n) { return at(n, 2 * x - 100, 2 * y); });
        }},
       {"kept",
        [] {
          // The right side typed, -200, lies left of the left side, -100, so the rectangle has no
          // area. After the alert and Cancel the preview must still show the shifted rectangle,
          // hence the same formula as before.
          return previewshows([](int x, int y, uint32_t n) { return at(n, 2 * x - 100, 2 * y); });
        }},
       {"inner",
        [] {
          return previewshows([](int x, int y, uint32_t n) {
            // Half of the rectangle 100 to 420 by 50 to 290 gives columns 50 to 209 and rows 25 to
            // 144. Everything around it must be white, with nothing left of the earlier pictures.
            return x >= 50 && x < 210 && y >= 25 && y < 145 ? at(n, 2 * x, 2 * y) : 0xFFFFFFu;
          });
        }},
       {"grab",
        [] {
          // The rectangle's 320 x 240 pixels over the grabbed frame's 320 x 240.
          PicInfo* p = windowtitled("Image Grabber 001");
          CHECK_THAT(p && p->ImageWidth == 320 && p->ImageHeight == 240, "no grabbed frame of the preview's size");
          bool found = false;
          // The frame number is not known, so each frame so far is tried. The expected image is
          // cut from the full 640 x 480 grey frame starting at (100, 50), one source pixel to each
          // grabbed pixel, while the preview shows the same part at half size.
          for (uint32_t n = 0; n < video::Framesgrabbed() && !found; ++n) {
            std::vector<UInt8> g(640 * 480);
            video::Testpatternframe(n, g.data(), 640, 640, 480);
            std::vector<UInt8> want(320 * 240);
            for (int y = 0; y < 240; ++y)
              for (int x = 0; x < 320; ++x) want[size_t(y) * 320 + size_t(x)] = UInt8(255 - g[size_t(50 + y) * 640 + size_t(100 + x)]);
            found = holds(p, reinterpret_cast<const UInt8*>(p->PixelBase), want);
          }
          CHECK_THAT(found, "the grabbed frame is not the video rectangle of a source frame");
          return std::string();
        }},
       {"start",
        [&] {
          before = video::Framesgrabbed();
          return std::string();
        }},
       {"movie",
        [&] {
          PicInfo* m = windowtitled("Still.001");
          CHECK_THAT(m && m->StackInfo, "the movie was not opened as a stack");
          // A recording takes the size the channel has in the preview, 320 / 2 by 240 / 2, unlike
          // the single grab above, which fills the preview's full 320 x 240.
          CHECK_THAT(m->ImageWidth == 160 && m->ImageHeight == 120, "the movie is not the channel's bounds");
          bool found = false;
          const UInt8* px = reinterpret_cast<const UInt8*>(*m->StackInfo->PicBaseH[2]);
          for (uint32_t n = before; n < video::Framesgrabbed() && !found; ++n) {
            // Each movie pixel is every second source pixel counted from (100, 50): pixel (159,
            // 119) comes from (418, 288), still inside the rectangle. The luminance is inverted as
            // in lumaframe.
            std::vector<UInt8> want(160 * 120);
            for (int y = 0; y < 120; ++y)
              for (int x = 0; x < 160; ++x)
                want[size_t(y) * 160 + size_t(x)] = UInt8(255 - video::Luminance(at(n, 100 + 2 * x, 50 + 2 * y)));
            found = holds(m, px, want);
          }
          CHECK_THAT(found, "slice 2 is not the video rectangle of a source frame");
          return std::string();
        }},
       {"whole", [] {
          // The whole frame again: drawn at the preview's size over the whole port.
          return previewshows([](int x, int y, uint32_t n) { return cachedframe(n, 320, 240)[size_t(y) * 320 + size_t(x)]; });
        }}});
}

}  // namespace
