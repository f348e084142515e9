// Stellar spectra from the Astro menu: the spectroscope configurations kept
// over a restart, the extraction of a generated star and its dispersed
// spectrum (lines at known wavelengths and widths) checked by numpy from the
// text files it writes, and the calibration check under the mouse.
#include "astro/spectro.h"

#include <gtest/gtest.h>

#include "astro/testing/astrotest.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/testing/speccheck.h"
#include "astro/testing/specgen.h"
#include "base/filespecs.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/titles.h"
#include "display/stacks.h"
#include "display/selections.h"
#include "display/drawing.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "measure/results.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

using namespace specgen;

class Spectra : public ::testing::Test {
 protected:
  void SetUp() override {
    marker = astrotest::Placemarker();
    ASSERT_FALSE(marker.empty());
    folder = fs::temp_directory_path() / ("spectro_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    Startprogram();
  }
  void TearDown() override {
    Closeallimagesquietly();
    Stopprogram();
    fs::remove(marker);
    fs::remove_all(folder);
  }

  // The frame as an RGB stack saved in the test's folder, the active image.
  PicInfo* openFrame(const Specframe& f, const std::string& name) {
    if (!Newpicwindow("frame", SInt16(f.W), SInt16(f.H))) return nullptr;
    PicInfo* single = Info;
    if (!Makergbstack(Str255(name))) return nullptr;
    PicInfo* p = Info;
    Getridofwindow(single);
    Info = p;
    for (int c = 0; c < 3; ++c) {
      const std::vector<UInt8> plane = makePlane(f, c);
      UInt8* px = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[c + 1]);
      for (SInt32 y = 0; y < f.H; ++y)
        std::memcpy(px + size_t(y) * size_t(p->RowBytes), plane.data() + size_t(y) * size_t(f.W), size_t(f.W));
    }
    Saveaswhat = 0;
    FSSpec spec;
    FSSpecFromPath((folder / name).string(), &spec);
    Saveas(spec);
    SelectWindow(p->Wptr);
    Play();
    return p;
  }

  // Clicks at image point (h, v) of p's window.
  void clickImage(PicInfo* p, double h, double v) {
    Rect b;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &b);
    const double m = p->Magnification > 0 ? p->Magnification : 1.0;
    drive::Click(SInt16(b.left + std::lround(h * m)), SInt16(b.top + std::lround(v * m)));
  }

  std::string textOf(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path marker, folder;
};

TEST_F(Spectra, ConfigurationsAreChosenAndKeptOverARestart) {
  struct Case {
    const char* item;
    SInt16 config;
    double pixpernano;
  } cases[] = {
      {"Pentax K-10D + 200mm lens", 1, 3.195}, {"Nikon D7100 + 135mm lens", 3, 3.35},
      {"Nikon D7100 + 500mm lens", 4, 1.1},    {"Nikon D7100 + SW Eq 80ED", 5, 3.605},
      {"Nikon D7100 + Meade LX-200", 6, 2.0},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ChooseMenuItem(std::string("Astro > Spectroscope Camera > ") + c.item, error)) << error;
    Play();
    EXPECT_EQ(AstroSpecConfig, c.config) << c.item;
    EXPECT_DOUBLE_EQ(Astrospecpixpernano, c.pixpernano) << c.item;
    Savesettings();
    Stopprogram();
    Startprogram();
    EXPECT_EQ(AstroSpecConfig, c.config) << c.item << " after a restart";
    EXPECT_DOUBLE_EQ(Astrospecpixpernano, c.pixpernano) << c.item << " after a restart";
  }
  // User Defined asks; an answer out of range keeps the value, Cancel too.
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > User Defined", error)) << error;
  dialogdrive::TypeInItem(3, "2.75");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(AstroSpecConfig, 8);
  EXPECT_DOUBLE_EQ(Astrospecpixpernano, 2.75);
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > User Defined", error)) << error;
  dialogdrive::TypeInItem(3, "0");
  dialogdrive::ClickItem(1);
  dialogdrive::ClickAlertItem(1);  // refused in the prompt, which stays for a cancel
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_DOUBLE_EQ(Astrospecpixpernano, 2.75) << "0 pixels per nm is refused";
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > User Defined", error)) << error;
  dialogdrive::TypeInItem(3, "5");
  dialogdrive::ClickItem(2);
  Play();
  EXPECT_DOUBLE_EQ(Astrospecpixpernano, 2.75) << "cancelled";
  Savesettings();
  Stopprogram();
  Startprogram();
  EXPECT_EQ(AstroSpecConfig, 8) << "the choice is kept; its value is not";
}

