// The added scanning-probe, calibration, display and stack procedures run
// from the Macros menu, each against the same command chosen from its menu
// (with its dialog answered as the macro's arguments say) on the same image,
// and their settings, results and refusals.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/testing/tiffgen.h"
#include "importers/testing/fitsgen.h"
#include "importers/testing/planetarygen.h"
#include "importers/testing/sbiggen.h"
#include "text/textwindows.h"
#include "macro/testing/macrotest.h"
#include "measure/calibbar.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/windows/windows.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/testing/start.h"
#include "spm/luts.h"
#include "spm/roughness.h"
#include "spm/xycalib.h"
#include "spm/zcalib.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"
#include "text/batch.h"

namespace {

using dialogdrive::ClickItem;
using dialogdrive::TypeInItem;

// A tilted, bumpy height image of 64 x 48 pixels, calibrated 0.02 nm a
// level over 1 nm pixels.
void heightimage(const char* title = "scan") {
  ASSERT_TRUE(Newpicwindow(title, 64, 48));
  PicInfo* p = Info;
  for (SInt32 y = 0; y < 48; ++y)
    for (SInt32 x = 0; x < 64; ++x)
      p->PixelBase[y * p->RowBytes + x] = char(40 + x * 2 + y + ((x * 7 + y * 13) % 17));
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  p->Coefficients[0] = 5.0;
  p->Coefficients[1] = -0.02;
  p->ZUnit = "nm";
  p->XYUnit = "nm";
  p->XScale = p->YScale = 1.0;
  p->SpatiallyCalibrated = true;
  Generatevalues();
}

// Four height images made one stack through Stacks > Windows to Stack.
void heightstack() {
  for (int k = 0; k < 4; ++k) {
    heightimage("slice");
    for (SInt32 i = 0; i < 64; ++i) Info->PixelBase[i] = char(k * 50 + i);
  }
  ASSERT_TRUE(ChooseMenuItem("Stacks > Windows to Stack"));
  Play();
  ASSERT_NE(Info->StackInfo, nullptr);
}

// What a command leaves: the front image, its pixels, calibration, units,
// window size, and the stack of slices it is part of.
struct Outcome {
  std::string title;
  SInt32 w = 0, h = 0, slices = 0;
  std::vector<UInt8> pixels;
  double c0 = 0, c1 = 0, xscale = 0;
  std::string xyunit, zunit;
  SInt32 winwidth = 0, winheight = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome() {
  Outcome o;
  if (Info == NoInfo) return o;
  o.title = Info->Title.str();
  o.w = Info->ImageWidth;
  o.h = Info->ImageHeight;
  o.slices = Info->StackInfo ? Info->StackInfo->nSlices : 0;
  for (SInt32 y = 0; y < o.h; ++y)
    for (SInt32 x = 0; x < o.w; ++x) o.pixels.push_back(UInt8(Info->PixelBase[y * Info->RowBytes + x]));
  o.c0 = Info->Coefficients[0];
  o.c1 = Info->Coefficients[1];
  o.xscale = Info->XScale;
  o.xyunit = Info->XYUnit.str();
  o.zunit = Info->ZUnit.str();
  if (Info->Wptr) {
    Rect r;
    GetWindowPortBounds(Info->Wptr, &r);
    o.winwidth = r.right - r.left;
    o.winheight = r.bottom - r.top;
  }
  return o;
}

struct Row {
  const char* macro;
  const char* menu;                  // the item's path as a user chooses it
  EventModifiers modifiers = 0;
  std::function<void()> answer = {};   // the dialog's answers, given once the item is chosen
  std::function<void()> prepare = {};  // what the user does first, on both runs
  bool stack = false;
  bool macrodialog = false;  // the routine asks in a macro too, and is answered alike
};

class Spmmacros : public MacroTest {
 protected:
  void TearDown() override {
    UnsavedResults = false;
    Resetcounter();
    MacroTest::TearDown();
  }
  void fresh(const Row& r) {
    Closeallimagesquietly();
    if (r.stack) heightstack();
    else heightimage();
    if (r.prepare) r.prepare();
  }
  void compare(const Row& r) {
    SCOPED_TRACE(r.macro);
    fresh(r);
    const Outcome before = outcome();
    std::string error;
    ASSERT_TRUE(ChooseMenuItem(r.menu, error, r.modifiers)) << error;
    if (r.answer) r.answer();
    Play();
    Resetmodifierkeys();
    const Outcome bymenu = outcome();
    loadtext(std::string("macro 'T';\nbegin\n") + r.macro + ";\nend;\n");
    fresh(r);
    if (r.macrodialog && r.answer) r.answer();
    Domenuitem(Macromenuh, 3);
    const Outcome bymacro = outcome();
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(bymenu == bymacro) << bymenu.title << " / " << bymacro.title;
    EXPECT_FALSE(bymacro == before) << "the command changed nothing";
  }
  // Runs body in a macro with locals x, y, v (real), n (integer), s, t (string)
  // on the height image, a text window "out" in front; what it wrote and the
  // message it stopped with.
  std::pair<std::string, std::string> go(const std::string& body, int alerts = 0, bool calibrated = true) {
    closetextwindows();
    Closeallimagesquietly();
    loadtext("macro 'T';\nvar x, y, v: real; n: integer; s, t: string;\nbegin\n" + body + "\nend;\n");
    heightimage();
    if (!calibrated) Info->DensityFunction = 10;
    newtextwindow("");
    answeralerts(alerts);
    Domenuitem(Macromenuh, 3);
    const std::string shown = this->alerts().empty() ? std::string() : this->alerts()[0];
    return {windowtext(), shown.substr(0, shown.find('|'))};
  }
};

TEST_F(Spmmacros, CommandsGiveWhatTheirMenuItemsGive) {
  const Row rows[] = {
      {"compensation('tilt')", "SPM > Compensation > Tilt Plane"},
      {"compensation('tilt quad')", "SPM > Compensation > Quadratic Background"},
      {"compensation('lbyl const')", "SPM > Compensation > Line by Line, Offset"},
      {"compensation('LByL linear')", "SPM > Compensation > Line by Line, Linear"},
      {"compensation('lbyl quad')", "SPM > Compensation > Line by Line, Quadratic"},
      {"unsharpmask('7x7 11x11')", "Process > Unsharp Mask", optionKey},
      {"unsharpmask('31x31 please')", "Process > Unsharp Mask", optionKey | shiftKey},
      {"changedimens('pm')", "SPM > Units > —> pm"},
      {"addborder('50%')", "SPM > Image > Add Border", 0, [] { ClickItem(4); ClickItem(1); }},
      {"addborder('specify', 12)", "SPM > Image > Add Border", 0,
       [] { ClickItem(6); TypeInItem(7, "12"); ClickItem(1); }},
      {"setzscale(10, 200, 'pm')", "SPM > Calibration > Set Z Scale…", 0,
       [] { TypeInItem(9, "10"); TypeInItem(10, "200"); TypeInItem(11, "pm"); ClickItem(1); }},
      {"changeluts(1, 30)", "SPM > Image > Match LUTs", optionKey,
       [] { TypeInItem(13, "1"); TypeInItem(14, "30"); ClickItem(1); }},
      {"dispcalibbar('TopRight', 'BarSizeLarge', 'FontSizeOpt', 1, false)", "SEM > Calibration Bar…", 0,
       [] { ClickItem(4); ClickItem(9); ClickItem(14); ClickItem(21); ClickItem(1); }},
      {"resizewindow(33)", "Windows > Window Size > 1:3"},
      {"resizewindow(400)", "Windows > Window Size > 4:1"},
      // A size the menu does not offer shows the image at 1:1.
      {"resizewindow(75)", "Windows > Window Size > 1:1", 0, nullptr, [] {
         ASSERT_TRUE(ChooseMenuItem("Windows > Window Size > 1:2"));
         Play();
       }},
      // Three step heights measured before; the known height typed into its
      // dialog, which the macro shows too (the height set before is not used).
      {"recalibratez", "SPM > Calibration > Recalibrate Z…", 0, [] { TypeInItem(16, "0.45"); ClickItem(1); },
       [] {
         Resetcounter();
         for (single h : {0.30f, 0.32f, 0.31f}) {
           ++Mcount;
           User3[size_t(Mcount)] = h;
           User4[size_t(Mcount)] = 0.01f;
         }
         UseCalibHeight = true;
         Calstepheight = 0.9f;
         Info->isSPM = true;  // the menu offers it for scanning-probe images
       },
       false, true},
      {"recalibratex(20, 20, 20, 44, 60, 44, 20, 30, 90, 1, 1)", "SPM > Calibration > Recalibrate XY…", 0,
       [] { TypeInItem(6, "20"); TypeInItem(7, "30"); TypeInItem(8, "90"); ClickItem(1); },
       [] {
         // The segmented line a user draws through the three corners.
         Info->RoiType = kRoiSegmentedLine;
         Info->RoiRect = Rect{20, 20, 45, 61};
         const SInt16 xs[3] = {0, 0, 40}, ys[3] = {0, 24, 24};
         for (int k = 0; k < 3; ++k) Xcoordinates[k] = xs[k], Ycoordinates[k] = ys[k];
         Ncoordinates = 3;
         Coordinatesroitype = kRoiSegmentedLine;
         Info->RoiShowing = true;
       }},
      {"averagewithl(2, 3, 10, 200)", "Stacks > Average", optionKey,
       [] { TypeInItem(9, "2"); TypeInItem(10, "3"); TypeInItem(14, "10"); TypeInItem(15, "200"); ClickItem(1); },
       nullptr, true},
      {"makemontage(2, 2, 1, 1, 4, 1, false, false)", "Stacks > Make Montage…", 0,
       [] {
         TypeInItem(3, "2"); TypeInItem(4, "2"); TypeInItem(5, "1"); TypeInItem(6, "1"); TypeInItem(7, "4");
         TypeInItem(8, "1");
         // The numbers and borders ticked from the last montage are taken off.
         if (Mmaddnumbers) ClickItem(9);
         if (Mmdrawborders) ClickItem(16);
         ClickItem(1);
       },
       nullptr, true},
  };
  for (const Row& r : rows) compare(r);
}

TEST_F(Spmmacros, RoughnessAndAreaFunctionsAreTheMenusMeasurements) {
  heightimage();
  ASSERT_TRUE(ChooseMenuItem("SPM > Compensation > Tilt Plane"));
  ASSERT_TRUE(ChooseMenuItem("SPM > Calculations > Surface Roughness"));
  Play();
  const double rms = Zrms, ra = Zra;
  const double area = Surfacearea();  // what Surface Area shows for this selection
  ASSERT_GT(rms, 0);
  Zrms = Zra = 0;
  const auto [out, error] =
      go("compensation('tilt'); writeln(surfacerough('ZRMS'):1:9); writeln(surfacerough('zra'):1:9);"
         " writeln(surfacerough('range'):1); writeln(surfacearea:1:6)");
  EXPECT_EQ(error, "");
  char want[200];
  std::snprintf(want, sizeof want, "%.9f\n%.9f\n0\n%.6f\n", rms, ra, area);
  EXPECT_EQ(out, want);
}

TEST_F(Spmmacros, SettingsTakeTheirKeywordsAndValues) {
  struct Case {
    const char* body;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"setsizedisto('dark bright maskfound')", [] { return !InvertHough && MaskShapesFound && !ListHoughXY; }},
      {"setsizedisto('circle bright listxy')", [] { return InvertHough && Houghshape == 1 && ListHoughXY; }},
      // A range far beyond the image's heights shows them all at one level.
      {"changeluts(-1000000000000, 1000000000000)", [] {
         const std::vector<UInt8> v = outcome().pixels;
         return std::all_of(v.begin(), v.end(), [&](UInt8 b) { return b == v[0]; });
       }},
      {"settipradius(7.5)", [] { return Tipradius == 7.5f; }},
      {"setstsoption(-2, 3.5)", [] { return Imin == -2.0f && Imax == 3.5f; }},
      // A later keyword of the table overrides an earlier one, wherever it stands.
      {"dispcalibbar('bottomleft topleft', 'barsizesmall', 'FontSizeFixed', 3, true)",
       [] { return CalibBarCorn == 2 && CalibBarScale == 0 && CalibBarLabel == 0 && CalibBarStyle == 3 && Useangstroms; }},
      {"setoption; changedimens('pm')", [] {
         for (SInt16 i = 1; i <= Npics; ++i)
           if (PicInfo* p = Getinfoforwin(Picwindow[i]); p && p->XYUnit.str() != "pm") return false;
         return true;
       }},
  };
  for (const Case& c : cases) {
    Closeallimagesquietly();
    heightimage("a");
    heightimage("b");
    loadtext(std::string("macro 'T';\nbegin\n") + c.body + ";\nend;\n");
    Domenuitem(Macromenuh, 3);
    EXPECT_TRUE(alerts().empty()) << c.body;
    EXPECT_TRUE(c.holds()) << c.body;
  }
}

TEST_F(Spmmacros, ResultsAndMessages) {
  struct Case {
    const char* body;
    const char* out;
    const char* error;
    bool calibrated = true;
  };
  const Case cases[] = {
      {"getzscale(v, s); writeln(v:1:3, ' ', s)", "50.000 nm\n", ""},
      {"getzscale(v, s); writeln(v:1:3, ' ', s)", "1.000 pixel\n", "", false},
      {"getzscale(s, v)", "", "Variable expected"},
      {"getzscale(v, x)", "", "String variable expected"},
      {"writeln(arctan2(1, 0):1:4, ' ', arctan2(-1, 0):1:4, ' ', arctan2(1, -1):1:4)", "0.0000 3.1416 5.4978\n", ""},
      {"x := arctan2(1); writeln('no')", "", "\",\" expected"},
      // The program is version 2.03, revision 1: up to 2.031 passes.
      {"requiresorvv(2.0); writeln('ok')", "ok\n", ""},
      {"requiresorvv(2.03); writeln('ok')", "ok\n", ""},
      {"requiresorvv(2.031); writeln('ok')", "ok\n", ""},
      {"requiresorvv(2.032); writeln('no')", "", "This macro requires \rOrvane version 203-2 or later."},
      {"requiresorvv(2.04); writeln('no')", "", "This macro requires \rOrvane version 204-1 or later."},
      {"requiresorvv(2.035); writeln('no')", "", "This macro requires \rOrvane version 203-5 or later."},
      {"setspmoption; writeln('ok')", "ok\n", "SPM options not yet implemented."},
      {"setorvoption; writeln('ok')", "ok\n", "ORV options not yet implemented."},
      {"compensation('plane')", "", "Unknown compensation"},
      // With a text window in front the calibration is read from its text.
      {"getdistcalib; writeln('ok')", "ok\n",
       "Text window does not contain sufficient data to extract distortion calibration parameters."},
      {"makemontage(2, 2, 1, 1, 4, 1, true, true)", "", "No stack"},
  };
  for (const Case& c : cases) {
    const auto [out, error] = go(c.body, *c.error ? 1 : 0, c.calibrated);
    EXPECT_EQ(error, c.error) << c.body;
    EXPECT_EQ(out, c.out) << c.body;
  }
  // A height image whose levels hold no height.
  closetextwindows();
  Closeallimagesquietly();
  loadtext("macro 'T';\nvar v: real; s: string;\nbegin\ngetzscale(v, s); writeln(v:1, '[', s, ']')\nend;\n");
  heightimage();
  Info->Coefficients[1] = 0;
  newtextwindow("");
  answeralerts(1);
  Domenuitem(Macromenuh, 3);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), "Error in calculating Z scale of image");
  EXPECT_EQ(windowtext(), "1[]\n");
}

