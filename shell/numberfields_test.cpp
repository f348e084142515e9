// Number fields of the dialogs of several menus, chosen as a person does: a
// bad entry is refused at OK with a message that names the field and what it
// takes, the dialog stays open with the entry for mending, and the setting
// it would have changed is as it was; a good entry is then taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/prompts.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/titles.h"
#include "display/windowplacement.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "shell/filenew.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "process/testing/processfixture.h"
#include "shell/testing/start.h"
#include "state/processsettings.h"
#include "state/settings.h"

namespace {

using Numberentries = ProcessCommand;

// Whether a dialog (not an alert) is still in front once the alert is
// answered, and what its field holds then.
void lookatdialog(SInt16 item, bool& open, std::string& text) {
  // Both results are cleared at once, so if the verb below never runs the caller sees a closed
  // dialog and no text. The verb keeps references to them and fills them in later, so they must
  // live until Play has returned.
  open = false;
  text.clear();
  RegisterScriptVerb("entrydialog", [item, &open, &text](const ScriptVerbCall&) {
    // With no window in front, or one that is not a dialog, d is null and open stays false; an
    // alert still waiting for its answer also counts as not open.
    DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
    open = d && !d->isAlert;
    if (open) {
      Str255 t;
      GetItemText(d, item, t);
      text = t.str();
    }
    return std::string();
  });
  // The look is queued behind the steps already lined up. It must come after the answer to the
  // alert and before the click that closes the dialog, or it would find the wrong window.
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "entrydialog";
  drive::Headless().queue(a);
}

struct Entry {
  // A function and not a string, because the Size and Set Radius items carry the present value in
  // their text; the path has to be made when the case runs.
  std::function<std::string()> menu;
  SInt16 field;
  std::string text;
  std::string says;                    // a part of the message
  // Called before the menu is chosen and again after Play. The two texts are compared, so several
  // settings joined into one string are watched together.
  std::function<std::string()> state;  // what the entry would change
  std::function<void()> prepare = nullptr;  // clicks and entries before the one tried
};

// The entries a field of a range refuses: each end passed, text, a blank, a
// number of 300 digits, one too small for any field, the words of the
// floating-point oddities. The message names the field with its range.
void badentries(std::vector<Entry>& cases, std::function<std::string()> menu, SInt16 field, double lo, double hi,
                const std::string& range, std::function<std::string()> state, std::function<void()> prepare = nullptr,
                bool tiny = true) {
  // One buffer serves both calls of text, which is sound because each call returns its own string.
  char b[64];
  auto text = [&b](double v) {
    std::snprintf(b, sizeof b, "%.10g", v);
    return std::string(b);
  };
  // A range of 0 to 90 gives "-1" and "91" as the ends passed. Ten significant digits are needed
  // for the widest range: -1e9 less 1 must come out as "-1000000001", where plain %g would round
  // it to -1e+09, an entry the range allows.
  std::vector<std::string> entries = {text(lo - 1), text(hi + 1), "abc", " ", std::string(300, '9'), "nan", "inf", "-inf"};
  // Left out by callers whose range runs from -1e9 to 1e9, where so small a number is an ordinary
  // entry close to zero.
  if (tiny) entries.push_back("1e-300");
  for (const std::string& e : entries) cases.push_back({menu, field, e, range, state, prepare});
}

// Six settings in one text, so a refused entry in one field that altered any of the others would
// show as well.
std::string plot3dsettings() {
  return std::to_string(LUTpc) + " " + std::to_string(ThetaView) + " " + std::to_string(PhiView) + " " +
         std::to_string(ThetaLight) + " " + std::to_string(PhiLight) + " " + std::to_string(Zscale3d);
}

// The 3-D plot's dialog with every number field shown: mixed colours, 3-D.
void showallplot3dfields() {
  dialogdrive::ClickItem(9);
  dialogdrive::ClickItem(40);
}

// Gives the lambdas of the table a std::string to return in place of a bare pointer.
std::string item(const char* path) { return path; }
std::string fontsize() { return std::to_string(CurrentSize); }

TEST_F(Numberentries, BadEntriesAreRefusedAtOkNamingTheirField) {
  // Longer than a Str255 can hold, so this entry also tries the cut to 255 characters that the
  // check of the kept text allows for.
  const std::string nines(300, '9');
  // The number in brackets must be the current one, or the menu item would not be found by its
  // text.
  auto size = [] { return std::string("Options > Size > Other [") + std::to_string(CurrentSize) + "]..."; };
  auto radius = [] { return std::string("Process > Background > Set Radius [") + std::to_string(BallRadius) + "]..."; };
  auto newsize = [] { return std::to_string(NewPicWidth) + "x" + std::to_string(NewPicHeight); };
  auto options = [] { return std::to_string(MaxMeasLong) + " " + std::to_string(FieldWidth) + " " + std::to_string(Precx); };
  // Reads Info when it is called, not when the table is built, so the table can be made before
  // there is an image.
  auto zscale = [] { return std::to_string(Info->DensityFunction) + " " + std::to_string(Info->Coefficients[1]); };
  auto scale = [] { return std::to_string(Info->XScale) + " " + std::to_string(Info->PixelAspectRatio); };
  // Each row is menu, field, entry, part of the message, and state; prepare is left out and stays
  // null. A row looks for one part of the message, which is why 1e-300 in item 7 of Set Scale
  // stands twice: once for the range, once for the name of the field.
  const std::vector<Entry> fixed = {
      {size, 3, "0", "from 1 to 1000", fontsize},
      {size, 3, "1001", "\"1001\" is out of range", fontsize},
      {size, 3, "12.5", "not a whole number", fontsize},
      {radius, 3, "-1", "\"-1\" is out of range. Please enter a whole number from 1 to 319", [] { return std::to_string(BallRadius); }},
      {radius, 3, "0", "from 1 to 319", [] { return std::to_string(BallRadius); }},
      {radius, 3, "320", "from 1 to 319", [] { return std::to_string(BallRadius); }},
      {[] { return item("File > New..."); }, 6, "-1", "from 0 to 16382 for the width", newsize},
      {[] { return item("File > New..."); }, 7, "-1", "from 0 to 16382 for the height", newsize},
      {[] { return item("File > New..."); }, 6, "1e999", "\"1e999\" is not a whole number", newsize},
      {[] { return item("File > New..."); }, 7, nines, "out of range", newsize},
      {[] { return item("File > New..."); }, 6, "16383", "out of range", newsize},
      {[] { return item("Analyze > Measurement Options..."); }, 29, "-1", "for the maximum number of measurements", options},
      {[] { return item("Analyze > Measurement Options..."); }, 31, "-1", "from 1 to 18 for the field width", options},
      {[] { return item("Analyze > Measurement Options..."); }, 33, "-1", "from 0 to 8 for the decimal places", options},
      {[] { return item("Analyze > Measurement Options..."); }, 33, "9", "\"9\" is out of range", options},
      {[] { return item("SPM > Calibration > Set Z Scale..."); }, 10, "1", "Black and White must be different levels", zscale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e-300", "\"1e-300\" is out of range", scale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e39", "\"1e39\" is out of range", scale},
      {[] { return item("Analyze > Set Scale..."); }, 7, "1e-300", "for the pixels per unit", scale},
      {[] { return item("Analyze > Set Scale..."); }, 5, "0", "for the aspect ratio", scale},
  };
  std::vector<Entry> cases = fixed;
  // Makes the menu function of an entry from a fixed path. It keeps the pointer alone, so it must
  // be given text that lasts, such as a string literal.
  auto menu = [](const char* path) { return [path] { return std::string(path); }; };
  const Rect screen = (**QDScreenPixMap()).bounds;
  // The margins may take up to half the screen, so their upper ends, and the numbers in the
  // expected messages, follow the screen the test runs on. The division drops a remainder: a width
  // of 1023 would give 511.
  const SInt32 halfW = (screen.right - screen.left) / 2, halfH = (screen.bottom - screen.top) / 2;
  auto margins = [] {
    return std::to_string(Avoidright) + " " + std::to_string(Avoidbottom) + " " + std::to_string(Screenwidth);
  };
  // The expected text ends with the full stop of the sentence, so a message that ran on after the
  // field's name would not match.
  badentries(cases, menu("Windows > Window Options..."), 25, 0, halfW,
             "from 0 to " + std::to_string(halfW) + " for the right margin.", margins);
  badentries(cases, menu("Windows > Window Options..."), 27, 0, halfH,
             "from 0 to " + std::to_string(halfH) + " for the bottom margin.", margins);
  badentries(cases, menu("File > New..."), 6, 0, 16382, "from 0 to 16382 for the width.", newsize);
  badentries(cases, menu("File > New..."), 7, 0, 16382, "from 0 to 16382 for the height.", newsize);
  const struct {
    SInt16 item;
    double lo, hi;
    const char* name;
  } plot3d[] = {{10, 1, 99, "the share of the image"}, {11, 1, 99, "the share of the illumination"},
                {17, 0, 90, "the view angle"},         {20, -90, 270, "the view azimuth"},
                {24, 0, 90, "the light angle"},        {27, 0, 360, "the light azimuth"},
                {30, 0, 50, "the Z scale"}};
  // For item 20 the entries include "-91" and "271" and the message must hold "from -90 to 270 for
  // the view azimuth." The ends go through int because to_string of a double would write
  // "-90.000000".
  for (const auto& f : plot3d)
    badentries(cases, menu("SPM > 3D Plot..."), f.item, f.lo, f.hi,
               "from " + std::to_string(int(f.lo)) + " to " + std::to_string(int(f.hi)) + " for " + f.name + ".",
               plot3dsettings, showallplot3dfields);
  badentries(cases, menu("SPM > Calibration > Set Z Scale..."), 9, -1e9, 1e9,
             "from -1000000000 to 1000000000 for the value of black.", zscale, nullptr, false);
  badentries(cases, menu("SPM > Calibration > Set Z Scale..."), 10, -1e9, 1e9,
             "from -1000000000 to 1000000000 for the value of white.", zscale, nullptr, false);
  // With a measured distance of 100 pixels, a known distance makes a scale
  // from 1e-9 to 1e9 pixels per unit.
  auto measured = [] { dialogdrive::TypeInItem(3, "100"); };
  // The scale is the measured distance over the known one: 100 / 0.0000001 is 1e9, the largest
  // allowed, and 0.00000009 goes just past it. 1e10 would give a scale of 1e-8, which is within
  // the limits, but it passes the field's own upper end of 1000000000.
  for (const char* known : {"1e-300", "0.00000009", "1e10", "abc", "nan"})
    cases.push_back({menu("Analyze > Set Scale..."), 4, known,
                     "Please enter a number from 0.0000001 to 1000000000 for the known distance.", scale, measured});
  // A known distance of 5 at the smallest scale of 1e-9 puts the lower end of the measured
  // distance at 0.000000005. The upper end in the message is 1000000000, not the 5e9 that the
  // largest scale would give.
  auto knownfive = [] { dialogdrive::TypeInItem(4, "5"); };
  cases.push_back({menu("Analyze > Set Scale..."), 3, "1e-300",
                   "Please enter a number from 0.000000005 to 1000000000 for the measured distance.", scale, knownfive});
  // The state functions for the scales read Info, so the image has to be there before the loop
  // calls the first of them.
  PicInfo* p = image(64, 48, std::vector<UInt8>(64 * 48, 100));
  ASSERT_NE(p, nullptr);
  for (const Entry& c : cases) {
    const std::string path = c.menu();
    SCOPED_TRACE(path + " item " + std::to_string(c.field) + " '" + c.text.substr(0, 20) + "'");
    const std::string before = c.state();
    ASSERT_TRUE(ChooseMenuItem(path));
    // A black value of 1 lets a bad white be judged by itself, and makes the white value of 1 in
    // the table equal to it, which brings the message about different levels. Where item 9 is the
    // field tried, the later typing replaces this.
    if (path.find("Set Z Scale") != std::string::npos) dialogdrive::TypeInItem(9, "1");
    // "Set Scale" does not occur in "Set Z Scale", so the unit goes to the spatial scale dialog
    // alone.
    if (path.find("Set Scale") != std::string::npos) dialogdrive::TypeInItem(8, "nm");
    // Must come before the entry under test is typed, so that the entry is the last thing changed
    // before OK.
    if (c.prepare) c.prepare();
    dialogdrive::TypeInItem(c.field, c.text);
    dialogdrive::ClickItem(1);
    std::string said;
    // The alert's text reaches said while Play runs, so it can be examined only afterwards; the
    // same holds for open and kept.
    answeralert(1, said);
    bool open = false;
    std::string kept;
    lookatdialog(c.field, open, kept);
    // The refused dialog is still up. It has to be closed here, or the next case could not start
    // from the menus.
    dialogdrive::ClickItem(2);
    Play();
    EXPECT_NE(said.find(c.says), std::string::npos) << "said: " << said;
    EXPECT_TRUE(open) << "the dialog closed";
    // A Str255 holds 255 characters at most, so of the 300 nines 255 are expected back; shorter
    // entries are compared whole.
    EXPECT_EQ(kept, c.text.substr(0, 255)) << "the entry is kept for mending";
    EXPECT_EQ(c.state(), before);
  }
}

TEST_F(Numberentries, GoodEntriesAreTaken) {
  PicInfo* p = image(64, 48, std::vector<UInt8>(64 * 48, 100));
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ChooseMenuItem("Options > Size > Other [" + fontsize() + "]..."));
  dialogdrive::TypeInItem(3, "999");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(CurrentSize, 999) << "a size the range allows";
  ASSERT_TRUE(ChooseMenuItem("Process > Background > Set Radius [" + std::to_string(BallRadius) + "]..."));
  dialogdrive::TypeInItem(3, "319");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(BallRadius, 319);
  ASSERT_TRUE(ChooseMenuItem("SPM > Calibration > Set Z Scale..."));
  // The two levels must differ for the calibration to be accepted, so 0 and 2 are entered and not
  // the same number twice.
  dialogdrive::TypeInItem(9, "0");
  dialogdrive::TypeInItem(10, "2");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(p->DensityFunction, 0) << "calibrated";
  EXPECT_NE(p->Coefficients[1], 0.0);
  ASSERT_TRUE(ChooseMenuItem("Analyze > Set Scale..."));
  dialogdrive::TypeInItem(8, "nm");
  dialogdrive::TypeInItem(7, "2.5");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_DOUBLE_EQ(p->XScale, 2.5);
  EXPECT_TRUE(p->SpatiallyCalibrated);
  // Counted first, so the test can tell that exactly one image was added before it reads the size
  // of the new one from Info.
  const SInt16 pics = Npics;
  ASSERT_TRUE(ChooseMenuItem("File > New..."));
  dialogdrive::TypeInItem(6, "10");
  dialogdrive::TypeInItem(7, "50");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_EQ(Npics, pics + 1);
  EXPECT_EQ(Info->ImageWidth, 32) << "a width of 10 gives 32";
  EXPECT_EQ(Info->ImageHeight, 50);
}

