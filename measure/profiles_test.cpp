// Plot Profile on images whose values are known, its plot window and the
// export of the plot's values, chosen from the menus as a user does.
#include "measure/profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/closing.h"
#include "base/keys.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/selections.h"
#include "display/testing/images.h"
#include "measure/calibration.h"
#include "measure/plotexport.h"
#include "measure/testing/textrows.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/scrap/scrap.h"
#include "plots/plotwindow.h"
#include "plots/profileplots.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "display/testing/picmaking.h"

namespace {

// Dispatches as the menu bar would: the menu's ID sits in the high 16 bits and the item in the low
// ones. The menus are updated first, as they would be before a user's click.
void choose(SInt16 menu, SInt16 item) {
  Updateallmenus();
  Updateeditmenu();
  Domenucommand((SInt32(menu) << 16) | item);
}

// Ends in a slash, so a bare file name can be added to it.
std::string home() { return std::string(std::getenv("HOME")) + "/"; }

// The clipboard's text in the form a text file has on disk.
std::string cliptext() {
  ScrapRef scrap = nullptr;
  Size n = 0;
  if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n) != noErr) return "";
  std::string clip(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, clip.data());
  return TextToDisk(clip);
}

// The decimals a number was written with.
int decimals(const std::string& field) {
  // Counts what follows the point: "1.00000" has 7 characters with the point at index 1, which
  // leaves 5. A field without a point has 0.
  const size_t dot = field.find('.');
  return dot == std::string::npos ? 0 : int(field.size() - dot - 1);
}

// One period of a cosine over 8 pixels.
std::vector<UInt8> cosine8() {
  std::vector<UInt8> period;
  // Swings between 28 and 228 around 128, so each sample fits a byte: 228, 199, 128, 57, 28 and
  // back up.
  for (int x = 0; x < 8; ++x) period.push_back(UInt8(std::lround(128 + 100 * std::cos(2 * M_PI * x / 8))));
  return period;
}

// The Edit menu is updated first because the text of its items depends on the window in front.
std::string edititem(SInt16 item) {
  Updateeditmenu();
  Str255 t;
  GetMenuItemText(Editmenuh, item, t);
  return t.str();
}

// Starts the whole program for each test and drives it through its menus. The image makers work
// through Info, which Newpicwindow leaves at the new image.
class ProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Startprogram();
    Resetmodifierkeys();
    // These settings are globals that outlive a test, so they are set to known values, and only
    // after Startprogram so that nothing in the start can change them.
    Linewidth = 1;
    InvertPlots = false;
    AutoscalePlots = true;
  }
  void TearDown() override {
    Closeplotwindow();
    Linewidth = 1;
    Stopprogram();
  }
  // 20 x 10, value 10 x in column x.
  static PicInfo* ramp() {
    // EXPECT and not ASSERT: the fatal form returns without a value and so cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(Newpicwindow("ramp", 20, 10));
    PicInfo* p = Info;
    // Rows are RowBytes apart, which may be more than the image's width. The largest value is 10 x
    // 19 = 190, still within a byte.
    for (SInt32 y = 0; y < 10; ++y)
      for (SInt32 x = 0; x < 20; ++x) p->PixelBase[y * p->RowBytes + x] = char(10 * x);
    // Needed before any plot: calibrated profiles read Cvalue, not the pixels themselves.
    Generatevalues();
    return p;
  }
  static void select(PicInfo* p, SInt32 kind, Rect r) {
    // The kind and the rectangle come before Makeregion, which builds the region from them; the
    // selection is shown only once the region exists.
    p->RoiType = kind;
    p->RoiRect = r;
    Makeregion();
    p->RoiShowing = true;
  }
  // w x h, every row repeating the values of period.
  static PicInfo* wave(SInt16 w, const std::vector<UInt8>& period, SInt16 h = 8) {
    EXPECT_TRUE(Newpicwindow("wave", w, h));
    PicInfo* p = Info;
    // Column x takes entry x modulo the period's length, so a horizontal line sees a pure
    // repetition and any row serves as well as another.
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) p->PixelBase[y * p->RowBytes + x] = char(period[size_t(x) % period.size()]);
    Generatevalues();
    return p;
  }
  // Exports the front window's values through File > Export into name; the file's text.
  static std::string exported(const std::string& name) {
    const std::string path = home() + name;
    // An earlier file of that name is removed first, so the text returned can come only from this
    // export.
    std::remove(path.c_str());
    // The answer is queued before the command, because the file dialog opens and waits inside it.
    AnswerNextFileDialog(path);
    choose(kFileMenuID, 9);
    std::string text = Filetext(path);
    std::remove(path.c_str());
    return text;
  }
  static void line(PicInfo* p, double x1, double y1, double x2, double y2) {
    picmaking::Selectline(p, x1, y1, x2, y2);
  }
};