// An argument the command cannot read stops it before it sets or runs anything.
TEST_F(Spmmacros, AnArgumentErrorStopsTheCommand) {
  struct Case {
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {"compensation('tilt'", "\")\" expected"},
      {"setzscale(1, 2)", "\",\" expected"},
      {"averagewithl(1, 2, 3)", "\",\" expected"},
      {"dispcalibbar('topleft', 'barsizesmall', 'fontsizeopt', 1)", "\",\" expected"},
      {"addborder('specify')", "\",\" expected"},
      {"addborder('specify', 5", "\")\" expected"},
      {"unsharpmask(7)", ""},
      {"changeluts(1)", "\",\" expected"},
      {"changeluts(4, 4)", "Argument out of range"},
      {"recalibratex(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "\",\" expected"},
      {"applyrandoml(5", "\")\" expected"},
      {"resizewindow(33", "\")\" expected"},
      {"batchconvers('loadtiff saveastiff')", "\",\" expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Closeallimagesquietly();
    loadtext(std::string("macro 'T';\nbegin\n") + c.body + ";\nend;\n");
    heightimage();
    const Outcome before = outcome();
    const single black = Setblack;
    const SInt16 corner = CalibBarCorn;
    const single lo = Changelozval;
    const double avec = Newavector;
    const SInt16 border = Bordersize;
    answeralerts(1);
    Domenuitem(Macromenuh, 3);
    ASSERT_EQ(alerts().size(), 1u);
    if (*c.error) {
      EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), c.error);
    }
    EXPECT_TRUE(outcome() == before);
    EXPECT_EQ(Npics, 1);
    EXPECT_EQ(Setblack, black);
    EXPECT_EQ(CalibBarCorn, corner);
    EXPECT_EQ(Changelozval, lo);
    EXPECT_EQ(Newavector, avec);
    EXPECT_EQ(Bordersize, border);
  }
}

