// The azimuth/inclination run as a user makes it: a generated raw stack of
// grains with known c-axis azimuths prepared into a prestack through the
// set-up dialogs, then Kestra > Create Azi/Inc Stack and its options dialog.
#include <gtest/gtest.h>
#include "platform/windows/windows.h"
#include "platform/dialogs/dialogs.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "fileio/testing/tiffgen.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/displayglobals.h"
#include "polarisation/kestralog.h"
#include "display/slicepixels.h"
#include "polarisation/testing/kestrafixture.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/settings.h"
#include "base/infowindow.h"
#include "display/records.h"
#include "display/drawing.h"
#include "display/selections.h"
#include "display/histogram.h"
#include "display/thresholding.h"
#include "polarisation/datamodel.h"
#include "polarisation/inclination.h"
#include "polarisation/kestrasettings.h"
#include <algorithm>
#include <cstdio>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 48;
// Azimuths of the four quadrant grains.
constexpr const double* kAzimuth = kGrainazimuth;

int grain(int x, int y) { return Grainof(kSide, x, y); }

// CP, NP, flat field, 19 rotations (10 degree steps), 2 tilts.
void writeRaw(const fs::path& dir) { Writegrainsraw(dir / "g4.raw.tif", kSide, false); }

// The open KVP stack (the run ends with its COI in front), nil when none.
PicInfo* openKvpstack() {
  for (SInt16 k = 1; k <= Npics; ++k)
    if (PicInfo* p = Getinfoforwin(Picwindow[k]); p && p->isKVPstack && p->StackInfo) return p;
  return nullptr;
}

// A clean folder and the marker the module's first run asks for.
fs::path setUp(const char* name) {
  fs::path marker;
  const fs::path dir = Kestrarunfolder(name, marker);
  writeRaw(dir);
  return dir;
}

// Kestra > Prepare KVP Stack... on the generated raw stack.
void preparePrestack(const fs::path& dir) {
  Queueprepare(dir / "g4.raw.tif", {1, 2, 3, 4, 5, 6}, 19);
  drive::Script("dialog click 1\n");
}

// The two numbers after the last occurrence of key ("A/B"), or -1/-1.
std::pair<int, int> limitsAfter(const std::string& log, const std::string& key) {
  const size_t at = log.rfind(key);
  if (at == std::string::npos) return {-1, -1};
  int a = -1, b = -1;
  std::sscanf(log.c_str() + at + key.size(), " %d/%d", &a, &b);
  return {a, b};
}

TEST(KestraAzInc, ARunFromTheMenuGivesTheGrainsAzimuths) {
  fs::path marker;
  const fs::path dir = Kestrarunfolder("kestra-azinc", marker);
  writeRaw(dir);

  double worst = 0;
  SInt32 kvpSlices = 0;
  bool coiSet = false;
  std::string log;
  RegisterScriptVerb("kvp", [&](const ScriptVerbCall&) -> std::string {
    PicInfo* k = openKvpstack();
    if (!k) return "no KVP stack";
    kvpSlices = k->StackInfo->nSlices;
    // The run ends with the COI of every pixel, its pole figure and key.
    PicInfo* coi = k->KestraLinks[kCOIinfo];
    coiSet = coi && Infoexists(coi) && Info == coi && coi->KestraModuleValue == 0 &&
             coi->KestraLinks[kPoleFigInfo] && Infoexists(coi->KestraLinks[kPoleFigInfo]) &&
             coi->KestraLinks[kcLUTinfo] && Infoexists(coi->KestraLinks[kcLUTinfo]);
    for (int y = 4; y < kSide; y += 8)
      for (int x = 4; x < kSide; x += 8) {
        const UInt8* row = Slicerow(k, 1, y);
        if (!row) return "no azimuth row";
        const double d = std::fmod(std::fabs(row[x] - kAzimuth[grain(x, y)]), 180.0);
        worst = std::max(worst, std::min(d, 180 - d));
      }
    return "";
  });
  RegisterScriptVerb("readlog", [&](const ScriptVerbCall&) -> std::string {
    log += Readlogs(dir);
    return "";
  });
  preparePrestack(dir);
  drive::Script("menu Kestra > Create Azi/Inc Stack...\n"
                "dialog click 1\n"
                "file cancel\n"
                "kvp\n"
                "readlog\n"
                "screenshot " + (dir / "azinc.png").string() + "\n"
                "quit\n");
  for (int k = 0; k < 8; ++k) dialogdrive::ClickItem(3);
  const int rc = RunApplication(0, nullptr);
  UnregisterScriptVerb("kvp");
  UnregisterScriptVerb("readlog");
  fs::remove(marker);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(kvpSlices, 5);
  EXPECT_TRUE(coiSet);
  EXPECT_LE(worst, 1.0);
  EXPECT_NE(log.find("Quadratic fit for 2304 pixels"), std::string::npos) << log.substr(0, 3000);
  EXPECT_NE(log.find("Tilt analysis using 'South Up' and 'East Up' images"), std::string::npos);
}

