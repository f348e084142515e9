// The preferences file: a round trip of every field, damaged and older files
// at start-up, and Record Preferences.
#include <gtest/gtest.h>
#include "stacks/video/capture.h"
#include "display/stackservices.h"
#include "display/closing.h"
#include "platform/dialogs/dialogs.h"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/infowindow.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "fileio/import/importparams.h"
#include "fileio/open/channels.h"
#include "measure/calibbar.h"
#include "fileio/import/compensation.h"
#include "measure/distributions.h"
#include "measure/particles.h"
#include "measure/plotexport.h"
#include "measure/profiles.h"
#include "plots/linescans.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/menus/menus.h"
#include "platform/menus/menu_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/scrap/scrap.h"
#include "shell/dispatch.h"
#include "shell/floating.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "spm/spmservices.h"
#include "state/settings.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "platform/quickdraw/pixel32.h"

namespace {

namespace fs = std::filesystem;

template <class T>
void put(std::vector<UInt8>& r, size_t at, T v) {
  std::memcpy(r.data() + at, &v, sizeof v);
}
template <class T>
T get(const std::vector<UInt8>& r, size_t at) {
  T v;
  std::memcpy(&v, r.data() + at, sizeof v);
  return v;
}

// A whole record of the current version with a distinct, valid value in
// every field.
std::vector<UInt8> syntheticRecord() {
  std::vector<UInt8> r(kPrefsRecordSize, 0);
  std::memcpy(r.data(), "ORVN", 4);
  put<SInt16>(r, 4, kPrefsVersion);
  for (const Preffield& f : Preffields()) {
    const size_t at = size_t(f.offset);
    const SInt32 v = 5 + f.offset % 7;
    switch (f.kind) {
      case Prefkind::Bool: r[at] = UInt8(f.offset % 2); break;
      case Prefkind::U8: r[at] = UInt8(v); break;
      case Prefkind::I16: put<SInt16>(r, at, SInt16(v)); break;
      case Prefkind::I32: put<SInt32>(r, at, v); break;
      case Prefkind::F32: put<float>(r, at, float(f.offset) / 4); break;
      case Prefkind::F64: put<double>(r, at, f.offset / 8.0); break;
      case Prefkind::Set: put<UInt32>(r, at, UInt32(0x1F0F0F & (f.offset * 2654435761u))); break;
      case Prefkind::Chars:
      case Prefkind::Ostype: std::memcpy(r.data() + at, "TeXt", 4); break;
      case Prefkind::Fsspec:
        put<SInt16>(r, at, -1);
        put<SInt32>(r, at + 2, f.offset);
        r[at + 6] = 5;
        std::memcpy(r.data() + at + 7, "Files", 5);
        break;
      case Prefkind::String: {
        put<SInt32>(r, at, f.capacity);
        const SInt32 n = std::min<SInt32>(f.capacity, 3 + f.offset % 9);
        put<SInt32>(r, at + 4, n);
        for (SInt32 k = 0; k < n; ++k) r[at + 8 + size_t(k)] = UInt8('a' + (f.offset + k) % 26);
        break;
      }
      case Prefkind::Bytes:
        for (SInt16 k = 0; k < f.size; ++k) r[at + size_t(k)] = UInt8(f.offset + k);
        break;
    }
  }
  // Values that must lie in their ranges.
  put<SInt16>(r, 35, 3);          // nExtraColors
  put<SInt32>(r, 5527, 5000);     // MaxMeasLong
  put<SInt32>(r, 119, 1 << 20);   // BufferSize
  put<SInt16>(r, 3442, 4);        // UndoMax
  put<SInt16>(r, 8801, 2);        // HistoMag
  put<SInt16>(r, 235, 4);         // BinaryCount
  put<SInt16>(r, 180, 2000);      // MaxMeasurements
  put<SInt16>(r, 8797, 3);        // NumPincushionV
  r[4342] = 1;                    // KestraHistoAuto, a flag
  r[266] = 1;                     // SaveWindowPos
  put<SInt16>(r, 291, 700);       // the results window's bottom and right
  put<SInt16>(r, 293, 900);
  put<SInt32>(r, 16, 3);          // the active image's LUT mode: grey, its table not taken
  return r;
}

// Fields that the record carries in a form of its own.
Rect contentOf(WindowPtr w) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return r;
}

std::string logText() {
  if (!SessionLogInfo || !SessionLogInfo->hTE) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  return h && *h ? std::string(*h, size_t((**SessionLogInfo->hTE).teLength)) : std::string();
}