TEST_F(Spmmacros, MontageLimitsAndSelectionSlots) {
  // First and last are held within the stack; equal ones make nothing.
  Closeallimagesquietly();
  heightstack();
  loadtext("macro 'T';\nbegin\nmakemontage(2, 2, 1, 1, 9, 1, false, false);\nend;\n");
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(Mmlast, 4);
  EXPECT_EQ(Info->Title.str(), "Montage");
  Closeallimagesquietly();
  heightstack();
  const SInt16 pics = Npics;
  loadtext("macro 'T';\nbegin\nmakemontage(2, 2, 1, 3, 3, 1, false, false);\nend;\n");
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(Npics, pics);
  EXPECT_TRUE(alerts().empty());

  // A selection parked in slot 2 comes back; slot 9 is no slot.
  Closeallimagesquietly();
  heightimage();
  loadtext(
      "macro 'T';\nbegin\nmakeroi(3, 4, 10, 12); saveroiarray(2); saveroiarray(9); killroi; restoreroiar(9);"
      " restoreroiar(2);\nend;\n");
  Domenuitem(Macromenuh, 3);
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(Info->RoiShowing);
  EXPECT_EQ(Info->RoiRect.left, 3);
  EXPECT_EQ(Info->RoiRect.top, 4);
  EXPECT_EQ(Info->RoiRect.right, 13);
  EXPECT_EQ(Info->RoiRect.bottom, 16);
}