// Manual limits: the options dialog's "by hand" choice opens the histogram
// step; the key 5 moves both limits to the 5 % levels and Return takes them.
TEST(KestraAzInc, ManualLimitsTakeTheLevelKeyAndGoOnToTheStack) {
  const fs::path dir = setUp("kestra-manual");
  KestraHistoAutoLevel = 1;
  bool kvp = false, histogramShown = false, slicing = false;
  std::vector<int> inclinations;
  RegisterScriptVerb("inloop", [&](const ScriptVerbCall&) -> std::string {
    histogramShown = Histowindow != nullptr;
    slicing = DensitySlicing && Doingkestrahistogram;
    return "";
  });
  RegisterScriptVerb("manualkvp", [&](const ScriptVerbCall&) -> std::string {
    PicInfo* k = openKvpstack();
    kvp = k != nullptr;
    if (!kvp) return "";
    for (int g = 0; g < 4; ++g) {
      const int x = (g & 1) ? 3 * kSide / 4 : kSide / 4, y = (g & 2) ? 3 * kSide / 4 : kSide / 4;
      if (const UInt8* row = Slicerow(k, 2, y)) inclinations.push_back(row[x]);
    }
    return "";
  });
  preparePrestack(dir);
  drive::Script("menu Kestra > Create Azi/Inc Stack...\n"
                "dialog click 10\n"
                "dialog click 1\n"
                "inloop\n"
                "key 5\n"
                "key return\n"
                "file cancel\n"
                "manualkvp\n"
                "quit\n");
  for (int k = 0; k < 8; ++k) dialogdrive::ClickItem(3);
  const int rc = RunApplication(0, nullptr);
  UnregisterScriptVerb("inloop");
  UnregisterScriptVerb("manualkvp");
  const std::string log = Readlogs(dir);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(histogramShown);
  EXPECT_TRUE(slicing) << "the limits are shown as a density slice during the step";
  EXPECT_FALSE(Doingkestrahistogram);
  EXPECT_FALSE(DensitySlicing);
  EXPECT_EQ(Currenttool, 1);
  EXPECT_EQ(KestraHistoAutoLevel, 5);
  ASSERT_TRUE(kvp);
  const auto fivePercent = limitsAfter(log, "Auto histogram 5% limits = ");
  const auto manual = limitsAfter(log, "Manual histogram limits  = ");
  EXPECT_NE(log.find("Auto histogram 1% limits = "), std::string::npos) << "the starting limits";
  EXPECT_GE(fivePercent.first, 0) << log.substr(0, 3000);
  EXPECT_EQ(manual, fivePercent);
  // Four flat grains: the darkest lies at the lower limit (90 degrees), the
  // brightest at the upper (0, or 180 when the tilt turned it).
  ASSERT_EQ(inclinations.size(), 4u);
  EXPECT_NE(std::find(inclinations.begin(), inclinations.end(), 90), inclinations.end());
  EXPECT_TRUE(std::find(inclinations.begin(), inclinations.end(), 0) != inclinations.end() ||
              std::find(inclinations.begin(), inclinations.end(), 180) != inclinations.end());
}

// Escape in the histogram step ends the run: the abort lines, no KVP stack.
TEST(KestraAzInc, EscapeInTheManualStepAbortsTheRun) {
  const fs::path dir = setUp("kestra-escape");
  bool kvp = true;
  RegisterScriptVerb("nokvp", [&](const ScriptVerbCall&) -> std::string {
    kvp = false;
    for (SInt16 k = 1; k <= Npics; ++k)
      if (PicInfo* p = Getinfoforwin(Picwindow[k]); p && p->isKVPstack) kvp = true;
    return "";
  });
  preparePrestack(dir);
  drive::Script("menu Kestra > Create Azi/Inc Stack...\n"
                "dialog click 10\n"
                "dialog click 1\n"
                "key escape\n"
                "nokvp\n"
                "quit\n");
  for (int k = 0; k < 8; ++k) dialogdrive::ClickItem(3);
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("nokvp");
  const std::string log = Readlogs(dir);
  EXPECT_FALSE(kvp);
  EXPECT_NE(log.find("* * * * *  Analysis aborted by user  * * * * *"), std::string::npos) << log.substr(0, 3000);
  EXPECT_EQ(log.find("Manual histogram limits"), std::string::npos);
  EXPECT_EQ(log.find("Tilt analysis using"), std::string::npos);
  EXPECT_FALSE(DensitySlicing);
  EXPECT_EQ(Tindexinfo, nullptr);
}

}  // namespace