bool special(SInt16 offset) { return (offset >= 267 && offset <= 297) || offset == 16 || (offset >= 237 && offset <= 245) || offset == 152 || offset == 347; }

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    Usetestprefs();
    saved = Makeprefsrecordwithpositions();
    dir = fs::path(std::getenv("XDG_CONFIG_HOME")) / "orvane";
    file = dir / kPrefsFileName;
    fs::create_directories(dir);
    fs::copy_file(file, dir / "kept", fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    drive::Headless().clear();
    Stopprogram();
    Applyprefsrecord(saved.data(), saved.size());
    SaveWindowPos = false;
    fs::copy_file(dir / "kept", file, fs::copy_options::overwrite_existing);
  }
  static std::vector<UInt8> Makeprefsrecordwithpositions() {
    SaveWindowPos = true;
    std::vector<UInt8> r = Makeprefsrecord();
    SaveWindowPos = false;
    return r;
  }
  void writeFile(const std::vector<UInt8>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<UInt8> readFile() {
    std::ifstream in(file, std::ios::binary);
    return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
  }
  // Starts the program, answering the one message start-up shows.
  void startAnsweringMessage() {
    drive::Reset();
    ClearCurrentScrap();
    dialogdrive::ClickAlertItem(1);
    Startup();
    EXPECT_EQ(drive::Headless().pending(), 0u) << "start-up showed no message";
  }
  std::vector<UInt8> saved;
  fs::path dir, file;
};

TEST_F(Prefs, EveryFieldSurvivesARoundTrip) {
  const std::vector<UInt8> in = syntheticRecord();
  const Prefsoutcome got = Applyprefsrecord(in.data(), in.size());
  ASSERT_EQ(got.status, Prefsstatus::Taken);
  EXPECT_TRUE(got.rejected.empty());
  EXPECT_EQ(nExtraColors, 3);
  EXPECT_EQ(UndoMax, 4);
  EXPECT_TRUE(SaveWindowPos);
  const std::vector<UInt8> out = Makeprefsrecord();
  ASSERT_EQ(out.size(), size_t(kPrefsRecordSize));
  EXPECT_EQ(std::memcmp(out.data(), "ORVN", 4), 0);
  EXPECT_EQ(get<SInt16>(out, 4), 203);
  for (const Preffield& f : Preffields()) {
    if (f.from == kNotread || special(f.offset) || f.offset == 7910) continue;
    EXPECT_EQ(std::memcmp(out.data() + f.offset, in.data() + f.offset, size_t(f.size)), 0)
        << f.name << " at " << f.offset;
  }
  // The distribution-histogram options come back with both automatic flags
  // of every entry set, the rest byte for byte.
  for (size_t k = 0; k < 5; ++k) {
    const size_t at = 7910 + 24 * k;
    EXPECT_EQ(out[at], 1);
    EXPECT_EQ(out[at + 1], 1);
    EXPECT_EQ(std::memcmp(out.data() + at + 2, in.data() + at + 2, 22), 0) << "entry " << k + 1;
  }
  // The display precision goes out as the x precision, never below 0.
  Precx = -1;
  EXPECT_EQ(get<SInt16>(Makeprefsrecord(), 152), 0);
}

TEST_F(Prefs, WriterRules) {
  SaveWindowPos = false;
  std::vector<UInt8> r = Makeprefsrecord();
  for (size_t at = 267; at <= 298; ++at) EXPECT_EQ(r[at], 0) << at;
  EXPECT_EQ(get<SInt16>(r, 20), 30);
  EXPECT_EQ(get<SInt16>(r, 22), 10);
  // Every string field carries its capacity word; the reserved one too.
  for (const Preffield& f : Preffields())
    if (f.kind == Prefkind::String) { EXPECT_EQ(get<SInt32>(r, size_t(f.offset)), f.capacity) << f.offset; }
  EXPECT_EQ(get<SInt32>(r, 3736), 255);
  // A 32-bit setting in a 16-bit field keeps its low 16 bits.
  BufferSize = 70000;
  UndoMax = 2;
  r = Makeprefsrecord();
  EXPECT_EQ(get<SInt32>(r, 119), 70000);
  EXPECT_EQ(get<SInt16>(r, 3442), 2);
  // The record names the running version (version x 10,000 + 10 x revision);
  // one that an older build wrote with its fixed 20000 is still taken.
  EXPECT_EQ(get<SInt16>(r, 347), kOrvaneVersionNumber);
  put<SInt16>(r, 347, 20000);
  EXPECT_EQ(Applyprefsrecord(r.data(), r.size()).status, Prefsstatus::Taken);
  EXPECT_EQ(Prefsorvvernum, 20000);
}

