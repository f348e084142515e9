// Module start-up and the XY calibration files of the scanning-probe makers,
// as start-up leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/navservices.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selections.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/files/files.h"
#include "platform/frontend/testing/driver.h"
#include "fileio/info/getinfo.h"
#include "state/macro.h"
#include "measure/presets.h"
#include "importers/testing/bioradgen.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/modules.h"
#include "shell/settings.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/comments.h"
#include "spm/spmservices.h"

namespace fs = std::filesystem;

namespace {

// Checks the state Initorv leaves behind, including that Info is back at NoInfo after the spare
// record was calibrated.
TEST(Modules, StartUpFillsTheSpareRecordAndTheTables) {
  Startprogram();
  ASSERT_NE(DummyInfo, nullptr);
  EXPECT_EQ(Info, NoInfo);
  EXPECT_EQ(DummyInfo->ScanPoints, 400);
  EXPECT_EQ(DummyInfo->ScanLines, 400);
  EXPECT_TRUE(DummyInfo->SpatiallyCalibrated);
  // The step is computed in single precision, so the expected value widens 0.05f; dividing by a
  // double 0.05 would not match exactly.
  EXPECT_DOUBLE_EQ(DummyInfo->XScale, 1.0 / double(0.05f));  // pixels per nm
  EXPECT_EQ(DummyInfo->XYUnit.str(), "nm");
  EXPECT_EQ(DummyInfo->Title.str(), "<< none >>");
  EXPECT_EQ(DummyInfo->Wptr, nullptr);
  EXPECT_EQ(Precz, 3);

  // Codes 43 and 62 share a pop-up item, but 62 has no dialog items of its own. Code 1 has no row
  // in the table and must read as cleared.
  EXPECT_EQ(Spmmanrec[43].Popupitem, 14);
  EXPECT_EQ(Spmmanrec[62].Popupitem, 14);
  EXPECT_EQ(Spmmanrec[62].Firstitem, 0);
  EXPECT_EQ(Spmmanrec[46].Firstitem, 84);
  EXPECT_EQ(Spmmanrec[46].Lastitem, 91);
  EXPECT_EQ(Spmmanrec[1].Popupitem, 0);
  EXPECT_EQ(Mindlogitem, 43);
  EXPECT_EQ(Maxdlogitem, 107);
  Stopprogram();
}

// With no image open the screen's colours are the template's grey scale,
// white at 0 to black at 255 (the LUT window shows them).
TEST(Modules, StartUpShowsTheGreyScaleWithNoImage) {
  Startprogram();
  ASSERT_EQ(Info, NoInfo);
  // Starts at the highest value, so the first comparison holds for whatever colour index 0 has.
  UInt16 previous = 65535;
  for (SInt32 i = 0; i < 256; ++i) {
    const RGBColor c = Indexcolour(i);
    EXPECT_TRUE(c.red == c.green && c.green == c.blue) << i;
    EXPECT_LE(c.red, previous) << i;
    previous = c.red;
  }
  // The loop would also accept a table of one single grey; this rules that out.
  EXPECT_GT(Indexcolour(0).red, Indexcolour(255).red);
  Stopprogram();
}

TEST(Modules, ContentsTablesFromTheirColumnTexts) {
  Startprogram();
  EXPECT_EQ(Helpcontents[0][0], 4);
  EXPECT_EQ(Helpcontents[0][1], 4);
  EXPECT_EQ(Helpcontents[0][2], 0);
  const SInt16 column0[] = {6, 6, 6, 6, 6, 0, 7, 7, 7, 7, 0, 7, 7, 7, 8, 8, 8, 8};
  for (int k = 0; k < 18; ++k) EXPECT_EQ(Helpcontents[0][3 + k], column0[k]) << 3 + k;
  EXPECT_EQ(Helpcontents[0][21], 0);  // past the "xx"
  EXPECT_EQ(Helpcontents[4][15], 0);
  for (int line = 16; line <= 18; ++line) EXPECT_EQ(Helpcontents[4][line], 40) << line;
  EXPECT_EQ(Helpcontents[5][20], 0);
  EXPECT_EQ(Macrocontents[0][0], 2);
  // The three zeros inside this column are its 8th, 15th and 18th fields, and field k belongs to
  // line k + 2.
  for (int line : {10, 17, 20}) EXPECT_EQ(Macrocontents[1][line], 0) << line;
  EXPECT_EQ(Macrocontents[1][11], 12);
  EXPECT_EQ(Macrocontents[5][22], 36);
  Stopprogram();

  // A column runs out at its end or at a field that is no number, never
  // past line 30.
  SInt16 col[kContentsLines] = {};
  // Five characters without a closing blank or "xx": the second field ends exactly at the end of
  // the text and still counts.
  Parsecontentscolumn(Str255(" 1  2"), col);
  EXPECT_EQ(col[3], 1);
  EXPECT_EQ(col[4], 2);
  EXPECT_EQ(col[5], 0);
  Parsecontentscolumn(Str255(" 7 ab  9 xx"), col);
  EXPECT_EQ(col[3], 7);
  EXPECT_EQ(col[4], 2);  // left as it was
  std::string many;
  for (int i = 0; i < 40; ++i) many += " 5 ";
  SInt16 full[kContentsLines] = {};
  Parsecontentscolumn(Str255(many.c_str()), full);
  EXPECT_EQ(full[30], 5);
  EXPECT_EQ(full[31], 0);
}

// ---------------------------------------------------------------- calibration files

// A calibration file as the XY recalibration writes it: 60 bytes of header,
// four numbers right-aligned in 12 characters.
std::string calibFile(const single v[4]) {
  std::string s = "Orvane v2.03 Digital Calib File\r";
  // Padding to exactly 60 puts the numbers at offsets 60, 72, 84 and 96 and makes the file 108
  // bytes long. The tests below cut and blank it by these offsets.
  s.resize(60, ' ');
  for (int k = 0; k < 4; ++k) {
    char field[32];
    // The width is a minimum: a number that needs more than 12 characters would shift the fields
    // after it. The values used here are all shorter.
    std::snprintf(field, sizeof field, "%12.6f", double(v[k]));
    s += field;
  }
  return s;
}

// Usetestprefs must come before the lookup, because the tests write and delete files in the folder
// found here. kCreateFolder makes the folder if it does not exist yet.
fs::path prefsFolder() {
  Usetestprefs();
  SInt16 vRef;
  SInt32 dir;
  FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &dir);
  FSSpec folder;
  FSMakeFSSpec(vRef, dir, Str255(""), &folder);
  return fs::path(FSSpecToPath(folder));
}

