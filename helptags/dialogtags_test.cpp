// The help tags of the dialogs: each dialog opened the way a user opens it,
// from its menu, and every item's tag held against a reference list of the
// texts; items the list does not name carry none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diffraction/testing/leedframes.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "display/tools.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "helptags/helptags.h"
#include "importers/testing/nanoscopegen.h"
#include "measure/results.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "polarisation/testing/kestrafixture.h"
#include "display/closing.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "display/stackservices.h"
#include "platform/quickdraw/pixel32.h"

namespace fs = std::filesystem;

namespace {

// The reference list: dialog id, item, main text (Mac Roman), one line an item.
using Reference = std::map<SInt16, std::map<SInt16, std::string>>;

Reference referenceList() {
  std::ifstream in(ORVANE_SOURCE_DIR "/helptags/testdata/dialogtags.tsv");
  Reference ref;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cell;
    size_t i = 0;
    while (true) {
      const size_t j = line.find('\t', i);
      cell.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    if (cell.size() != 4) continue;
    ref[SInt16(std::stoi(cell[0]))][SInt16(std::stoi(cell[1]))] = Utf8ToMacRoman(cell[2]);
  }
  return ref;
}

bool dialogExists(SInt16 id) {
  Handle h = GetResource(FOUR_CHAR("DITL"), id);
  if (h) ReleaseResource(h);
  return h != nullptr;
}

// The tags of a dialog's items, item 1 first.
std::vector<std::string> tagsOf(DialogPtr d) {
  std::vector<std::string> tags;
  for (const DialogItem& it : d->items) tags.push_back(it.helpText.str());
  return tags;
}

// Every item the list names has its text; every other item has none. Items
// the list names that the dialog lacks go without a tag, and are named.
void compare(SInt16 id, const std::vector<std::string>& tags, const std::map<SInt16, std::string>& want) {
  for (size_t i = 0; i < tags.size(); ++i) {
    const SInt16 item = SInt16(i + 1);
    auto it = want.find(item);
    EXPECT_EQ(tags[i], it == want.end() ? std::string() : it->second) << "dialog " << id << " item " << item;
  }
  std::string lacks;
  for (const auto& [item, text] : want)
    if (size_t(item) > tags.size()) lacks.append(" ").append(std::to_string(item));
  if (!lacks.empty()) std::cout << "Dialog " << id << " has no item" << lacks << "\n";
}

Point contentOrigin(WindowPtr w) {
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  return Point{r.top, r.left};
}

fs::path dataFolder() {
  const char* d = std::getenv("XDG_DATA_HOME");
  return fs::path(d && *d ? d : "/tmp") / "orvane";
}

// How a user reaches each dialog; "tags N" notes the front dialog's tags as
// dialog N's. The helper verbs make the images a command needs first.
struct Opening {
  const char* what;
  const char* setup;  // what the command needs first
  const char* open;
};

constexpr const char* kImage = "image\n";
constexpr const char* kCalibratedImage = "image\nmenu Analyze > Set Scale...\ndialog type 8 nm\ndialog type 7 10\ndialog click 1\n";
constexpr const char* kStack = "stackof 3\nmenu Stacks > Windows to Stack\n";
// A stack of LEED frames of 60 to 89 eV, given its energies.
constexpr const char* kLeedStack =
    "leedstack\nmenu LEED > Set Energy and Average...\ndialog type 8 60\ndialog type 9 89\ndialog click 1\n";
// The same stack with both substrate sets clicked, as the extraction needs.
constexpr const char* kCalibratedLeedStack =
    "leedstack\nmenu LEED > Set Energy and Average...\ndialog type 8 60\ndialog type 9 89\ndialog click 1\n"
    "menu LEED > Identify Spots...\ndialog type 8 65\ndialog type 12 85\n"
    "dialog click 10\nlattice 65\ndialog click 14\nlattice 85\ndialog click 1\n";
// A KVP stack made from a saved stack of five slices and saved beside it.
// Its second slice holds values above 180, which no inclination has: the
// question before it becomes a KVP stack is answered OK.
constexpr const char* kKvpStack = "savedstack\noptionmenu Kestra > Create Azi/Inc Stack...\nalert click 1\n";

const Opening kOpenings[] = {
    {"the preferences hub and the option dialogs it opens", "",
     "menu Options > ORV Preferences...\ntags 7000\n"
     "dialog click 10\ntags 105\ndialog click 2\n"
     "dialog click 12\ntags 110\ndialog click 2\n"
     "dialog click 8\ntags 1810\ndialog click 2\n"
     "dialog click 9\ntags 2750\ndialog click 2\n"
     "dialog click 18\ntags 1760\ndialog click 2\n"
     "dialog click 19\ntags 1600\ndialog click 2\n"
     "dialog click 20\ntags 1700\ndialog click 2\n"
     "dialog click 21\ntags 1750\ndialog click 2\n"
     "dialog click 22\ntags 1780\ndialog click 2\n"
     "dialog click 2\n"},
    {"the About box", "", "menu Orvane > About Orvane...\ntags 256\nkey return\n"},
    {"the window options", "", "menu Windows > Window Options...\ntags 8000\ndialog click 2\n"},
    {"the facet calculator", "", "menu SPM > Calculations > Facet Calculator...\ntags 1260\ndialog click 2\n"},
    {"the browse options", "", "menu File > Browse...\ntags 2300\ndialog click 2\n"},
    {"the numbered-file browse options, for the maker whose files they are",
     "menu SPM > SPM Options...\npopup 36 16\ndialog click 1\n",
     "menu SPM > Files > Browse Omicron Files...\ntags 2500\ndialog click 2\n"},
    {"the capture options", "", "menu Video > Capture Options...\ntags 8200\ndialog click 2\n"},
    {"the astro options", "", "menu Astro > Astro Options...\ntags 8600\ndialog click 2\n"},
    {"the undo options", "image\nmenu Edit > Invert\n", "menu option Edit > Undo\ntags 6100\ndialog click 2\n"},
    {"the rank filters", kImage, "menu Process > Rank Filters...\ntags 260\ndialog click 2\n"},
    {"the 3d-plot options", kImage, "menu SPM > 3D Plot...\ntags 360\ndialog click 2\n"},
    {"the size distribution", kImage, "menu Analyze > Specialist > Size Distribution...\ntags 1200\ndialog click 2\n"},
    {"the quasicrystal symmetry", kImage, "menu Analyze > Specialist > Quasicrystal Symmetry...\ntags 1250\ndialog click 2\n"},
    {"the strand lengths", kImage, "menu Analyze > Specialist > DNA Strand Lengths...\ntags 3100\ndialog click 2\n"},
    {"the calibration bar", kCalibratedImage, "menu SEM > Calibration Bar...\ntags 1400\ndialog click 2\n"},
    {"the gradient image", kImage, "menu Analyze > Gradient Values...\ntags 1785\ndialog click 2\n"},
    {"the gradient histogram", kImage, "menu Analyze > Gradient Histogram...\ntags 1790\ndialog click 2\n"},
    {"the z scale by hand", kImage, "menu SPM > Calibration > Set Z Scale...\ntags 2900\ndialog click 2\n"},
    {"the xy recalibration", "image\nsegments\n", "menu SPM > Calibration > Recalibrate XY...\ntags 2070\ndialog click 2\n"},
    {"the z recalibration", "spmfile\nsteps\n", "menu SPM > Calibration > Recalibrate Z...\ntags 2800\ndialog click 2\n"},
    {"the sub-stack", kStack, "menu option Stacks > Stack to Windows\ntags 2080\ndialog click 2\n"},
    {"the slice average", kStack, "menu option Stacks > Average\ntags 2090\ndialog click 2\n"},
    {"the depth of focus", kStack, "menu Stacks > Depth Of Focus...\ntags 3200\ndialog click 2\n"},
    {"the mosaic", kStack, "menu Stacks > Make Mosaic...\ntags 1270\ndialog click 2\n"},
    {"the redo of a size distribution", "stackof 3\nmenu Stacks > Windows to Stack\nhoughtitle\n",
     "menu Analyze > Specialist > ReCalc Size Dist...\ntags 1210\ndialog click 2\n"},
    {"the Capture window", "menu Special > Video...\ndialog click 21\ndialog click 1\nmenu Video > Preview Window\nwait 3\n",
     "menu Video > Capture Control...\nwait 1\ntags 8400\n"},
    {"the unit cell of a grid", "image\ntool 1\nmenu SPM > Image > Overlay Grid\n",
     "menu SPM > Image > Display Unit Cell...\ntags 6200\ndialog click 2\n"},
    {"the LEED calibration", kLeedStack, "menu LEED > Identify Spots...\ntags 6400\ndialog click 2\n"},
    {"the LEED extraction", kCalibratedLeedStack, "menu LEED > Extract I-V Curves...\ntags 6500\ndialog click 2\n"},
    {"the LEED one-spot extraction", kLeedStack, "menu option LEED > Extract I-V Curves...\ntags 6550\ndialog click 2\n"},
    {"the stack preparation and the three dialogs it opens", "",
     "menu Kestra > Prepare KVP Stack...\ntags 8500\n"
     "dialog click 15\ntags 8520\ndialog click 2\n"
     "dialog click 16\ntags 8530\ndialog click 2\n"
     "dialog click 17\ntags 8540\ndialog click 2\n"
     "dialog click 2\n"},
    {"the mask options", kKvpStack, "menu Kestra > Masks > Mask Options...\ntags 8550\ndialog click 2\n"},
    {"the cell veto rules", kImage, "optionmenu Brisca > Particulate Matter Analysis...\ntags 8905\ndialog click 2\n"},
};

// The dialogs no menu of this system opens: the memory box shows only on
// systems older than this one.
const SInt16 kUnreachable[] = {350};

class Dialogtagtables : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    fs::create_directories(dataFolder(), ec);
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker}) std::ofstream(dataFolder() / m).flush();
    Startprogram();
  }
  void TearDown() override {
    for (const char* v : {"tags", "image", "stackof", "segments", "steps", "houghtitle", "popup", "spmfile", "leedstack",
                          "lattice", "optionmenu", "savedstack"})
      UnregisterScriptVerb(v);
    closeCapture();
    Stopprogram();
    std::error_code ec;
    for (const char* m : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker}) fs::remove(dataFolder() / m, ec);
  }

  static void closeCapture() {
    if (Captureconwin) Closeawindow(Captureconwin);
    if (Seqgrabwindow) Closeawindow(Seqgrabwindow);
  }

  // The item texts of the dialogs the last plays noted, by dialog id.
  std::map<SInt16, std::vector<std::string>> titles;
  // Plays the opening and gives the tags noted, by dialog id.
  std::map<SInt16, std::vector<std::string>> play(const Opening& o) {
    std::map<SInt16, std::vector<std::string>> seen;
    RegisterScriptVerb("tags", [&](const ScriptVerbCall& c) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      // A modeless dialog may stand behind the floating windows.
      if (!d) d = GetDialogFromWindow(FrontNonFloatingWindow());
      if (!d) return "no dialog in front";
      seen[SInt16(std::stoi(c.args.at(0)))] = tagsOf(d);
      std::vector<std::string>& t = titles[SInt16(std::stoi(c.args.at(0)))];
      t.clear();
      for (const DialogItem& it : d->items) t.push_back(it.text.str());
      return "";
    });
    // A 64 x 64 image with a ramp, as File > New and a paint would leave it.
    RegisterScriptVerb("image", [](const ScriptVerbCall&) -> std::string {
      if (!Newpicwindow("tags", 64, 64)) return "no window";
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(x * 3 + y);
      return "";
    });
    RegisterScriptVerb("stackof", [](const ScriptVerbCall& c) -> std::string {
      for (int k = 1; k <= std::stoi(c.args.at(0)); ++k) {
        if (!Newpicwindow("slice " + std::to_string(k), 64, 64)) return "no window";
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) Info->PixelBase[y * Info->RowBytes + x] = char(20 * k + x);
      }
      return "";
    });
    // A segmented line of three corners drawn in the front image: the line
    // tool's pop-up held to its third kind, then two clicks and a double click.
    RegisterScriptVerb("segments", [](const ScriptVerbCall&) -> std::string {
      if (!Toolwindow || Info == NoInfo || !Info->Wptr) return "no tools or no image";
      Point o = contentOrigin(Toolwindow);
      const Rect& t = Toolrect[kLineSelectTool];
      drive::Move(SInt16(o.h + (t.left + t.right) / 2), SInt16(o.v + (t.top + t.bottom) / 2));
      drive::Press();
      drive::Wait(30);
      drive::Move(SInt16(o.h + t.left + 40), SInt16(o.v + t.top + 9 + 18 * 2));
      drive::Release();
      o = contentOrigin(Info->Wptr);
      const SInt16 corners[3][2] = {{10, 10}, {10, 50}, {50, 50}};
      for (int k = 0; k < 3; ++k) {
        Point q{corners[k][1], corners[k][0]};
        Offscreentoscreen(q);
        drive::Wait(40);
        if (k == 2) drive::DoubleClick(SInt16(o.h + q.h), SInt16(o.v + q.v));
        else drive::Click(SInt16(o.h + q.h), SInt16(o.v + q.v));
      }
      return "";
    });
    // A scanning-probe image, opened from its file with File > Open.
    RegisterScriptVerb("spmfile", [](const ScriptVerbCall&) -> std::string {
      nsgen::File f;
      f.width = f.height = 64;
      const fs::path path = fs::path(std::getenv("HOME")) / "tags.001";
      const std::vector<uint8_t> bytes = nsgen::Make(f);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      drive::Script("menu File > Open...\nfile " + path.string() + "\n");
      return "";
    });
    // One step height in the results, as the step-height measurement leaves it.
    RegisterScriptVerb("steps", [](const ScriptVerbCall&) -> std::string {
      Mcount = 1;
      if (User3.size() < 2) User3.resize(2);
      if (User4.size() < 2) User4.resize(2);
      User3[1] = 2.5f;
      User4[1] = 1.0f;
      return "";
    });
    // "popup ITEM CHOICE": presses on the front dialog's pop-up ITEM, moves to
    // the row of menu item CHOICE and lets go, as a person chooses from it.
    RegisterScriptVerb("popup", [](const ScriptVerbCall& c) -> std::string {
      DialogPtr d = GetDialogFromWindow(FrontWindow());
      ControlHandle control = nullptr;
      const SInt16 item = SInt16(std::stoi(c.args.at(0))), choice = SInt16(std::stoi(c.args.at(1)));
      if (!d || GetDialogItemAsControl(d, item, &control) != noErr || !control) return "no pop-up";
      const Point o = contentOrigin(d);
      const Rect& b = d->items[size_t(item - 1)].box;
      const SInt16 h = SInt16(o.h + (b.left + b.right) / 2), v = SInt16(o.v + (b.top + b.bottom) / 2);
      drive::Move(h, v);
      drive::Press();
      drive::Wait(10);
      drive::Move(h, SInt16(v + (choice - GetControlValue(control)) * menus::ItemHeight()));
      drive::Wait(10);
      drive::Release();
      return "";
    });
    // The stack of transforms a size distribution keeps bears this name.
    RegisterScriptVerb("houghtitle", [](const ScriptVerbCall&) -> std::string {
      Info->Title = "Hough r=4";
      return "";
    });
    // A LEED stack: spots on a square lattice about the centre, their
    // spacing shrinking with the energy, one frame an electronvolt.
    static Leedpattern lattice;
    lattice.cx = 100, lattice.cy = 100, lattice.a = 30, lattice.e0 = 75, lattice.screen = 80;
    RegisterScriptVerb("leedstack", [](const ScriptVerbCall&) -> std::string {
      return Makeleedstack("tags", 200, 200, lattice, 60, 1, 30) ? "" : "no stack";
    });
    // "lattice E": clicks on the spots +A, +B, -A and -B of energy E in the
    // front image, as the calibration asks for them.
    RegisterScriptVerb("lattice", [](const ScriptVerbCall& c) -> std::string {
      if (Info == NoInfo || !Info->Wptr) return "no image";
      const double e = std::stod(c.args.at(0));
      Rect r;
      GetWindowBounds(Info->Wptr, kWindowContentRgn, &r);
      for (auto [h, k] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
        drive::Click(SInt16(r.left + std::lround(lattice.spotx(h, k, e)) - Info->SrcRect.left),
                     SInt16(r.top + std::lround(lattice.spoty(h, k, e)) - Info->SrcRect.top));
      return "";
    });
    // "optionmenu PATH": the item chosen with Option held from the press on,
    // for the items that are there only with Option.
    RegisterScriptVerb("optionmenu", [](const ScriptVerbCall& c) -> std::string {
      const size_t at = c.rest.find_first_not_of(' ');
      std::string error = "no menu item";
      return at != std::string::npos && ChooseMenuItem(c.rest.substr(at), error, optionKey) ? "" : error;
    });
    // A stack of five slices saved as a file, as the KVP stack made from it
    // is saved beside its source.
    RegisterScriptVerb("savedstack", [](const ScriptVerbCall&) -> std::string {
      std::vector<std::vector<UInt8>> slices(5, std::vector<UInt8>(16 * 16));
      for (size_t k = 0; k < slices.size(); ++k)
        for (size_t i = 0; i < slices[k].size(); ++i) slices[k][i] = UInt8(i + 40 * k);
      if (!Makestackof(16, 16, slices, "kvp.tif")) return "no stack";
      const fs::path home = std::getenv("HOME");
      std::error_code ec;
      fs::remove(home / "kvp.kvpstack", ec);  // of an earlier run: no question of replacing it
      FSSpec spec;
      FSSpecFromPath((home / "kvp.tif").string(), &spec);
      Saveaswhat = 0;
      Saveas(spec);
      // The KVP stack's save dialog, answered with the name it offers.
      AnswerNextFileDialog((home / "kvp.kvpstack").string());
      return "";
    });
    drive::Script(std::string(o.setup) + o.open);
    Play();
    return seen;
  }
};