TEST_F(Spectra, NotAnRgbStackChangesNothing) {
  ASSERT_TRUE(Newpicwindow("grey", 300, 200));
  PicInfo* p = Info;
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Extract Stellar Spectrum", error)) << error;
  Play();
  EXPECT_EQ(Info, p);
  EXPECT_FALSE(Astrospecdone);
  EXPECT_TRUE(fs::is_empty(folder));
}

const char* const kResults[] = {"-full-profile.tiff", "-full-profile.txt", "-full-bkgsub.tiff", "-full-bkgsub.txt",
                                "-spec.tiff",         "-spectick.tiff",    "-spec-profile.tiff", "-spec-profile.txt"};

TEST_F(Spectra, ExtractionMatchesTheKnownLinesAndTheCheckNamesThem) {
  if (!havePython()) GTEST_SKIP() << "numpy is needed for the second opinion";
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > Nikon D7100 + 500mm lens", error)) << error;
  Play();
  // A spectrum to the left of its star is turned to run from left to right.
  struct Case {
    const char* file;
    const char* base;
    bool mirrored;
  } cases[] = {{"DSC_0042.tiff", "0042", true}, {"IMGP4321.tiff", "4321", false}};
  Specframe f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    f.mirrored = c.mirrored;
    f.sx = c.mirrored ? f.W - 61 : 60;
    PicInfo* p = openFrame(f, c.file);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Info, p);
    const double side = c.mirrored ? -1 : 1;
    ASSERT_TRUE(ChooseMenuItem("Astro > Extract Stellar Spectrum", error)) << error;
    clickImage(p, f.sx + side, f.sy - 2);               // the star
    clickImage(p, f.sx + side * 560 * f.P, f.sy + 3);   // the spectrum, about 560 nm
    Play();
    EXPECT_TRUE(Astrospecdone);
    for (const char* n : kResults) EXPECT_TRUE(fs::exists(folder / (std::string(c.base) + n))) << n;
    checkWithNumpy(folder, c.base, f);
  }
  // The colour spectrum's pixels (memory bytes 0, R, G, B): violet, green
  // and red at 400, 550 and 650 nm.
  PicInfo* colour = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i]); q && Is24bit(q) && q->Title.view().rfind("4321", 0) == 0) colour = q;
  ASSERT_NE(colour, nullptr);
  const auto rgbAt = [&](SInt32 x) {
    const UInt8* px = reinterpret_cast<const UInt8*>(colour->PixelBase) + size_t(100) * size_t(colour->RowBytes) + size_t(x) * 4;
    return std::array<int, 3>{px[1], px[2], px[3]};
  };
  const auto violet = rgbAt(20), green = rgbAt(750), red = rgbAt(1250);
  EXPECT_TRUE(violet[2] > violet[0] && violet[0] > violet[1]) << violet[0] << " " << violet[1] << " " << violet[2];
  EXPECT_TRUE(green[1] > green[2] && green[2] > green[0]) << green[0] << " " << green[1] << " " << green[2];
  EXPECT_TRUE(red[0] > red[1] && red[1] > red[2]) << red[0] << " " << red[1] << " " << red[2];

  // The check, on the plot of the visible spectrum: the mouse over the Na line.
  PicInfo* plot = nullptr;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i]); q && q->Title.view() == "4321-spec-profile.tiff") plot = q;
  std::string titles;
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* q = Getinfoforwin(Picwindow[i])) titles += std::string(q->Title.view()) + "|";
  ASSERT_NE(plot, nullptr) << titles;
  const std::string item = std::string(Windowsmenutext(plot->Title, plot->ImageSize).view());
  ASSERT_TRUE(ChooseMenuItem("Windows > " + item, error)) << error << titles;
  Play();
  ASSERT_EQ(Info, plot);
  ASSERT_TRUE(ChooseMenuItem("Astro > Extract Stellar Spectrum", error, optionKey)) << error;
  Rect b;
  GetWindowBounds(plot->Wptr, kWindowContentRgn, &b);
  const double x = plot->PlotAxisValues[0] + 589.3 * plot->XScale;
  drive::Move(SInt16(b.left + std::lround(x * plot->Magnification)), SInt16(b.top + 100));
  drive::Key(0x00, 'a');  // not Escape: a hint
  drive::Key(0x35, 27);
  Play();
  EXPECT_EQ(Speccheck.label.view(), "Na      :");
  EXPECT_NEAR(Speccheck.mousenm, 589.3, 0.6);
  EXPECT_NEAR(Speccheck.linenm, 589.3, 0.6);
  EXPECT_DOUBLE_EQ(Speccheck.refnm, 589.3);
  EXPECT_NEAR(Speccheck.dispersion, f.P, 0.01);

  // Once more on the same frame: the earlier results stay unless the user
  // agrees to replace them.
  const auto before = fs::last_write_time(folder / "4321-spec.tiff");
  const std::string text = textOf("4321-spec-profile.txt");
  PicInfo* again = openFrame(f, "IMGP4321.tiff");
  ASSERT_NE(again, nullptr);
  // The Astro menu seen without Option again gives the item its own text.
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > Nikon D7100 + 500mm lens", error)) << error;
  Play();
  ASSERT_TRUE(ChooseMenuItem("Astro > Extract Stellar Spectrum", error)) << error;
  clickImage(again, f.sx + 1, f.sy - 2);
  clickImage(again, f.sx + 560 * f.P, f.sy + 3);
  dialogdrive::ClickAlertItem(2);  // Cancel
  Play();
  EXPECT_EQ(fs::last_write_time(folder / "4321-spec.tiff"), before);
  EXPECT_EQ(textOf("4321-spec-profile.txt"), text);
}