// Start-up reads the calibration files, so a test writes its files first and starts the program
// afterwards. That is why the fixture has no SetUp that starts it.
class Calibfiles : public ::testing::Test {
 protected:
  // Takes the file name from Calibfilename, the program's own naming. The temporary stream closes
  // at the end of its statement, so the bytes are on disk before start-up reads them.
  void write(const char* shortName, const std::string& bytes) {
    const fs::path p = prefsFolder() / Calibfilename(PStr<15>(shortName)).str();
    std::ofstream(p, std::ios::binary) << bytes;
    written.push_back(p);
  }
  void TearDown() override {
    // A name written several times is listed several times; removing a file that is already gone
    // is no error for fs::remove.
    for (const fs::path& p : written) fs::remove(p);
    Stopprogram();
  }
  std::vector<fs::path> written;
};

TEST_F(Calibfiles, NamesAndNoFiles) {
  EXPECT_EQ(Calibfilename(PStr<15>("Digital")).str(), "Orvane Calib Digital");
  EXPECT_EQ(Calibfilename(PStr<15>()).str(), "Orvane Calib");
  EXPECT_EQ(Calibfilename(PStr<15>("MolecZavo")).str(), "Orvane Calib MolecZavo");
  Startprogram();  // no message: a maker without a file is simply uncalibrated
  // Runs over the format codes 0 to 75, including those without a maker.
  for (SInt16 c = 0; c <= 75; ++c) EXPECT_FALSE(Calibspmrec[c].Calibrated) << c;
  EXPECT_EQ(Calibspmrec[46].Displayname.str(), "NT-MDT");
  EXPECT_EQ(Calibspmrec[68].Shortname.str(), "RHKXPM");
  EXPECT_TRUE(Calibspmrec[1].Shortname.empty());
}