TEST_F(Spmmacros, ARandomTableFromASeedIsAppliedAndRepeats) {
  auto after = [&](int seed) {
    Closeallimagesquietly();
    heightimage();
    loadtext("macro 'T';\nbegin\napplyrandoml(" + std::to_string(seed) + ");\nend;\n");
    Domenuitem(Macromenuh, 3);
    EXPECT_TRUE(alerts().empty());
    return outcome().pixels;
  };
  Closeallimagesquietly();
  heightimage();
  const std::vector<UInt8> original = outcome().pixels;
  const std::vector<UInt8> a = after(5), b = after(5), c = after(6);
  EXPECT_NE(a, original) << "the table was applied to the pixels";
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// paramdump lists a FITS header as the Parameters menu's dump lists it.
TEST_F(Spmmacros, ParamdumpOfAnAstronomicalFileIsTheMenusDump) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("orvane-m13-" + std::to_string(getpid()) + ".fits");
  const std::vector<uint8_t> b = fitsgen::Make(fitsgen::File{});
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  Closeallimagesquietly();
  AnswerNextFileDialog(file.string());
  ASSERT_TRUE(ChooseMenuItem("File > Open…"));
  Play();
  ASSERT_EQ(Npics, 1);
  ASSERT_TRUE(ChooseMenuItem("SPM > Parameters > Dump All Parameters"));
  Play();
  const std::string bymenu = windowtext();
  const std::string title = Str255(TextInfo->Title).str();
  EXPECT_NE(bymenu.find("SIMPLE  ="), std::string::npos);
  closetextwindows();
  loadtext("macro 'T';\nbegin\nparamdump;\nend;\n");
  Domenuitem(Macromenuh, 3);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(windowtext(), bymenu);
  EXPECT_EQ(Str255(TextInfo->Title).str(), title);
  fs::remove(file);
}