// What was not found is said, and the user's frame comes back as it was:
// on the screen where it stood, in front, with its scale; the work images
// are gone, so nothing unseen asks to be saved at the end.
TEST_F(Spectra, AFailedExtractionSaysWhatWasNotFoundAndGivesTheFrameBack) {
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > Nikon D7100 + 500mm lens", error)) << error;
  Play();
  struct Case {
    const char* name;
    bool star, spectrum;
    double clickAlong;  // the spectrum click, in pixels from the star along the dispersion
    const char* said;
  } cases[] = {
      {"sky", false, false, 600, "Neither the star nor a spectrum was found: nothing in the frame stands out from the sky."},
      {"lone", true, false, 600, "Only one object was found: the star or its spectrum is too faint to stand out from the sky."},
      {"close", true, true, 4, "The star and the spectrum clicked lie nearest one object: click the star, then its spectrum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Specframe f;
    f.spectrum = c.spectrum;
    PicInfo* p = openFrame(f, std::string(c.name) + ".tiff");
    ASSERT_NE(p, nullptr);
    if (!c.star)
      for (int k = 1; k <= 3; ++k) {
        UInt8* px = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[k]);
        for (SInt32 y = 0; y < f.H; ++y)
          for (SInt32 x = 0; x < f.W; ++x) px[size_t(y) * size_t(p->RowBytes) + size_t(x)] = UInt8(220 + (x * 7 + y * 3 + k) % 5);
      }
    // The frame as the user has it: scaled, on its third slice, moved aside.
    p->SpatiallyCalibrated = true;
    p->XScale = p->YScale = 0.5;
    p->XYUnit = "\"";
    Info = p;
    Resettocolour(3);
    MoveWindow(p->Wptr, 130, 90, true);
    SelectWindow(p->Wptr);
    Play();
    Rect before;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &before);
    const SInt16 windows = Npics;
    const UInt32 beeps = drive::Headless().beepCount();
    astrotest::Messages said;
    ASSERT_TRUE(ChooseMenuItem("Astro > Extract Stellar Spectrum", error)) << error;
    clickImage(p, f.sx, f.sy);
    clickImage(p, f.sx + c.clickAlong, f.sy);
    Play();
    EXPECT_EQ(said.taken(), std::vector<std::string>{c.said});
    EXPECT_GT(drive::Headless().beepCount(), beeps);
    EXPECT_TRUE(Astrospecdone);
    for (const char* n : kResults) EXPECT_FALSE(fs::exists(folder / (std::string(c.name) + n))) << n;
    EXPECT_EQ(Npics, windows) << "no work image is left";
    ASSERT_EQ(Info, p);
    EXPECT_EQ(FrontNonFloatingWindow(), p->Wptr);
    Rect after;
    GetWindowBounds(p->Wptr, kWindowContentRgn, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_TRUE(p->SpatiallyCalibrated);
    EXPECT_EQ(p->XScale, 0.5);
    EXPECT_EQ(p->XYUnit.str(), "\"");
    EXPECT_EQ(p->StackInfo->CurrentSlice, 3);
    EXPECT_EQ(p->RoiType, kRoiNone) << "no line of the run is left on it";
    Closeallimagesquietly();
  }
}