TEST_F(Calibfiles, OneFileCalibratesEveryFormatOfItsMaker) {
  const single v[4] = {1.5f, 1.02f, 0.98f, -0.25f};
  write("Digital", calibFile(v));
  Startprogram();
  // Codes 8 and 9 belong to the same maker, so the one file must fill both records with the same
  // four values.
  for (SInt16 c : {8, 9}) {
    EXPECT_TRUE(Calibspmrec[c].Calibrated) << c;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Calibspmrec[c].Values[k], v[k], 1e-6) << c << " " << k;
  }
  // A format of another maker stays untouched by this file.
  EXPECT_FALSE(Calibspmrec[2].Calibrated);
}

// Each case breaks the file differently but must end the same way: one message for each format,
// and neither format marked as calibrated.
TEST_F(Calibfiles, DamagedFilesLeaveTheMakerUncalibratedWithAMessage) {
  const single v[4] = {2, 1, 1, 0};
  // The short file ends inside the fourth number, which takes bytes 96 to 107. The blank field
  // replaces bytes 84 to 95, the third number.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", calibFile(v).substr(0, 100)},
      {"a blank field", calibFile(v).substr(0, 84) + std::string(12, ' ') + calibFile(v).substr(96)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    write("Digital", c.bytes);
    // Once for each of the two formats of the maker.
    drive::Reset();
    // Everything is prepared before Startup, because the alerts come up while it runs and take the
    // clicks queued here.
    Usetestprefs();
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickAlertItem(1);
    Startup();
    EXPECT_EQ(GetParamText(0).str(), "Error reading Digital Instr SPM calibration data from disk. No idea why. Sorry.")
        << c.what;
    EXPECT_FALSE(Calibspmrec[8].Calibrated) << c.what;
    EXPECT_FALSE(Calibspmrec[9].Calibrated) << c.what;
    // Nothing left in the queue shows that both clicks were used, so the message did come twice.
    EXPECT_EQ(drive::Headless().pending(), 0u) << c.what;
    Stopprogram();
  }
}

TEST_F(Calibfiles, TheFileOfNoMakerCalibratesTheFormatsWithoutOne) {
  const single v[4] = {0, 1, 1, 0};
  write("", calibFile(v));
  Startprogram();
  EXPECT_TRUE(Calibspmrec[0].Calibrated);
  // 75 is also the OrvFormat that fillDummy gives the spare record.
  EXPECT_TRUE(Calibspmrec[75].Calibrated);
  EXPECT_FALSE(Calibspmrec[8].Calibrated);
}

// Calls the parser directly, without start-up or files, to see what it leaves in the output array
// when it fails.
TEST(Calibparse, FieldsAndDamage) {
  const single v[4] = {12.5f, -3.25f, 0.001f, 7};
  const std::string good = calibFile(v);
  // Filled with a value that is not among the expected ones, so a number the parser did not write
  // would show.
  single out[4] = {9, 9, 9, 9};
  ASSERT_TRUE(Parsecalibfile(reinterpret_cast<const UInt8*>(good.data()), good.size(), out));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], v[k], 1e-6);
  // The values before the damage stay; the damaged one is not 808080.
  std::string bad = good;
  // The third field: 60 + 2 * 12 = 84, up to but not including 96.
  for (size_t i = 84; i < 96; ++i) bad[i] = ' ';
  single part[4] = {0, 0, 0, 0};
  EXPECT_FALSE(Parsecalibfile(reinterpret_cast<const UInt8*>(bad.data()), bad.size(), part));
  EXPECT_NEAR(part[0], 12.5f, 1e-6);
  EXPECT_NEAR(part[1], -3.25f, 1e-6);
  EXPECT_EQ(part[2], 0);
  // One byte short of the 108 that four fields need, so the last number is incomplete.
  EXPECT_FALSE(Parsecalibfile(reinterpret_cast<const UInt8*>(good.data()), 107, part));
}

}  // namespace

// ---------------------------------------------------------------- the options box

namespace {

// Starts and stops the program around each test. The settings are globals, so a test either sets
// the ones it needs or compares with the value it found.
class Optionsbox : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  // Opens the box from the SPM menu, clicks the items, then OK (1) or Cancel (2).
  void run(std::initializer_list<SInt16> clicks, SInt16 last) {
    drive::Script("menu SPM > Orvane Options...\n");
    for (SInt16 i : clicks) dialogdrive::ClickItem(i);
    dialogdrive::ClickItem(last);
    Play();
  }
};