// The other astronomical headers: an SBIG camera frame and a VICAR (PDS)
// frame, listed by paramdump as the menu's dump lists them.
TEST_F(Spmmacros, ParamdumpOfSbigAndVicarFilesIsTheMenusDump) {
  namespace fs = std::filesystem;
  sbiggen::File sbig;
  sbig.lines = {"Note = m51", "Time = 01:02:03"};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;  // a line of the header in the listing
  } cases[] = {{"m51.st7", sbiggen::Make(sbig), "ST-7 Image"}, {"io.vic", planetarygen::Make(planetarygen::Vicar{}), "LBLSIZE=1024"}};
  for (const auto& c : cases) {
    const fs::path file = fs::temp_directory_path() / (std::to_string(getpid()) + "-" + c.name);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    Closeallimagesquietly();
    closetextwindows();
    AnswerNextFileDialog(file.string());
    ASSERT_TRUE(ChooseMenuItem("File > Open…"));
    Play();
    ASSERT_EQ(Npics, 1) << c.name;
    ASSERT_TRUE(ChooseMenuItem("SPM > Parameters > Dump All Parameters"));
    Play();
    const std::string bymenu = windowtext();
    EXPECT_NE(bymenu.find(c.line), std::string::npos) << c.name;
    closetextwindows();
    loadtext("macro 'T';\nbegin\nparamdump;\nend;\n");
    Domenuitem(Macromenuh, 3);
    EXPECT_TRUE(alerts().empty()) << c.name;
    EXPECT_EQ(windowtext(), bymenu) << c.name;
    fs::remove(file);
  }
}

