// The menu bar with the specialised menus and their marker files, the menu
// update before a menu is shown, and the specialised dispatchers, driven
// from the state start-up leaves: clicks in the bar, scripted choices and
// Command keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "base/dialogs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "fileio/open/channels.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "measure/calibration.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/testing/menu_driver.h"
#include "measure/results.h"
#include "process/filter.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/specialdispatch.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"
#include "platform/quickdraw/pixel32.h"

namespace fs = std::filesystem;

namespace {

// Markers live in the data folder; the tests get one of their own.
fs::path dataFolder() {
  static fs::path dir;
  if (dir.empty()) {
    dir = fs::temp_directory_path() / ("orvane-menus-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
  }
  return dir / "orvane";
}

void setMarkers(std::initializer_list<const char*> names) {
  std::error_code ec;
  fs::remove_all(dataFolder(), ec);
  fs::create_directories(dataFolder());
  for (const char* n : names) std::ofstream(dataFolder() / n).flush();
}

bool markerThere(const char* name) { return fs::exists(dataFolder() / name); }

std::string itemText(MenuHandle m, SInt16 item) {
  Str255 t;
  GetMenuItemText(m, item, t);
  return t.str();
}
bool enabled(MenuHandle m, SInt16 item) { return m && IsMenuItemEnabled(m, item); }
char keyOf(MenuHandle m, SInt16 item) {
  CharParameter k = 0;
  GetItemCmd(m, item, &k);
  return char(k);
}
bool checked(MenuHandle m, SInt16 item) {
  CharParameter mark = 0;
  GetItemMark(m, item, &mark);
  return mark != 0;
}
bool onBar(SInt16 id) {
  const Rect r = menus::TitleRect(id);
  return r.right > r.left;
}

// A click on a title of the bar with the keys held, let go away from the
// menu: the update runs with those keys latched, as for a person who looks
// into a menu and chooses nothing.
void lookIntoMenu(SInt16 menuID, EventModifiers mods = 0) {
  const Rect r = menus::TitleRect(menuID);
  ASSERT_GT(r.right, r.left) << menuID;
  drive::Move(SInt16((r.left + r.right) / 2), SInt16((r.top + r.bottom) / 2));
  drive::Press(mods);
  drive::Move(SInt16(r.left + 2), 700);
  drive::Release(mods);
  Play();
}

void script(const std::string& text) {
  drive::Script(text);
  Play();
}

PicInfo* newImage(const char* title = "Image", SInt16 w = 64, SInt16 h = 48) {
  return Newpicwindow(title, w, h) ? Info : nullptr;
}

class Menus : public ::testing::Test {
 protected:
  void start(std::initializer_list<const char*> markers = {}) {
    setMarkers(markers);
    Startprogram();
    started = true;
  }
  void TearDown() override {
    if (started) Stopprogram();
    started = false;
    setMarkers({});  // later tests start without module menus
  }
  bool started = false;
};

// ---------------------------------------------------------------- the bar

TEST_F(Menus, WithoutMarkersTheModuleMenusAreSubmenusOfSpecialist) {
  start();
  const SInt16 order[] = {kAppleMenuID, kFileMenuID,   kEditMenuID, kOptionsMenuID, kProcessMenuID,
                          kAnalyzeMenuID, kSpecialMenuID, kMacrosMenuID, kStacksMenuID, kSemMenuID,
                          kSpmMenuID,   kWindowsMenuBarID, kHMHelpMenuID};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(menus::TitleRect(order[i - 1]).left, menus::TitleRect(order[i]).left) << order[i];
  EXPECT_EQ(Leedmenuh, nullptr);
  EXPECT_EQ(Astromenuh, nullptr);
  EXPECT_FALSE(onBar(kKestraMenuID));
  EXPECT_FALSE(onBar(kBriscaMenuID));
  EXPECT_FALSE(Dovrel);
  lookIntoMenu(kAnalyzeMenuID);
  EXPECT_TRUE(enabled(Specialistmenuh, 9));   // Polarisation: the Kestra menu
  // Cells: the Brisca submenu holds its built analyses, some needing no image
  // (the chromosome item's message, the microcirculation analysis).
  EXPECT_TRUE(enabled(Specialistmenuh, 10));
  lookIntoMenu(kAnalyzeMenuID, controlKey);
  EXPECT_TRUE(enabled(Specialistmenuh, 10));
  EXPECT_EQ(GetMenuHandle(kKestraMenuID), Kestramenuh);
  // The program's items at the end of the Help menu.
  ASSERT_NE(Helpmenuh, nullptr);
  const SInt16 c = CountMenuItems(Helpmenuh);
  ASSERT_GE(c, 5);
  EXPECT_EQ(itemText(Helpmenuh, SInt16(c - 4)), "Orvane Help");
  EXPECT_EQ(itemText(Helpmenuh, c), "View History");
  EXPECT_FALSE(enabled(Helpmenuh, SInt16(c - 1)));
}

TEST_F(Menus, MarkersPutEveryModuleMenuOnTheBar) {
  start({kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker});
  const SInt16 order[] = {kStacksMenuID, kLeedMenuID, kAstroMenuID, kKestraMenuID,
                          kBriscaMenuID, kSemMenuID,  kSpmMenuID,   kWindowsMenuBarID};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(menus::TitleRect(order[i - 1]).left, menus::TitleRect(order[i]).left) << order[i];
  EXPECT_TRUE(Leedivmenuon && Astromenuon && Kestramenuon && Briscamenuon && Dovrel);
  EXPECT_NE(Astrospech, nullptr);
  EXPECT_NE(GetMenuHandle(kAstroCoaddMenuID), nullptr);
  // Every title fits on the bar of a 1280-pixel screen.
  EXPECT_LE(menus::TitleRect(kHMHelpMenuID).right, 1280);
  lookIntoMenu(kAnalyzeMenuID);
  EXPECT_FALSE(enabled(Specialistmenuh, 9));
  EXPECT_FALSE(enabled(Specialistmenuh, 10));
}

// A scripted run with the markers present pulls down each module menu: the
// menu's white box stands under its title while the button is down.
TEST_F(Menus, AScriptedRunOpensEachModuleMenu) {
  start({kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker});
  std::vector<SInt16> shown;
  RegisterScriptVerb("pulleddown", [&](const ScriptVerbCall& call) -> std::string {
    const SInt16 id = SInt16(std::stoi(call.args.at(0)));
    const Rect t = menus::TitleRect(id);
    PixMapHandle pm = QDScreenPixMap();
    const UInt8* row = reinterpret_cast<const UInt8*>((**pm).baseAddr) + SInt64(t.bottom + 12) * ((**pm).rowBytes & 0x3FFFFFFF);
    if ((LoadPixel32(row + (t.left + 6) * 4) & 0xFFFFFF) == 0xFFFFFF) shown.push_back(id);
    return "";
  });
  std::string text;
  for (SInt16 id : std::initializer_list<SInt16>{kLeedMenuID, kAstroMenuID, kKestraMenuID, kBriscaMenuID, kSemMenuID,
                                                 kSpmMenuID}) {
    const Rect t = menus::TitleRect(id);
    text += "move " + std::to_string((t.left + t.right) / 2) + " " + std::to_string((t.top + t.bottom) / 2) +
            "\ndown\npulleddown " + std::to_string(id) + "\nmove 640 700\nup\n";
  }
  script(text);
  UnregisterScriptVerb("pulleddown");
  EXPECT_EQ(shown, (std::vector<SInt16>{kLeedMenuID, kAstroMenuID, kKestraMenuID, kBriscaMenuID, kSemMenuID,
                                        kSpmMenuID}));
}

// An item whose text changes with the keys is found by either text, but with
// the keys held it must be choosable as it then is: Kestra's Create item,
// with Option, makes an azimuth/inclination stack of the stack in front and
// is off without one; a script choosing it then stops, saying so.
TEST_F(Menus, AnItemChosenWithKeysIsRefusedWhereTheKeysDisableIt) {
  start({kKestraMarker});
  Newpicwindow("single", 32, 32);
  Play();
  drive::Script("menu option Kestra > Create Azi/Inc Stack...\n");
  try {
    Play();
    ADD_FAILURE() << "the script chose a disabled item";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("'Make Stack Azi/Inc Stack' in the menu 'Kestra' is disabled with the keys held"),
              std::string::npos)
        << e.what();
  }
  drive::Headless().clear();
  // Without Option the same item is there to choose.
  Updateallmenus();
  EXPECT_TRUE(IsMenuItemEnabled(Kestramenuh, Menu::Kestra::CreateAziIncStack));
}

TEST_F(Menus, AHeldChordCreatesTheMissingMarker) {
  setMarkers({});
  ScriptAction chord;
  chord.kind = ScriptAction::KeyDown;
  chord.keyCode = kVK_ANSI_L;
  chord.modifiers = controlKey | optionKey;
  drive::Reset();
  Usetestprefs();
  drive::Headless().queue(chord);
  dialogdrive::ClickAlertItem(1);  // "File '...' created in Preferences folder."
  Startup();
  started = true;
  EXPECT_EQ(GetParamText(0).str(), "File 'Orvane LEED menu' created in Preferences folder.");
  EXPECT_TRUE(markerThere(kLeedMarker));
  EXPECT_NE(Leedmenuh, nullptr);
  EXPECT_TRUE(onBar(kLeedMenuID));
  EXPECT_FALSE(markerThere(kAstroMarker));
}

TEST_F(Menus, SemAndSpmStandLeftOfSpecialOnANarrowScreen) {
  setMarkers({});
  drive::Reset(640, 480);
  Usetestprefs();
  // Screenwidth is the usable width: under 640 pixels.
  Startup();
  started = true;
  ASSERT_LE(Screenwidth, 639);
  EXPECT_LT(menus::TitleRect(kSpmMenuID).left, menus::TitleRect(kSpecialMenuID).left);
  EXPECT_LT(menus::TitleRect(kSemMenuID).left, menus::TitleRect(kSpmMenuID).left);
}

TEST_F(Menus, KestraMovesToTheBarAndBackWithItsOwnItem) {
  start();
  ASSERT_FALSE(onBar(kKestraMenuID));
  // Control held: the menu gains the line and the item that moves it.
  lookIntoMenu(kAnalyzeMenuID, controlKey);
  ASSERT_EQ(CountMenuItems(Kestramenuh), 14);
  EXPECT_EQ(itemText(Kestramenuh, 14), "Move This Menu To Menu Bar");
  script("menu control Analyze > Specialist > Polarisation > Move This Menu To Menu Bar\n");
  EXPECT_TRUE(Kestramenuon);
  EXPECT_TRUE(onBar(kKestraMenuID));
  EXPECT_LT(menus::TitleRect(kKestraMenuID).left, menus::TitleRect(kSemMenuID).left);
  EXPECT_TRUE(markerThere(kKestraMarker));
  lookIntoMenu(kKestraMenuID, controlKey);
  EXPECT_EQ(itemText(Kestramenuh, 14), "Move This Menu To Specialist Analysis Submenu");
  EXPECT_FALSE(enabled(Specialistmenuh, 9));
  // Without Control the two items go again.
  lookIntoMenu(kKestraMenuID);
  EXPECT_EQ(CountMenuItems(Kestramenuh), 12);

  lookIntoMenu(kKestraMenuID, controlKey);
  script("menu control Kestra > Move This Menu To Specialist Analysis Submenu\n");
  EXPECT_FALSE(Kestramenuon);
  EXPECT_FALSE(onBar(kKestraMenuID));
  EXPECT_TRUE(markerThere(kKestraMarker));  // the choice lasts: back on the bar next time
  Stopprogram();
  Startprogram();
  EXPECT_TRUE(onBar(kKestraMenuID));
  EXPECT_TRUE(Dovrel);
}

TEST_F(Menus, TheCellsMenuMovesToo) {
  start();
  lookIntoMenu(kAnalyzeMenuID, controlKey);
  ASSERT_EQ(CountMenuItems(Briscamenuh), 17);
  script("menu control Analyze > Specialist > Cells > Move This Menu To Menu Bar\n");
  EXPECT_TRUE(Briscamenuon);
  EXPECT_TRUE(onBar(kBriscaMenuID));
  EXPECT_TRUE(markerThere(kCellsMarker));
}

// ---------------------------------------------------------------- the menu tables

// Titles of the menus the dispatch and the update know by number.
TEST_F(Menus, EveryMenuHasItsTitleAndItemCount) {
  start({kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker});
  struct Row {
    MenuHandle* m;
    SInt16 id;
    const char* title;
    SInt16 items;
  };
  const Row rows[] = {
      {&Filemenuh, 129, "File", 22},        {&Editmenuh, 130, "Edit", 25},
      {&Optionsmenuh, 131, "Options", 20},  {&Processmenuh, 132, "Process", 27},
      {&Analyzemenuh, 133, "Analyze", 24},  {&Presetmenuh, 134, "Preset Scales", 8},
      {&Specialistmenuh, 135, "Specialist", 12}, {&Windowsmenuh, 138, "Windows", 17},
      {&Specialmenuh, 140, "Special", 5},   {&Macromenuh, 144, "Macros", 2},
      {&Stacksmenuh, 150, "Stacks", 27},    {&Presetpopuph, 251, "Preset Scales", 8},
      {&Leedmenuh, 300, "LEED", 7},         {&Astromenuh, 330, "Astro", 21},
      {&Astrospech, 183, "Spectroscope Camera", 8}, {&Kestramenuh, 190, "Kestra", 12},
      {&Kestramaskh, 191, "Masks", 5},      {&Kestramoih, 192, "Misorientation Images", 10},
      {&Kestragrainh, 193, "Grains", 3},    {&Briscamenuh, 185, "Brisca", 15},
      {&Semmenuh, 400, "SEM", 12},          {&Spmmenuh, 500, "SPM", 13},
      {&Spmfilesh, 161, "Files", 11},       {&Spmcomph, 162, "Compensation", 9},
      {&Spmdimsh, 163, "Units", 18},        {&Spmimagesh, 164, "Image", 11},
      {&Spmcalch, 165, "Calculations", 10},  {&Spmcalibh, 166, "Calibration", 15},
      {&Spmspectrah, 167, "Spectroscopy", 11}, {&Spmparamsh, 168, "Parameters", 14},
      {&Orvsizesh, 170, "Window Size", 7},  {&Multiimagemenuh[0], 230, "Open Channels", 16},
      {&Kestraseqmenuh[5], 266, "Sequence 6", 7},
  };
  for (const Row& r : rows) {
    ASSERT_NE(*r.m, nullptr) << r.title;
    EXPECT_EQ(GetMenuID(*r.m), r.id) << r.title;
    EXPECT_EQ((***r.m).menuData.str(), r.title) << r.id;
    EXPECT_EQ(CountMenuItems(*r.m), r.items) << r.title;
  }
  EXPECT_EQ(itemText(Multiimagemenuh[2], 16), CustomImageData.str());
  EXPECT_EQ(itemText(Kestraseqmenuh[0], 7), " \xD0 \xD0 \xD0 \xD0 \xD0 ");
  EXPECT_EQ(itemText(Applemenuh, 1), "About Orvane...");
  // On Mac OS X the Apple menu's Preferences item opens the hub.
  ASSERT_TRUE(Macosx);
  lookIntoMenu(kAppleMenuID);
  EXPECT_TRUE(enabled(Applemenuh, 3));
  drive::Script("menu Orvane > Preferences...\n");
  dialogdrive::ClickItem(1);
  Play();
  EXPECT_EQ(drive::Headless().pending(), 0u);  // the hub took the click
  EXPECT_EQ(Prefsdlog, nullptr);
  EXPECT_EQ(keyOf(Analyzemenuh, 4), 'G');
  EXPECT_EQ(keyOf(Specialmenuh, 1), 0);
}

// In every state no item is enabled without a routine behind it, and the
// rules of the update hold for the items that have one.
TEST_F(Menus, EnabledStatesFollowTheFrontImageStackAndSelection) {
  start({kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker});
  // The menus a person reaches: those on the bar and their submenus.
  auto everyItemHasARoutine = [&](const char* state) {
    std::vector<MenuHandle> todo, seen;
    for (SInt16 id : std::initializer_list<SInt16>{kAppleMenuID, kFileMenuID, kEditMenuID, kOptionsMenuID, kProcessMenuID, kAnalyzeMenuID,
                      kSpecialMenuID, kMacrosMenuID, kStacksMenuID, kLeedMenuID, kAstroMenuID, kKestraMenuID,
                      kBriscaMenuID, kSemMenuID, kSpmMenuID, kWindowsMenuBarID, kHMHelpMenuID})
      if (onBar(id)) todo.push_back(GetMenuHandle(id));
    while (!todo.empty()) {
      MenuHandle m = todo.back();
      todo.pop_back();
      if (!m || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
      seen.push_back(m);
      const SInt16 id = GetMenuID(m);
      for (SInt16 i = 1; i <= CountMenuItems(m); ++i) {
        const MenuItem& it = (**m).items[size_t(i - 1)];
        if (it.submenuID != 0) {
          todo.push_back(GetMenuHandle(it.submenuID));
          continue;  // its title follows its submenu
        }
        if (it.separator || !it.enabled) continue;
        EXPECT_TRUE(Commandconnected(id, i)) << state << ": menu " << id << " item " << i << " " << it.text.str();
      }
    }
    EXPECT_GT(seen.size(), 30u);
  };
  struct Expect {
    MenuHandle* m;
    SInt16 item;
    bool on;
  };
  auto check = [&](const char* state, std::initializer_list<Expect> rows) {
    everyItemHasARoutine(state);
    for (const Expect& e : rows)
      EXPECT_EQ(enabled(*e.m, e.item), e.on) << state << ": menu " << GetMenuID(*e.m) << " item " << e.item;
  };

  lookIntoMenu(kFileMenuID);
  check("no image", {{&Processmenuh, 1, false}, {&Processmenuh, 7, false}, {&Processmenuh, 15, false},
                     {&Processmenuh, 13, false}, {&Specialmenuh, 5, false}, {&Optionsmenuh, 11, false},
                     {&Stacksmenuh, 1, false}, {&Stacksmenuh, 16, false}, {&Stacksmenuh, 3, false},
                     {&Spmdimsh, 3, true}, {&Spmimagesh, 10, false}, {&Semmenuh, 6, false},
                     {&Semmenuh, 7, false}, {&Kestramenuh, 7, false}, {&Propagatemenuh, 4, false}});
  EXPECT_EQ(keyOf(Fftmenuh, 1), 'F');
  EXPECT_EQ(keyOf(Editmenuh, 9), 0);

  PicInfo* p = newImage();
  ASSERT_NE(p, nullptr);
  lookIntoMenu(kFileMenuID);
  check("an image", {{&Processmenuh, 1, true}, {&Processmenuh, 15, true}, {&Processmenuh, 13, true},
                     {&Specialmenuh, 5, true}, {&Optionsmenuh, 11, true}, {&Stacksmenuh, 1, false},
                     {&Stacksmenuh, 16, true}, {&Stacksmenuh, 3, false}, {&Spmimagesh, 10, true},
                     {&Propagatemenuh, 4, false}, {&Fftmenuh, 7, true}});
  EXPECT_EQ(keyOf(Filemenuh, 14), 'I');
  EXPECT_EQ(keyOf(Fftmenuh, 2), 0);

  script("menu Edit > Select All\n");
  lookIntoMenu(kFileMenuID);
  check("a selection", {{&Propagatemenuh, 4, true}, {&Processmenuh, 1, true}});
  EXPECT_TRUE(enabled(Optionsmenuh, 16));  // Save ROI

  script("menu Edit > Select None\n");
  // A stack of two slices.
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(true));
  lookIntoMenu(kFileMenuID);
  check("a stack", {{&Stacksmenuh, 3, true}, {&Stacksmenuh, 4, true}, {&Stacksmenuh, 5, true},
                    {&Stacksmenuh, 6, true}, {&Stacksmenuh, 15, true}, {&Stacksmenuh, 16, false},
                    {&Stacksmenuh, 1, false}});

  ASSERT_NE(newImage("Second"), nullptr);
  lookIntoMenu(kFileMenuID);
  // Propagate and Windows to Stack need a second image.
  check("two images", {{&Stacksmenuh, 1, true}, {&Optionsmenuh, 14, true}});
}

// Items that are always there stay so whatever image is in front; the front
// image's rule only adds to them (Create Azi/Inc Stack with Option needs a
// stack; Cell Morphology opens its own images).
TEST_F(Menus, AlwaysAvailableModuleItemsStaySoWhateverIsInFront) {
  start({kKestraMarker, kCellsMarker});
  using Menu::Kestra::CreateAziIncStack;
  ASSERT_NE(newImage("Single"), nullptr);
  struct Row {
    const char* state;
    EventModifiers keys;
    bool createAziInc;
  };
  auto check = [](const Row& r) {
    lookIntoMenu(kKestraMenuID, r.keys);
    EXPECT_EQ(enabled(Kestramenuh, CreateAziIncStack), r.createAziInc) << r.state;
    lookIntoMenu(kBriscaMenuID, r.keys);
    EXPECT_TRUE(enabled(Briscamenuh, Menu::Brisca::CellMorphologyAnalysis)) << r.state;
  };
  check({"a single image", 0, true});
  check({"a single image, Option", optionKey, false});
  ASSERT_TRUE(Makestackfromwindow());
  ASSERT_TRUE(Addslice(true));
  check({"a grey stack", 0, true});
  check({"a grey stack, Option", optionKey, true});
  lookIntoMenu(kBriscaMenuID);
  EXPECT_FALSE(enabled(Briscamenuh, Menu::Brisca::LipidBodies)) << "Lipid Bodies needs a single image or RGB";
}

// A script's "menu option ..." reaches the items that exist, or read
// otherwise, only while Option is held, as a person's choice does.
TEST_F(Menus, ScriptedChoicesWithOptionFindTheOptionItems) {
  start({kAstroMarker});
  script("menu option Astro > Process Raw Images + Diagnostics\ndialog click 2\n");  // its options, cancelled
  EXPECT_FALSE(OptionKeyWasDown) << "let go with the choice";
  Str255 t;
  lookIntoMenu(kAstroMenuID);
  GetMenuItemText(Astromenuh, Menu::Astro::ProcessRawImages, t);
  EXPECT_EQ(t.str(), "Process Raw Images") << "without Option the plain text again";
}

// With the border in pixels chosen, the width is a whole number of pixels
// from 0 up: anything else is refused by name and the dialog stays open.
TEST_F(Menus, AddBorderRefusesABorderThatIsNoWidth) {
  start();
  ASSERT_NE(newImage("Scan", 40, 30), nullptr);
  const SInt16 before = Npics;
  for (const char* typed : {"abc", "nan", " ", "-1", "2.5"}) {
    lookIntoMenu(kSpmMenuID);
    dialogdrive::ClickItem(6);
    dialogdrive::TypeInItem(7, typed);
    dialogdrive::ClickItem(1);
    dialogdrive::ClickAlertItem(1);
    dialogdrive::ClickItem(2);
    const SInt32 alerts = Alertsshown;
    Domenuitem(Spmimagesh, Menu::SpmImage::AddBorder);
    EXPECT_EQ(Alertsshown, alerts + 1) << '"' << typed << '"';
    EXPECT_EQ(Npics, before) << '"' << typed << "\" makes no copy";
  }
  lookIntoMenu(kSpmMenuID);
  dialogdrive::ClickItem(6);
  dialogdrive::TypeInItem(7, "3");
  dialogdrive::ClickItem(1);
  Domenuitem(Spmimagesh, Menu::SpmImage::AddBorder);
  ASSERT_EQ(Npics, before + 1);
  EXPECT_EQ(Info->ImageWidth, 46);
  EXPECT_EQ(Info->ImageHeight, 36);
  Bordersize = 0;
  Borderpixels = 50;
}

// ---------------------------------------------------------------- texts, marks and keys

TEST_F(Menus, OptionAndShiftTextsOfTheUpdate) {
  start({kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker});
  ASSERT_NE(newImage(), nullptr);
  struct Row {
    MenuHandle* m;
    SInt16 item;
    const char* plain;
    const char* option;
    const char* shift;
  };
  const Row rows[] = {
      {&Processmenuh, 1, "Smooth", "Smooth More", "Smooth Less"},
      {&Processmenuh, 23, "Unsharp Mask", "Unsharp Mask  7x7", "Unsharp Mask  15x15"},
      {&Analyzemenuh, 10, "Preset Scale", "Save Preset Scale", "Clear Preset Scale"},
      {&Specialistmenuh, 1, "Image Correlation", "Image Correlation", "Select Images For Correlation..."},
      {&Stacksmenuh, 15, "RGB to 8-bit Color", "RGB to 8/24-bit Color...", "RGB to 24-bit Color"},
      {&Briscamenuh, 9, "Microneedle Analysis...", "Microneedle Breach...", "MNA For Single Image..."},
      {&Kestramenuh, 6, "C-Axis Orientation Image", "C-Axis Orientation Image...",
       "C-Axis Orientation Image (No Mask)"},
      {&Leedmenuh, 5, "Extract I-V Curves...", "Extract One I-V Curve...", "Extract I-V Curves..."},
      {&Spmcalibh, 13, "Save Calibration File...", "Save Calibration To Prefs ", "Save Calibration File..."},
      {&Optionsmenuh, 19, "ORV Preferences...", "About This Mac...", "ORV Preferences..."},
      {&Processmenuh, 15, "Apply LUT", "Apply LUT", "Apply LUT"},  // a grey LUT
  };
  const EventModifiers keys[] = {0, optionKey, shiftKey};
  for (int k = 0; k < 3; ++k) {
    lookIntoMenu(kFileMenuID, keys[k]);
    for (const Row& r : rows) {
      const char* want = k == 0 ? r.plain : k == 1 ? r.option : r.shift;
      EXPECT_EQ(itemText(*r.m, r.item), want) << "keys " << keys[k] << " menu " << GetMenuID(*r.m);
    }
  }
  // With a colour LUT and Option, Apply LUT offers the grey conversion.
  script("menu Options > Color Tables > Fire-1\n");
  lookIntoMenu(kFileMenuID, optionKey);
  EXPECT_EQ(itemText(Processmenuh, 15), "Convert to Grayscale");
  // Stacks 15 keeps its text in a mode the update does not know.
  ConvertRGBmode = 5;
  lookIntoMenu(kFileMenuID, shiftKey);
  EXPECT_EQ(itemText(Stacksmenuh, 15), "RGB to 8/24-bit Color...");  // as the Option look left it
  ConvertRGBmode = 8;
}

TEST_F(Menus, TheUpdateFollowsTheModulesState) {
  start({kAstroMarker});
  // Darks loaded: the item says so and is disabled, unless Option is held.
  DarkIsLoaded = true;
  Numdarksloaded = 12;
  Avgdarkexpt = 30;
  lookIntoMenu(kAstroMenuID);
  EXPECT_EQ(itemText(Astromenuh, 3), "Darks Loaded (12 x  30s)");
  EXPECT_FALSE(enabled(Astromenuh, 3));
  lookIntoMenu(kAstroMenuID, optionKey);
  EXPECT_EQ(itemText(Astromenuh, 3), "Load Darks...");
  DarkIsLoaded = false;
  // The spectroscope configuration carries its mark.
  AstroSpecConfig = 4;
  lookIntoMenu(kAstroMenuID);
  for (SInt16 n = 1; n <= 8; ++n) EXPECT_EQ(checked(Astrospech, n), n == 4) << n;

  // Binary and Background texts carry their numbers.
  BinaryCount = 4;
  lookIntoMenu(kProcessMenuID);
  EXPECT_EQ(itemText(Binarymenuh, 7), "Set Count [4]\xC9");

  // The colour-table list: number, three blanks and the palette's name.
  EXPECT_EQ(itemText(Dictmenuh, 6), "  5   Ocean");
  EXPECT_EQ(itemText(Dictmenuh, 12), "11   Blue-White-Red");

  // An image in LUT mode 4 loses its remembered colour table.
  PicInfo* p = newImage();
  script("menu Options > Color Tables > Ice\n");
  lookIntoMenu(kOptionsMenuID);
  EXPECT_TRUE(checked(Colortablesmenuh, 7));
  p->LutMode = 4;
  lookIntoMenu(kOptionsMenuID);
  EXPECT_EQ(p->ColorTableID, 0);
  EXPECT_FALSE(checked(Colortablesmenuh, 7));

  // The magnification marks its window size; units mark the units submenu.
  p->XYUnit = "nm";
  p->ZUnit = "nm";
  lookIntoMenu(kSpmMenuID);
  EXPECT_TRUE(checked(Orvsizesh, 5));
  EXPECT_TRUE(checked(Spmdimsh, 5));
  EXPECT_TRUE(checked(Spmdimsh, 11));
  EXPECT_TRUE(checked(Spmdimsh, 17));
  EXPECT_FALSE(checked(Spmdimsh, 3));
}

TEST_F(Menus, ExtraItemsExistOnlyWhileTheirKeysAreHeld) {
  start();
  const SInt16 base = CountMenuItems(Colortablesmenuh);
  lookIntoMenu(kOptionsMenuID, optionKey | shiftKey | controlKey);
  ASSERT_EQ(CountMenuItems(Colortablesmenuh), base + 3);
  EXPECT_EQ(itemText(Colortablesmenuh, SInt16(base + 2)), "Load CT From Window...");
  lookIntoMenu(kOptionsMenuID, optionKey | shiftKey | controlKey);
  EXPECT_EQ(CountMenuItems(Colortablesmenuh), base + 3);  // added once
  lookIntoMenu(kOptionsMenuID);
  EXPECT_EQ(CountMenuItems(Colortablesmenuh), base);

  lookIntoMenu(kOptionsMenuID, optionKey);
  ASSERT_EQ(CountMenuItems(Restoreroih), 10);
  EXPECT_EQ(itemText(Restoreroih, 10), "Clear All ROIs");
  lookIntoMenu(kOptionsMenuID);
  EXPECT_EQ(CountMenuItems(Restoreroih), 8);
}

TEST_F(Menus, AZoomWindowStopsTheUpdateAfterTheCommonSteps) {
  start();
  ASSERT_NE(newImage("Zoom"), nullptr);
  lookIntoMenu(kFileMenuID);
  EXPECT_FALSE(enabled(Spmimagesh, 10));  // Add Border stays off
  EXPECT_FALSE(enabled(Processmenuh, 20));
  ASSERT_NE(newImage("Other"), nullptr);
  lookIntoMenu(kFileMenuID);
  EXPECT_TRUE(enabled(Spmimagesh, 10));
}

TEST_F(Menus, CommandFIsFindInATextWindowAndFftElsewhere) {
  start();
  ASSERT_TRUE(Makenewtextwindow("Notes", 200, 120));
  lookIntoMenu(kFileMenuID);
  EXPECT_EQ(keyOf(Editmenuh, 9), 'F');
  EXPECT_EQ(keyOf(Fftmenuh, 1), 0);
  EXPECT_EQ(itemText(Macromenuh, 1), "Load Macros from Window");
  EXPECT_EQ(itemText(Processmenuh, 7), "Convolve");
  EXPECT_EQ(itemText(Spmcalibh, 12), "Load Calib From Window ");
  if (Textinforec* t = Textinfoof(Textwindow[1])) t->Changed = false;
}

// ---------------------------------------------------------------- dispatchers

// The names the resources give items stand for the numbers the menus have.
TEST_F(Menus, ItemNamesNumberTheItemsOfTheMenus) {
  start({kKestraMarker});
  const struct {
    MenuHandle* m;
    SInt16 id, item;
    const char* text;
  } rows[] = {
      {&Filemenuh, Menu::File::kId, Menu::File::Quit, "Quit"},
      {&Editmenuh, Menu::Edit::kId, Menu::Edit::SelectAll, "Select All"},
      {&Stacksmenuh, Menu::Stacks::kId, Menu::Stacks::MergeRGBStacks, "Merge RGB Stacks\xC9"},
      {&Windowsmenuh, Menu::Windows::kId, Menu::Windows::Results, "Results"},
      {&Spmcalibh, Menu::SpmCalib::kId, Menu::SpmCalib::SetZScale, "Set Z Scale\xC9"},
      {&Spmdimsh, Menu::SpmUnits::kId, Menu::SpmUnits::ZMicron, "\xD1> \xB5m"},
      {&Kestramoih, Menu::KestraMoi::kId, Menu::KestraMoi::Az0Inc0, "Az=0\xA1 Inc=0\xA1"},
      {&Kestraseqmenuh[2], Menu::KestraSeq3::kId, Menu::KestraSeq3::Image6, "None"},  // a menu on one line
      {&Dictmenuh, Menu::Dictionary::kId, 1, nullptr},
  };
  for (const auto& r : rows) {
    ASSERT_NE(*r.m, nullptr) << r.id;
    EXPECT_EQ(GetMenuID(*r.m), r.id);
    if (r.text) { EXPECT_EQ(itemText(*r.m, r.item), r.text) << r.id; }
  }
}

// The specialised menus reach the rows their modules' folders registered, and
// each dispatcher routes its own menus only.
TEST_F(Menus, SpecialisedMenusReachTheRowsTheirFoldersRegistered) {
  start();
  ASSERT_NE(newImage("Scan", 40, 40), nullptr);
  LineFitOrder = 0;
  script("menu SPM > Compensation > Line by Line, Quadratic\n");
  EXPECT_EQ(LineFitOrder, 2);
  EXPECT_EQ(Specialdispatcherfor(kSpmCompMenuID), &Dospmevent);
  EXPECT_EQ(Specialdispatcherfor(kSemMenuID), &Dosemevent);
  EXPECT_EQ(Specialdispatcherfor(kFileMenuID), nullptr);
  Dosemevent(kSpmCompMenuID, Menu::SpmComp::LineByLineLinear);  // not the SEM menu's
  Dospmevent(kSpmCompMenuID, 4);                                // a separator
  EXPECT_EQ(LineFitOrder, 2);
  Dospmevent(kSpmCompMenuID, Menu::SpmComp::LineByLineLinear);
  EXPECT_EQ(LineFitOrder, 1);
  const Menucommand* c = Registeredmenucommand(Menu::SpmCalib::kId, Menu::SpmCalib::SetZScale);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->available, nullptr);  // needs an image
  EXPECT_EQ(Registeredmenucommand(Menu::SpmCalib::kId, 3), nullptr);
}