// The extraction with Caps Lock held shows its work: the crop image at its
// home place, the work copy of the objects kept on the screen, the profile
// plots drawn, and a beep for each profile whose star centre stands more
// than 4 samples off its brightest sample (here a pair of stars 10 pixels
// apart); its results are those of the run without Caps Lock.
TEST_F(Spectra, CapsLockShowsTheRunAtWork) {
  std::string error;
  // A frame narrow enough that new windows beside others are not wrapped home.
  ASSERT_TRUE(ChooseMenuItem("Astro > Spectroscope Camera > User Defined", error)) << error;
  dialogdrive::TypeInItem(3, "0.8");
  dialogdrive::ClickItem(1);
  Play();
  ASSERT_DOUBLE_EQ(Astrospecpixpernano, 0.8);
  struct Case {
    const char* file;
    const char* base;
    double companion;
    bool beepsMore;
  } cases[] = {{"IMGP0007.tiff", "0007", 0, false}, {"IMGP0008.tiff", "0008", 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Specframe f;
    f.W = 700;
    f.P = 0.8;
    f.companion = c.companion;
    std::string texts[2];
    UInt32 beeps[2] = {};
    for (int caps = 0; caps <= 1; ++caps) {
      // Another image open at home: new windows are placed beside it.
      ASSERT_TRUE(Newpicwindow("notes", 200, 100));
      Play();
      PicInfo* p = openFrame(f, c.file);
      ASSERT_NE(p, nullptr);
      const UInt32 before = drive::Headless().beepCount();
      drive::Script(caps ? "menu capslock Astro > Extract Stellar Spectrum" : "menu Astro > Extract Stellar Spectrum");
      clickImage(p, f.sx + 1, f.sy - 2);
      clickImage(p, f.sx + 560 * f.P, f.sy + 3);
      if (caps) dialogdrive::ClickAlertItem(1);  // the earlier results replaced
      Play();
      beeps[caps] = drive::Headless().beepCount() - before;
      texts[caps] = textOf(std::string(c.base) + "-full-profile.txt") + textOf(std::string(c.base) + "-spec-profile.txt");
      ASSERT_FALSE(texts[caps].empty());
      PicInfo* crop = nullptr;
      PicInfo* work = nullptr;
      for (SInt16 i = 1; i <= Npics; ++i)
        if (PicInfo* q = Getinfoforwin(Picwindow[i])) {
          if (q->Title.str() == c.file) crop = q;
          if (q->Title.str() == std::string(c.file) + " objects") work = q;
        }
      ASSERT_NE(crop, nullptr);
      Rect b;
      GetWindowBounds(crop->Wptr, kWindowContentRgn, &b);
      EXPECT_EQ(b.left, Picbaseleft) << "the crop image at home";
      EXPECT_EQ(b.top, Picbasetop) << "the crop image at home";
      if (caps) {
        ASSERT_NE(work, nullptr) << "the work copy stays";
        GetWindowBounds(work->Wptr, kWindowContentRgn, &b);
        EXPECT_GE(b.left, 0) << "on the screen";
        EXPECT_NE(Plotwindow, nullptr) << "the profiles were plotted";
      } else {
        EXPECT_EQ(work, nullptr);
      }
      // Nothing off the screen waits to be saved.
      for (SInt16 i = 1; i <= Npics; ++i)
        if (PicInfo* q = Getinfoforwin(Picwindow[i])) {
          GetWindowBounds(q->Wptr, kWindowContentRgn, &b);
          EXPECT_TRUE(b.left >= 0 || !q->Changes) << q->Title.str();
        }
      Closeallimagesquietly();
    }
    EXPECT_EQ(texts[1], texts[0]) << "the same results";
    if (c.beepsMore) EXPECT_GT(beeps[1], beeps[0]);
    else EXPECT_EQ(beeps[1], beeps[0]);
  }
}

}  // namespace