TEST_F(Optionsbox, OkKeepsAndCancelPutsBack) {
  const bool mute = MuteSplash, f1f4 = F1F4macros, info = AutoGetInfo;
  // The first run flips the three settings and keeps them. The second flips them in the box but
  // cancels, so they must stay as the first run left them. The third flips them back to where the
  // test began.
  run({7, 26, 10}, 1);
  EXPECT_EQ(MuteSplash, !mute);
  EXPECT_EQ(F1F4macros, !f1f4);
  EXPECT_EQ(AutoGetInfo, !info);
  run({7, 26, 10}, 2);
  EXPECT_EQ(MuteSplash, !mute);
  EXPECT_EQ(F1F4macros, !f1f4);
  EXPECT_EQ(AutoGetInfo, !info);
  run({7, 26, 10}, 1);
  EXPECT_EQ(MuteSplash, mute);
  EXPECT_EQ(AutoGetInfo, info);
}

TEST_F(Optionsbox, PenColoursArePairedRadios) {
  AutoSetPenColour = true;
  SetPenBlack = true;
  run({18}, 1);  // on already: the click turns it off, 19 gets the mark
  EXPECT_FALSE(SetPenBlack);
  // Item 19 holds the mark by now, so clicking it hands the mark back to 18.
  run({19}, 1);
  EXPECT_TRUE(SetPenBlack);
}

// Setting the comment on saving (13) and the open dialogs' translation (28):
// 28 only when Caps Lock and Option were held as the command was chosen; each
// gives its caution; Cancel puts both back; Record Preferences keeps them.
TEST_F(Optionsbox, FinderCommentOnSavingAndTranslationAreSettingsOfTheirOwn) {
  // Checks that each script was used up, so a step that found no dialog or alert cannot pass
  // unnoticed.
  auto play = [](const std::string& s) {
    drive::Script(s);
    Play();
    EXPECT_EQ(drive::Headless().pending(), 0u) << s;
  };
  // In the order of items 23, 13 and 28 of the box.
  auto noted = [] { return std::vector<bool>{AutoGetFinderCom, AutoSetFinderCom, NavServAutoTranslate}; };
  using V = std::vector<bool>;
  ASSERT_EQ(noted(), (V{false, false, false}));
  play("menu SPM > Orvane Options...\ndialog click 13\ndialog click 28\ndialog click 1\n");
  EXPECT_EQ(noted(), (V{false, true, false})) << "28 is disabled without Caps Lock and Option";
  const unsigned char empty[1] = {0};
  // Clears the alert texts, so that the words found below must come from the caution of the next
  // script.
  ParamText(empty, empty, empty, empty);
  play("menu SPM > Orvane Options...\ndialog click 23\nalert click 1\ndialog click 1\n");
  EXPECT_EQ(noted(), (V{true, true, false}));
  // Item 13 is already on here, and the caution for 23 is expected to mention it.
  EXPECT_NE(GetParamText(0).str().find("\rAND set it on saving?\r"), std::string::npos) << GetParamText(0).str();
  play("menu option capslock SPM > Orvane Options...\ndialog click 28\nalert click 1\ndialog click 13\n"
       "dialog click 2\n");
  EXPECT_EQ(noted(), (V{true, true, false})) << "Cancel puts back what was there";
  EXPECT_NE(GetParamText(0).str().find("compression (such as jpegs)"), std::string::npos);
  // 28 goes on and 23 goes off, while 13 keeps its value from the first script, as the click on it
  // was cancelled.
  play("menu option capslock SPM > Orvane Options...\ndialog click 28\nalert click 1\ndialog click 23\n"
       "dialog click 1\n");
  EXPECT_EQ(noted(), (V{false, true, true}));

  Domenuitem(Filemenuh, 11);  // Record Preferences
  Stopprogram();
  // Each setting is turned to the opposite of what was recorded, so the values after the restart
  // can only come from the saved preferences.
  AutoGetFinderCom = true;
  AutoSetFinderCom = NavServAutoTranslate = false;
  Startprogram();
  EXPECT_EQ(noted(), (V{false, true, true})) << "after a restart";
  // Back to the defaults for the tests that follow.
  AutoSetFinderCom = NavServAutoTranslate = false;
  // Records the defaults too; otherwise the next start-up would read the changed settings again.
  Domenuitem(Filemenuh, 11);
}

