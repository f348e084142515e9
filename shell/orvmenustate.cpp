// The last step of the menu update: the specialised menus, and the items of
// the standard menus that follow the modules' state. First everything it
// governs is switched off, then switched on by the state, then texts, extra
// items and check marks are set.
#include <cmath>
#include <initializer_list>
#include <string>

#include "astro/astro.h"
#include "astro/procrecord.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "diffraction/leed.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/titles.h"
#include "measure/compensation.h"
#include "measure/distortion.h"
#include "measure/presets.h"
#include "measure/results.h"
#include "platform/resources/resources.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"
#include "plots/stsservices.h"
#include "polarisation/kestra.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "shell/settings.h"
#include "shell/specialmenus.h"
#include "spm/spmservices.h"
#include "text/textwindows.h"

namespace {

using Items = std::initializer_list<SInt16>;

// A nil menu is passed over here and in the helpers below, so the steps can name menus without
// testing whether each one is there.
void enable(MenuHandle m, SInt16 item, bool on = true) {
  if (!m) return;
  if (on) EnableMenuItem(m, item);
  else DisableMenuItem(m, item);
}
void enableAll(MenuHandle m, Items items, bool on = true) {
  for (SInt16 i : items) enable(m, i, on);
}
// Both ends are included.
void enableRange(MenuHandle m, SInt16 first, SInt16 last, bool on = true) {
  for (SInt16 i = first; i <= last; ++i) enable(m, i, on);
}
void text(MenuHandle m, SInt16 item, const Str255& s) {
  if (m) SetMenuItemText(m, item, s.pascal());
}
void check(MenuHandle m, SInt16 item, bool on) {
  if (m) CheckMenuItem(m, item, on);
}
// A k of 0 takes the command key away from the item.
void key(MenuHandle m, SInt16 item, char k) {
  if (m) SetItemCmd(m, item, CharParameter(k));
}

// These are the keys as noted earlier, not as held at this instant, so all the steps of one update
// agree.
bool option() { return OptionKeyWasDown; }
bool shift() { return ShiftKeyWasDown; }

// A text, its Option text, and the forms of both with Shift held (nil: the same).
struct Optiontext {
  // The address of the menu variable, not its value: the table is built once, and the handle is
  // looked up at each update.
  MenuHandle* menu;
  SInt16 item;
  const char* plain;
  const char* shifted;
  const char* opt;
  const char* optShifted;
};

// Without its own Shift form a text falls back to the one without Shift. Item 23 of Processmenuh
// has all four, so Option with Shift gives 31x31; item 18 of Analyzemenuh has two, and there Shift
// changes nothing. The plain and Option texts have no fallback and must be given in each row.
void Setoptionitemtext(const Optiontext& t) {
  const char* s = option() ? (shift() && t.optShifted ? t.optShifted : t.opt)
                           : (shift() && t.shifted ? t.shifted : t.plain);
  text(*t.menu, t.item, Str255(s));
}

// Rows are found by item number, so moving an item within its menu means changing its row too,
// along with the numbers used in the steps below.
const Optiontext kOptiontexts[] = {
    {&Analyzemenuh, 10, "Preset Scale", "Clear Preset Scale", "Save Preset Scale", nullptr},
    {&Analyzemenuh, 18, "Gradient Values...", nullptr, "Gradient Values", nullptr},
    {&Analyzemenuh, 19, "Gradient Histogram...", nullptr, "Gradient Histogram", nullptr},
    {&Optionsmenuh, 17, "Restore ROI", nullptr, "Clear ROI", nullptr},
    {&Processmenuh, 1, "Smooth", "Smooth Less", "Smooth More", nullptr},
    {&Processmenuh, 4, "Find Edges", nullptr, "Find Edges (5x5)", nullptr},
    {&Processmenuh, 20, "Differential", nullptr, "Differential (x3)", nullptr},
    {&Processmenuh, 23, "Unsharp Mask", "Unsharp Mask  15x15", "Unsharp Mask  7x7", "Unsharp Mask  31x31"},
    {&Processmenuh, 24, "Rotating Mask", "Rotating Mask  15x15", "Rotating Mask  7x7", "Rotating Mask  31x31"},
    {&Fftmenuh, 1, "FFT", nullptr, "FFT and Show Phase", nullptr},
    {&Processmenuh, 27, "Pincushion/Barrel Distortion", nullptr, "Set Pin/Barrel Options...", nullptr},
    {&Analyzemenuh, 3, "Show Results", nullptr, "Analyze Results", nullptr},
    {&Analyzemenuh, 21, "Radial Distribution", nullptr, "Radial Distrib From Click", nullptr},
    {&Analyzemenuh, 22, "Azimuthal Distribution", nullptr, "Azimuthal Distrib From Click", nullptr},
    {&Specialistmenuh, 1, "Image Correlation", "Select Images For Correlation...", "Image Correlation", nullptr},
    {&Specialistmenuh, 3, "DNA Strand Lengths...", nullptr, "DNA Strand Lengths", nullptr},
    {&Specialistmenuh, 4, "Quasicrystal Symmetry...", nullptr, "Quasicrystal Symmetry", nullptr},
    {&Specialistmenuh, 5, "Straighten Curvilinear Object", nullptr, "Straighten Outline", nullptr},
    {&Specialistmenuh, 6, "Display Karyotype...", nullptr, "Display Karyotype", nullptr},
    {&Specialistmenuh, 11, "Find Matching Shapes", nullptr, "Find Matching Shapes...", nullptr},
    {&Specialistmenuh, 12, "Find XY Displacements", nullptr, "Find XY Disp (Colour = Z)", nullptr},
    {&Astromenuh, 1, "Process Raw Images", nullptr, "Process Raw Images + Diagnostics", nullptr},
    {&Astromenuh, 21, "Extract Stellar Spectrum", nullptr, "Check Spectrum Calibration", nullptr},
    {&Kestramenuh, 2, "Create Azi/Inc Stack...", nullptr, "Make Stack Azi/Inc Stack", nullptr},
    {&Kestramenuh, 6, "C-Axis Orientation Image", "C-Axis Orientation Image (No Mask)", "C-Axis Orientation Image...",
     nullptr},
    {&Kestragrainh, 1, "Make Grain Map", nullptr, "Make Grain Map From OGIs", nullptr},
    {&Stacksmenuh, 1, "Windows to Stack", nullptr, "Windows to This Stack", nullptr},
    {&Stacksmenuh, 2, "Stack to Windows", nullptr, "Stack to SubStack...", nullptr},
    {&Stacksmenuh, 11, "Average", nullptr, "Average Within Limits...", nullptr},
    {&Stacksmenuh, 19, "Register...", nullptr, "Register XY only", nullptr},
    {&Stacksmenuh, 25, "Depth Of Focus...", nullptr, "Depth Of Focus", nullptr},
    {&Stacksmenuh, 26, "Make Mosaic...", nullptr, "Make Mosaic", nullptr},
    {&Leedmenuh, 5, "Extract I-V Curves...", nullptr, "Extract One I-V Curve...", nullptr},
    {&Semmenuh, 1, "Browse Images...", "Open Browsed Images", "Browse Selected Images...", nullptr},
    {&Spmfilesh, 4, "Browse Images...", "Open Browsed Images", "Browse Selected Images...", nullptr},
    {&Spmfilesh, 11, "Set Finder Comment...", nullptr, "Set Finder Comment", nullptr},
    {&Spmimagesh, 3, "Match LUTs", nullptr, "Change LUTs...", nullptr},
    {&Spmimagesh, 4, "Tip Locus Effect...", nullptr, "Tip Locus Effect", nullptr},
    {&Spmimagesh, 7, "Display Unit Cell...", nullptr, "Display Unit Cell", nullptr},
    {&Spmimagesh, 9, "Trim Image", nullptr, "Trim Image (No Border)", nullptr},
    {&Spmimagesh, 11, "Display Axes", nullptr, "Display Axes and LUT", nullptr},
    {&Spmcalch, 1, "Step Height", nullptr, "Step Height With Comment", nullptr},
    {&Spmcalibh, 9, "Calibrate Distortion", nullptr, "Calib Distortion (Keep Aspect)", nullptr},
    {&Spmcalibh, 13, "Save Calibration File...", nullptr, "Save Calibration To Prefs ", nullptr},
    // The cells menu: batch texts, and with Shift those of a single image.
    {&Briscamenuh, 1, "Particulate Matter Analysis...", "PMA For Single Image...", "PM Analysis Veto Options...",
     "PM Analysis Veto Options..."},
    {&Briscamenuh, 2, "Parasite Counting Analysis...", "PCA For Single Image...", "Parasite Counting Options...",
     "Parasite Counting Options..."},
    {&Briscamenuh, 3, "Microcirculation Analysis...", "MCA For Single Video...", "Microcirculation Analysis...",
     "MCA For Single Video..."},
    {&Briscamenuh, 5, "Cell Morphology Analysis...", "CMA For Single Image...", "Cell Morphology Analysis...",
     "CMA For Single Image..."},
    {&Briscamenuh, 8, "Microfibril Analysis...", "MFA For Single Image...", "Microfibril Analysis...",
     "MFA For Single Image..."},
    {&Briscamenuh, 9, "Microneedle Analysis...", "MNA For Single Image...", "Microneedle Breach...",
     "MNA Breach Single Image..."},
    {&Briscamenuh, 10, "Bacterial MicroCompartments...", "BMC For Single Image...", "Set Scale of BMC Images...",
     "Bacterial MicroCompartments..."},
    {&Briscamenuh, 11, "Bacterial Membrane Analysis...", "BMA For Single Image...", "Set Scale of BMA Images...",
     "Bacterial Membrane Analysis..."},
    {&Briscamenuh, 12, "Chromosome Analysis...", "HCA For Single Image...", "Chromosome Analysis Options...",
     "Chromosome Analysis..."},
    {&Briscamenuh, 13, "Fibre Texture Analysis", "Fibre Texture (Save Images)", "Fibre Texture (Show Diagnostics)",
     "Fibre Tex (Show Diag + Save Zavo)"},
};

// No window gives 0, so callers can compare the result without a test for null.
SInt16 kindOf(WindowPtr w) { return w ? GetWindowKind(w) : SInt16(0); }

// ---------------------------------------------------------------- step 1
void reset(SInt16 windowsItem) {
  if (Macosx) enable(Applemenuh, 3);
  enableAll(Optionsmenuh, {16, 17}, false);
  enableRange(Processmenuh, 20, 27, false);
  enableRange(Fftmenuh, 1, 15, false);
  // Shift turns this item into Clear Preset Scale, which is offered even with no image in front.
  enable(Analyzemenuh, 10, shift());
  enableRange(Analyzemenuh, 18, 22, false);
  enableRange(Specialistmenuh, 1, 12, false);
  enableAll(Stacksmenuh, {24, 25, 26}, false);
  // With Option held the item's text asks which colour depth is wanted, and it is then available
  // without regard to the image.
  if (option()) enable(Stacksmenuh, 15);
  enableRange(Leedmenuh, 2, 5, false);
  enableRange(Astromenuh, 7, 15, false);
  enableAll(Astromenuh, {19, 21}, false);
  enableRange(Kestramenuh, 1, 12, false);
  enableRange(Kestramaskh, 1, 5, false);
  enableRange(Kestramoih, 3, 10, false);
  enableRange(Kestragrainh, 1, 3, false);
  enableRange(Briscamenuh, 1, 15, false);
  enableAll(Semmenuh, {3, 6, 7, 9}, false);
  enable(Spmmenuh, 1, false);
  enableAll(Spmfilesh, {1, 5, 10, 11}, false);
  enableRange(Spmcomph, 1, 9, false);
  enableRange(Spmimagesh, 1, 11, false);
  enableRange(Spmcalch, 1, 4, false);
  enableRange(Spmcalibh, 1, 10, false);
  enableAll(Spmcalibh, {13, 15}, false);
  enableRange(Spmspectrah, 1, 9, false);
  // Item 2 stays: with no image the dump lists a chosen file.
  enableAll(Spmparamsh, {1, 5, 6}, false);
  enableRange(Spmparamsh, 10, 14, false);
  enable(Windowsmenuh, windowsItem, false);
}

// ---------------------------------------------------------------- step 2
void alwaysAvailable() {
  // These need no image. Most of them were just switched off by reset, so this has to run after
  // it.
  enable(Astromenuh, 14);
  // Items 9 and 10 are offered only while the flag for the matching menu is off.
  if (!Kestramenuon) enable(Specialistmenuh, 9);
  if (!Briscamenuon) enable(Specialistmenuh, 10);
  enable(Kestramenuh, 1);
  if (!option()) enable(Kestramenuh, 2);
  enable(Kestramaskh, 1);
  enableAll(Briscamenuh, {1, 2, 3, 5, 8, 9, 10, 11, 12, 15});
}

// ---------------------------------------------------------------- step 3
const char* paramsItemText(SInt32 format) {
  // The formats listed here have a full dump, and format 57 a list of time stamps; any other
  // format gets the plain text.
  switch (format) {
    case 5: case 8: case 9: case 13: case 23: case 28: case 31: case 37: case 38: case 39: case 43: case 61: case 68:
      return "Dump All Parameters";
    case 57: return "List All Time Stamps";
    default: return "Print Parameters";
  }
}

std::string degrees(SInt32 v) { return std::to_string(v) + "\xA1"; }  // the degree sign

// Expects Info to be a real image, which the caller has tested. Everything here may override what
// alwaysAvailable set, and byWindow and the later steps may override this in turn.
void imageInFront(SInt16 windowsItem) {
  PicInfo* p = Info;
  const bool roi = p->RoiShowing;
  const SInt32 type = p->RoiType;
  // True also when there is no selection, for commands that then work on the whole image.
  const bool noneOrRect = !roi || type == 1;
  // Null for a single image, so each use of s below stands behind a test of stack.
  const StackInfo* s = p->StackInfo;
  const bool stack = s != nullptr;
  const bool rgb = stack && s->StackType == 1;
  const std::string name = p->Title.str();
  // The items that need linked azimuth and inclination stacks hang on this one test, and so does
  // the reading of KestraLinks further down.
  const bool linked = !Azincstackinvalid();

  enable(Optionsmenuh, 16, roi);
  enable(Optionsmenuh, 17);
  enableAll(Processmenuh, {20, 21, 22, 23, 24, 27});
  enable(Processmenuh, 25, name.find("Hough r=") == std::string::npos && noneOrRect);
  enableAll(Fftmenuh, {1, 7, 8, 10, 12, 13, 15});
  enableAll(Fftmenuh, {2, 4, 5}, p->isFFT && p->RealData);  // a spectrum, not the result of an inverse
  enable(Analyzemenuh, 10);
  enableRange(Analyzemenuh, 18, 22);
  enable(Specialistmenuh, 1, stack);
  enable(Specialistmenuh, 2, noneOrRect);
  // The length is tested first: for a title shorter than three characters size() - 3 would wrap
  // round to a huge position and compare would throw.
  const bool qc = name.size() >= 3 && name.compare(name.size() - 3, 3, " QC") == 0;
  enable(Specialistmenuh, 4, noneOrRect && !qc);
  enableAll(Specialistmenuh, {3, 6, 7, 8, 11, 12});
  enable(Specialistmenuh, 5, !roi || type == 3 || type == 4 || type == 5);
  // A single slice is not enough for these; the slice count is read only when there is a stack.
  enableAll(Stacksmenuh, {24, 25, 26}, stack && s->nSlices >= 2);

  const bool energiesZero = p->LivInts[0] == 0 && p->LivInts[1] == 0;
  // An image that is not an I-V stack always has this item. An I-V stack has it only with Option
  // held or while both its energies are still zero.
  enable(Leedmenuh, 2, !p->LEEDIVstack || option() || energiesZero);
  enable(Leedmenuh, 4, p->LEEDIVstack);
  enable(Leedmenuh, 5, p->LEEDIVstack && (option() || (Calibenergy[2] >= 1 && Calibenergy[3] >= 1)));

  enableAll(Astromenuh, {7, 10, 19, 21});
  enable(Astromenuh, 8, Npics >= 2 && rgb);
  enable(Astromenuh, 9, Npics >= 2 && stack);
  enable(Astromenuh, 11, rgb);
  enable(Astromenuh, 13, Astroprocdatasize(p) > 0);
  enable(Astromenuh, 15, Npics >= 2);

  enable(Kestramenuh, 2, stack);
  enable(Kestramenuh, 3, linked && p->isKVPstack);
  enableAll(Kestramenuh, {5, 6, 7, 9, 10, 12}, linked);
  enableAll(Kestramaskh, {3, 4}, linked);
  enableAll(Kestramoih, {3, 4, 5, 10}, linked);
  enable(Kestragrainh, 1, linked);
  // Stays null without valid links, and the linked image may itself be no stack; both are ruled
  // out before CurrentSlice is read.
  const StackInfo* ls = linked ? p->KestraLinks[0]->StackInfo : nullptr;
  enable(Kestramaskh, 5, linked && ls && ls->CurrentSlice >= 3);
  enable(Kestragrainh, 3, linked && p->KestraKind == 9);
  // Without links items 7 and 8 keep their last texts, but reset has already switched them off.
  if (linked) {
    // An invalid mean shows dashes and greys the item; an azimuth of 45 and an inclination of 30
    // show as Az=45 Inc=30, each with the degree sign. The mode below is handled alike.
    const bool meanBad = Azincinvalid(Meanazi, Meaninc);
    text(Kestramoih, 7, Str255(meanBad ? "Mean Az=-\xA1 Inc=-\xA1"
                                       : ("Mean Az=" + degrees(Meanazi) + " Inc=" + degrees(Meaninc)).c_str()));
    enable(Kestramoih, 7, !meanBad);
    const bool modeBad = Azincinvalid(Maxpfazi, Maxpfinc);
    text(Kestramoih, 8, Str255(modeBad ? "Mode Az=-\xA1 Inc=-\xA1"
                                       : ("Mode Az=" + degrees(Maxpfazi) + " Inc=" + degrees(Maxpfinc)).c_str()));
    enable(Kestramoih, 8, !modeBad);
  }

  enableAll(Briscamenuh, {4, 13});
  enable(Briscamenuh, 6, stack);
  // Item 5 was switched on by alwaysAvailable; here it is taken away again for a stack that is not
  // RGB.
  enableAll(Briscamenuh, {5, 7}, !stack || rgb);

  enable(Spmmenuh, 1);
  enableAll(Spmfilesh, {10, 11}, Imagehasfile() || Infofspecexists());
  const bool rawKind = p->PictureType == 4 && p->ImportKind == 5;
  enableRange(Spmcomph, 1, 7, !rawKind);
  // Narrows the range set just above, so it must follow it: any selection rules out item 2, and
  // one that is not of type 1 rules out item 1 too.
  if (roi) {
    enable(Spmcomph, 2, false);
    if (type != 1) enable(Spmcomph, 1, false);
  }
  enable(Spmcomph, 9, p->isSPM);
  // Two separate ways in: a type 1 selection when tilt compensation is on, or a type 3 selection
  // on an SPM image.
  enable(Spmimagesh, 1, (XYtiltCompensation && roi && type == 1) || (p->isSPM && roi && type == 3));
  enable(Spmimagesh, 2, roi && type == 3);
  enable(Spmimagesh, 3, Npics >= 2 || option());
  enable(Spmimagesh, 4, p->SpatiallyCalibrated && p->DensityFunction != 10 && !p->ZUnit.empty());
  enable(Spmimagesh, 6, !roi || type == 0 || type == 1);
  enable(Spmimagesh, 7, roi && type == 9);
  enableAll(Spmimagesh, {9, 10});
  enable(Spmimagesh, 11, name.find("axes") == std::string::npos);
  // Any other selection (a line, a traced outline) gives way to the whole image.
  enable(Spmcalch, 2, p->DensityFunction != 10 && !p->ZUnit.empty() && p->SpatiallyCalibrated);
  enable(Spmcalch, 3);
  enable(Spmcalch, 4, p->Thresholding);
  // Any line: one that is not segmented is told what the command needs.
  enable(Spmcalibh, 1, roi && type >= 3 && type <= 5);
  // The format is the index into the calibration records, so both of its ends are checked before
  // the record is read.
  const SInt32 f = p->OrvFormat;
  enable(Spmcalibh, 2, p->isSPM && f >= 0 && f <= kMaxCalibFormats && Calibspmrec[f].Calibrated);
  enable(Spmcalibh, 4, p->isSPM && Mcount >= 1);
  // A ratio within 0.001 of 1 counts as no correction: 1.0005 leaves the item off, 1.002 switches
  // it on.
  enable(Spmcalibh, 5, p->isSPM && std::fabs(Calstepratio - 1.0) > 0.001);
  enableAll(Spmcalibh, {7, 9});
  enable(Spmcalibh, 10, DistortionCalibrated);
  enable(Spmparamsh, 1, p->ImageClass < 7);
  enableAll(Spmparamsh, {2, 5, 6});
  enable(Windowsmenuh, windowsItem);

  // Command-I belongs to one item at a time: to the FFT menu when a spectrum is in front,
  // otherwise to the File menu. It is set on both sides so that the two never share it.
  key(Fftmenuh, 2, p->isFFT ? 'I' : 0);
  key(Filemenuh, 14, p->isFFT ? 0 : 'I');
  // itemTexts makes an exception for this case, or it would write the usual text over this one.
  if (Ishoughstack()) text(Specialistmenuh, 2, "ReCalc Size Dist...");
  text(Spmparamsh, 2, paramsItemText(f));
}

// ---------------------------------------------------------------- step 4
void byWindow(SInt16 front) {
  // The profile's plots take its FFT and autocorrelation again.
  if (front == kPlotWindowKind || front == kFftPlotWindowKind || front == kAcPlotWindowKind)
    enableAll(Fftmenuh, {1, 4, 10});
  // Command-F goes to item 9 of the Edit menu over a text window and to the FFT over anything
  // else. Both branches set both items, so the key moves back when the front window changes.
  if (front == kTextWindowKind) {
    enableRange(Spmparamsh, 10, 14);
    key(Editmenuh, 9, 'F');
    key(Fftmenuh, 1, 0);
  } else {
    key(Editmenuh, 9, 0);
    key(Fftmenuh, 1, 'F');
  }
  text(Spmcalibh, 12, front == kTextWindowKind ? "Load Calib From Window " : "Load Calibration File\xC9");
  enable(Spmcalibh, 12);
  if (front == kHistogramWindowKind) enable(Processmenuh, 20);
  // A plot in front still has the current image behind it: the step heights
  // measured on its profile recalibrate that image, and its azimuthal
  // distribution can be taken again (from another centre) from the plot.
  if (Info != NoInfo && !Isnotimage()) {
    // The same condition as for an image in front, repeated because imageInFront has not run when
    // a plot is there.
    if (front == kPlotWindowKind) enable(Spmcalibh, 4, Info->isSPM && Mcount >= 1);
    if (front == kUserPlotWindowKind) enable(Analyzemenuh, 22);
  }
  // With Option held item 17 of the Options menu reads Clear ROI, and it is offered whatever
  // window is in front.
  if (option()) {
    enable(Editmenuh, 1);
    enable(Optionsmenuh, 17);
  }
}

// ---------------------------------------------------------------- step 5
Str255 loadedText(const char* what, SInt32 count, double exposure) {
  // Five darks give "Darks Loaded (5 x ", then the exposure as Exptstr writes it, and a closing
  // bracket.
  return Str255(what) + " Loaded (" + std::to_string(count).c_str() + " x " + Exptstr(exposure) + ")";
}

void dictionaryItems() {
  if (!Dictmenuh) return;
  // Only the names of the colour tables are wanted, so resources are found without reading in
  // their data. The setting holds for the whole program, so nothing between here and the line that
  // turns it back on may return early.
  SetResLoad(false);
  // Stops at the end of the menu if it has fewer than 26 items.
  for (SInt16 n = 1; n <= 26 && n <= CountMenuItems(Dictmenuh); ++n) {
    // The number shown is one less than the item: item 1 shows 0 and item 11 shows 10. Items up to
    // 10 show one digit and get two spaces in front to line up with the rest.
    std::string label = std::to_string(n - 1) + "   ";
    if (n <= 10) label = "  " + label;
    // Item 1 stands for resource 1400 and item 26 for 1425.
    Handle h = GetResource(kCpalType, SInt16(1399 + n));
    if (h) {
      Str255 name;
      SInt16 id;
      ResType type;
      GetResInfo(h, &id, &type, name);
      text(Dictmenuh, n, Str255(label.c_str()) + name);
      enable(Dictmenuh, n);
    } else {
      // A slot with no resource shows its number alone and can be chosen only with Option held.
      text(Dictmenuh, n, Str255(label.c_str()));
      enable(Dictmenuh, n, option());
    }
  }
  SetResLoad(true);
}

void moduleState() {
  // Info is read here with any window in front, or none, so it must point to a record even when
  // there is no image.
  PicInfo* p = Info;
  if (Astromenuh) {
    // Once darks are loaded the item turns into a greyed note of how many there are and their
    // exposure; Option brings the load command back. The flats work the same way.
    const bool darks = !DarkIsLoaded || option();
    text(Astromenuh, 3, darks ? Str255("Load Darks...") : loadedText("Darks", Numdarksloaded, Avgdarkexpt));
    enable(Astromenuh, 3, darks);
    const bool flats = !FlatIsLoaded || option();
    text(Astromenuh, 4, flats ? Str255("Load Flats...") : loadedText("Flats", Numflatsloaded, Avgflatexpt));
    enable(Astromenuh, 4, flats);
  }
  enableAll(Semmenuh, {3, 9}, p->SpatiallyCalibrated);
  enable(Semmenuh, 6, DensitySlicing);
  enable(Semmenuh, 7, p->Thresholding);
  enableAll(Spmfilesh, {1, 5}, SPMmanufac == 2);
  enable(Spmcalch, 1, p->RoiShowing && p->RoiType == 3);
  enable(Spmcalibh, 13, DistortionCalibrated);
  enable(Spmcalibh, 15, Npics >= 2);
  // Spectra count only when the image has them and they are also loaded.
  const bool spectra = (p->hasSTS && p->STSloaded) || (p->hasSPS && p->SPSloaded);
  const bool plotOpen = Stsplotwindow != nullptr;
  enable(Spmspectrah, 1, spectra);
  enable(Spmspectrah, 2, spectra && p->hasSPS && p->SPSloaded);
  // Not offered while the reference spectrum is being subtracted. Item 6, which carries the check
  // mark for that, stays on so that it can be chosen again.
  enableAll(Spmspectrah, {3, 5}, spectra && plotOpen && !SubtractRefSTS);
  enable(Spmspectrah, 6, spectra && plotOpen && SavedRefSTS);
  enableAll(Spmspectrah, {8, 9}, spectra);
  // The menu and the pop-up are kept in step. Option opens the empty slots as well, since with it
  // the command saves a preset.
  for (SInt16 n = 1; n <= MaxPresets; ++n) {
    enable(Presetmenuh, n, option() || Presetscale[n].PSvalid);
    enable(Presetpopuph, n, option() || Presetscale[n].PSvalid);
  }
  // The save and restore slots are set by Updateroimenus.
  dictionaryItems();
}

// ---------------------------------------------------------------- step 6
void itemTexts(bool imageFront) {
  // Runs over the whole table at each update, so a text goes back to its plain form once the keys
  // are up.
  for (const Optiontext& t : kOptiontexts)
    if (*t.menu) Setoptionitemtext(t);
  // A Hough stack's size distribution keeps the text step 3 gave it.
  if (!(imageFront && Ishoughstack())) {
    // Kept out of the table because the table is applied without conditions, and this text must be
    // left alone for a Hough stack.
    const Optiontext size = {&Specialistmenuh, 2, "Size Distribution...", nullptr, "Size Distribution", nullptr};
    Setoptionitemtext(size);
  }
  // With Option this is the check of the calibration, which needs a spectrum already extracted. It
  // takes back what imageInFront allowed, so it must come later.
  if (Astromenuh && option() && !Astrospecdone) enable(Astromenuh, 21, false);
  if (Stacksmenuh) {
    const char* t = nullptr;
    // Shift offers the depth that is not the preferred one: in mode 8 the plain text says 8-bit
    // and Shift says 24-bit. Option, or mode 0, leaves the depth to be asked for.
    switch (ConvertRGBmode) {
      case 8: t = option() ? "RGB to 8/24-bit Color..." : shift() ? "RGB to 24-bit Color" : "RGB to 8-bit Color"; break;
      case 24: t = option() ? "RGB to 8/24-bit Color..." : shift() ? "RGB to 8-bit Color" : "RGB to 24-bit Color"; break;
      case 0: t = "RGB to 8/24-bit Color..."; break;
      default: break;  // keeps its text
    }
    if (t) text(Stacksmenuh, 15, t);
  }
  // Plain: browse; with Option or Shift the browse works on a stack.
  const bool browse = !option() && !shift();
  const bool stack = Info->StackInfo != nullptr;
  enable(Semmenuh, 1, browse || stack);
  enable(Spmfilesh, 4, browse || stack);
}

// ---------------------------------------------------------------- step 7
// Items that exist only while keys are held, after a menu's base items.
void insertAfter(MenuHandle m, SInt16 after, const char* t) { InsertMenuItem(m, Str255(t).pascal(), after); }

// The number of items tells whether the extra ones are already there, so repeated updates with the
// same keys neither add them twice nor delete a base item.
void keyItems(SInt16 front) {
  const bool control = Controlkeywasdown;
  auto moveItems = [&](MenuHandle m, SInt16 base, bool onBar) {
    if (!m) return;
    const SInt16 n = CountMenuItems(m);
    if (control && n == base) {
      // The Menu Manager reads "(-" as a dividing line that cannot be chosen.
      insertAfter(m, base, "(-");
      insertAfter(m, SInt16(base + 1), "Move");
    }
    // Counted again, as the insertion just above changes the number. The text is set each time,
    // since it depends on whether the menu is on the bar.
    if (control && CountMenuItems(m) > base) {
      text(m, SInt16(base + 2), Movemenuitemtext(onBar));
      enable(m, SInt16(base + 2));
    } else if (!control && n > base) {
      // The lower item goes first; deleting the upper one first would move the other up and change
      // its number.
      DeleteMenuItem(m, SInt16(base + 2));
      DeleteMenuItem(m, SInt16(base + 1));
    }
  };
  // The base is the number of items the menu has without the extra ones: with 12, the line becomes
  // item 13 and the move command item 14. It must be changed if the menu gains an item.
  moveItems(Kestramenuh, 12, Kestramenuon);
  moveItems(Briscamenuh, 15, Briscamenuon);
  if (Restoreroih) {
    const SInt16 n = CountMenuItems(Restoreroih);
    if (option() && n == 8) {
      insertAfter(Restoreroih, 8, "(-");
      insertAfter(Restoreroih, 9, "Clear All ROIs");
    } else if (!option() && n > 8) {
      DeleteMenuItem(Restoreroih, 10);
      DeleteMenuItem(Restoreroih, 9);
    }
  }
  if (Colortablesmenuh) {
    const SInt16 n = CountMenuItems(Colortablesmenuh);
    // The length of this menu is not fixed, so the base comes from Ctmenumax and not from a number
    // written here.
    const SInt16 base = Ctmenumax;
    // All three keys are needed to add these items, but they are removed only when Control is up.
    if (option() && shift() && control && n == base) {
      insertAfter(Colortablesmenuh, base, "(-");
      insertAfter(Colortablesmenuh, SInt16(base + 1), "Load CT From Window...");
      insertAfter(Colortablesmenuh, SInt16(base + 2), "Save CT As Resource...");
      // Loading from a window needs a text window in front; the save item below it has no such
      // condition.
      enable(Colortablesmenuh, SInt16(base + 2), front == kTextWindowKind);
    } else if (!control && n > base) {
      // From the bottom up, so the numbers of the items still to be deleted do not shift.
      for (SInt16 i = SInt16(base + 3); i > base; --i) DeleteMenuItem(Colortablesmenuh, i);
    }
  }
}

// ---------------------------------------------------------------- step 8
bool sameUnit(const Str11& u, const char* name) { return u.str() == name; }

// Each mark is set on or off outright, so none has to be cleared beforehand.
void checkMarks() {
  PicInfo* p = Info;
  for (SInt16 n = 1; n <= 8; ++n) check(Astrospech, n, AstroSpecConfig == n);
  const SInt32 c = p->CompType;
  check(Spmcomph, 1, c == 1 || c == 2);
  check(Spmcomph, 2, c == 3 || c == 4);
  check(Spmcomph, 3, c == 7);
  check(Spmcomph, 9, c == 0);
  // Items 5 to 7 share the compensation types 5 and 6; the order of the line fit, 0 to 2, decides
  // which of them is marked.
  for (SInt16 k = 0; k <= 2; ++k) check(Spmcomph, SInt16(5 + k), (c == 5 || c == 6) && LineFitOrder == k);
  // "\x81" is the Mac Roman angstrom sign.
  static const char* const kUnits[] = {"pm", "\x81", "nm", "\xB5m"};
  // Three groups of four items: both units together, XY alone, Z alone. For an image in nm
  // throughout, k is 2 and items 5, 11 and 17 are marked; if Z were in pm instead, item 5 would
  // lose its mark and the Z mark would move to item 15.
  for (SInt16 k = 0; k < 4; ++k) {
    const bool xy = sameUnit(p->XYUnit, kUnits[k]), z = sameUnit(p->ZUnit, kUnits[k]);
    check(Spmdimsh, SInt16(3 + k), xy && z);
    check(Spmdimsh, SInt16(9 + k), xy);
    check(Spmdimsh, SInt16(15 + k), z);
  }
  static const double kMags[] = {1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1, 2, 4};
  // The tolerance takes in rounded values such as 0.33 for a third. The closest two sizes, 1/5 and
  // 1/4, are 0.05 apart, so at most one item is marked.
  for (SInt16 k = 0; k < 7; ++k) check(Orvsizesh, SInt16(k + 1), std::fabs(p->Magnification - kMags[k]) < 0.01);
  text(Spmspectrah, 1, Stsplotwindow ? "Hide STS Plot" : "Show STS Plot");
  text(Spmspectrah, 3, dIdV ? "dI/dV \xD1> I/V" : "I/V \xD1> dI/dV");
  check(Spmspectrah, 6, SubtractRefSTS);
}

}  // namespace

void Updateorvmenus() {
  // The item lies below the entries of the text windows and moves down with each one: with two
  // open it is item 18.
  const SInt16 windowsItem = SInt16(16 + Ntextwindows);
  const SInt16 front = kindOf(Activewindow());
  const bool imageFront = front == kImageWindowKind && Info != NoInfo;
  // The order matters: this switches off what the later steps switch on, and itemTexts must follow
  // imageInFront, whose Hough text it respects.
  reset(windowsItem);
  alwaysAvailable();
  if (imageFront) {
    // For an image titled Zoom the update ends here: the image commands stay off, and texts, key
    // items and check marks stay as the last full update left them.
    if (Info->Title.view() == "Zoom") return;
    imageInFront(windowsItem);
  }
  byWindow(front);
  moduleState();
  itemTexts(imageFront);
  keyItems(front);
  checkMarks();
}