// A rectangle wider than high gives one mean for each column; with Option the same rectangle gives
// one for each row.
TEST_F(ProfilesTest, RectangleAveragesColumnsOrWithOptionRows) {
  PicInfo* p = ramp();
  select(p, kRoiRectangle, MakeRect(3, 2, 7, 12));  // 10 x 4
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10);
  EXPECT_EQ(Plotavg, 4);
  EXPECT_EQ(Plotangle, 0);
  // The rectangle begins at column 2, so the means run 20, 30 and so on to 110, which are also the
  // plot's limits checked below.
  for (SInt32 j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(Plotdata[size_t(j)], 10.0f * (2 + j));
  ASSERT_NE(Plotwindow, nullptr);
  EXPECT_EQ(GetWindowKind(Plotwindow), kPlotWindowKind);
  EXPECT_DOUBLE_EQ(Actualplotmin, 20);
  EXPECT_DOUBLE_EQ(Actualplotmax, 110);

  // Command-Option-K: the rows, each the mean of its 10 columns.
  SelectWindow(p->Wptr);
  drive::Script("key k cmd option\n");
  Play();
  ASSERT_EQ(Plotcount, 4);
  EXPECT_EQ(Plotangle, 270);
  // The mean of 20 to 110 in steps of 10 is 65, the same in each row because the ramp does not
  // change downwards.
  for (SInt32 j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(Plotdata[size_t(j)], 65.0f);
}

// Goes from a plain horizontal line to a wide vertical one and then to a calibrated image, all on
// the same ramp.
TEST_F(ProfilesTest, LineProfilesFollowTheLineAndItsWidth) {
  PicInfo* p = ramp();
  line(p, 2, 5, 12, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 10) << "one sample a pixel of length";
  // The samples lie at columns 2 to 11; the line's end at column 12 is not one of them.
  for (SInt32 i = 0; i < 10; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 10.0 * (2 + i), 1e-4);
  // A vertical line in column 4 three pixels wide averages columns 4, 5
  // and 6 (the width lies towards growing x): 50.
  Linewidth = 3;
  line(p, 4, 1, 4, 8);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 7);
  for (SInt32 i = 0; i < 7; ++i) EXPECT_NEAR(Plotdata[size_t(i)], 50.0, 1e-4);
  // A density calibration shows calibrated values.
  p->DensityFunction = 0;
  // Two coefficients make a straight line, 1 + 0.5 v: the pixels 20 and 30 of columns 2 and 3 read
  // as 11 and 16.
  p->NCoefficients = 2;
  p->Coefficients[0] = 1;
  p->Coefficients[1] = 0.5;
  // Cvalue is rebuilt after the coefficients change; without this the profile would still show the
  // old values.
  Generatevalues();
  Linewidth = 1;
  line(p, 2, 5, 4, 5);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 2);
  EXPECT_NEAR(Plotdata[0], 1 + 0.5 * 20, 1e-4);
  EXPECT_NEAR(Plotdata[1], 1 + 0.5 * 30, 1e-4);
}

// An oval and a line of no length are both refused with an alert, and neither leaves plot data
// behind.
TEST_F(ProfilesTest, RefusalsLeaveThePlotAlone) {
  PicInfo* p = ramp();
  // Set to 0 beforehand, so that any profile taken in spite of the refusal would show as another
  // count.
  Plotcount = 0;
  select(p, kRoiOval, MakeRect(2, 2, 8, 12));
  // Queued before the command: the alert waits for its click inside choose.
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotcount, 0);
  EXPECT_EQ(Plotwindow, nullptr);
  line(p, 3, 3, 3, 3);
  dialogdrive::ClickAlertItem(1);
  choose(kAnalyzeMenuID, 5);
  EXPECT_EQ(Plotcount, 0);
}