TEST_F(Dialogtagtables, EveryDialogOpenedFromItsMenuCarriesTheTextsOfTheReferenceList) {
  const Reference ref = referenceList();
  ASSERT_EQ(ref.size(), 51u);
  std::set<SInt16> checked;
  for (const Opening& o : kOpenings) {
    SCOPED_TRACE(o.what);
    // Each from the program's start, with no window of the one before.
    closeCapture();
    Stopprogram();
    Startprogram();
    std::map<SInt16, std::vector<std::string>> seen;
    try {
      seen = play(o);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      drive::Headless().clear();  // the rest of this opening's input
    }
    for (const auto& [id, tags] : seen) {
      auto it = ref.find(id);
      ASSERT_NE(it, ref.end()) << id;
      compare(id, tags, it->second);
      checked.insert(id);
    }
  }
  for (SInt16 id : kUnreachable) {
    DialogPtr d = GetNewDialog(id, nullptr, WindowPtr(-1));
    ASSERT_NE(d, nullptr) << id;
    Setupdloghelptags(id, d);
    compare(id, tagsOf(d), ref.at(id));
    DisposeDialog(d);
    checked.insert(id);
  }
  // A dialog that no menu opens yet is held against the list from its
  // resource, so that its item list and its table are seen to agree: the
  // analysis options (8510) wait for the azimuth/inclination run, the cell
  // options (8900) and the colours they lead to (8915) for the particulate
  // analysis. The dialogs not there yet are named.
  std::string fromResource, missing;
  for (const auto& [id, items] : ref) {
    if (checked.count(id)) continue;
    if (!dialogExists(id)) {
      missing += " " + std::to_string(id);
      continue;
    }
    DialogPtr d = GetNewDialog(id, nullptr, WindowPtr(-1));
    ASSERT_NE(d, nullptr) << id;
    Setupdloghelptags(id, d);
    compare(id, tagsOf(d), items);
    DisposeDialog(d);
    fromResource += " " + std::to_string(id);
  }
  if (!fromResource.empty()) std::cout << "Dialogs checked from their resources, no opening yet:" << fromResource << "\n";
  if (!missing.empty()) std::cout << "Dialogs with tag tables that do not exist yet:" << missing << "\n";
}