// The batch folder of two TIFF files converted by the menu and by the macro:
// the same files in the new folder each names.
TEST_F(Spmmacros, BatchConversionConvertsTheFolderTheMenuConverts) {
  namespace fs = std::filesystem;
  const fs::path batch = fs::temp_directory_path() / ("orvane-batchmacro-" + std::to_string(getpid()));
  fs::remove_all(batch);
  fs::create_directories(batch);
  for (const char* n : {"a.tif", "b.tif"}) {
    const std::vector<UInt8> f = tiffgen::Make(tiffgen::Plain{});
    std::ofstream(batch / n, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  }
  auto listing = [](const fs::path& d) {
    std::set<std::string> names;
    if (fs::is_directory(d))
      for (const auto& e : fs::directory_iterator(d)) names.insert(e.path().filename().string() + ":" +
                                                                   std::to_string(fs::file_size(e.path())));
    return names;
  };
  Closeallimagesquietly();
  Loadfspec = FSSpec();
  ASSERT_TRUE(ChooseMenuItem("SPM > Files > Batch Conversion…"));
  if (!LoadTIFF) ClickItem(8);
  if (LoadORV) ClickItem(9);
  ClickItem(12);  // save as TIFF
  ClickItem(15);  // into a new folder
  TypeInItem(16, "bymenu");
  ClickItem(23);
  AnswerNextFileDialog(batch.string());
  ClickItem(1);
  Play();
  const std::set<std::string> bymenu = listing(batch / "bymenu");
  ASSERT_EQ(bymenu.size(), 2u);

  // With no folder chosen yet, the macro asks for one.
  Loadfspec = FSSpec();
  loadtext("macro 'T';\nbegin\nbatchconvers('LoadTIFF SaveAsTIFF newfolder', 'bymacro');\nend;\n");
  AnswerNextFileDialog(batch.string());
  Domenuitem(Macromenuh, 3);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(listing(batch / "bymacro"), bymenu);
  EXPECT_EQ(Npics, 0);
  fs::remove_all(batch);
}

}  // namespace