// Runs the box first with no valid preset and then with two, to see which settings OK corrects by
// itself.
TEST_F(Optionsbox, ThePresetScaleNeedsAPresetInUse) {
  for (SInt16 n = 1; n <= MaxPresets; ++n) Presetscale[n].PSvalid = false;
  AutoUsePresetScale = true;
  run({}, 1);
  EXPECT_FALSE(AutoUsePresetScale);  // nothing to use
  AutoUsePresetScale = true;
  run({}, 2);
  EXPECT_TRUE(AutoUsePresetScale);  // Cancel puts back what it was
  Presetscale[3].PSvalid = Presetscale[5].PSvalid = true;
  // Preset 7 is not in use, so OK must fall back to the first valid one, 3 and not 5.
  PresetScaleDefault = 7;
  run({}, 1);
  EXPECT_EQ(PresetScaleDefault, 3);
  // With a valid preset the setting survives OK, so this click on 21 is what turns it off.
  run({21}, 1);
  EXPECT_FALSE(AutoUsePresetScale);
  Presetscale[3].PSvalid = Presetscale[5].PSvalid = false;
}

// With "Use a preset scale" ticked, an image opened from a file gets the
// default preset's scale and unit.
TEST_F(Optionsbox, AnOpenedImageGetsTheDefaultPresetScale) {
  for (SInt16 n = 1; n <= MaxPresets; ++n) Presetscale[n].PSvalid = false;
  Presetscale[2] = Presetrec{0.25, Presetunit("nm"), Str255("0.25 nm/pix"), true};
  // Off before the box opens, because item 21 toggles: the click must leave the setting on.
  AutoUsePresetScale = false;
  PresetScaleDefault = 2;
  run({21}, 1);
  ASSERT_TRUE(AutoUsePresetScale);
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "preset.pic";
  const std::vector<uint8_t> bytes = bioradgen::Make(bioradgen::File{});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const SInt16 before = Npics;
  // The path is queued before the command, as the file dialog takes its answer from the script.
  drive::Script("file \"" + path.string() + "\"");
  Domenuitem(Filemenuh, 2);
  Play();
  // Stops here if no image was opened, since the checks below would otherwise read some other
  // record.
  ASSERT_GT(Npics, before);
  EXPECT_TRUE(Info->SpatiallyCalibrated);
  EXPECT_EQ(Info->XYUnit.str(), "nm");
  // The preset holds nm per pixel and XScale pixels per nm: 1 / 0.25 = 4.
  EXPECT_DOUBLE_EQ(Info->XScale, 4.0);
  AutoUsePresetScale = false;
  Presetscale[2].PSvalid = false;
  std::filesystem::remove(path);
}

// Invert Pixel Values in the Preferences dialog recalibrates the open images.
TEST_F(Optionsbox, InvertPixelValuesRecalibratesOpenImages) {
  InvertPixelValues = false;
  ASSERT_TRUE(Newpicwindow("One", 20, 20));
  // A new window becomes the current image, so each record is picked up from Info right after its
  // window is made.
  PicInfo* one = Info;
  ASSERT_TRUE(Newpicwindow("Two", 20, 20));
  PicInfo* two = Info;
  // Item 10 toggles the setting and item 1 closes the dialog with OK, so two calls lead back to
  // the start.
  auto preferences = [] {
    drive::Script("menu Options > Options...\n");
    dialogdrive::ClickItem(10);
    dialogdrive::ClickItem(1);
    Play();
  };
  preferences();
  ASSERT_TRUE(InvertPixelValues);
  // Both images must follow, not just the current one, and Info must be back at the second image
  // afterwards.
  EXPECT_EQ(one->DensityFunction, 0);
  EXPECT_EQ(two->DensityFunction, 0);
  EXPECT_EQ(Info, two);
  preferences();
  EXPECT_FALSE(InvertPixelValues);
  EXPECT_EQ(one->DensityFunction, 10);
  EXPECT_EQ(two->DensityFunction, 10);
  EXPECT_EQ(Info, two);
}

// The hub opens the box too.
TEST_F(Optionsbox, TheHubOpensIt) {
  // The test toggles whatever value it finds and puts it back at the end.
  const bool log = AutoSessionLog;
  drive::Script("menu Options > ORV Preferences...\n");
  dialogdrive::ClickItem(22);  // Loading and Saving
  dialogdrive::ClickItem(8);
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(1);  // closes the hub
  Play();
  EXPECT_EQ(AutoSessionLog, !log);
  AutoSessionLog = log;
}

}  // namespace