// A tag speaks of the item it sits on: the thumbnail sizes the browse
// options' buttons give, the unit of the calibration bar's first unit
// button, a shown label under the tag of the SEM options' decoration; and
// the Kestra menu's statistics item carries no text of another command.
TEST_F(Dialogtagtables, EachTagDescribesTheItemItSitsOn) {
  const Opening openings[] = {
      {"the browse options", "", "menu File > Browse...\ntags 2300\ndialog click 2\n"},
      {"the calibration bar", kCalibratedImage, "menu SEM > Calibration Bar...\ntags 1400\ndialog click 2\n"},
      {"the SEM options", "", "menu Options > ORV Preferences...\ndialog click 19\ntags 1600\ndialog click 2\ndialog click 2\n"}};
  std::map<SInt16, std::vector<std::string>> tags;
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.what);
    for (auto& [id, t] : play(o)) tags[id] = t;
  }
  ASSERT_EQ(tags.size(), 3u);
  ASSERT_GE(titles[2300].size(), 11u);
  for (size_t item = 8; item <= 11; ++item)
    EXPECT_NE(tags[2300][item - 1].find("size of " + titles[2300][item - 1] + " pixels"), std::string::npos)
        << "item " << item << " \"" << titles[2300][item - 1] << "\": " << tags[2300][item - 1];
  ASSERT_GE(titles[1400].size(), 25u);
  EXPECT_NE(tags[1400][24].find("using " + titles[1400][24]), std::string::npos) << titles[1400][24];
  ASSERT_GE(titles[1600].size(), 17u);
  for (size_t item : {16u, 17u}) {
    EXPECT_FALSE(tags[1600][item - 1].empty()) << item;
    EXPECT_NE(tags[1600][item - 1].find(titles[1600][item - 1]), std::string::npos)
        << "item " << item << " \"" << titles[1600][item - 1] << "\"";
    EXPECT_FALSE(titles[1600][item - 1].empty()) << item;
  }
  ASSERT_NE(Kestramenuh, nullptr);
  Str255 title, a, b;
  GetMenuItemText(Kestramenuh, 7, title);
  EXPECT_EQ(title.str(), "Orientation Statistics");
  // The statistics command is not built, and its item carries no tag at all
  // (the montage tool's text sat on it once), while its neighbour has its own.
  EXPECT_FALSE(HMGetMenuItemHelpContent(Kestramenuh, 7, a, b)) << a.str();
  ASSERT_TRUE(HMGetMenuItemHelpContent(Kestramenuh, 6, a, b));
  EXPECT_EQ(a.str().rfind("Create a c-axis orientation image", 0), 0u) << a.str();
}