// The entries at the ends of each range are taken as typed.
TEST_F(Numberentries, EntriesAtTheEndsOfTheirRangesAreTaken) {
  PicInfo* p = image(64, 48, std::vector<UInt8>(64 * 48, 100));
  ASSERT_NE(p, nullptr);
  const Rect screen = (**QDScreenPixMap()).bounds;
  const std::string halfW = std::to_string((screen.right - screen.left) / 2),
                    halfH = std::to_string((screen.bottom - screen.top) / 2);
  // Rounds to a whole number, so the tiny error of dividing by 253 and multiplying back does not
  // upset the comparison of texts.
  auto num = [](double v) { return std::to_string(std::lround(v)); };
  auto newsize = [] { return std::to_string(Info->ImageWidth) + "x" + std::to_string(Info->ImageHeight); };
  // Unlike a refused entry, each case names the text that state must give afterwards.
  struct Good {
    const char* menu;
    std::function<void()> prepare;
    SInt16 field;
    std::string text;
    std::function<std::string()> state;
    std::string want;
  };
  auto type = [](SInt16 item, const char* text) { return [item, text] { dialogdrive::TypeInItem(item, text); }; };
  // The two shares add up to 100, so 1 in item 11 leaves LUTpc at 99. For Z, the slope times 253
  // is black less white: -1e9 - 1e9 = -2e9. A distance of 1 over 1e9 gives a scale of 1e-9, which
  // to_string would show as 0.000000, hence the factor of 1e9. A new image asked for with width 0
  // gets 32, and with height 0 gets 2.
  const std::vector<Good> cases = {
      {"Windows > Window Options...", nullptr, 25, "0", [] { return std::to_string(Avoidright); }, "0"},
      {"Windows > Window Options...", nullptr, 25, halfW, [] { return std::to_string(Avoidright); }, halfW},
      {"Windows > Window Options...", nullptr, 27, "0", [] { return std::to_string(Avoidbottom); }, "0"},
      {"Windows > Window Options...", nullptr, 27, halfH, [] { return std::to_string(Avoidbottom); }, halfH},
      {"SPM > 3D Plot...", showallplot3dfields, 10, "1", [] { return std::to_string(LUTpc); }, "1"},
      {"SPM > 3D Plot...", showallplot3dfields, 10, "99", [] { return std::to_string(LUTpc); }, "99"},
      {"SPM > 3D Plot...", showallplot3dfields, 11, "1", [] { return std::to_string(LUTpc); }, "99"},
      {"SPM > 3D Plot...", showallplot3dfields, 11, "99", [] { return std::to_string(LUTpc); }, "1"},
      {"SPM > 3D Plot...", showallplot3dfields, 17, "0", [] { return std::to_string(ThetaView); }, "0"},
      {"SPM > 3D Plot...", showallplot3dfields, 17, "90", [] { return std::to_string(ThetaView); }, "90"},
      {"SPM > 3D Plot...", showallplot3dfields, 20, "-90", [] { return std::to_string(PhiView); }, "-90"},
      {"SPM > 3D Plot...", showallplot3dfields, 20, "270", [] { return std::to_string(PhiView); }, "270"},
      {"SPM > 3D Plot...", showallplot3dfields, 24, "0", [] { return std::to_string(ThetaLight); }, "0"},
      {"SPM > 3D Plot...", showallplot3dfields, 24, "90", [] { return std::to_string(ThetaLight); }, "90"},
      {"SPM > 3D Plot...", showallplot3dfields, 27, "0", [] { return std::to_string(PhiLight); }, "0"},
      {"SPM > 3D Plot...", showallplot3dfields, 27, "360", [] { return std::to_string(PhiLight); }, "360"},
      {"SPM > 3D Plot...", showallplot3dfields, 30, "50", [] { return std::to_string(Zscale3d); }, "50"},
      {"SPM > Calibration > Set Z Scale...", type(10, "1e9"), 9, "-1e9",
       [num] { return num(Info->Coefficients[1] * 253); }, num(-2e9)},
      {"SPM > Calibration > Set Z Scale...", type(10, "-1e9"), 9, "1e9",
       [num] { return num(Info->Coefficients[1] * 253); }, num(2e9)},
      {"Analyze > Set Scale...", type(3, "100"), 4, "0.0000001", [] { return std::to_string(Info->XScale); },
       std::to_string(1e9)},
      {"Analyze > Set Scale...", type(3, "1"), 4, "1e9", [] { return std::to_string(Info->XScale * 1e9); },
       std::to_string(1.0)},
      {"File > New...", type(7, "40"), 6, "0", newsize, "32x40"},
      {"File > New...", type(6, "40"), 7, "0", newsize, "40x2"},
      {"File > New...", type(7, "2"), 6, "16382", newsize, "16382x2"},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " item " + std::to_string(c.field) + " '" + c.text + "'");
    // Brings the first image to the front again for each case; those for File > New leave another
    // image current, and the scale cases read Info.
    ASSERT_TRUE(ChooseMenuItem("Windows > " + Windowsmenutext(p->Title, p->ImageSize).str()));
    ASSERT_TRUE(ChooseMenuItem(c.menu));
    if (std::string(c.menu).find("Set Scale") != std::string::npos) dialogdrive::TypeInItem(8, "nm");
    if (c.prepare) c.prepare();
    // Taken just before the entry is typed, so an alert of an earlier case does not count against
    // this one.
    const SInt32 alerts = Alertsshown;
    dialogdrive::TypeInItem(c.field, c.text);
    dialogdrive::ClickItem(1);
    Play();
    EXPECT_EQ(Alertsshown, alerts) << "nothing refused";
    EXPECT_EQ(c.state(), c.want);
  }
  // The cases above leave both margins at half the screen, so they are put back before the test
  // ends.
  ASSERT_TRUE(ChooseMenuItem("Windows > Window Options..."));
  dialogdrive::ClickItem(33);  // the margins back to their defaults
  dialogdrive::ClickItem(1);
  Play();
}

}  // namespace