namespace {

// A run that finds no prestack stops with the message and makes nothing.
TEST(KestraAzIncOpen, AnImageThatIsNoStackIsRefused) {
  fs::path marker;
  const fs::path dir = Kestrarunfolder("kestra-nostack", marker);
  tiffgen::Plain one;
  one.width = one.height = 16;
  one.pixels.assign(256, 9);
  tiffgen::Save((dir / "one.tif").string(), tiffgen::Make(one));
  Kestraalerts().clear();
  SInt16 windows = -1;
  bool logOpen = false;
  RegisterScriptVerb("after", [&](const ScriptVerbCall&) -> std::string {
    windows = Npics;
    logOpen = Kestraloginfo() != nullptr;
    return "";
  });
  drive::Script("menu Kestra > Create Azi/Inc Stack...\n"
                "dialog click 1\n"
                "file " + (dir / "one.tif").string() + "\n");
  Notealerts(1);
  drive::Script("after\n"
                "quit\n");
  for (int k = 0; k < 4; ++k) dialogdrive::ClickItem(3);
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("after");
  fs::remove(marker);
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_NE(Kestraalerts()[0].find("This image is not a stack."), std::string::npos) << Kestraalerts()[0];
  EXPECT_EQ(windows, 1) << "only the opened image";
  EXPECT_TRUE(logOpen) << "the log keeps its header";
}

// A prestack opened in a new session, which has no output folder set: the
// run says so and offers the prestack's own folder; Cancel stops it before
// anything is made, OK makes the KVP stack in a folder of the run inside it.
TEST(KestraAzIncOpen, WithoutAnOutputFolderThePrestacksFolderIsOffered) {
  const fs::path dir = setUp("kestra-nofolder");
  preparePrestack(dir);
  drive::Script("quit\n");
  for (int k = 0; k < 4; ++k) dialogdrive::ClickItem(3);
  ASSERT_EQ(RunApplication(0, nullptr), 0);
  fs::path prestack;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".prestack") prestack = e.path();
  ASSERT_FALSE(prestack.empty());
  // The prestack alone in a folder of its own, as a user keeps it.
  const fs::path kept = dir / "kept";
  fs::create_directories(kept);
  fs::rename(prestack, kept / prestack.filename());
  prestack = kept / prestack.filename();

  for (const int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "OK" : "Cancel");
    std::string asked;
    bool kvp = false;
    RegisterScriptVerb("question", [&](const ScriptVerbCall&) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontNonFloatingWindow());
      if (!d || !d->isAlert) return "no question";
      for (SInt16 i = 2; i <= CountDITL(d); ++i) {
        Str255 t;
        GetDrawnItemText(d, i, t);
        asked += t.str();
      }
      dialogdrive::ClickAlertItem(SInt16(answer));
      return "";
    });
    RegisterScriptVerb("kvp", [&](const ScriptVerbCall&) -> std::string {
      kvp = openKvpstack() != nullptr;
      return "";
    });
    drive::Reset(1280, 1024);  // a new session: no input left from the one before
    drive::Script("menu Kestra > Create Azi/Inc Stack...\n"
                  "dialog click 1\n"
                  "file " + prestack.string() + "\n"
                  "question\n" + std::string(answer == 1 ? "file cancel\n" : "") +
                  "kvp\n"
                  "quit\n");
    for (int k = 0; k < 8; ++k) dialogdrive::ClickItem(3);
    EXPECT_EQ(RunApplication(0, nullptr), 0);
    UnregisterScriptVerb("question");
    UnregisterScriptVerb("kvp");
    EXPECT_NE(asked.find("No output folder is set for the results"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Save them in the prestack's folder, '"), std::string::npos) << asked;
    EXPECT_NE(asked.find("/kept'?"), std::string::npos) << asked;
    EXPECT_EQ(kvp, answer == 1);
    bool saved = false;
    for (const auto& e : fs::recursive_directory_iterator(kept))
      if (e.path().extension() == ".kvpstack") saved = true;
    EXPECT_EQ(saved, answer == 1) << "the KVP stack in a folder of the run inside the prestack's";
  }
}

}  // namespace
