// Writes the state of every item of every menu (enabled, mark, Command key,
// text) as the menu update leaves it, in a row of program states reached as a
// person reaches them: start-up with every module menu on the bar, an image,
// a selection, a stack, a text window in front, a scanning-probe image, a
// LEED session, loaded darks, a Kestra stack, the Kestra and Brisca menus
// moved into the Specialist submenu by their Move items, each looked at with
// no key, Option, Shift, Option-Shift, Control and all three held.
//
// Then what the items of the menus' runs do: each item of a run (the items
// that share one routine, which tells them apart) is chosen on a fresh start
// in the state its commands need, and what it did is written: every window
// with its size, view, units, calibration, look-up table, selection and a
// digest of its pixels, the settings the run's items set, and the texts of
// each dialog and alert the command showed (each is cancelled, or an alert
// answered with OK, so that the command ends).
//
//   orvane_menudump OUT [--skip MENUID ITEM]...
//
// With --skip the item is left out of the dump and the items after it are
// numbered as if it were not there; its text goes to standard output. The
// insertion test (cmake/menu_insertion_test.cmake) compares the dump of the
// program with that of the program built with items more.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/spectro.h"
#include "astro/testing/rawgen.h"
#include "base/keys.h"
#include "base/prompts.h"
#include "diffraction/testing/leedframes.h"
#include "display/closing.h"
#include "display/colortables.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "display/undoring.h"
#include "fileio/open/channels.h"
#include "generated/menuitems.h"
#include "importers/testing/nanonisgen.h"
#include "measure/presets.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/testing/dialog_driver.h"
#include "platform/events/events.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/menu_internal.h"
#include "platform/menus/menus.h"
#include "platform/menus/testing/menu_driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "shell/dispatch.h"
#include "shell/menubar.h"
#include "shell/menuitemstate.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "state/compensationsettings.h"
#include "state/processsettings.h"
#include "state/settings.h"
#include "text/textwindows.h"

namespace fs = std::filesystem;

