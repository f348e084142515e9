#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/keys.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/clipboard.h"
#include "display/undo.h"
#include "state/settings.h"
#include "display/displayglobals.h"
#include "display/tools.h"
#include "measure/profiles.h"
#include "diagnostics/dump.h"
#include "diagnostics/prefsdump.h"
#include "diagnostics/scrapstatus.h"
#include "diagnostics/sysconfig.h"
#include "diagnostics/volumes.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "platform/textedit/textedit.h"
#include "base/textservices.h"
#include "base/testing/shownpaths.h"
#include "text/folders.h"
#include "shell/keydown.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "state/init.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

std::string frontText() {
  if (!TextInfo || !TextInfo->hTE) return {};
  CharsHandle h = TEGetText(TextInfo->hTE);
  return std::string(*h, size_t((**TextInfo->hTE).teLength));
}

std::vector<std::string> lines(const std::string& t) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : t) {
    if (c == '\r') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override { Startprogram(); }
  void TearDown() override { Stopprogram(); }
  void chord(const char* extra = "") {
    drive::Script(std::string("key d cmd control shift ") + extra + "\n");
    Play();
  }
};

TEST(Formats, VersionsClocksAndCells) {
  EXPECT_EQ(Formatversion(0).str(), "n/a");
  EXPECT_EQ(Formatversion(0x1049).str(), "10.4.9");
  EXPECT_EQ(Formatversion(0x0922).str(), "9.2.2");
  EXPECT_EQ(Formatversion(0x1040).str(), "10.4");
  EXPECT_EQ(Formatclock(0).str(), "? MHz");
  EXPECT_EQ(Formatclock(450e6).str(), "450 MHz");
  EXPECT_EQ(Formatclock(2.666e9).str(), "2.67 GHz");
  EXPECT_EQ(Writerealcell(9999), "     . ");
  EXPECT_EQ(Writerealcell(-999), "     . ");
  EXPECT_EQ(Writerealcell(0), "    0.0");
  EXPECT_EQ(Writerealcell(0.5), "  0.500");
  EXPECT_EQ(Kindofdatacode(4), "AFM");
  EXPECT_EQ(Kindofdatacode(10), " - ");
  EXPECT_EQ(Bytestomb(949ull << 20), 900);
  EXPECT_EQ(Bytestomb(951ull << 20), 1000);
  // Beyond 32 bits of megabytes' worth of bytes: no wrap.
  EXPECT_EQ(Bytestomb(5000ull << 30), 5120000);
  EXPECT_EQ(Diskstepfor(3000), 500);
  EXPECT_EQ(Diskstepfor(3001), 1000);
  EXPECT_EQ(Diskstepfor(0), 100);
  EXPECT_EQ(Prefrowint(-2147483648LL, "x").size(), 33u);
  EXPECT_EQ(Prefrowbool(true, "IgnoreParticlesTouchingEdge"), "IgnoreParticlesTouchin         T");
  EXPECT_EQ(Prefrowreal(128, "r"), std::string("r") + std::string(21, ' ') + "    128.00");
  EXPECT_EQ(Prefrowstr("abcdefghijkl", "s").substr(22), "abcdefghij");
}

// Start-up's facts agree with what Linux reports by other routes.
TEST_F(Diagnostics, FactsMatchTheMachine) {
  std::ifstream mi("/proc/meminfo");
  std::string key;
  long long kb = 0, mem = 0, swap = 0;
  std::string rest;
  while (mi >> key >> kb) {
    std::getline(mi, rest);
    if (key == "MemTotal:") mem = kb;
    if (key == "SwapTotal:") swap = kb;
  }
  EXPECT_EQ(Ramstr.str(), std::to_string(mem * 1024 / 1048576) + " Mb");
  EXPECT_EQ(Virtualramstr.str(), std::to_string((mem + swap) * 1024 / 1048576) + " Mb");
  if (FILE* p = popen("lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1", "r")) {
    char buf[256] = {};
    std::string model = fgets(buf, sizeof buf, p) ? buf : "";
    pclose(p);
    while (!model.empty() && (model.back() == '\n' || model.back() == ' ')) model.pop_back();
    if (!model.empty()) { EXPECT_EQ(Cpustr.str(), model); }
  }
  ASSERT_GT(Nvols, 0);
  // Every entered volume's sizes are those statvfs gives its mount point.
  EXPECT_EQ(Freediskspace(Voltable[1].vrefnum), Voltable[1].free);
  EXPECT_EQ(Freediskspace(12345), 0);
  struct statvfs s {};
  ASSERT_EQ(statvfs("/", &s), 0);
  const unsigned long long unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  EXPECT_EQ(Voltable[1].total, Bytestomb(UInt64(s.f_blocks) * unit));
  // Free space moves while other programs write (the tests run side by side),
  // so only a wrong unit or block count shows here: allow a gigabyte of drift.
  EXPECT_NEAR(Voltable[1].free, Bytestomb(UInt64(s.f_bavail) * unit), 1000);
  EXPECT_LE(Nshownvols, 5);
}

