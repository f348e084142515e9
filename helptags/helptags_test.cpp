// Help tags: the wrap, the two setters, the tags start-up gives every menu
// (held against a reference list of every item's texts), the tag on the
// screen when the pointer rests on an item, and the user's choice to hide
// tags, kept through the preferences file.
#include "helptags/helptags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/messages.h"
#include "platform/dialogs/dialogs.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/menubar.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "platform/quickdraw/pixel32.h"

namespace fs = std::filesystem;

namespace {

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  while (r.size() < n) r += s;
  return r.substr(0, n);
}

// ---------------------------------------------------------------- the wrap

TEST(Wraphelptext, BreaksAtTheLastSpaceWithinSixtyCharacters) {
  EXPECT_EQ(Wraphelptext(Str255("")).str(), "");
  const std::string twenty = "Selects entire image";
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(Wraphelptext(Str255(twenty)).str(), " " + twenty + " ");

  // 100 characters whose last space at or before position 60 is at 55.
  const std::string head = repeat("abcdefghi ", 54) + " ";  // space at 55
  std::string tail = repeat("x", 45);
  for (size_t k = 4; k < tail.size(); k += 10) tail[k] = 'y';  // no space
  const std::string text = head + tail;
  ASSERT_EQ(text.size(), 100u);
  ASSERT_EQ(text.find_last_of(' ', 59), 54u);
  EXPECT_EQ(Wraphelptext(Str255(text)).str(), " " + head + "\r " + tail + " ");

  // A rest of exactly 60 characters is taken whole as the last line.
  const std::string sixty = repeat("word ", 60).substr(0, 59) + "z";
  EXPECT_EQ(Wraphelptext(Str255(sixty)).str(), " " + sixty + " ");

  // A long stretch without a space loses no character.
  const std::string solid = repeat("q", 130);
  const std::string w = Wraphelptext(Str255(solid)).str();
  std::string kept;
  for (char c : w)
    if (c == 'q') kept += c;
  EXPECT_EQ(kept, solid);
}

TEST(Wraphelptext, EveryLineStartsWithASpaceAndHoldsAtMostSixtyCharacters) {
  const std::string text =
      "Calculates and applies the rotation, magnification and skew transformations required to make the vectors "
      "drawn on the image equal to known lattice vectors";
  const std::string w = Wraphelptext(Str255(text)).str();
  std::stringstream lines(w);
  std::string line, joined;
  int n = 0;
  while (std::getline(lines, line, '\r')) {
    ++n;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line[0], ' ');
    EXPECT_LE(line.size(), 61u);  // the leading space and 60 characters
    EXPECT_EQ(line.back(), ' ');
    joined += line.substr(1);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(joined, text + " ");
}

TEST(Helptagerrormessage, GivesTheStatusAndTheTextsFirstFortyCharacters) {
  EXPECT_EQ(Helptagerrormessage(-50, "Toggles help tags on and off").str(),
            "Help Tag err = -50\rToggles help tags on and off");
  EXPECT_EQ(Helptagerrormessage(12, Str255(repeat("0123456789", 70))).str(),
            "Help Tag err = 12\r" + repeat("0123456789", 40));
}

// ---------------------------------------------------------------- the setters

class Setters : public ::testing::Test {
 protected:
  void SetUp() override {
    drive::Reset(640, 480);
    menu_ = NewMenu(901, Str255("Probe").pascal());
    AppendMenu(menu_, Str255("One;Two;Three").pascal());
    saved_ = Macosx;
  }
  void TearDown() override {
    Macosx = saved_;
    DisposeMenu(menu_);
  }
  std::pair<std::string, std::string> tagOf(SInt16 item) {
    Str255 a, b;
    if (!HMGetMenuItemHelpContent(menu_, item, a, b)) return {"<none>", "<none>"};
    return {a.str(), b.str()};
  }
  MenuHandle menu_ = nullptr;
  bool saved_ = true;
};

TEST_F(Setters, AMenuItemGetsBothTextsTheLongerOneRepeatingAnEmptySecond) {
  Macosx = true;
  Setmenuhelptag(menu_, 1, "Main", "Longer");
  EXPECT_EQ(Stat, noErr);
  Setmenuhelptag(menu_, 2, "Only", "");
  Setmenuhelptag(menu_, 3, "", "");
  EXPECT_EQ(tagOf(1), std::make_pair(std::string("Main"), std::string("Longer")));
  EXPECT_EQ(tagOf(2), std::make_pair(std::string("Only"), std::string("Only")));
  EXPECT_EQ(tagOf(3), std::make_pair(std::string(), std::string()));  // a tag, empty
  // A text of 213 characters arrives whole and unbroken on this system.
  const std::string long213 = repeat("Lorem ipsum dolor ", 213);
  Setmenuhelptag(menu_, 1, Str255(long213), "");
  EXPECT_EQ(tagOf(1).first, long213);
}