namespace {

struct Skip {
  SInt16 menu, item;
  std::string text;
};
std::vector<Skip> gSkips;
std::ofstream* gOut = nullptr;
std::string gWhere = "start-up";  // the state or run being dumped, for a message
fs::path gData;  // the run's own folder: the module markers and the generated files

// The item left out of the dump, or nil.
Skip* skipped(SInt16 menu, SInt16 item) {
  for (Skip& s : gSkips)
    if (s.menu == menu && s.item == item) return &s;
  return nullptr;
}
// How many items of the menu up to this one are left out.
SInt16 skippedUpTo(SInt16 menu, SInt16 item) {
  SInt16 n = 0;
  for (const Skip& s : gSkips)
    if (s.menu == menu && s.item <= item) ++n;
  return n;
}

void dumpMenu(MenuHandle* h) {
  MenuHandle m = *h;
  if (!m) return;
  const SInt16 id = GetMenuID(m);
  const SInt16 n = CountMenuItems(m);
  *gOut << "menu " << id << " enabled " << IsMenuItemEnabled(m, 0) << " items " << n - skippedUpTo(id, n) << "\n";
  for (SInt16 i = 1; i <= n; ++i) {
    Str255 text;
    GetMenuItemText(m, i, text);
    if (Skip* s = skipped(id, i)) {
      s->text = text.str();
      continue;
    }
    CharParameter mark = 0, key = 0;
    GetItemMark(m, i, &mark);
    GetItemCmd(m, i, &key);
    const SInt16 number = SInt16(i - skippedUpTo(id, i));
    *gOut << "  " << id << ":" << number << " on " << IsMenuItemEnabled(m, i) << " mark " << int(UInt8(mark))
          << " key " << int(UInt8(key)) << " \"" << text.str() << "\"\n";
  }
}

// A click on the File menu's title with the keys held, let go away from the
// menu: the update runs with those keys latched.
void lookIntoMenus(EventModifiers mods) {
  const Rect r = menus::TitleRect(kFileMenuID);
  drive::Move(SInt16((r.left + r.right) / 2), SInt16((r.top + r.bottom) / 2));
  drive::Press(mods);
  drive::Move(SInt16(r.left + 2), 700);
  drive::Release(mods);
  Play();
}

void dumpState(const char* state) {
  static const struct {
    const char* name;
    EventModifiers mods;
  } kKeys[] = {{"none", 0},
               {"option", optionKey},
               {"shift", shiftKey},
               {"option-shift", EventModifiers(optionKey | shiftKey)},
               {"control", controlKey},
               {"option-shift-control", EventModifiers(optionKey | shiftKey | controlKey)}};
  gWhere = std::string("the state ") + state;
  for (const auto& k : kKeys) {
    lookIntoMenus(k.mods);
    *gOut << "state " << state << " keys " << k.name << "\n";
    Forallmenuhandles(dumpMenu);
  }
}

// Chooses the item as the menu bar does, with the keys latched as the event
// loop latches them for a click.
void choose(MenuHandle menu, SInt16 item, EventModifiers mods = 0) {
  Checkmodifierkeys(mods);
  Domenuitem(menu, item);
  Play();
  Checkmodifierkeys(0);
}
template <Menuitemname I>
void choose(I item, EventModifiers mods = 0) {
  choose(Menuhandleof(item), item, mods);
}
// Chooses by path, as a person does with the mouse; the dialog answers follow.
void choosePath(const std::string& path, EventModifiers mods = 0) {
  std::string error;
  if (!ChooseMenuItem(path, error, mods)) {
    std::fprintf(stderr, "orvane_menudump: %s: %s\n", path.c_str(), error.c_str());
    std::exit(1);
  }
}

// ---------------------------------------------------------------- states

// An image with a ramp in both directions, so that every flip, rotation and
// filter changes it.
PicInfo* rampImage(const char* title, SInt16 w = 64, SInt16 h = 48) {
  if (!Newpicwindow(title, w, h)) return nullptr;
  PicInfo* p = Info;
  for (SInt32 y = 0; y < h; ++y)
    for (SInt32 x = 0; x < w; ++x) p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char((x * 3 + y * 5 + (x * y) % 7) % 256);
  Play();
  return p;
}

// A binary image of two blobs, for the Binary submenu.
void binaryImage() {
  PicInfo* p = rampImage("Binary");
  if (!p) return;
  for (SInt32 y = 0; y < p->ImageHeight; ++y)
    for (SInt32 x = 0; x < p->ImageWidth; ++x) {
      const bool a = (x - 18) * (x - 18) + (y - 20) * (y - 20) < 100, b = (x - 44) * (x - 44) + (y - 26) * (y - 26) < 140;
      p->PixelBase[ptrdiff_t(y) * p->RowBytes + x] = char(a || b ? 255 : 0);
    }
  choose(Menu::Options::Threshold);
}

void selectionImage() {
  rampImage("Selection");
  choose(Menu::Edit::SelectAll);
}

// A scanning-probe image as File > Open reads one: a generated scan file.
void spmImage() {
  nanonisgen::File f;
  f.width = 64;
  f.height = 48;
  f.wave = 3e-10;
  f.rows = {nanonisgen::Row{}};
  const fs::path file = gData / "scan.sxm";
  const std::vector<uint8_t> bytes = nanonisgen::Make(f);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  drive::OpenDocuments({file.string()});
  Play();
}

// Three images made a stack, its second slice shown.
void stack() {
  rampImage("One");
  rampImage("Two");
  rampImage("Three");
  choose(Menu::Stacks::WindowsToStack);
  choose(Menu::Stacks::NextSlice);
}

void twoImages() {
  rampImage("First");
  PicInfo* second = rampImage("Second", 40, 30);
  choose(Menu::Options::Threshold);
  choose(Menu::Edit::SelectAll);
  if (second) second->XScale = second->YScale = 2.5, second->XYUnit = "nm", second->SpatiallyCalibrated = true;
}

// Slot 3 holds a selection, none is shown.
void savedSelection() {
  selectionImage();
  choose(Menu::SaveRoi::Slot3);
  choose(Menu::Edit::SelectNone);
}

// Two changes to undo.
void twoChanges() {
  selectionImage();
  choose(Menu::Edit::Invert);
  choose(Menu::Edit::FlipVertical);
}

// A LEED session: a stack of frames given its energies.
void leedSession() {
  Leedpattern lp;
  if (!Makeleedstack("Cu100", 64, 64, lp, 40, 10, 12)) return;
  choosePath("LEED > Set Energy and Average...");
  dialogdrive::TypeInItem(8, "40");
  dialogdrive::TypeInItem(9, "150");
  dialogdrive::ClickItem(1);
  Play();
}

// Darks loaded from two generated camera frames.
void loadedDarks() {
  std::vector<std::string> frames;
  for (int k = 0; k < 2; ++k) {
    rawgen::Nef n;
    n.height = 40;
    n.exposureNum = 30;
    n.exposureDen = 1;
    n.value = [k](int r, int c) { return 400 + (r * 7 + c * (k + 1)) % 51; };
    const fs::path p = gData / ("DSC_004" + std::to_string(k + 1) + ".NEF");
    const rawgen::Bytes b = rawgen::Make(n);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    frames.push_back(p.string());
  }
  AnswerNextFileDialogWith(frames);
  choosePath("Astro > Load Darks...");
  Play();
}

// A KVP stack as a user gets one: a five-slice stack saved, made a KVP
// stack with Option, and opened from its file.
void kestraStack() {
  // Inclinations of a real prestack lie within 0-180 (higher ones are
  // questioned before the stack is made).
  for (const char* t : {"k1", "k2", "k3", "k4", "k5"})
    if (PicInfo* p = rampImage(t))
      for (SInt32 y = 0; y < p->ImageHeight; ++y)
        for (SInt32 x = 0; x < p->ImageWidth; ++x) {
          char& v = p->PixelBase[ptrdiff_t(y) * p->RowBytes + x];
          v = char(UInt8(v) % 181);
        }
  choose(Menu::Stacks::WindowsToStack);
  AnswerNextFileDialog((gData / "g1.tif").string());
  choose(Menu::File::SaveAs);
  choose(Menu::Kestra::CreateAziIncStack, optionKey);
  Closeallimagesquietly();
  drive::OpenDocuments({(gData / "g1.kvpstack").string()});
  Play();
}

// ---------------------------------------------------------------- what an item did

std::vector<std::string> gSeen;  // the dialogs and alerts shown while an item ran

ScriptAction observation() {
  ScriptAction a;
  a.kind = ScriptAction::Verb;
  a.verb = "observe";
  return a;
}

// Notes the front dialog's texts and answers it: Cancel (item 2), or OK for
// an alert and a dialog of one item; then looks again.
std::string observe(const ScriptVerbCall&) {
  DialogPtr d = dlg::FrontDialog();
  if (!d) return "";
  if (gSeen.size() >= 8) return "more than eight dialogs for one item";
  std::string s = d->isAlert ? "alert" : "dialog";
  const SInt16 n = CountDITL(d);
  for (SInt16 i = 1; i <= n; ++i) {
    Str255 t;
    GetDrawnItemText(d, i, t);
    if (!t.empty()) s += " " + std::to_string(i) + "'" + t.str() + "'";
  }
  gSeen.push_back(s);
  if (d->isAlert) dialogdrive::ClickAlertItem(1);
  else dialogdrive::ClickItem(n >= 2 ? 2 : 1);
  drive::Headless().queue(observation());
  return "";
}

UInt32 lutDigest(const PicInfo* p) {
  UInt32 h = 2166136261u;
  for (const UInt8* lut : {p->RedLut, p->GreenLut, p->BlueLut})
    for (int i = 0; i < 256; ++i) h = (h ^ lut[i]) * 16777619u;
  return h;
}

UInt32 digest(const PicInfo* p) {
  UInt32 h = 2166136261u;
  auto add = [&](const Ptr base) {
    if (!base) return;
    for (SInt32 y = 0; y < p->ImageHeight; ++y)
      for (SInt32 x = 0; x < p->ImageWidth; ++x) h = (h ^ UInt8(base[ptrdiff_t(y) * p->RowBytes + x])) * 16777619u;
  };
  if (p->StackInfo) {
    for (SInt32 k = 1; k <= p->StackInfo->nSlices; ++k)
      if (p->StackInfo->PicBaseH[k]) add(*p->StackInfo->PicBaseH[k]);
  } else {
    add(p->PixelBase);
  }
  return h;
}

void describe(std::ostream& o) {
  for (SInt16 k = 1; k <= Npics; ++k) {
    const PicInfo* p = Getinfoforwin(Picwindow[k]);
    if (!p) continue;
    o << "    image \"" << p->Title.str() << "\" " << p->ImageWidth << "x" << p->ImageHeight << " mag " << p->Magnification
      << " xy " << p->XScale << " " << p->XYUnit.str() << " z " << p->ZScale << " " << p->ZUnit.str() << " density "
      << p->DensityFunction << " lut " << p->LutMode << "/" << p->ColorTableID << "/" << lutDigest(p) << " threshold " << p->Thresholding
      << " roi " << p->RoiShowing << "/" << p->RoiType << " " << p->RoiRect.left << "," << p->RoiRect.top << ","
      << p->RoiRect.right << "," << p->RoiRect.bottom << " comp " << p->CompType;
    if (p->StackInfo) o << " slice " << p->StackInfo->CurrentSlice << "/" << p->StackInfo->nSlices;
    o << " pixels " << digest(p) << (Info == p ? " front" : "") << "\n";
  }
  for (SInt16 k = 1; k <= Ntextwindows; ++k)
    if (const Textinforec* t = Textinfoof(Textwindow[k])) o << "    text \"" << t->Title.str() << "\"\n";
  o << "    settings linefit " << LineFitOrder << " ball " << BallRadius << " faster " << FasterBackgroundSubtraction
    << " count " << BinaryCount << " iterations " << BinaryIterations << " size " << CurrentSize << " style "
    << int(Currentstyle) << " just " << TextJust << " back " << TextBack << " camera " << AstroSpecConfig << " "
    << Astrospecpixpernano << " channels " << MultiImage[0] << "," << MultiImage[1] << "," << MultiImage[2]
    << " preset " << PresetScaleDefault << " slots";
  for (SInt16 n = 1; n <= kRoiSlots; ++n) o << " " << int(Roiarray[n].used);
  o << " presets";
  for (SInt16 n = 1; n <= MaxPresets; ++n) o << " " << Presetscale[n].PSvalid;
  o << "\n";
  for (const std::string& s : gSeen) o << "    " << s << "\n";
}

// A run of items that one routine tells apart: each is chosen on a fresh
// start in the state the run needs, with the keys held.
struct Run {
  const char* name;
  SInt16 menu;
  SInt16 first, last;
  std::function<void()> state;
  EventModifiers mods = 0;
};

void runItems(const Run& r) {
  for (SInt16 item = r.first; item <= r.last; ++item) {
    if (skipped(r.menu, item)) continue;
    gWhere = std::string("the run ") + r.name + ", item " + std::to_string(item);
    Startprogram();
    if (r.state) r.state();
    MenuHandle m = Menuhandleof(r.menu);
    if (!m) {
      std::fprintf(stderr, "orvane_menudump: no menu %d for the run %s\n", int(r.menu), r.name);
      std::exit(1);
    }
    Str255 text;
    GetMenuItemText(m, item, text);
    if (std::getenv("ORVANE_MENUDUMP_TRACE")) std::fprintf(stderr, "run %s %d\n", r.name, int(item));
    gSeen.clear();
    drive::Headless().queue(observation());
    choose(m, item, r.mods);
    *gOut << "run " << r.name << " " << r.menu << ":" << item - skippedUpTo(r.menu, item) << " \"" << text.str() << "\"\n";
    describe(*gOut);
    for (SInt16 k = 1; k <= Ntextwindows; ++k)
      if (Textinforec* t = Textinfoof(Textwindow[k])) t->Changed = false;
    Stopprogram();
  }
}

void runAll() {
  RegisterScriptVerb("observe", observe);
  auto image = [] { rampImage("Image"); };
  using namespace Menu;
  const Run runs[] = {
      {"units", SpmUnits::kId, SpmUnits::XyzPm, SpmUnits::ZMicron, spmImage},
      // (Three-Point Plane waits for three clicks.)
      {"compensation", SpmComp::kId, SpmComp::TiltPlane, SpmComp::QuadraticBackground, spmImage},
      {"line fits", SpmComp::kId, SpmComp::LineByLineOffset, SpmComp::NoCompensation, spmImage},
      {"arithmetic", Arithmetic::kId, Arithmetic::Add, Arithmetic::Log, image},
      {"sizes", Sizes::kId, Sizes::Fifth, Sizes::Quadruple, [] { rampImage("Image", 400, 300); }},
      {"save selection", SaveRoi::kId, SaveRoi::Slot1, SaveRoi::Slot8, selectionImage},
      {"restore selection", RestoreRoi::kId, RestoreRoi::Slot1, RestoreRoi::Slot8, savedSelection},
      {"clear selection", RestoreRoi::kId, RestoreRoi::Slot1, RestoreRoi::Slot8, savedSelection, optionKey},
      {"dictionary", Dictionary::kId, Dictionary::Table0, Dictionary::Table25, image},
      {"colour tables", ColorTables::kId, ColorTables::System, ColorTables::BGR255, image},
      {"binary", Binary::kId, Binary::MakeBinary, Binary::Watershed, binaryImage},
      {"propagate", Propagate::kId, Propagate::LUT, Propagate::Selection, twoImages},
      {"background", Background::kId, Background::Horizontal1D, Background::SetRadius, image},
      {"edit", Edit::kId, Edit::Fill, Edit::FlipHorizontal, selectionImage},
      {"slices", Stacks::kId, Stacks::NextSlice, Stacks::PreviousSlice, stack},
      {"size", Size::kId, Size::Points9, Size::Other, image},
      {"style", Style::kId, Style::Plain, Style::WithBackground, image},
      {"presets", Preset::kId, Preset::Scale1, Preset::Scale8, [] { rampImage("Scaled")->SpatiallyCalibrated = true; },
       optionKey},
      {"camera", AstroSpec::kId, AstroSpec::PentaxK10D200mmLens, AstroSpec::UserDefined, nullptr},
      {"undo history", UndoHistory::kId, UndoHistory::RedoAll, SInt16(UndoHistory::kItems + 2), twoChanges},
      // Dialogs whose pop-ups show a choice kept as a code: the operation,
      // the channels, the default preset.
      {"image math", Process::kId, Process::ImageMath, Process::ImageMath, [] { rampImage("A"), rampImage("B"); }},
      {"spm options", Spm::kId, Spm::SPMOptions, Spm::OrvaneOptions, nullptr},
  };
  for (const Run& r : runs) runItems(r);
  UnregisterScriptVerb("observe");
}

}  // namespace