TEST_F(Menus, SpmUnitsAndBorderThroughTheirMenus) {
  start();
  PicInfo* p = newImage("Scan", 40, 40);
  ASSERT_NE(p, nullptr);
  p->XYUnit = "nm";
  p->ZUnit = "nm";
  // The units' texts hold "—>", which a script path cannot name.
  lookIntoMenu(kSpmMenuID);
  ASSERT_TRUE(enabled(Spmdimsh, 3));
  Domenuitem(Spmdimsh, 3);  // lateral and height
  EXPECT_EQ(p->XYUnit.str(), "pm");
  EXPECT_EQ(p->ZUnit.str(), "pm");
  Domenuitem(Spmdimsh, 17);  // height only
  EXPECT_EQ(p->XYUnit.str(), "pm");
  EXPECT_EQ(p->ZUnit.str(), "nm");
  // With Option the border goes on without asking for its size.
  const SInt16 before = Npics;
  script("menu option SPM > Image > Add Border\n");
  EXPECT_GE(Npics, before);
  EXPECT_GT(Info->ImageWidth, 40);
}

TEST_F(Menus, SetZScaleFromTheSpmCalibrationMenu) {
  start();
  PicInfo* p = newImage("Scan", 40, 40);
  ASSERT_NE(p, nullptr);
  lookIntoMenu(kSpmMenuID);
  ASSERT_TRUE(enabled(Spmcalibh, 7));
  // Black 0 and white 50 nm: grey level 1 reads 50, 254 reads 0.
  dialogdrive::TypeInItem(9, "0");
  dialogdrive::TypeInItem(10, "50");
  dialogdrive::TypeInItem(11, "nm");
  dialogdrive::ClickItem(1);
  Domenuitem(Spmcalibh, 7);
  EXPECT_EQ(p->DensityFunction, 0);
  EXPECT_NEAR(Cvalue[1], 50.0, 1e-6);
  EXPECT_NEAR(Cvalue[254], 0.0, 1e-6);
  EXPECT_EQ(p->ZUnit.str(), "nm");
}

TEST_F(Menus, KestraAndSemItemsReachTheirRoutines) {
  start({kKestraMarker});
  PicInfo* p = newImage("KVP", 32, 32);
  ASSERT_NE(p, nullptr);
  lookIntoMenu(kKestraMenuID);
  EXPECT_FALSE(enabled(Kestramenuh, 7));  // no linked azimuth/inclination stack
  p->KestraLinks[0] = p;                  // the image is its own stack
  drive::Script("menu Kestra > Orientation Statistics\n");
  dialogdrive::ClickAlertItem(1);
  Play();
  EXPECT_EQ(GetParamText(0).str(), "Not yet implemented");

  const SInt16 counted = Mcount;
  script("menu Options > Threshold\nmenu SEM > Black/White\n");
  EXPECT_EQ(Mcount, counted + 1);
}

}  // namespace