TEST_F(Dialogtagtables, TheImageOrderRoutineTagsTheFirstFiveItemsOfEachOfItsSixPopUpMenus) {
  DialogPtr d = GetNewDialog(7000, nullptr, WindowPtr(-1));
  ASSERT_NE(d, nullptr);
  for (int showing = 0; showing < 2; ++showing) {
    Setupdloghelptags(8520, d);
    for (MenuHandle m : Kestraseqmenuh) {
      ASSERT_NE(m, nullptr);
      Str255 a, b;
      ASSERT_TRUE(HMGetMenuItemHelpContent(m, 1, a, b));
      EXPECT_EQ(a.str(), "Circular Polariser");
      EXPECT_EQ(b.str(), "Circular Polariser");
      ASSERT_TRUE(HMGetMenuItemHelpContent(m, 5, a, b));
      EXPECT_EQ(a.str().substr(0, 12), "Tilt Images ");
      EXPECT_FALSE(HMGetMenuItemHelpContent(m, 6, a, b));
    }
  }
  // OK and Cancel of the dialog have the routine's texts too.
  EXPECT_EQ(d->items[0].helpText.str(), "Sets the preferences for loading a stack of images");
  DisposeDialog(d);
}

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

TEST_F(Dialogtagtables, ATagShowsBesideAFieldOrAButtonOnceThePointerRestsOnIt) {
  // The window options: the pointer on the field of the smallest size (9),
  // then on Cancel (2), then on a label without a tag (8).
  std::vector<size_t> counts;
  RegisterScriptVerb("rest", [&](const ScriptVerbCall& c) -> std::string {
    DialogPtr d = GetDialogFromWindow(FrontWindow());
    if (!d) return "no dialog";
    const Point o = contentOrigin(d);
    const Rect& b = d->items[size_t(std::stoi(c.args.at(0)) - 1)].box;
    drive::Move(SInt16(o.h + (b.left + b.right) / 2), SInt16(o.v + (b.top + b.bottom) / 2));
    drive::Wait(130);
    return "";
  });
  RegisterScriptVerb("count", [&](const ScriptVerbCall&) -> std::string {
    counts.push_back(yellowPixels());
    return "";
  });
  drive::Script("menu Windows > Window Options...\nrest 9\nwait 1\ncount\nrest 2\nwait 1\ncount\nrest 8\nwait 1\ncount\n"
                "dialog click 2\n");
  Play();
  UnregisterScriptVerb("rest");
  UnregisterScriptVerb("count");
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_GT(counts[0], 0u);
  EXPECT_GT(counts[1], 0u);
  EXPECT_EQ(counts[2], 0u);
}

}  // namespace