TEST_F(Prefs, OutOfRangeValuesKeepTheirDefaults) {
  std::vector<UInt8> r = syntheticRecord();
  put<SInt16>(r, 35, 40);   // nExtraColors past its arrays
  put<SInt16>(r, 3442, 0);  // UndoMax
  r[266] = 7;               // a flag that is neither true nor false
  put<SInt16>(r, 27, 300);  // CurrentSize: clamped, not refused
  nExtraColors = 0;
  UndoMax = 1;
  const Prefsoutcome got = Applyprefsrecord(r.data(), r.size());
  ASSERT_EQ(got.status, Prefsstatus::Taken);
  EXPECT_EQ(got.rejected, (std::vector<std::string>{"nExtraColors", "SaveWindowPos", "UndoMax"}));
  EXPECT_EQ(nExtraColors, 0);
  EXPECT_EQ(UndoMax, 1);
  EXPECT_EQ(CurrentSize, 255);
}

// The reader's own corrections of single values.
TEST_F(Prefs, ReaderCorrections) {
  std::vector<UInt8> r = syntheticRecord();
  put<SInt16>(r, 180, 500);       // MaxMeasurements below 1000
  put<SInt32>(r, 5527, 1000);     // MaxMeasLong at its lower bound: ignored
  put<SInt16>(r, 8801, 0);        // HistoMag
  put<SInt16>(r, 8797, 9);        // NumPincushionV
  put<float>(r, 299, 0.0f);       // no subtraction gain: gain and offset stay
  put<SInt16>(r, 27, 3);          // CurrentSize
  MathSubGain = 2.5;
  MathSubOffset = 7;
  ASSERT_EQ(Applyprefsrecord(r.data(), r.size()).status, Prefsstatus::Taken);
  EXPECT_EQ(MaxMeasurements, 1000);
  EXPECT_EQ(MaxMeasLong, 1000);
  EXPECT_EQ(HistoMag, 1);
  EXPECT_EQ(NumPincushionV, 4);
  EXPECT_EQ(MathSubGain, 2.5);
  EXPECT_EQ(MathSubOffset, 7);
  EXPECT_EQ(CurrentSize, 5);
  // The offset goes out rounded, halves away from zero.
  for (const auto& [v, stored] : {std::pair{127.5, 128}, {-127.5, -128}}) {
    MathSubOffset = v;
    EXPECT_EQ(get<SInt32>(Makeprefsrecord(), 303), stored);
  }
}