TEST_F(ProfilesTest, PlotValuesExportAsColumnsToFileAndClipboard) {
  PicInfo* p = ramp();
  // This comment counts as none, and the header is expected to show a dash in its place.
  p->FileComment = "Not found";
  line(p, 0, 2, 4, 2);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 4);
  // The export acts on the window in front, so the plot has to be there before the menu command.
  ASSERT_EQ(FrontNonFloatingWindow(), Plotwindow);
  // The export writes with more decimals than the display uses; these copies show that the
  // display's own precision comes back unchanged.
  const SInt16 keptPrecx = Precx, keptPrecz = Precz;
  const std::string path = home() + "profile-export.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 9);
  const std::string text = Filetext(path);
  // The x column is padded on the left and written with two decimals more than Precx.
  const std::string x0 = "      0." + std::string(size_t(Precx + 2), '0');
  EXPECT_EQ(text.substr(0, 6), "File: ");
  EXPECT_NE(text.find("\nType: Profile Plot\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nComm: \xE2\x80\x93\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("         pix\t            \n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + x0 + "\t"), std::string::npos) << text;
  // Four data lines of two numbers.
  const auto rows = Numberrows(text);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(rows[i].first, double(i));
    EXPECT_DOUBLE_EQ(rows[i].second, 10.0 * double(i));
  }
  EXPECT_EQ(Precx, keptPrecx);
  EXPECT_EQ(Precz, keptPrecz);

  // Without tabs the columns still line up; the clipboard gets the same lines.
  ExTabColumns = false;
  choose(kEditMenuID, 5);
  Play();
  // Put back at once after the copy, since the setting is global and the later exports expect
  // tabs.
  ExTabColumns = true;
  ScrapRef scrap = nullptr;
  Size n = 0;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  ASSERT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n), noErr);
  std::string clip(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, clip.data());
  // The value column right-aligned in 12 places, with the start-up's Z precision.
  const std::string z0 = "0." + std::string(size_t(Precz + 2), '0');
  EXPECT_NE(clip.find(x0 + std::string(12 - z0.size(), ' ') + z0), std::string::npos) << clip;
  std::remove(path.c_str());
}

TEST_F(ProfilesTest, TheHistogramExportsItsCountsToFileAndClipboard) {
  PicInfo* p = ramp();  // two hundred pixels, ten of each value 0, 10, ... 190
  choose(kAnalyzeMenuID, 4);
  ASSERT_NE(Histowindow, nullptr);
  ASSERT_EQ(FrontNonFloatingWindow(), Histowindow);
  const std::string path = home() + "histogram-export.txt";
  std::remove(path.c_str());
  AnswerNextFileDialog(path);
  choose(kFileMenuID, 9);
  const std::string text = Filetext(path);
  // 256 counts, one a line, no header: 255 line ends (a text file on disk ends its lines with LF).
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 255) << text;
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
  ASSERT_EQ(lines.size(), 256u);
  // The ramp's 20 columns hold 0, 10 and so on to 190, each over 10 rows: those levels count 10,
  // and all others 0.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(lines[size_t(v)], (v % 10 == 0 && v < 200) ? "10" : "0") << v;

  // Copy puts the same counts on the clipboard.
  choose(kEditMenuID, 5);
  Play();
  ScrapRef scrap = nullptr;
  Size n = 0;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  ASSERT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n), noErr);
  std::string clip(size_t(n), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, clip.data());
  // Text on the clipboard ends its lines with CR and the file with LF, so one is changed before
  // the two are compared.
  std::replace(clip.begin(), clip.end(), '\r', '\n');
  EXPECT_EQ(clip, text);
  Closeawindow(Histowindow);
  (void)p;
  std::remove(path.c_str());
}