// A chord typed quickly reaches the program with its modifiers already up
// again: the front end has taken the key-ups before the loop takes the key.
// The chord is still the dump, with no image open and with one, never
// Command-D (Duplicate).
TEST_F(Diagnostics, AQuicklyTypedChordIsStillTheDump) {
  for (bool withImage : {false, true}) {
    SCOPED_TRACE(withImage ? "an image open" : "no image open");
    if (withImage) {
      drive::Script("menu File > New...\ndialog click 1\n");
      Play();
      ASSERT_EQ(Npics, 1);
    }
    const SInt16 texts = Ntextwindows;
    const EventModifiers held = cmdKey | controlKey | shiftKey;
    RawInput in;
    in.where = LiveMouse();
    in.modifiers = held;
    DeliverRawInput(in);  // the modifiers go down
    in.kind = RawInput::KeyDown;
    in.keyCode = kVK_ANSI_D;
    in.charCode = 'd';
    DeliverRawInput(in);
    in.kind = RawInput::KeyUp;
    DeliverRawInput(in);
    in.kind = RawInput::MouseMove;
    in.modifiers = 0;
    DeliverRawInput(in);  // and up, before the program looks
    ASSERT_FALSE(GetCurrentKeyModifiers() & cmdKey);
    for (int i = 0; i < 20 && EventPending(everyEvent); ++i) Handlenextevent();
    EXPECT_EQ(Npics, withImage ? 1 : 0) << "the chord was taken for Duplicate";
    bool dump = false;
    for (int k = texts + 1; k <= Ntextwindows; ++k)
      if (Textinforec* t = Textinfoof(Textwindow[k]); t && t->Title.str() == "ORV Diagnostics") dump = true;
    EXPECT_TRUE(dump);
  }
}

