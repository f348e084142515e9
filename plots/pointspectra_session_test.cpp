// A scan with a few point spectra, used as a user uses it: the point tool
// over a point fetches its spectrum, a rectangle-tool click on a point does
// too, C and Spectroscopy > Show SPS Region frame the points on the image
// and take the frames off again; and the STS window's own clicks, zoom box
// and grow box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/messages.h"
#include "display/picinfo.h"
#include "importers/testing/scalagen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "plots/spectroscopy.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace {

std::string home() { return std::string(std::getenv("HOME")); }

// The screen position, as "h v", of the middle of image pixel (x, y), for an image shown from its
// top left corner. At magnification 2, pixel (21, 23) lies 43 right of and 47 below the corner of
// the content; without the added half pixel the mouse would land on the pixel's edge.
std::string at(SInt32 x, SInt32 y) {
  Rect r;
  GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
  const double m = Info->Magnification > 0 ? Info->Magnification : 1;
  return std::to_string(r.left + SInt32(x * m + m / 2)) + " " + std::to_string(r.top + SInt32(y * m + m / 2));
}

// Copies each row without the bytes that pad it to RowBytes, so pixel (x, y) is at y * ImageWidth
// + x in the result and two copies compare equal when the visible pixels do.
std::vector<UInt8> pixels() {
  const PicInfo* p = Info;
  std::vector<UInt8> v;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) v.push_back(UInt8(p->PixelBase[ptrdiff_t(y) * p->RowBytes + x]));
  return v;
}

// What the script verbs note while the program runs. The checks come after RunApplication has
// returned, so the verbs copy values here instead of keeping pointers into windows or images.
struct Seen {
  std::vector<std::vector<SInt16>> spectra;
  std::vector<std::string> messages;
  std::vector<UInt8> before, framed, unframed, menuFramed;
  bool selectionAfter = true;
  Rect stsBefore{}, stsZoomed{}, stsGrown{};
  SInt16 grownSide = 0;
  bool optionsOpened = false;
};