TEST_F(ProfilesTest, TheFftOfAProfileExportsFrequenciesAndPowersToFileAndClipboard) {
  // Period 8 along 64 points: all the power at frequency 8 / 64.
  PicInfo* p = wave(128, cosine8());
  p->FileComment = "Not found";
  line(p, 0, 2, 63, 2);
  choose(kFftMenuID, 1);
  ASSERT_TRUE(Profilefftwindow);
  ASSERT_EQ(ActiveNonFloatingWindow(), Profilefftwindow);
  const SInt16 keptPrecx = Precx, keptPrecz = Precz;
  const std::string text = exported("fft-export.txt");
  EXPECT_EQ(text.substr(0, 6), "File: ");
  EXPECT_NE(text.find("\nType: FFT of Profile\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nComm: \xE2\x80\x93\n\n"), std::string::npos) << "an en dash, in UTF-8 on disk\n" << text;
  EXPECT_NE(text.find("\n        /pix\t" + std::string(12, ' ') + "\n\n"), std::string::npos) << text;
  const auto rows = Tabfields(text);
  ASSERT_EQ(rows.size(), 16u) << text;
  for (size_t f = 0; f < rows.size(); ++f) {
    ASSERT_EQ(rows[f].size(), 2u);
    EXPECT_EQ(decimals(rows[f][0]), 4) << rows[f][0];
    EXPECT_EQ(decimals(rows[f][1]), 5) << rows[f][1];
    // The allowance is half a unit of the fourth decimal and a little more: 1/64 = 0.015625 is
    // written with four decimals and so is off by 0.000025.
    EXPECT_NEAR(std::stod(rows[f][0]), double(f) / 64, 5.01e-5) << "cycles per pixel";
    if (f == 8) {
      // Powers are relative to the largest, so the peak at row 8, frequency 8/64 = 0.125, is
      // exactly 1. Rows 0 to 2 are left unchecked.
      EXPECT_EQ(rows[f][1], "1.00000");
    } else if (f >= 3) {
      EXPECT_LT(std::stod(rows[f][1]), 0.01) << f;
    }
  }
  EXPECT_EQ(Precx, keptPrecx);
  EXPECT_EQ(Precz, keptPrecz);

  // Copy takes the picture and the same text; the profile plot's units stay its own.
  EXPECT_EQ(edititem(5), "Copy Plot");
  choose(kEditMenuID, 5);
  Play();
  EXPECT_EQ(cliptext(), text);
  // The FFT plot has units of its own ("/pix"); exporting and copying it must not overwrite those
  // of the profile.
  EXPECT_EQ(Plotxunits.str(), "pix");
}

TEST_F(ProfilesTest, ACalibratedFftExportsInItsUnitsAndFixedPrecisionOverridesTheDecimals) {
  PicInfo* p = wave(128, cosine8());
  // Two pixels a millimetre.
  p->SpatiallyCalibrated = true;
  p->XScale = p->YScale = 2;
  p->XYUnit = "mm";
  Changedisplayprecision();
  ASSERT_EQ(Precx, 1);
  line(p, 0, 2, 63, 2);
  choose(kFftMenuID, 1);
  ASSERT_EQ(ActiveNonFloatingWindow(), Profilefftwindow);
  std::string text = exported("fft-mm.txt");
  EXPECT_NE(text.find("\n         /mm\t"), std::string::npos) << text;
  auto rows = Tabfields(text);
  ASSERT_EQ(rows.size(), 16u);
  // Four decimals, less the display's Precx of 1, plus the two that an export adds: five.
  EXPECT_EQ(decimals(rows[5][0]), 4 - 1 + 2);
  // With 2 pixels to the millimetre, 8/64 cycles a pixel becomes 0.25 cycles a millimetre.
  EXPECT_NEAR(std::stod(rows[8][0]), 8 * 2.0 / 64, 1e-5) << "cycles per mm";
  EXPECT_EQ(rows[8][1], "1.00000");

  // The fixed precision, no header, no titles, no tabs: the columns still line up.
  ExFixedPrec = true;
  ExPrec = 3;
  ExShowHeader = ExShowColTitles = ExTabColumns = false;
  text = exported("fft-fixed.txt");
  // The defaults come back before the text is checked, so a failed check cannot leave them changed
  // for the next test.
  ExFixedPrec = false;
  ExPrec = 4;
  ExShowHeader = ExShowColTitles = ExTabColumns = true;
  EXPECT_EQ(text.substr(0, 1), "\n") << "the blank line only";
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_EQ(text.substr(1, 12), "       0.000");
  // Both columns are 12 characters wide, seven blanks and then "0.250" or "1.000", so they line up
  // without a tab.
  EXPECT_NE(text.find("\n       0.250       1.000\n"), std::string::npos) << text;

  // The autocorrelation, taken with the FFT plot in front, keeps the scale the plots carry.
  choose(kFftMenuID, 10);
  ASSERT_EQ(ActiveNonFloatingWindow(), Profileacwindow);
  text = exported("ac-mm.txt");
  EXPECT_NE(text.find("\n          mm\t"), std::string::npos) << text;
  rows = Tabfields(text);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[3][0], "1.5000") << "three pixels are 1.5 mm";
}