// A file cut short, one of another kind, one too long, one of an earlier
// version: a damaged one leaves every setting and the file as they were.
TEST_F(Prefs, DamagedRecordsChangeNothing) {
  const std::vector<UInt8> good = syntheticRecord();
  struct Case {
    const char* what;
    std::vector<UInt8> bytes;
    Prefsstatus status;
  } cases[] = {
      {"empty", {}, Prefsstatus::Empty},
      {"signature only", {'O', 'R', 'V', 'N'}, Prefsstatus::Badsignature},
      {"wrong signature", [&] { auto b = good; b[0] = 'X'; return b; }(), Prefsstatus::Badsignature},
      {"cut in the middle", std::vector<UInt8>(good.begin(), good.begin() + 4000), Prefsstatus::Truncated},
      {"cut before the old groups", [&] {
         auto b = std::vector<UInt8>(good.begin(), good.begin() + 200);
         put<SInt16>(b, 4, 120);
         return b;
       }(), Prefsstatus::Truncated},
  };
  for (const Case& c : cases) {
    const SInt16 extra = nExtraColors;
    const Prefsoutcome got = Applyprefsrecord(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(got.status, c.status) << c.what;
    EXPECT_EQ(nExtraColors, extra) << c.what;
  }
  auto longer = good;
  longer.resize(9000, 0xFF);
  EXPECT_TRUE(Applyprefsrecord(longer.data(), longer.size()).toolong);
  auto old = std::vector<UInt8>(good.begin(), good.begin() + 549);
  put<SInt16>(old, 4, 161);
  const Prefsoutcome got = Applyprefsrecord(old.data(), old.size());
  EXPECT_EQ(got.status, Prefsstatus::Taken);
  EXPECT_TRUE(got.olderversion);
}

TEST_F(Prefs, DamagedFileAtStartUpKeepsTheDefaultsAndTheFile) {
  std::vector<UInt8> bad = syntheticRecord();
  bad.resize(3000);  // cut short
  for (int twice = 0; twice < 2; ++twice) {
    if (twice) bad = {'P', 'N', 'G', ' ', 0, 0, 0, 0};
    writeFile(bad);
    startAnsweringMessage();
    EXPECT_EQ(nExtraColors, 0);
    EXPECT_EQ(contentOf(Lutwindow).bottom - contentOf(Lutwindow).top, 276);
    EXPECT_EQ(readFile(), bad);
    Stopprogram();
  }
}

TEST_F(Prefs, OlderFileIsUpgradedAtStartUp) {
  std::vector<UInt8> old = syntheticRecord();
  old.resize(549);
  put<SInt16>(old, 4, 161);
  writeFile(old);
  Startprogram();  // no message from the reader
  EXPECT_TRUE(Prefsupdated);
  EXPECT_EQ(nExtraColors, 3);
  const std::vector<UInt8> now = readFile();
  ASSERT_EQ(now.size(), size_t(kPrefsRecordSize));
  EXPECT_EQ(get<SInt16>(now, 4), 203);
  EXPECT_EQ(get<SInt16>(now, 35), 3);
  // Groups newer than the file keep their defaults.
  EXPECT_EQ(UndoMax, get<SInt16>(saved, 3442));
}

TEST_F(Prefs, OutOfRangeFieldsAreNamedInTheSessionLog) {
  std::vector<UInt8> r = Makeprefsrecord();
  put<SInt16>(r, 35, 40);
  r[2937] = 1;  // the session log opens at start-up
  writeFile(r);
  Startprogram();
  EXPECT_EQ(nExtraColors, 0);
  EXPECT_NE(logText().find("Prefs values not taken: nExtraColors"), std::string::npos) << logText();
}

TEST_F(Prefs, MissingFileIsCreatedAfterTheMessage) {
  fs::remove(file);
  startAnsweringMessage();
  EXPECT_EQ(fs::file_size(file), size_t(kPrefsRecordSize));
}

// A preferences file that is there but cannot be read is no missing file:
// start-up says so, runs on the built-in settings and leaves the item alone.
TEST_F(Prefs, UnreadableFileIsReportedAndLeftAlone) {
  struct Case {
    const char* why;
    std::function<void()> make;
    std::function<bool()> untouched;
  };
  const std::vector<UInt8> mine = syntheticRecord();
  const Case cases[] = {
      {"there is no permission to read it",
       [&] {
         writeFile(mine);
         fs::permissions(file, fs::perms::none);
       },
       [&] {
         fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
         return readFile() == mine;
       }},
      {"it is a folder", [&] { fs::create_directory(file); }, [&] { return fs::is_directory(file); }},
      {"it is not a file", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, [&] { return fs::is_fifo(file); }},
      {"it is a link to a file that is not there", [&] { fs::create_symlink(dir / "gone", file); },
       [&] { return fs::is_symlink(file) && !fs::exists(dir / "gone"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (geteuid() == 0 && &c == &cases[0]) continue;  // no permission stops root from reading
    fs::remove(file);
    c.make();
    startAnsweringMessage();
    EXPECT_EQ(GetParamText(0).str(), std::string("The preferences file \"Orvane iPrefs\" cannot be read (") + c.why +
                                        "). The built-in settings are used, and the file is left as it is.");
    Stopprogram();
    EXPECT_TRUE(c.untouched());
    fs::remove(file);
  }
}

// With the positions kept, a window moved stands at its new place after the
// next start.
TEST_F(Prefs, WindowPositionsAreKeptWhenAsked) {
  Startprogram();
  SaveWindowPos = true;  // as the Preferences dialog sets it
  const Rect before = contentOf(Toolwindow);
  drive::Drag(SInt16(before.left + 20), SInt16(before.top - 6), SInt16(before.left + 320), SInt16(before.top + 94));
  Play();
  ASSERT_EQ(contentOf(Toolwindow).left, before.left + 300);
  Domenuitem(Filemenuh, 11);
  const std::vector<UInt8> r = readFile();
  EXPECT_EQ(get<SInt16>(r, 273), before.left + 300);
  Stopprogram();
  Tleft = 45;
  Startprogram();
  EXPECT_EQ(contentOf(Toolwindow).left, before.left + 300);
  EXPECT_EQ(contentOf(Toolwindow).top, before.top + 100);
}

// Settings changed in the Preferences dialog and recorded are there at the
// next start; Cancel puts back what it restores and saves nothing.
TEST_F(Prefs, PreferencesDialogChangesSettingsThatRecordingKeeps) {
  Startprogram();
  const SInt16 mag = HistoMag;
  dialogdrive::ClickItem(9);   // Scale convolutions off
  dialogdrive::ClickItem(19);  // the histogram's magnification
  dialogdrive::ClickItem(1);
  Domenuitem(Optionsmenuh, 9);
  EXPECT_FALSE(ScaleConvolutions);
  EXPECT_EQ(HistoMag, 3 - mag);
  Domenuitem(Filemenuh, 11);
  const auto recorded = readFile();

  const bool invertY = InvertYCoordinates;
  dialogdrive::TypeInItem(7, "32");
  dialogdrive::ClickItem(11);  // Invert Y coordinates
  dialogdrive::ClickItem(2);
  Domenuitem(Optionsmenuh, 9);
  EXPECT_EQ(BufferSize, get<SInt32>(recorded, 119));
  EXPECT_EQ(InvertYCoordinates, invertY);
  EXPECT_EQ(readFile(), recorded);

  Stopprogram();
  ScaleConvolutions = true;
  HistoMag = mag;
  Startprogram();
  EXPECT_FALSE(ScaleConvolutions);
  EXPECT_EQ(HistoMag, 3 - mag);
}

// The hub opens the Preferences dialog and saves the file; Save Prefs
// leaves both file buttons off until another item is used.
TEST_F(Prefs, HubSavesWhatItsDialogsChanged) {
  Startprogram();
  dialogdrive::ClickItem(11);  // the Preferences dialog
  dialogdrive::ClickItem(20);  // Update slice titles
  dialogdrive::ClickItem(1);
  dialogdrive::ClickItem(23);  // Save Prefs
  dialogdrive::ClickItem(1);
  const bool before = UpdateSliceTitle;
  Domenuitem(Optionsmenuh, 19);
  EXPECT_EQ(UpdateSliceTitle, !before);
  EXPECT_EQ(Prefsdlog, nullptr);
  const auto r = readFile();
  EXPECT_EQ(r[size_t(std::find_if(Preffields().begin(), Preffields().end(),
                                  [](const Preffield& f) { return std::string_view(f.name) == "UpdateSliceTitle"; })
                         ->offset)],
            UpdateSliceTitle ? 1 : 0);
  UpdateSliceTitle = before;
}

// Option-Command-O opens the hub (not File > Open), and the hub's Finder
// Comments, Export and Spectroscopy buttons open their dialogs.
TEST_F(Prefs, OptionCommandOOpensTheHubAndItsButtonsTheirDialogs) {
  Startprogram();
  auto itemsOf = [](SInt16 id) {
    DialogPtr d = GetNewDialog(id, nullptr, reinterpret_cast<WindowPtr>(-1));
    const SInt16 n = d ? CountDITL(d) : -1;
    if (d) DisposeDialog(d);
    return n;
  };
  std::vector<SInt16> seen;
  RegisterScriptVerb("prefs-front", [&](const ScriptVerbCall&) {
    WindowPtr w = FrontWindow();
    seen.push_back(w && GetWindowKind(w) == dialogKind ? CountDITL(GetDialogFromWindow(w)) : 0);
    return std::string();
  });
  drive::Script("key o cmd option\nprefs-front\ndialog click 9\nprefs-front\ndialog click 2\n"
                "dialog click 10\nprefs-front\ndialog click 2\n"
                "dialog click 21\nprefs-front\ndialog click 2\ndialog click 1\n");
  Play();
  UnregisterScriptVerb("prefs-front");
  EXPECT_EQ(seen, (std::vector<SInt16>{itemsOf(7000), itemsOf(2750), itemsOf(105), itemsOf(1750)}));
  EXPECT_EQ(Prefsdlog, nullptr) << "the hub closed";
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

// An older preferences file opened as a document is read; the user's own
// file is rewritten from it only when the user agrees.
TEST_F(Prefs, OpeningAnOlderPrefsFileAsksBeforeReplacingTheUsers) {
  Startprogram();
  const auto users = readFile();
  std::vector<UInt8> old = syntheticRecord();
  old.resize(549);
  put<SInt16>(old, 4, 161);
  const fs::path other = dir / "old prefs";
  std::ofstream(other, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
  FSSpec spec;
  ASSERT_EQ(FSSpecFromPath(other.string(), &spec), noErr);
  FInfo fi{};
  ASSERT_EQ(FSpGetFInfo(&spec, &fi), noErr);
  fi.fdType = Prefsost;
  fi.fdCreator = Vireziz;
  ASSERT_EQ(FSpSetFInfo(&spec, &fi), noErr);
  for (const SInt16 answer : {2, 1}) {
    AnswerNextFileDialog(other.string());
    dialogdrive::ClickAlertItem(answer);  // the question about replacing
    Domenuitem(Filemenuh, 2);
    EXPECT_EQ(nExtraColors, 3);
    if (answer == 2) EXPECT_EQ(readFile(), users);
    else EXPECT_EQ(get<SInt16>(readFile(), 35), 3);
  }
  fs::remove(other);
}

// Two whole runs: the first changes settings in the preferences dialogs and
// saves them from the hub, the second finds them.
// A first run: the note on the missing preferences shows under the program's
// menu bar, and a quit asked for from outside (SIGTERM) while it is up ends
// the run once the note is taken as read.
TEST_F(Prefs, TheFirstRunNoteStandsUnderTheMenuBarAndAQuitEndsIt) {
  fs::remove(file);
  drive::Reset(1280, 1024);
  std::string title;
  bool barDrawn = false;
  RegisterScriptVerb("first-run", [&](const ScriptVerbCall&) -> std::string {
    WindowPtr w = FrontWindow();
    if (w && GetWindowKind(w) == dialogKind) {
      DialogPtr d = GetDialogFromWindow(w);
      for (SInt16 i = 1; i <= CountDITL(d); ++i) {
        SInt16 type = 0;
        Handle h;
        Rect r;
        GetDialogItem(d, i, &type, &h, &r);
        if ((type & 0x7F) == statText) {
          Str255 t;
          GetDialogItemText(h, t);
          title += dlg::Substitute(t).str();
        }
      }
    }
    // The titles of the menu bar are black on its white.
    PixMap& pm = **QDScreenPixMap();
    for (int y = 2; y < GetMBarHeight() - 2 && !barDrawn; ++y)
      for (int x = 40; x < 200 && !barDrawn; ++x)
        barDrawn = (LoadPixel32(pm.baseAddr + size_t(y) * pm.rowBytes + size_t(x) * 4) & 0xFFFFFF) == 0;
    NoteQuitSignal();
    return "";
  });
  drive::Script("first-run\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("first-run");
  EXPECT_NE(title.find("was not found"), std::string::npos) << title;
  // It speaks of this program only: no other program's versions.
  EXPECT_NE(title.find("built-in settings will be created"), std::string::npos) << title;
  EXPECT_EQ(title.find(" v1"), std::string::npos) << title;
  EXPECT_TRUE(barDrawn) << "the menu bar was drawn";
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(Prefs, ScriptedRunsKeepSettingsFromOneToTheNext) {
  drive::Reset(1280, 1024);
  drive::Script(
      "menu Options > ORV Preferences...\n"
      "dialog click 11\ndialog click 9\ndialog click 17\ndialog click 1\n"
      "dialog click 23\ndialog click 1\nquit\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  ScaleConvolutions = true;
  SaveWindowPos = false;
  bool scale = true, windows = false;
  RegisterScriptVerb("settings", [&](const ScriptVerbCall&) -> std::string {
    scale = ScaleConvolutions;
    windows = SaveWindowPos;
    return "";
  });
  drive::Reset(1280, 1024);
  drive::Script("settings\nquit\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  EXPECT_FALSE(scale);
  EXPECT_TRUE(windows);
}

// The video settings, set in Special > Video… and in Video Control as a user
// sets them, come back after Record Preferences and a new start.
TEST_F(Prefs, VideoSettingsSetInTheirDialogsComeBackAfterARestart) {
  Startprogram();
  const bool builtin = !UseBuiltinDigitizer, invert = !InvertVideo, highlight = !HighlightSaturatedPixels;
  drive::Script("menu Special > Video...\ndialog click 7\ndialog click 15\ndialog click 17\ndialog click 1\n"
                "menu option Special > Video...\ndialog click 1\ndialog click 2\n");
  Play();
  ASSERT_EQ(Digitizermode, 1);
  ASSERT_EQ(Digitizerstandard, 2);
  ASSERT_EQ(UseBuiltinDigitizer, builtin);
  ASSERT_EQ(InvertVideo, invert);
  ASSERT_EQ(HighlightSaturatedPixels, highlight);
  if (Videocontrol) Closeawindow(GetDialogWindow(Videocontrol));
  Domenuitem(Filemenuh, 11);  // Record Preferences
  Stopprogram();
  Digitizermode = 0;
  Digitizerstandard = 0;
  UseBuiltinDigitizer = !builtin;
  InvertVideo = !invert;
  HighlightSaturatedPixels = !highlight;
  Startprogram();
  EXPECT_EQ(Digitizermode, 1);
  EXPECT_EQ(Digitizerstandard, 2);
  EXPECT_EQ(UseBuiltinDigitizer, builtin);
  EXPECT_EQ(InvertVideo, invert);
  EXPECT_EQ(HighlightSaturatedPixels, highlight);
}

// "popup ITEM CHOICE": presses on the front dialog's pop-up ITEM, moves to the
// row of its menu item CHOICE and lets go, as a person chooses from it.
struct Popupverb {
  Popupverb() {
    RegisterScriptVerb("popup", [](const ScriptVerbCall& c) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      ControlHandle control = nullptr;
      const SInt16 item = SInt16(std::stoi(c.args.at(0))), choice = SInt16(std::stoi(c.args.at(1)));
      if (!d || GetDialogItemAsControl(d, item, &control) != noErr || !control) return "no pop-up";
      const Rect o = contentOf(GetDialogWindow(d));
      const Rect& b = d->items[size_t(item - 1)].box;
      const SInt16 h = SInt16(o.left + (b.left + b.right) / 2), v = SInt16(o.top + (b.top + b.bottom) / 2);
      drive::Move(h, v);
      drive::Press();
      drive::Wait(10);
      drive::Move(h, SInt16(v + (choice - GetControlValue(control)) * menus::ItemHeight()));
      drive::Wait(10);
      drive::Release();
      return "";
    });
  }
  ~Popupverb() { UnregisterScriptVerb("popup"); }
};

// The import options and kind, and the spectroscopy options, set in their
// dialogs come back after Record Preferences and a restart.
TEST_F(Prefs, ImportAndSpectroscopySettingsSetInTheirDialogsComeBackAfterARestart) {
  Startprogram();
  Popupverb popup;
  const fs::path text = dir / "grid.txt";
  std::ofstream(text) << "1 2 3\n4 5 6\n";
  const bool invert = !ImportInvert, second = !LoadSecondImage, autoscale = !AutoScaleSTS;
  ASSERT_NE(WhatToImport, kImportText);
  ASSERT_NE(ImportCustomOffset, 123);
  ASSERT_NE(ImportMin, 37.5);
  drive::Script(
      // The Import dialog's " Text Files" kind.
      "file show 3 " + text.string() + "\nmenu File > Import...\n"
      // File > Import with Option: Invert, the offset, and a fixed scale's minimum.
      "menu option File > Import...\n" + (ImportAutoScale ? "dialog click 18\n" : "") +
      "dialog click 6\ndialog type 16 123\ndialog type 21 37.5\ndialog click 1\n"
      // The second image is offered for the maker whose files have one (pop-up item 16).
      "menu SPM > SPM Options...\npopup 36 16\ndialog click 1\n"
      "menu SPM > Spectroscopy > STS Options...\n" + (AutoLoadSTS ? "" : "dialog click 5\n") +
      "dialog click 6\ndialog click 8\ndialog click 1\n");
  Play();
  ASSERT_EQ(WhatToImport, kImportText);
  ASSERT_EQ(ImportCustomOffset, 123);
  ASSERT_EQ(ImportMin, 37.5);
  ASSERT_EQ(ImportInvert, invert);
  ASSERT_EQ(SPMmanufac, 2);
  ASSERT_EQ(LoadSecondImage, second);
  ASSERT_EQ(AutoScaleSTS, autoscale);
  Domenuitem(Filemenuh, 11);  // Record Preferences
  Stopprogram();
  WhatToImport = kImportTiff;
  ImportCustomOffset = 0;
  ImportMin = 0;
  ImportInvert = !invert;
  LoadSecondImage = !second;
  AutoScaleSTS = !autoscale;
  Startprogram();
  EXPECT_EQ(WhatToImport, kImportText);
  EXPECT_EQ(ImportCustomOffset, 123);
  EXPECT_EQ(ImportMin, 37.5);
  EXPECT_EQ(ImportInvert, invert);
  EXPECT_EQ(LoadSecondImage, second);
  EXPECT_EQ(AutoScaleSTS, autoscale);
  fs::remove(text);
}

// Settings no dialog sets, the video offset and gain (Video Control's fields
// answer only for frame-grabber cards) and the calibration bar's Angstrom
// units (its radio buttons stay dimmed), are set by macros; they come back
// after a restart as well.
TEST_F(Prefs, SettingsMacrosSetComeBackAfterARestart) {
  Startprogram();
  const fs::path text = dir / "grid.txt", macros = dir / "settings.txt";
  std::ofstream(text) << "1 2 3\n4 5 6\n";
  const bool angstroms = !Useangstroms;
  std::ofstream(macros) << "macro 'Settings [s]';\nbegin SetVideo('', 200, 30); "
                           "DispCalibBar('topleft', 'barsizesmall', 'fontsizefixed', 1, "
                        << (angstroms ? "true" : "false") << ") end;\n";
  ASSERT_NE(DacLow, 30);
  drive::Script("file show 3 " + text.string() + "\nmenu File > Import...\nmenu Macros > Load Macros...\nfile " +
                macros.string() +
                "\nmenu Macros > Settings [s]\n"
                // The bar itself is refused: the image has no spatial scale.
                "alert click 1\n");
  Play();
  ASSERT_EQ(DacLow, 30);
  ASSERT_EQ(DacHigh, 30 - 200 + 255);
  ASSERT_EQ(Useangstroms, angstroms);
  Domenuitem(Filemenuh, 11);  // Record Preferences
  Stopprogram();
  DacLow = 0;
  DacHigh = 0;
  Useangstroms = !angstroms;
  Startprogram();
  EXPECT_EQ(DacLow, 30);
  EXPECT_EQ(DacHigh, 85);
  EXPECT_EQ(Useangstroms, angstroms);
  fs::remove(text);
  fs::remove(macros);
}

// Record Preferences keeps a setting for the next start: the LUT window then
// has room for its extra colours.
TEST_F(Prefs, RecordPreferencesKeepsSettingsForTheNextStart) {
  Startprogram();
  nExtraColors = 2;  // as the LUT options would set it
  Domenuitem(Filemenuh, 11);
  Stopprogram();
  nExtraColors = 0;
  Startprogram();
  EXPECT_EQ(nExtraColors, 2);
  EXPECT_EQ(contentOf(Lutwindow).bottom - contentOf(Lutwindow).top, 276 + 20);
  // Quitting does not save: a change not recorded is gone at the next start.
  nExtraColors = 4;
  Stopprogram();
  Startprogram();
  EXPECT_EQ(nExtraColors, 2);
}

// Settings the dialogs change come back after Record Preferences and a new
// start, each of them (they once went back into the file as they came).
TEST_F(Prefs, EverySettingOfTheRecordComesBackAfterARestart) {
  Startprogram();
  auto defaults = [] {
    ProfilePlotMin = 0;
    InvertPlots = UseRGBprofiles = OutlineParticles = APstopAtMax = ExFixedPrec = LineByLineFit = false;
    QuadraticBgndSub = AutoStackSAM = SortNavServFiles = false;
    for (Dishisoption& o : Dishisoptions) o = Dishisoption{};
  };
  defaults();
  ProfilePlotMin = 12.5;
  InvertPlots = UseRGBprofiles = OutlineParticles = APstopAtMax = ExFixedPrec = LineByLineFit = true;
  QuadraticBgndSub = AutoStackSAM = SortNavServFiles = true;
  Dishisoptions[2].automatic = false;
  Dishisoptions[2].minimum = 7;
  Dishisoptions[3].width = 0.25;
  Dishisoptions[5].choice = 2;
  Domenuitem(Filemenuh, 11);
  Stopprogram();
  defaults();
  Startprogram();
  EXPECT_EQ(ProfilePlotMin, 12.5);
  EXPECT_TRUE(InvertPlots);
  EXPECT_TRUE(UseRGBprofiles);
  EXPECT_TRUE(OutlineParticles);
  EXPECT_TRUE(APstopAtMax);
  EXPECT_TRUE(ExFixedPrec);
  EXPECT_TRUE(LineByLineFit);
  EXPECT_TRUE(QuadraticBgndSub);
  EXPECT_TRUE(AutoStackSAM);
  EXPECT_TRUE(SortNavServFiles);
  EXPECT_TRUE(Dishisoptions[2].automatic);  // taken back as automatic
  EXPECT_EQ(Dishisoptions[2].minimum, 7);
  EXPECT_EQ(Dishisoptions[3].width, 0.25);
  EXPECT_EQ(Dishisoptions[5].choice, 2);
  EXPECT_EQ(Dishisoptions[1].maximum, 100);
  defaults();
}

// Every setting the record carries is held by the program: a file with a
// distinct value in every field is read at start-up, recorded through File >
// Record Preferences, and after a restart the program itself (not the bytes
// it keeps of fields it does not hold) gives every value back.
TEST_F(Prefs, EveryFieldIsASettingThatComesBackAfterARestart) {
  // Fields of modules whose settings the program does not hold yet: they go
  // back into the file as they came.
  const std::vector<std::string_view> notHeld = {
      "BigFFT", "BrowseSizeSmall", "AstroFileName"};
  auto isNotHeld = [&](std::string_view n) { return std::find(notHeld.begin(), notHeld.end(), n) != notHeld.end(); };
  const std::vector<UInt8> in = syntheticRecord();
  writeFile(in);
  Startprogram();
  Domenuitem(Filemenuh, 11);  // Record Preferences
  Stopprogram();
  Applyprefsrecord(saved.data(), saved.size());  // the built-in values in memory again
  Startprogram();
  const std::vector<UInt8> held = Makeprefsrecord(false);
  const std::vector<UInt8> file = Makeprefsrecord(true);
  for (const Preffield& f : Preffields()) {
    if (f.from == kNotread || !*f.name || special(f.offset) || f.offset == 7910) continue;
    const size_t at = size_t(f.offset);
    // A text counts up to its length; what lies after it is no part of the setting.
    const size_t n = f.kind == Prefkind::String ? 8 + size_t(get<SInt32>(in, at + 4)) : size_t(f.size);
    if (isNotHeld(f.name)) {
      EXPECT_FALSE(Prefsfieldbound(f.name)) << f.name << " is held now: take it off the list";
      EXPECT_EQ(std::memcmp(file.data() + at, in.data() + at, n), 0) << f.name << " goes back as it came";
      continue;
    }
    EXPECT_EQ(std::memcmp(held.data() + at, in.data() + at, n), 0) << f.name << " at " << f.offset;
  }
}

}  // namespace