TEST_F(Setters, AnOlderSystemGetsWrappedTexts) {
  Macosx = false;
  const std::string text =
      "Copies the contents of the current selection to the Clipboard and fills it with the current background colour";
  Setmenuhelptag(menu_, 1, Str255(text), "Short second");
  EXPECT_EQ(tagOf(1).first, Wraphelptext(Str255(text)).str());
  EXPECT_EQ(tagOf(1).second, " Short second ");
}

TEST_F(Setters, RefusedMenusAndItemsPassWithoutAWord) {
  Macosx = true;
  Setmenuhelptag(nullptr, 1, "Nowhere", "");
  EXPECT_EQ(Stat, errInvalidMenuRef);
  Setmenuhelptag(menu_, 9, "Past the end", "");
  EXPECT_EQ(Stat, paramErr);
  EXPECT_EQ(tagOf(9).first, "<none>");
  // Nothing waits for a person to dismiss a message.
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

TEST(Dialogtags, AnItemOfTheDialogGetsItsMainTextAndAnItemItLacksNone) {
  Startprogram();
  DialogPtr d = GetNewDialog(7000, nullptr, WindowPtr(-1));
  ASSERT_NE(d, nullptr);
  Setdlogitemhelptag(d, 24, "Toggles help tags on and off", "Not shown for a dialog item");
  EXPECT_EQ(Stat, noErr);
  EXPECT_EQ(d->items[23].helpText.str(), "Toggles help tags on and off");
  // A label, which draws without a control, takes its tag all the same.
  Stat = 1234;
  Setdlogitemhelptag(d, 3, "A label", "");
  EXPECT_EQ(Stat, noErr);
  EXPECT_EQ(d->items[2].helpText.str(), "A label");
  // An item the dialog does not have: nothing, no message, the status kept.
  Stat = 1234;
  for (SInt16 item : {SInt16(0), SInt16(25), SInt16(99)}) Setdlogitemhelptag(d, item, "No such item", "");
  EXPECT_EQ(Stat, 1234);
  EXPECT_EQ(drive::Headless().pending(), 0u);
  // An id without a table leaves the dialog as it was.
  DialogPtr other = GetNewDialog(7000, nullptr, WindowPtr(-1));
  Setupdloghelptags(115, other);
  for (const DialogItem& it : other->items) EXPECT_TRUE(it.helpText.empty());
  DisposeDialog(other);
  DisposeDialog(d);
  Stopprogram();
}

// ---------------------------------------------------------------- every menu after start-up

struct Refrow {
  std::string menu;
  SInt16 item;
  std::string text, second;  // Mac Roman
};

std::vector<Refrow> referenceRows() {
  std::ifstream in(ORVANE_SOURCE_DIR "/helptags/testdata/menutags.tsv");
  std::vector<Refrow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cell;
    size_t i = 0;
    while (true) {
      size_t j = line.find('\t', i);
      cell.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    if (cell.size() != 4) continue;
    rows.push_back({cell[0], SInt16(std::stoi(cell[1])), Utf8ToMacRoman(cell[2]), Utf8ToMacRoman(cell[3])});
  }
  return rows;
}

// The menus the reference list names, by their global's name.
std::vector<MenuHandle> menusNamed(const std::string& name) {
  static const std::map<std::string, MenuHandle*> globals = {
      {"Applemenuh", &Applemenuh},         {"Filemenuh", &Filemenuh},
      {"Editmenuh", &Editmenuh},           {"Optionsmenuh", &Optionsmenuh},
      {"Colortablesmenuh", &Colortablesmenuh}, {"Propagatemenuh", &Propagatemenuh},
      {"Saveroih", &Saveroih},             {"Restoreroih", &Restoreroih},
      {"Processmenuh", &Processmenuh},     {"Binarymenuh", &Binarymenuh},
      {"Arithmeticmenuh", &Arithmeticmenuh}, {"Fftmenuh", &Fftmenuh},
      {"Backgroundmenuh", &Backgroundmenuh}, {"Analyzemenuh", &Analyzemenuh},
      {"Presetmenuh", &Presetmenuh},       {"Specialistmenuh", &Specialistmenuh},
      {"Kestramenuh", &Kestramenuh},       {"Briscamenuh", &Briscamenuh},
      {"Specialmenuh", &Specialmenuh},     {"Videomenuh", &Videomenuh},
      {"Macromenuh", &Macromenuh},         {"Stacksmenuh", &Stacksmenuh},
      {"Kestramaskh", &Kestramaskh},       {"Kestramoih", &Kestramoih},
      {"Kestragrainh", &Kestragrainh},     {"Leedmenuh", &Leedmenuh},
      {"Semmenuh", &Semmenuh},             {"Spmmenuh", &Spmmenuh},
      {"Spmfilesh", &Spmfilesh},           {"Spmcomph", &Spmcomph},
      {"Spmdimsh", &Spmdimsh},             {"Spmimagesh", &Spmimagesh},
      {"Spmcalch", &Spmcalch},             {"Spmcalibh", &Spmcalibh},
      {"Spmspectrah", &Spmspectrah},       {"Spmparamsh", &Spmparamsh},
  };
  if (name == "Multiimagemenuh") return {Multiimagemenuh[0], Multiimagemenuh[1], Multiimagemenuh[2]};
  auto it = globals.find(name);
  return it == globals.end() ? std::vector<MenuHandle>{} : std::vector<MenuHandle>{*it->second};
}

// The reference list numbers the Process menu's submenu titles as they once
// stood; here each text goes to the item that bears that command now.
SInt16 itemNow(const Refrow& r) {
  if (r.menu == "Processmenuh") {
    if (r.item == 10) return 9;   // the empty tag: Binary
    if (r.item == 11) return 10;  // Arithmetic
    if (r.item == 14) return 11;  // Background
  }
  return r.item;
}

fs::path dataFolder() {
  const char* d = std::getenv("XDG_DATA_HOME");
  return fs::path(d && *d ? d : "/tmp") / "orvane";
}

class Startedprogram : public ::testing::Test {
 protected:
  void start(bool leed) {
    std::error_code ec;
    fs::create_directories(dataFolder(), ec);
    if (leed) std::ofstream(dataFolder() / kLeedMarker).flush();
    else fs::remove(dataFolder() / kLeedMarker, ec);
    Startprogram();
    started_ = true;
  }
  void TearDown() override {
    if (started_) Stopprogram();
    std::error_code ec;
    fs::remove(dataFolder() / kLeedMarker, ec);
    HelpTagsHidden = false;
  }
  bool started_ = false;
};

TEST_F(Startedprogram, EveryMenuItemCarriesTheTextsOfTheReferenceList) {
  start(true);
  ASSERT_TRUE(Leedivmenuon);
  EXPECT_TRUE(HMAreHelpTagsDisplayed());
  EXPECT_EQ(HMGetTagDelay(), 2000);
  const std::vector<Refrow> rows = referenceRows();
  ASSERT_GT(rows.size(), 300u);
  std::map<MenuHandle, std::set<SInt16>> tagged;
  size_t checked = 0;
  for (const Refrow& r : rows) {
    const std::vector<MenuHandle> menus = menusNamed(r.menu);
    ASSERT_FALSE(menus.empty()) << r.menu;
    for (MenuHandle m : menus) {
      if (!m) {
        // The Special and Video menus are there by the kind of frame grabber.
        EXPECT_TRUE(r.menu == "Specialmenuh" || r.menu == "Videomenuh") << r.menu;
        continue;
      }
      const SInt16 item = itemNow(r);
      Str255 text, longer;
      ASSERT_TRUE(HMGetMenuItemHelpContent(m, item, text, longer)) << r.menu << " " << item;
      EXPECT_EQ(text.str(), r.text) << r.menu << " " << item;
      EXPECT_EQ(longer.str(), r.second.empty() ? r.text : r.second) << r.menu << " " << item;
      tagged[m].insert(item);
      ++checked;
    }
  }
  EXPECT_TRUE(Specialmenuh || Videomenuh);
  EXPECT_GE(checked, rows.size() - 5);
  // Items the list does not name have no tag.
  for (const auto& [m, items] : tagged)
    for (SInt16 i = 1; i <= CountMenuItems(m); ++i) {
      if (items.count(i)) continue;
      Str255 a, b;
      EXPECT_FALSE(HMGetMenuItemHelpContent(m, i, a, b)) << (**m).menuID << " " << i;
    }
}

TEST_F(Startedprogram, WithoutItsMenuTheLeedRoutineSetsNothing) {
  start(false);
  ASSERT_FALSE(Leedivmenuon);
  // Installation went on past it: the SEM menu and the last multi-image menu have their tags.
  Str255 a, b;
  EXPECT_TRUE(HMGetMenuItemHelpContent(Semmenuh, 1, a, b));
  EXPECT_TRUE(HMGetMenuItemHelpContent(Multiimagemenuh[2], 16, a, b));
  if (Leedmenuh) { EXPECT_FALSE(HMGetMenuItemHelpContent(Leedmenuh, 1, a, b)); }
}

// ---------------------------------------------------------------- the tag on the screen

size_t yellowPixels() {
  PixMapHandle pm = QDScreenPixMap();
  const PixMap& p = **pm;
  size_t n = 0;
  const SInt32 rowBytes = p.rowBytes & 0x3FFFFFFF;
  for (SInt32 v = p.bounds.top; v < p.bounds.bottom; ++v) {
    const UInt8* row = reinterpret_cast<const UInt8*>(p.baseAddr) + SInt64(v - p.bounds.top) * rowBytes;
    for (SInt32 h = 0; h < p.bounds.right - p.bounds.left; ++h) n += (LoadPixel32(row + h * 4) & 0xFFFFFF) == 0xFFFFC8;
  }
  return n;
}

// Presses on the menu's title, follows the path to the item and rests there
// for each of the waits in turn, counting the tag's pixels after each; then
// lets go away from the menus.
std::vector<size_t> restOn(const std::string& path, std::vector<UInt32> waits) {
  std::vector<ScriptAction> input;
  std::string error;
  EXPECT_TRUE(menus::PathInput(path, input, error)) << error;
  if (input.empty()) return {};
  input.pop_back();  // the release
  std::vector<size_t> counts;
  RegisterScriptVerb("helptags-count", [&](const ScriptVerbCall&) {
    counts.push_back(yellowPixels());
    return std::string();
  });
  for (const ScriptAction& a : input) drive::Headless().queue(a);
  for (UInt32 w : waits) {
    drive::Wait(w);
    ScriptAction probe;
    probe.kind = ScriptAction::Verb;
    probe.verb = "helptags-count";
    drive::Headless().queue(probe);
  }
  drive::Move(900, 900);
  drive::Release();
  Play();
  UnregisterScriptVerb("helptags-count");
  return counts;
}

TEST_F(Startedprogram, ATagShowsOnceThePointerHasRestedTwoSeconds) {
  start(false);
  // Not yet after a second and a half; then the tag; a longer second text
  // makes a taller tag than a main text alone.
  const std::vector<size_t> both = restOn("File > Open...", {90, 40});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], 0u);
  EXPECT_GT(both[1], 0u);
  const std::vector<size_t> one = restOn("File > Save", {130});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_GT(one[0], 0u);
  EXPECT_GT(both[1], one[0]);
  // A disabled item shows its tag too (Revert to Saved, with no image open).
  const std::vector<size_t> disabled = restOn("File > Revert to Saved", {130});
  ASSERT_EQ(disabled.size(), 1u);
  EXPECT_GT(disabled[0], 0u);
  // An item without a tag, and the empty tags, show nothing.
  EXPECT_EQ(restOn("File > Quit", {130}), std::vector<size_t>{0});
  EXPECT_EQ(yellowPixels(), 0u);  // every tag is gone with its menu
}