int dump(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: orvane_menudump OUT [--skip MENUID ITEM]...\n");
    return 2;
  }
  for (int a = 2; a + 2 < argc; a += 3) {
    if (std::string(argv[a]) != "--skip") {
      std::fprintf(stderr, "usage: orvane_menudump OUT [--skip MENUID ITEM]...\n");
      return 2;
    }
    gSkips.push_back({SInt16(std::atoi(argv[a + 1])), SInt16(std::atoi(argv[a + 2])), ""});
  }
  std::ofstream out(argv[1]);
  gOut = &out;
  // Every module menu on the bar: their markers in a data folder of our own.
  gData = fs::temp_directory_path() / ("orvane-menudump-" + std::to_string(getpid()));
  fs::create_directories(gData / "orvane");
  setenv("XDG_DATA_HOME", gData.c_str(), 1);
  for (const char* marker : {kLeedMarker, kAstroMarker, kKestraMarker, kCellsMarker})
    std::ofstream(gData / "orvane" / marker).flush();

  Startprogram();
  dumpState("start");
  rampImage("Image");
  dumpState("image");
  choose(Menu::Edit::SelectAll);
  dumpState("selection");
  rampImage("Second");
  choose(Menu::Stacks::WindowsToStack);
  dumpState("stack");
  Makenewtextwindow("Notes", 200, 120);
  Play();
  dumpState("text window");
  // Stopprogram closes the text window without asking about its changes.
  if (Textinforec* t = Textinfoof(Textwindow[1])) t->Changed = false;
  Stopprogram();

  // The module states, each on a fresh start.
  const struct {
    const char* name;
    void (*make)();
  } kModules[] = {{"spm image", spmImage}, {"leed session", leedSession}, {"darks", loadedDarks}, {"kestra stack", kestraStack}};
  for (const auto& s : kModules) {
    gWhere = std::string("making the state ") + s.name;
    Startprogram();
    s.make();
    dumpState(s.name);
    Stopprogram();
  }

  Startprogram();
  // The module menus' Move items (there while Control is held) take them off
  // the bar into the Specialist submenu.
  lookIntoMenus(controlKey);
  choose(Kestramenuh, Menu::Kestra::kItems + 2);
  lookIntoMenus(controlKey);
  choose(Briscamenuh, Menu::Brisca::kItems + 2);
  dumpState("modules in Specialist");
  Stopprogram();

  runAll();

  std::error_code ec;
  fs::remove_all(gData, ec);
  for (const Skip& s : gSkips) std::printf("%s\n", s.text.c_str());
  return out.good() ? 0 : 1;
}

int main(int argc, char** argv) {
  // A run that stops (the program waits for input the dump does not give)
  // says where, rather than ending in an abort.
  try {
    return dump(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_menudump: stopped in %s: %s\n", gWhere.c_str(), e.what());
  }
  std::error_code ec;
  if (!gData.empty()) fs::remove_all(gData, ec);
  return 1;
}