namespace {

// The line search looks 12 samples either side and keeps a minimum only
// within 6 of the mouse; the reference windows are inclusive.
TEST(Spectrasteps, AbsorptionLinesAndTheirReferences) {
  std::vector<single> u(400, 100.0f);
  // A parabolic dip with its bottom at 200.25.
  for (int i = 190; i <= 210; ++i) u[size_t(i)] = single(100 - std::max(0.0, 50 - 2 * (i - 200.25) * (i - 200.25)));
  EXPECT_NEAR(Findabsorptionline(u, 400, 203), 200.25, 1e-3);
  EXPECT_NEAR(Findabsorptionline(u, 400, 194), 200.25, 1e-3) << "6 samples away";
  EXPECT_EQ(Findabsorptionline(u, 400, 192), 0.0) << "the minimum lies 8 samples away";
  EXPECT_EQ(Findabsorptionline(u, 400, 5), 0.0) << "the window leaves the profile";
  EXPECT_EQ(Findabsorptionline(u, 400, 395), 0.0);
  struct {
    SInt32 nm;
    const char* label;
    double ref;
  } cases[] = {{431, "-       :", 0},      {432, "H-gamma :", 434.0}, {436, "H-gamma :", 434.0},
               {498, "O-III   :", 495.9}, {499, "O-III   :", 500.7}, {589, "Na      :", 589.3},
               {658, "H-alpha :", 656.3}, {659, "-       :", 0}};
  for (const auto& c : cases) {
    const Referenceline r = Referencelinefor(c.nm);
    EXPECT_STREQ(r.label, c.label) << c.nm;
    EXPECT_EQ(r.nm, c.ref) << c.nm;
  }
}

// Result names come from the title less its camera prefixes, never leave
// the folder, and fit a file name with the longest result suffix.
TEST(Spectrasteps, BaseNames) {
  const std::string longTitle(60, 'a');
  struct {
    std::string title, base;
  } cases[] = {{"IMGP1234.tiff", "1234"},
               {"DSC_0042.tiff", "0042"},
               {"IMGPDSC_7.tif", "7"},
               {"m57/../ring.tiff", "m57-..-ring"},
               {"a:b", "a-b"},
               {longTitle + ".tiff", std::string(45, 'a')}};
  for (const auto& c : cases) EXPECT_EQ(std::string(Spectrumbasename(Str255(c.title)).view()), c.base) << c.title;
}

}  // namespace