TEST_F(Diagnostics, ChordWritesTheDumpInOrder) {
  const SInt16 font = CurrentFontID;
  chord();
  ASSERT_NE(TextInfo, nullptr);
  EXPECT_TRUE(Diagnosticson);
  EXPECT_NE(SessionLogInfo, nullptr);
  EXPECT_EQ(CurrentFontID, font);
  // The session log opened after the dump; go back to the dump's text.
  Textinforec* dump = nullptr;
  for (int k = 1; k <= Ntextwindows; ++k)
    if (Textinforec* t = Textinfoof(Textwindow[k]); t && t->Title.str() == "ORV Diagnostics") dump = t;
  ASSERT_NE(dump, nullptr);
  EXPECT_FALSE(dump->Changed);
  TextInfo = dump;
  const std::string t = frontText();
  const char* order[] = {"Orvane Diagnostics     ", "Halden global flags", "Orvane global flags", "PicInfo flags",
                         "Global constants  (Max...)", "Disk Usage", "FSSpec records", "SPM Stack Info Array",
                         "Orvane Buffers", "ORV Manufacturers (chronological order)", "SPM calibration files",
                         "Front Window Rect Sizes", "Global Info pointers", "Kestra Info pointers", "\rEnd\r"};
  size_t at = 0;
  for (const char* h : order) {
    const size_t next = t.find(h, at);
    ASSERT_NE(next, std::string::npos) << h;
    at = next;
  }
  // No image open: no image table, no browse records, no undo steps.
  EXPECT_EQ(t.find("Pic Pid"), std::string::npos);
  EXPECT_EQ(t.find("Browse Records"), std::string::npos);
  const auto ls = lines(t);
  // Long labels are cut to 16 in their cells; the limits row of 4 cells.
  EXPECT_NE(t.find("FasterBackground"), std::string::npos);
  EXPECT_EQ(t.find("FasterBackgroundS"), std::string::npos);
  EXPECT_NE(t.find("PseudoColorsL    31   "), std::string::npos);
  EXPECT_NE(t.find("DigNanoDemo  49"), std::string::npos);
  EXPECT_NE(t.find(" 8 Digital Inst"), std::string::npos);
  // The alphabetical list begins as the rule says.
  const size_t alpha = t.find("ORV Manufacturers (alphabetical order)");
  EXPECT_EQ(t.substr(t.find("Agilent", alpha), 15), "Agilent      74");
  EXPECT_LT(t.find("Asylum", alpha), t.find("AVI ", alpha));
  EXPECT_LT(t.find("J7001F", alpha), t.find("JEOLJSM", alpha));
  EXPECT_LE(t.size(), size_t(kMaxTextLength));
  // The FSSpec rows keep their numbers apart, whatever their
  // length: volume, folder and parent read back as written.
  int rows = 0;
  for (const auto& [label, spec] : {std::pair{"PrefsFSpec", &PrefsFSpec}, std::pair{"LaunchFSpec", &LaunchFSpec},
                                    std::pair{"DesktopFSpec", &DesktopFSpec}}) {
    for (const std::string& l : ls) {
      if (l.rfind(label, 0) != 0 || l.size() < 30) continue;
      std::istringstream in(l.substr(30));
      long long v = 0, dir = 0, par = 0;
      ASSERT_TRUE(in >> v >> dir >> par) << l;
      EXPECT_EQ(v, spec->vRefNum) << l;
      EXPECT_EQ(par, spec->parID) << l;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 3);
}

// A folder listed last (File > Open Next and the browsers list them) is
// named in the listing as the system names it.
TEST_F(Diagnostics, TheSortedFolderIsNamedAsTheSystemNamesIt) {
  const std::string dir = std::string(std::getenv("HOME")) + "/listed folder";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/a.tif") << "x";
  FSSpec folder;
  ASSERT_EQ(FSSpecFromPath(dir, &folder), noErr);
  Sortdiralphanum(folder);
  ASSERT_GT(Numfilesinsortdir, 0);
  chord();
  Textinforec* dump = nullptr;
  for (int k = 1; k <= Ntextwindows; ++k)
    if (Textinforec* t = Textinfoof(Textwindow[k]); t && t->Title.str() == "ORV Diagnostics") dump = t;
  ASSERT_NE(dump, nullptr);
  TextInfo = dump;
  const std::string t = frontText(), head = "Alphanumeric File Sort in  ";
  const size_t at = t.find(head);
  ASSERT_NE(at, std::string::npos);
  const size_t from = at + head.size();
  EXPECT_TRUE(shownpaths::Shows(t.substr(from, t.find("  (", from) - from), dir, 255));
  std::filesystem::remove_all(dir);
}

TEST_F(Diagnostics, OptionPutsThePreferencesDumpFirst) {
  ForegroundIndex = 17;
  LinePlot = true;
  BufferSize = 1234567;
  chord("option");
  EXPECT_FALSE(OptionKeyWasDown);
  Textinforec* prefs = nullptr;
  int prefsIndex = 0, dumpIndex = 0;
  for (int k = 1; k <= Ntextwindows; ++k) {
    Textinforec* t = Textinfoof(Textwindow[k]);
    if (t && t->Title.str() == "ORV Preferences Dump") prefs = t, prefsIndex = k;
    if (t && t->Title.str() == "ORV Diagnostics") dumpIndex = k;
  }
  ASSERT_NE(prefs, nullptr);
  EXPECT_LT(prefsIndex, dumpIndex);
  TextInfo = prefs;
  const auto ls = lines(frontText());
  ASSERT_GT(ls.size(), 10u);
  EXPECT_EQ(ls[0], "");
  EXPECT_EQ(ls[1].rfind("Orvane Preferences     ", 0), 0u);
  EXPECT_EQ(ls[2], "=====================");
  EXPECT_EQ(ls[6], std::string(32, char(0xD1)));
  EXPECT_EQ(ls[7], Prefrowint(203, "Version"));
  const std::string t = frontText();
  EXPECT_NE(t.find(Prefrowint(17, "ForegroundIndex") + "\r"), std::string::npos);
  EXPECT_NE(t.find(Prefrowbool(true, "LinePlot") + "\r"), std::string::npos);
  EXPECT_NE(t.find(Prefrowint(1234567, "BufferSize") + "\r"), std::string::npos);
  EXPECT_NE(t.find("\r\rv1.42\r"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 6), "\r\rEnd\r");
  EXPECT_FALSE(prefs->Changed);
}

TEST_F(Diagnostics, ClipboardStatus) {
  Oldscrapcount = 3;
  Whattocopy = 8;
  const auto ls = lines(Scrapstatustext().str());
  ASSERT_EQ(ls.size(), 7u);
  EXPECT_EQ(ls[0], "System scrap size (bytes)");
  // The old count as it stood, not the one the new count just cleared.
  EXPECT_EQ(ls[3], "OldScrapCount = 3");
  EXPECT_EQ(Oldscrapcount, 0);
  EXPECT_EQ(ls[5], "WhatToCopy =  8");
  chord();  // reachable: the chord with V shows it
  drive::Script("key v cmd control shift\n");
  Play();
}

}  // namespace