TEST(PointSpectraSession, PointToolRectangleClickFramesAndWindowClicks) {
  Usetestprefs();
  drive::Reset(1280, 1024);
  scalagen::Scan s;
  s.points = true;
  s.nPoints = 3;  // at pixels (10, 26), (20, 22), (30, 18)
  scalagen::Write(home(), s);

  Seen seen;
  // The position is worked out when the verb runs, not when the script is written, since the
  // image's window and magnification are there only once the file is open.
  RegisterScriptVerb("overpixel", [](const ScriptVerbCall& c) -> std::string {
    drive::Script("move " + at(std::stoi(c.args[0]), std::stoi(c.args[1])) + "\nwait 1\n");
    return "";
  });
  RegisterScriptVerb("clickpixel", [](const ScriptVerbCall& c) -> std::string {
    drive::Script("click " + at(std::stoi(c.args[0]), std::stoi(c.args[1])) + "\nwait 1\n");
    return "";
  });
  // The checks tell the two spectra apart by their order: the first call must follow the point
  // tool's fetch, the second the click.
  RegisterScriptVerb("notespectrum", [&](const ScriptVerbCall&) -> std::string {
    seen.spectra.emplace_back(Stsspec.s, Stsspec.s + s.stsPoints);
    seen.messages.push_back(Messagestr.str());
    return "";
  });
  RegisterScriptVerb("notepixels", [&](const ScriptVerbCall& c) -> std::string {
    const std::string which = c.args[0];
    if (which == "before") seen.before = pixels();
    else if (which == "framed") seen.framed = pixels();
    else if (which == "menu") seen.menuFramed = pixels();
    else seen.unframed = pixels();
    // Overwritten by each call, so the check at the end sees the state at the last one, "menu".
    seen.selectionAfter = Info->RoiShowing;
    return "";
  });
  auto stsRect = [] {
    Rect r{};
    if (Stsplotwindow) GetWindowBounds(Stsplotwindow, kWindowContentRgn, &r);
    return r;
  };
  RegisterScriptVerb("notests", [&](const ScriptVerbCall& c) -> std::string {
    const std::string which = c.args[0];
    if (which == "before") seen.stsBefore = stsRect();
    else if (which == "zoomed") seen.stsZoomed = stsRect();
    else seen.stsGrown = stsRect(), seen.grownSide = Stsplotw;
    return "";
  });
  // Clicks into the STS window: the zoom box, a double click (which opens
  // the options; they are cancelled), and a drag of the grow box.
  RegisterScriptVerb("stsclicks", [&](const ScriptVerbCall&) -> std::string {
    if (!Stsplotwindow) return "no STS window";
    // Measured once for all three actions. The drag starts 3 pixels inside the bottom right corner
    // and ends 100 further right and down.
    Rect r = stsRect();
    // Has to run between the double click and "dialog click 2", while the options are still the
    // front window.
    RegisterScriptVerb("noteoptions", [&](const ScriptVerbCall&) -> std::string {
      seen.optionsOpened = FrontWindow() != Stsplotwindow && GetDialogFromWindow(FrontWindow()) != nullptr;
      return "";
    });
    drive::Script("click " + std::to_string(r.left + 40) + " " + std::to_string(r.top + 40) + "\nwait 60\n" +
                  "doubleclick " + std::to_string(r.left + 40) + " " + std::to_string(r.top + 40) + "\n" +
                  "noteoptions\ndialog click 2\nwait 1\n" + "drag " + std::to_string(r.right - 3) + " " +
                  std::to_string(r.bottom - 3) + " " + std::to_string(r.right + 97) + " " +
                  std::to_string(r.bottom + 97) + " 5\nwait 1\nnotests grown\n");
    return "";
  });
  RegisterScriptVerb("stszoom", [&](const ScriptVerbCall&) -> std::string {
    if (!Stsplotwindow) return "no STS window";
    // The zoom box: the part of the title bar that says so, from the right.
    Rect frame, content;
    GetWindowBounds(Stsplotwindow, kWindowStructureRgn, &frame);
    GetWindowBounds(Stsplotwindow, kWindowContentRgn, &content);
    // Asks FindWindow point by point along the middle height of the title bar, so the test doesn't
    // depend on where the box is drawn.
    for (SInt16 h = frame.right; h > frame.left; --h) {
      WindowPtr w = nullptr;
      // Point takes v first, while the click command below takes h first.
      const Point pt{SInt16((frame.top + content.top) / 2), h};
      const SInt16 part = FindWindow(pt, &w);
      if (w == Stsplotwindow && (part == inZoomIn || part == inZoomOut)) {
        drive::Script("click " + std::to_string(pt.h) + " " + std::to_string(pt.v) + "\nwait 1\nnotests zoomed\n");
        return "";
      }
    }
    return "no zoom box";
  });
  const std::string out = home() + "/sps-";
  // Both positions are one pixel off a point in each direction: (21, 23) for point 2 at (20, 22),
  // (31, 17) for point 3 at (30, 18). So the fetch is tested for nearness, not for an exact hit.
  // "before" is noted ahead of the first C because the later copies are compared with it.
  drive::Script("open " + home() + "/" + s.base + ".tf0\n"
                "notepixels before\n"
                "tool 19\n"
                "overpixel 21 23\n"
                "notespectrum\n"
                "tool 1\n"
                "clickpixel 31 17\n"
                "wait 30\n"
                "notespectrum\n"
                "key c\n"
                "notepixels framed\n"
                "screenshot " + out + "framed.png\n"
                "key c\n"
                "notepixels unframed\n"
                "menu SPM > Spectroscopy > Show SPS Region\n"
                "notepixels menu\n"
                "menu SPM > Spectroscopy > Show SPS Region\n"
                "notests before\n"
                "stsclicks\n"
                "stszoom\n"
                "screenshot " + out + "window.png\n"
                "quit\n");
  // Queued ahead of the run, since RunApplication returns only once the program has quit.
  for (int i = 0; i < 8; ++i) dialogdrive::ClickItem(3);  // quit without saving
  const int rc = RunApplication(0, nullptr);
  // The verbs hold references to seen and s, which end with this test. They are removed ahead of
  // the first ASSERT, which would leave the function early on failure.
  for (const char* v : {"overpixel", "clickpixel", "notespectrum", "notepixels", "notests", "stsclicks", "stszoom",
                        "noteoptions"})
    UnregisterScriptVerb(v);
  EXPECT_EQ(rc, 0);

  // The loop below indexes both spectra, so a wrong count has to stop the test here.
  ASSERT_EQ(seen.spectra.size(), 2u);
  for (int i = 0; i < s.stsPoints; ++i) {
    EXPECT_EQ(seen.spectra[0][size_t(i)], scalagen::Pointvalue(2, i + 1)) << "the point tool near point 2, " << i;
    EXPECT_EQ(seen.spectra[1][size_t(i)], scalagen::Pointvalue(3, i + 1)) << "a click near point 3, " << i;
  }
  // The message gives the point's own position, not the mouse's (21, 23).
  EXPECT_EQ(seen.messages[0], "SPS 2  x = 20  y = 22");
  ASSERT_EQ(seen.before.size(), size_t(40 * 30));
  ASSERT_EQ(seen.framed.size(), seen.before.size());
  size_t changed = 0;
  for (size_t i = 0; i < seen.before.size(); ++i) changed += seen.framed[i] != seen.before[i];
  EXPECT_GT(changed, 40u) << "C frames the three boxes into the image";
  // The corner of point 1's box at (2, 18): inverted.
  EXPECT_EQ(seen.framed[18 * 40 + 2], UInt8(255 - seen.before[18 * 40 + 2]));
  // Inverting twice gives the old value back, 200 to 55 to 200, so the whole image has to match,
  // not just the boxes.
  EXPECT_EQ(seen.unframed, seen.before) << "a second C takes the frames off";
  EXPECT_EQ(seen.menuFramed, seen.framed) << "the menu item frames the same boxes";
  EXPECT_FALSE(seen.selectionAfter);

  EXPECT_TRUE(seen.optionsOpened) << "a double click in the STS window opens its options";
  EXPECT_GT(seen.stsGrown.right - seen.stsGrown.left, seen.stsBefore.right - seen.stsBefore.left);
  EXPECT_EQ(seen.grownSide, seen.stsGrown.right - seen.stsGrown.left) << "the plot follows the new size";
  EXPECT_EQ(seen.stsZoomed.right - seen.stsZoomed.left, Fixedstsplotw) << "the zoom box restores the fixed size";
}

}  // namespace
