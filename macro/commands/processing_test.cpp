// The processing, threshold, colour-table, measurement, stack and plot
// procedures driven from the Macros menu, each compared with the same
// command chosen from its menu on the same image: a macro must give the
// same pixels, tables and results rows as the menus.
#include <functional>
#include <string>
#include <vector>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/testing/images.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "display/selection.h"
#include "display/selections.h"
#include "plots/histogram.h"
#include <algorithm>
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "process/filter.h"
#include "process/mosaic.h"
#include "process/background.h"
#include "base/keys.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "display/records.h"
#include "process/testing/processfixture.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"

namespace {

// A grey texture, or its two-level form (blobs of 255 on 0) for the binary commands.
std::vector<UInt8> picture(bool binary) {
  // The texture is made from the same arguments each time, so the menu run and the macro run start
  // from equal pixels. In the binary form 127 becomes 0 and 128 becomes 255.
  std::vector<UInt8> v = Texture(64, 64, 7);
  if (binary)
    for (UInt8& b : v) b = b >= 128 ? 255 : 0;
  return v;
}

void makeimage(bool binary, const char* title = "a") {
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(Newpicwindow(title, 64, 64));
  // The source rows are 64 bytes long while the image's rows are RowBytes apart, so the two are
  // indexed separately.
  const std::vector<UInt8> v = picture(binary);
  for (SInt32 y = 0; y < 64; ++y)
    for (SInt32 x = 0; x < 64; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(v[size_t(y * 64 + x)]);
}

// What a command leaves: the front image's size, pixels and its table.
struct Outcome {
  SInt32 w = 0, h = 0;
  std::vector<UInt8> pixels;
  std::vector<UInt16> table;
  SInt32 lutstart = 0, lutend = 0;
  // Compares the members in turn, so a difference in size, in one pixel, in the table or in the
  // slice limits makes two outcomes unequal.
  bool operator==(const Outcome&) const = default;
};

Outcome outcome() {
  Outcome o;
  // With no image open the outcome stays at its zero defaults, and reading pixels through NoInfo
  // is avoided.
  if (Info == NoInfo) return o;
  o.w = Info->ImageWidth;
  o.h = Info->ImageHeight;
  for (SInt32 y = 0; y < o.h; ++y)
    for (SInt32 x = 0; x < o.w; ++x) o.pixels.push_back(UInt8(Info->PixelBase[y * Info->RowBytes + x]));
  // Two values are stored for each colour, so entry 100 has its red at 200 and its blue at 201.
  for (const ColorSpec& c : Info->CTable) o.table.push_back(c.rgb.red), o.table.push_back(c.rgb.blue);
  o.lutstart = Info->LutStart;
  o.lutend = Info->LutEnd;
  return o;
}

struct Menustep {
  // The address of the menu handle is kept and read when the step runs, not when the table is
  // built.
  MenuHandle* menu;
  SInt16 item;
  std::function<void()> answer;  // the dialog's answers, queued before the item is chosen
};

struct Row {
  const char* macro;
  std::vector<Menustep> steps;
  // Last and defaulted, so rows for the grey texture can leave it out.
  bool binary = false;
};

// A shown selection, as a drag with the rectangle (1) or oval (2) tool leaves it.
void ProcessCommandSelect(SInt16 left, SInt16 top, SInt16 right, SInt16 bottom, SInt32 kind) {
  // The old selection goes first. RoiShowing is set last, when the rectangle, the type and the
  // region already agree.
  Killroi();
  Info->RoiRect = MakeRect(top, left, bottom, right);
  Info->RoiType = kind;
  Makeregion();
  Info->RoiShowing = true;
}

class Compared : public MacroTest {
 protected:
  // Later tests start without this one's measurements.
  void TearDown() override {
    // Cleared before the counter is reset, so that Resetcounter finds no unsaved results.
    UnsavedResults = false;
    Resetcounter();
    MacroTest::TearDown();
  }
  // Runs the menu steps on a fresh image and records the outcome, then runs the macro on an
  // identical fresh image and expects the same. Closing the images in between keeps the first run
  // from affecting the second.
  void compare(const Row& r) {
    SCOPED_TRACE(r.macro);
    Closeallimagesquietly();
    makeimage(r.binary);
    for (const Menustep& s : r.steps) {
      // The answers have to be queued beforehand, because choosing the item runs its dialog. Steps
      // without a dialog have an empty function.
      if (s.answer) s.answer();
      Domenuitem(*s.menu, s.item);
    }
    const Outcome bymenu = outcome();
    Closeallimagesquietly();
    // The macro is loaded before the image is made, so that the new image is the current one when
    // the macro starts.
    loadtext(std::string("macro 'T';\nbegin\n") + r.macro + ";\nend;\n");
    makeimage(r.binary);
    const Outcome before = outcome();
    // Item 3 is the first loaded macro; a second one in the same text would be item 4.
    Domenuitem(Macromenuh, 3);
    const Outcome bymacro = outcome();
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(bymenu == bymacro);
    // Two runs that both did nothing would also be equal, so the macro must have altered the image
    // or its table.
    EXPECT_FALSE(bymacro == before) << "the command changed nothing";
  }
};

void click(SInt16 item) { dialogdrive::ClickItem(item); }

// Each row pairs a macro with the menu items that should do the same. The Option row sets the key
// flag from the answer function, and the 'ct3' row checks that table 1403 is the one chosen from
// Dictmenuh by item 4.
TEST_F(Compared, ProcessingCommandsGiveTheMenusPixels) {
  const Row rows[] = {
      {"smooth", {{&Processmenuh, 1, nullptr}}},
      {"sharpen", {{&Processmenuh, 2, nullptr}}},
      {"setoption; smooth", {{&Processmenuh, 1, [] { OptionKeyWasDown = true; }}}},
      {"dither", {{&Processmenuh, 6, nullptr}}},
      {"filter('sobel edges')", {{&Processmenuh, 4, nullptr}}},
      {"filter('median')", {{&Processmenuh, 5, [] { click(5); click(1); }}}},
      {"filter('max')", {{&Processmenuh, 5, [] { click(7); click(1); }}}},
      {"shadow('NE')", {{&Processmenuh, 3, [] { click(2); }}}},
      {"addconstant(25)", {{&Arithmeticmenuh, 1, [] { dialogdrive::TypeInItem(3, "25"); click(1); }}}},
      {"multiplybyco(1.5)", {{&Arithmeticmenuh, 3, [] { dialogdrive::TypeInItem(3, "1.5"); click(1); }}}},
      {"flipvertical", {{&Editmenuh, 21, nullptr}}},
      {"fliphorizont", {{&Editmenuh, 22, nullptr}}},
      {"rotateright", {{&Editmenuh, 20, nullptr}}},
      {"rotateleft", {{&Editmenuh, 19, nullptr}}},
      {"erode", {{&Binarymenuh, 3, nullptr}}, true},
      {"dilate", {{&Binarymenuh, 4, nullptr}}, true},
      {"outline", {{&Binarymenuh, 10, nullptr}}, true},
      {"skeletonize", {{&Binarymenuh, 11, nullptr}}, true},
      {"binary('edm')", {{&Binarymenuh, 15, nullptr}}, true},
      {"binary('watershed')", {{&Binarymenuh, 17, nullptr}}, true},
      {"subtractback('rolling faster', 50)", {{&Backgroundmenuh, 3, nullptr}}},
      {"fft('foreward')", {{&Fftmenuh, 1, nullptr}}},
      {"enhancecontr; applylut", {{&Processmenuh, 16, nullptr}, {&Processmenuh, 15, nullptr}}},
      {"equalizehist", {{&Processmenuh, 17, nullptr}}},
      {"setpalette('rainbow')", {{&Colortablesmenuh, 4, nullptr}}},
      {"setpalette('BGRB')", {{&Colortablesmenuh, 31, nullptr}}},
      {"setpalette('ct3')", {{&Dictmenuh, 4, nullptr}}},
      {"autothreshol", {{&Optionsmenuh, 12, nullptr}}},
      {"autothreshol; makebinary", {{&Optionsmenuh, 12, nullptr}, {&Binarymenuh, 1, nullptr}}},
  };
  for (const Row& r : rows) compare(r);
}

// A macro with a 64 x 32 image "img" and a text window "out" (in front) runs body.
std::string withImage(const std::string& body) {
  // The text window is made last and so is in front, where writeln puts its output. A body that
  // brings an image to the front therefore selects 'out' again before it writes.
  return "macro 'T';\nvar x, y, w, h, v: real; n: integer; s: string;\nbegin\n"
         "setnewsize(64, 32); makenewwindo('img'); newtextwindo('out');\n" +
         body + "\nend;\n";
}

using Case = Macrocase;

class Cases : public MacroTest {
 protected:
  void TearDown() override {
    UnsavedResults = false;
    Resetcounter();
    MacroTest::TearDown();
  }
  // Text windows and images are closed first, so that a case cannot read the output of the one
  // before and its own image gets a predictable id; some bodies name image 1 directly.
  void check(const Case& c) {
    closetextwindows();
    Closeallimagesquietly();
    // Analyze > Reset: each case starts with no measurements.
    UnsavedResults = false;
    Domenuitem(Analyzemenuh, 14);
    runcase(withImage(c.body), c);
  }
};

// The three strings of a case are the body, the text expected in 'out' and the error message
// expected. The slice cases cover clamping, where (0, 255) reads back as 1 and 254, and keeping,
// where (70, 90) survives being turned off by (0, 0) and on again by (255, 255).
TEST_F(Cases, ProcessingArgumentsAndRefusals) {
  const Case cases[] = {
      {"filter('blur')", "", "Undefined filter"},
      {"shadow('up')", "", "Invalid direction"},
      {"binary('thin')", "", "Undefined binary operation"},
      {"fft('sideways')", "", "Unrecognized argument"},
      {"doand", "", "Not pasting"},
      {"add", "", "Not pasting"},
      {"setbinarycou(9)", "", "Argument out of range"},
      {"changevalues(0, 10, 256)", "", "Argument is less than 0 or greater than 255"},
      {"setthreshold(100); getthreshold(x, y); writeln(x:1, ' ', y:1)", "100 255\n", ""},
      {"setthreshold(100); setthreshold(-1); getthreshold(x, y); writeln(x:1, ' ', y:1)", "0 0\n", ""},
      {"setthreshold(256)", "", "Argument is less than 0 or greater than 255"},
      {"setdensitysl(60, 200); getthreshold(x, y); writeln(x:1, ' ', y:1)", "60 200\n", ""},
      {"setdensitysl(0, 255); getthreshold(x, y); writeln(x:1, ' ', y:1)", "1 254\n", ""},
      {"setdensitysl(50, 40); getthreshold(x, y); writeln(x:1, ' ', y:1)", "0 0\n", ""},
      {"setdensitysl(0, 0); getthreshold(x, y); writeln(x:1, ' ', y:1)", "0 0\n", ""},
      {"setdensitysl(70, 90); setdensitysl(0, 0); setdensitysl(255, 255); getthreshold(x, y);"
       " writeln(x:1, ' ', y:1)", "70 90\n", ""},
      {"setdensitysl(10, 300)", "", "Argument is less than 0 or greater than 255"},
      {"n := pidnumber; imagemath('real add', n, n, 1, 0, n)", "", "Real output image required"},
      {"n := 12345; imagemath('add', 1, 1, 1, 0, n)", "", "Bad pid number"},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(Cases, ImageMathPasteAndPalettes) {
  // xor of the image with itself into a new window titled r: all 0.
  check({"putpixel(3, 3, 77); imagemath('xor', 1, 1, 1, 0, 'r'); x := getpixel(3, 3); s := windowtitle;"
         " selectwindow('out'); writeln(x:1, ' ', s)",
         "0 r\n", ""});
  // "xor" also contains "or", so this shows that the later test in imageMath decides the
  // operation.
  EXPECT_EQ(Currentmathop, 6);
  // A copy pasted in blend mode, then in add mode.
  check({"selectwindow('img'); setforegroun(200); makeroi(0, 0, 8, 8); fill; copy; paste; doblend;"
         " x := getpixel(1, 1); selectwindow('out'); writeln(x:1)",
         "200\n", ""});
  // doblend without Option must end the paste, not leave it floating.
  EXPECT_FALSE(OpPending);
  // Adding the pasted 100 to the 100 beneath gives 200, which a plain copy would not.
  check({"selectwindow('img'); setforegroun(100); makeroi(0, 0, 8, 8); fill; copy; paste; add;"
         " x := getpixel(1, 1); selectwindow('out'); writeln(x:1)",
         "200\n", ""});
  check({"subtractback('rolling', 500)", "", ""});
  // 500 is cut to the upper limit; the next check raises 0 to 1.
  EXPECT_EQ(BallRadius, 319);
  check({"subtractback('rolling', 0)", "", ""});
  EXPECT_EQ(BallRadius, 1);
  // Set by hand because the radius is a global that would otherwise stay at 1 for later tests.
  BallRadius = 50;
  check({"setpalette('spectrum', 9)", "", ""});
  // The 9 asked for is cut to 6, the largest count setPalette accepts.
  EXPECT_EQ(nExtraColors, 6);
  nExtraColors = 0;
  check({"setpalette('rainbow')", "", ""});
  // Copied out now, because the next check closes this image and its table goes with it.
  const UInt16 red = Info->CTable[100].rgb.red, blue = Info->CTable[100].rgb.blue;
  check({"setpalette('rainbow'); setpalette('ct26')", "", ""});
  EXPECT_EQ(Info->CTable[100].rgb.red, red) << "no table 1426: nothing changes";
  EXPECT_EQ(Info->CTable[100].rgb.blue, blue);
}

TEST_F(Cases, SortpaletteKeepsTheLook) {
  // Two macros are loaded so that the test can look at the image between them: T paints the first
  // row with 0, 4, 8 and so on up to 252 under a colour table, and U sorts.
  loadtext(withImage("selectwindow('img'); setpalette('bgr'); for n := 0 to 63 do putpixel(n, 0, n * 4)") +
           "macro 'U';\nbegin sortpalette end;\n");
  Domenuitem(Macromenuh, 3);
  ASSERT_NE(Info, NoInfo);
  std::vector<RGBColor> before, after;
  std::vector<UInt8> values;
  for (SInt32 x = 0; x < 64; ++x) {
    const UInt8 v = UInt8(Info->PixelBase[x]);
    values.push_back(v);
    before.push_back(Info->CTable[v].rgb);
  }
  // Item 4 is the second macro, the one that sorts.
  Domenuitem(Macromenuh, 4);
  bool changed = false;
  for (SInt32 x = 0; x < 64; ++x) {
    const UInt8 v = UInt8(Info->PixelBase[x]);
    changed = changed || v != values[size_t(x)];
    // The pixel's new value is looked up in the new table and must give the colour it showed
    // before, which holds only if pixels and table were renumbered alike.
    EXPECT_EQ(Info->CTable[v].rgb.red, before[size_t(x)].red) << x;
    EXPECT_EQ(Info->CTable[v].rgb.green, before[size_t(x)].green) << x;
    EXPECT_EQ(Info->CTable[v].rgb.blue, before[size_t(x)].blue) << x;
  }
  // Without this a sort that did nothing would pass, since unchanged values and colours also
  // agree.
  EXPECT_TRUE(changed);
}

// The numbers follow from the 64 x 32 image: measuring it whole gives 2048 pixels, and a 10 x 2
// histogram of blank pixels counts 20 zeros. The straight fit through (10, 1) and (20, 2) gives 3
// at 30.
TEST_F(Cases, MeasurementCalibrationAndResults) {
  const Case cases[] = {
      {"getresults(n, x, y, w, h)", "", "No results"},
      {"copyresults", "", "Copy Results failed"},
      {"measure; getresults(n, x, y, w, h); writeln(n:1, ' ', x:1, ' ', y:1)", "2048 0 0\n", ""},
      {"measure; measure; setcounter(5); writeln(rcount:1, ' ', rarea[5]:1)", "5 0\n", ""},
      {"measure; setcounter(0); writeln(rcount:1)", "0\n", ""},
      {"setcounter(99999)", "", "Argument out of range"},
      {"calibrate('poly2', 'nm', 10, 1)", "", "More arguments expected"},
      {"calibrate('fancy', 'nm', 10, 1, 20, 2)", "", "Unknown fit"},
      {"calibrate('straight', 'nm', 10, 1, 20, 2); writeln(calibrated:1, ' ', cvalue(30):1)", "1 3\n", ""},
      {"calibrate('straight', 'nm', 10, 1, 20, 2); calibrate('uncalibrated'); writeln(calibrated:1)", "0\n", ""},
      {"setscale(-1, 'um')", "", "Scale<0"},
      {"setscale(10, 'Pixels'); getscale(x, s); writeln(x:1, ' ', s)", "1 pixel\n", ""},
      {"setscale(10, 'UM', 2); getscale(x, s, v); writeln(x:1, ' ', s, ' ', v:1)", "10 um 2\n", ""},
      {"setscale(10, 'um', 2); getxyscale(x, s); writeln(x:1, ' ', s)", "10 um\n", ""},
      {"putpixel(0, 0, 9); gethistogram(0, 0, 0, 0); writeln(histogram[9]:1, ' ', histogram[0]:1)", "1 0\n", ""},
      {"gethistogram(0, 0, 10, 2); writeln(histogram[0]:1)", "20\n", ""},
      {"setprecision(3, 12); setprecision(20, 40); measure; writeln(rcount:1)", "1\n", ""},
  };
  for (const Case& c : cases) check(c);
  // These checks read globals, not text, so they must follow their macro at once, before another
  // one changes Measurements.
  check({"setoptions('area mean')", "", ""});
  EXPECT_EQ(Measurements, Measurementbit(0) | Measurementbit(1));
  check({"setoptions('')", "", ""});
  EXPECT_EQ(Measurements, 0u);
  check({"setoptions('area'); setuser1labe('Thickness of it'); setmajorlabe('Long')", "", ""});
  EXPECT_EQ(User1label.str(), "Thickness");
  EXPECT_EQ(Majorlabel.str(), "Long");
  // Setting the two labels also switches on their measurements: bit 0 comes from 'area', bits 12
  // and 6 from the label procedures.
  EXPECT_EQ(Measurements, Measurementbit(0) | Measurementbit(12) | Measurementbit(6));
}

// A new stack starts with one slice, so one addslice gives 2, and two followed by a deleteslice
// also give 2. The refusals cover a slice past the end and stack commands without a stack.
TEST_F(Cases, StacksAndPlots) {
  const Case cases[] = {
      {"makenewstack('s'); addslice; chooseslice(3)", "", "Illegal slice number"},
      {"makenewstack('s'); addslice; chooseslice(1); x := slicenumber; y := nslices; selectwindow('out');"
       " writeln(x:1, ' ', y:1)", "1 2\n", ""},
      {"makenewstack('s'); addslice; addslice; selectslice(2); deleteslice; x := nslices; selectwindow('out'); writeln(x:1)", "2\n", ""},
      {"setslicespac(0)", "", "Argument out of range"},
      {"setslicespac(2)", "", "No stack"},
      {"makenewstack('s'); setslicespac(2.5); x := getslicespac; selectwindow('out'); writeln(x:3:1)", "2.5\n", ""},
      {"project", "", "Stack required"},
      {"setchannel(5)", "", "Bad channel number"},
      {"pastelive", "", "No selection"},
      {"setplotscale(0, 300)", "", "Argument is less than 0 or greater than 255"},
      {"makeroi(0, 0, 20, 4); getplotdata(n, v, x, y); writeln(n:1, ' ', v:1, ' ', x:1, ' ', y:1)", "20 4 0 0\n",
       ""},
  };
  for (const Case& c : cases) check(c);
  // A width of 300 is expected to fix the plot size, and equal scale limits of 0 to turn
  // autoscaling on.
  check({"setplotsize(300, 0); setplotscale(0, 0); setplotlabel(false)", "", ""});
  EXPECT_TRUE(FixedSizePlot);
  EXPECT_EQ(ProfilePlotWidth, 300);
  EXPECT_TRUE(AutoscalePlots);
  EXPECT_FALSE(DrawPlotLabels);
}

TEST_F(Cases, AddedProcessingProcedures) {
  // Row 1 is row 0 moved 3 to the right; a T of skeleton lines goes, a straight line stays;
  // a mosaic of four slices with automatic FFT size (48 is no FFT size).
  check({"selectwindow('img'); for n := 0 to 63 do begin putpixel(n, 0, (n * 37) mod 251);"
         " putpixel((n + 3) mod 64, 1, (n * 37) mod 251) end; x := calclineshif(0, 1);"
         " setforegroun(255); setlinewidth(1); moveto(5, 10); lineto(25, 10); moveto(15, 11); lineto(15, 25);"
         " moveto(5, 29); lineto(25, 29); cleanskeleto;"
         " y := getpixel(15, 10); w := getpixel(15, 20); h := getpixel(10, 29);"
         " makenewstack('s'); addslice; addslice; addslice; makemosaic('landscape', 'down', 20, 48);"
         " s := windowtitle; selectwindow('out'); writeln(x:1, ' ', y:1, ' ', w:1, ' ', h:1, ' ', s)",
         "3 0 0 255 s Mosaic\n", ""});
  EXPECT_EQ(Mosaicorient, 0);
  EXPECT_EQ(Mosaicorder, 1);
  EXPECT_TRUE(Mosaicautofftsize);
  // Both rows are blank here, so no shift fits better than another and 0 is expected.
  check({"x := calclineshif(0, 1); writeln(x:1)", "0\n", ""});
}

// What a measuring, plotting or stack command leaves besides the image.
struct Readings {
  SInt32 rows = 0;
  std::vector<single> means, areas, sds;
  std::vector<single> plot;
  std::vector<SInt32> histogram;
  SInt32 slices = 0;
  Outcome front;
  bool operator==(const Readings&) const = default;
};

Readings readings() {
  Readings r;
  r.rows = Mcount;
  // The result arrays are read from index 1, so row i is at index i and element 0 is skipped.
  for (SInt32 i = 1; i <= Mcount; ++i) {
    r.means.push_back(Mean[size_t(i)]);
    r.areas.push_back(Marea[size_t(i)]);
    r.sds.push_back(Sd[size_t(i)]);
  }
  // A negative Plotcount would put the end before the beginning, so it is taken as 0.
  r.plot.assign(Plotdata.begin(), Plotdata.begin() + std::max<SInt32>(Plotcount, 0));
  r.histogram.assign(std::begin(Histogram), std::end(Histogram));
  // Zero slices stands both for no image and for an image that is not a stack.
  r.slices = Info != NoInfo && Info->StackInfo ? Info->StackInfo->nSlices : 0;
  r.front = outcome();
  return r;
}

// Option counts for the next procedure only: smoothing right after setoption must differ from the
// plain one, but a beep in between uses the Option up and the result is plain again.
TEST_F(Compared, SetoptionMakesTheNextProcedureRunAsWithOption) {
  std::vector<Outcome> seen;
  for (const char* body : {"smooth", "setoption; smooth", "setoption; beep; smooth"}) {
    Closeallimagesquietly();
    loadtext(std::string("macro 'T';\nbegin\n") + body + ";\nend;\n");
    makeimage(false);
    Domenuitem(Macromenuh, 3);
    seen.push_back(outcome());
  }
  EXPECT_FALSE(seen[0] == seen[1]) << "smooth more";
  EXPECT_TRUE(seen[0] == seen[2]) << "the beep took the Option";
}

TEST_F(Compared, MeasuringPlottingAndStackCommandsGiveTheMenusResults) {
  struct Step {
    MenuHandle* menu;
    SInt16 item;
  };
  struct Line {
    const char* macro;
    std::vector<Step> steps;
    bool stack;  // the image made a stack of three slices first
  };
  const Line lines[] = {
      {"measure", {{&Analyzemenuh, 1}}, false},
      {"makeroi(4, 4, 20, 10); measure; makeovalroi(10, 10, 30, 30); measure",
       {}, false},  // selections drawn by the fixture below
      {"selectall; plotprofile", {{&Editmenuh, 14}, {&Analyzemenuh, 5}}, false},
      {"showhistogra", {{&Analyzemenuh, 4}}, false},
      {"addslice", {{&Stacksmenuh, 3}}, true},
      {"deleteslice", {{&Stacksmenuh, 4}}, true},
      {"averageslice", {{&Stacksmenuh, 11}}, true},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.macro);
    // An empty step list marks the line whose selections are made by hand, since no menu item
    // draws them.
    const bool twoSelections = l.steps.empty();
    // Run before the menu steps and again before the macro, so both start from the same images
    // with no results and no plot points left over.
    auto setup = [&] {
      Closeallimagesquietly();
      UnsavedResults = false;
      Domenuitem(Analyzemenuh, 14);
      Plotcount = 0;
      makeimage(false);
      if (l.stack) {
        // Stacks > Windows to Stack of three images.
        makeimage(true, "b");
        makeimage(false, "c");
        // The third image gets a pattern of its own, so the slices differ: at x = 20, y = 30 the
        // product 600 keeps its low byte, 88.
        for (SInt32 y = 0; y < 64; ++y)
          for (SInt32 x = 0; x < 64; ++x) Info->PixelBase[y * Info->RowBytes + x] = char((x * y) & 0xFF);
        Domenuitem(Stacksmenuh, 1);
        // In a lambda this leaves only the lambda, and the test goes on.
        ASSERT_TRUE(Info->StackInfo);
      }
    };
    setup();
    if (twoSelections) {
      // The helper takes edges while makeroi takes a width and height: makeroi(4, 4, 20, 10) ends
      // at 24 and 14, and the oval of 30 by 30 from 10 ends at 40.
      ProcessCommandSelect(4, 4, 24, 14, 1);
      Domenuitem(Analyzemenuh, 1);
      ProcessCommandSelect(10, 10, 40, 40, 2);
      Domenuitem(Analyzemenuh, 1);
    }
    for (const Step& s : l.steps) Domenuitem(*s.menu, s.item);
    const Readings bymenu = readings();
    setup();
    loadtext(std::string("macro 'T';\nbegin\n") + l.macro + ";\nend;\n");
    Domenuitem(Macromenuh, 3);
    EXPECT_TRUE(alerts().empty());
    const Readings bymacro = readings();
    EXPECT_TRUE(bymenu == bymacro);
    // Equal but empty readings would prove nothing, so there must be a result row, a plot point, a
    // slice or a histogram bin that is not zero.
    EXPECT_TRUE(bymacro.rows > 0 || !bymacro.plot.empty() || bymacro.slices > 0 ||
                std::count(bymacro.histogram.begin(), bymacro.histogram.end(), 0) < 256);
  }
}

TEST_F(Compared, ParticlesAndAreasAsTheMenusFindThem) {
  // The same blobs analysed from the menus and by a macro.
  Closeallimagesquietly();
  makeimage(true);
  Domenuitem(Optionsmenuh, 12);
  // The answer is queued before the menu item that opens the dialog.
  dialogdrive::ClickItem(1);
  Domenuitem(Analyzemenuh, 2);
  const SInt32 count = Mcount;
  // A handful of particles is needed for the comparison to mean anything; with none the lists
  // would match trivially.
  ASSERT_GT(count, 3);
  // Copied before the macro runs, because its own analysis overwrites Marea. The first particle is
  // at index 1.
  std::vector<single> areas(Marea.begin() + 1, Marea.begin() + 1 + count);
  Closeallimagesquietly();
  loadtext("macro 'T';\nvar i: integer;\nbegin\nautothreshol; analyzeparti;\nnewtextwindo('out');\n"
           "writeln(rcount:1);\nfor i := 1 to rcount do writeln(rarea[i]:1:0)\nend;\n");
  makeimage(true);
  Domenuitem(Macromenuh, 3);
  std::string want = std::to_string(count) + "\n";
  // The macro writes the areas with no decimals, which agrees with int(a) for whole pixel counts.
  for (single a : areas) want += std::to_string(int(a)) + "\n";
  EXPECT_EQ(windowtext(), want);
}
}  // namespace