namespace {

// The second item of the dialog in front when the program waits for input.
std::string frontDialogHeading() {
  DialogPtr d = GetDialogFromWindow(FrontWindow());
  if (!d || CountDITL(d) < 2) return {};
  SInt16 type = 0;
  Handle h = nullptr;
  Rect box;
  GetDialogItem(d, 2, &type, &h, &box);
  Str255 text;
  if (h) GetDialogItemText(h, text);
  return text.str();
}

}  // namespace

// Options > Preferences with Option shows the system configuration; without
// it the preferences hub.
TEST_F(Diagnostics, PreferencesWithOptionShowsTheSystemConfiguration) {
  std::string seen;
  RegisterScriptVerb("heading", [&](const ScriptVerbCall&) -> std::string {
    seen = frontDialogHeading();
    return "";
  });
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Options > ORV Preferences…", error, optionKey)) << error;
  drive::Script("heading\n");
  dialogdrive::ClickItem(1);
  Play();
  UnregisterScriptVerb("heading");
  EXPECT_EQ(seen, "About This Mac");
  EXPECT_FALSE(Ramstr.str().empty());
}

// A scripted run as a user gives it: the system configuration, then the
// diagnostic dump with the preferences dump first, each listing saved as
// text through File > Save As and found whole in its file.
TEST_F(Diagnostics, AScriptedRunSavesEachListingAsText) {
  const std::string dir = testing::TempDir();
  const std::string dumpFile = dir + "orv-diagnostics.txt", prefsFile = dir + "orv-prefs.txt";
  std::remove(dumpFile.c_str());
  std::remove(prefsFile.c_str());
  std::map<std::string, std::string> shown;
  RegisterScriptVerb("note", [&](const ScriptVerbCall&) -> std::string {
    shown["config"] = frontDialogHeading();
    return "";
  });
  std::string error;
  ASSERT_TRUE(ChooseMenuItem("Options > ORV Preferences…", error, optionKey)) << error;
  drive::Script("note\ndialog click 1\n");
  Play();
  UnregisterScriptVerb("note");
  chord("option");
  auto saveFront = [&](const std::string& path) {
    shown[TextInfo ? TextInfo->Title.str() : std::string()] = frontText();
    drive::Script("menu File > Save As...\nfile \"" + path + "\"\n");
    Play();
  };
  drive::Script("menu Windows > ORV Diagnostics\n");
  Play();
  saveFront(dumpFile);
  drive::Script("menu Windows > ORV Preferences Dump\n");
  Play();
  saveFront(prefsFile);
  EXPECT_EQ(shown["config"], "About This Mac");
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  for (const auto& [title, path] : {std::pair<std::string, std::string>{"ORV Diagnostics", dumpFile},
                                    {"ORV Preferences Dump", prefsFile}}) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(shown.count(title));
    const std::string saved = read(path);
    ASSERT_GT(saved.size(), 200u);
    // A text file of this system: line feeds and UTF-8.
    std::string want = MacRomanToUtf8(shown[title]);
    for (char& c : want)
      if (c == '\r') c = '\n';
    EXPECT_EQ(saved, want);
    EXPECT_EQ(saved.substr(saved.size() - 6), "\n\nEnd\n");
  }
}