// The preferences hub, its Loading and Saving options, their Help Tags
// button and OK; then Save Prefs File and OK.
void pressHelpTagsAndSave() {
  drive::Script(
      "menu Options > ORV Preferences...\n"
      "dialog click 22\n"
      "dialog click 33\n"
      "dialog click 1\n"
      "dialog click 23\n"
      "dialog click 1\n");
  Play();
}

TEST_F(Startedprogram, TheHelpTagsButtonHidesTagsAndTheChoiceSurvivesARestart) {
  start(false);
  ASSERT_TRUE(HMAreHelpTagsDisplayed());
  pressHelpTagsAndSave();
  EXPECT_TRUE(HelpTagsHidden);
  EXPECT_FALSE(HMAreHelpTagsDisplayed());
  EXPECT_EQ(restOn("File > Open...", {130}), std::vector<size_t>{0});

  Stopprogram();
  HelpTagsHidden = false;
  start(false);
  EXPECT_TRUE(HelpTagsHidden);
  EXPECT_FALSE(HMAreHelpTagsDisplayed());
  EXPECT_EQ(restOn("Edit > Undo", {130}), std::vector<size_t>{0});

  // The same button shows them again, and that is kept too.
  pressHelpTagsAndSave();
  EXPECT_FALSE(HelpTagsHidden);
  Stopprogram();
  HelpTagsHidden = true;
  start(false);
  EXPECT_FALSE(HelpTagsHidden);
  EXPECT_TRUE(HMAreHelpTagsDisplayed());
  const std::vector<size_t> shown = restOn("Edit > Undo", {130});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0], 0u);
}

}  // namespace