TEST_F(ProfilesTest, TheAutocorrelationOfAProfileExportsShiftsAndLikenessToFileAndClipboard) {
  // A triangle of period 4: normalised 1, .5, 0, .5; alike 1, 2/3, 1/3, 2/3 at shifts 0 to 3.
  PicInfo* p = wave(40, {200, 110, 20, 110});
  line(p, 0, 2, 8, 2);
  choose(kFftMenuID, 10);
  ASSERT_TRUE(Profileacwindow);
  ASSERT_EQ(ActiveNonFloatingWindow(), Profileacwindow);
  const std::string text = exported("ac-export.txt");
  EXPECT_NE(text.find("\nType: Autocorrelation of Profile\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n         pix\t            \n\n"), std::string::npos) << text;
  const auto rows = Tabfields(text);
  ASSERT_EQ(rows.size(), 4u) << text;
  // Products summed over one period are 1.5, 1, 0.5 and 1 at shifts 0 to 3; divided by the first
  // they give these ratios.
  const double alike[] = {1, 2.0 / 3, 1.0 / 3, 2.0 / 3};
  for (size_t r = 0; r < 4; ++r) {
    ASSERT_EQ(rows[r].size(), 2u);
    // Three shifts span 3 pixels (3 decimals), the values a third (3 decimals); two more each.
    EXPECT_EQ(decimals(rows[r][0]), 5);
    EXPECT_EQ(decimals(rows[r][1]), 5);
    EXPECT_DOUBLE_EQ(std::stod(rows[r][0]), double(r));
    // Half a unit of the fifth decimal, the most that rounding can take away.
    EXPECT_NEAR(std::stod(rows[r][1]), alike[r], 5e-6) << r;
  }
  EXPECT_EQ(edititem(5), "Copy Plot");
  choose(kEditMenuID, 5);
  Play();
  EXPECT_EQ(cliptext(), text);
}

// A profile across an FFT exports four columns: frequency, pixel value, logarithm and amplitude.
// The last two are worked out again here from the pixel value.
TEST_F(ProfilesTest, AProfileAcrossAnFftExportsFrequenciesFromTheCentreWithLogAndAmplitude) {
  wave(64, cosine8(), 64);
  choose(kFftMenuID, 1);
  PicInfo* f = Info;
  ASSERT_TRUE(f->isFFT);
  line(f, 0, 32, 63, 32);
  choose(kAnalyzeMenuID, 5);
  ASSERT_EQ(Plotcount, 63) << "a line across the 64 pixels is 63 long";
  const std::string text = exported("fft-profile.txt");
  EXPECT_NE(text.find("\nType: Profile Plot (FFT)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t       log10\t       value\n"), std::string::npos) << text;
  const auto rows = Tabfields(text);
  ASSERT_EQ(rows.size(), 63u) << text;
  // Frequencies in cycles a pixel, from the centre.
  EXPECT_NEAR(std::stod(rows[0][0]), -31.0 / 64, 1e-4);
  EXPECT_NEAR(std::stod(rows[62][0]), 31.0 / 64, 1e-4);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 4u);
    const double y = std::stod(r[1]), l = std::stod(r[2]);
    // Pixels 1 to 254 span PowerLogMin to PowerLogMax, natural logarithms of the power. The half
    // turns power into amplitude, and the division by ln 10 changes the base to 10.
    const double want = (f->PowerLogMin + (f->PowerLogMax - f->PowerLogMin) * (y - 1) / 253) * 0.5 / std::log(10.0);
    // The allowance follows the number of decimals written: half a unit of the last one.
    EXPECT_NEAR(l, want, 0.5 * std::pow(10.0, -decimals(r[2]))) << r[1];
    EXPECT_EQ(decimals(r[3]), 0);
    // The amplitude is written whole, which costs up to 0.5; the relative part allows for rounding
    // in the power of ten.
    EXPECT_NEAR(std::stod(r[3]), std::pow(10.0, want), 0.5 + 1e-3 * std::pow(10.0, want)) << "the amplitude";
  }
}

}  // namespace
