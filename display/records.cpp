/*
 * Looks after the image records: it ties them to windows, finds them again, prepares copies and
 * undo records, and answers the questions that operations ask before they start. A window carries
 * only a token, which recordTable maps to a record, and the searches walk Picwindow from 1 to
 * Npics through Getinfoforwin. Most of the tests read the active record in Info without a null
 * check, so Info must point to a record. Noselection, Notrectangular, Notinbounds and Noundo
 * return true when the caller has to stop, after telling the user where a message applies.
 */
#include "display/records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "display/displayglobals.h"
#include "display/neighbours.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "fileio/identify/formattable.h"

// Copies the whole record, then clears the buffers, port, regions, window and stack pointers so
// that the two records do not share them. The old pointers in dst are overwritten without being
// released, so dst must not hold the last reference to anything.
void Cloneinfo(const PicInfo* src, PicInfo* dst) {
  if (!src || !dst || src == dst) return;
  *dst = *src;
  dst->RealData = nullptr;
  dst->RealHandle = nullptr;
  dst->Wptr = nullptr;
  dst->PixelBase = nullptr;
  dst->PixelHandle = nullptr;
  dst->OffscreenPort = nullptr;
  dst->RoiRgn = nullptr;
  dst->SpsRgn = nullptr;
  dst->StackInfo = nullptr;
  dst->CorrSourceX = dst->CorrSourceY = nullptr;
  dst->ZoomBoxState = 0;
  dst->CloneClearedValue = 0;
  dst->PictureType = 0;
  dst->RoiType = 6;
  dst->RoiShowing = false;
  dst->StraightenLength = 0;
  dst->StraightenWidth = 0;
  dst->Magnification = 1.0;
  dst->ScaleToFitWindow = false;
  dst->SPMstack = dst->LEEDIVstack = dst->LIVplotStack = dst->ROIstack = false;
  // A stack's frame energies (and a plot stack's slice range) are its own.
  dst->StartEnergy = dst->EndEnergy = dst->EnergyStep = dst->FirstFrame = dst->LastFrame = 0;
  for (SInt16& v : dst->LivInts) v = 0;
  dst->isGradient = dst->isPreStack = dst->isKVPstack = false;
  dst->Changes = dst->FileNotNative = dst->InvertedImage = false;
  dst->Missingsamples = 0;
  dst->Missinglines = 0;
  dst->Infinitesamples = 0;
  dst->ImportKind = 0;
  dst->SourceChannel = 0;
  if (src->RealData) dst->DensityFunction = 10;
  // A copy that brings its own calibration keeps it while images are open. Otherwise the settings
  // held in NoInfo are applied, and with Npics at 0 they replace even a calibration copied from
  // src.
  if ((dst->SpatiallyCalibrated || dst->DensityFunction != 10) && Npics > 0) return;
  const PicInfo* g = NoInfo;
  if (g->SpatiallyCalibrated) {
    dst->SpatiallyCalibrated = true;
    dst->XYUnit = g->XYUnit;
    dst->XScale = g->XScale;
    dst->PixelAspectRatio = g->PixelAspectRatio;
    // With XScale 10 and an aspect ratio of 2, YScale becomes 5; a ratio of 0 would divide by
    // zero, so XScale is used unchanged.
    dst->YScale = g->PixelAspectRatio != 0.0 ? g->XScale / g->PixelAspectRatio : g->XScale;
  }
  if (g->DensityFunction != 10) {
    dst->DensityFunction = g->DensityFunction;
    dst->NCoefficients = g->NCoefficients;
    for (int i = 0; i < 6; ++i) dst->Coefficients[i] = g->Coefficients[i];
    dst->ZeroClip = g->ZeroClip;
    dst->ZUnit = g->ZUnit;
  }
}

namespace {
// The platform's reference constant is 32 bits wide, too narrow for a
// pointer, so it holds a token that names the record here.
std::unordered_map<SInt32, PicInfo*>& recordTable() {
  static std::unordered_map<SInt32, PicInfo*> t;
  return t;
}
// Tokens start at 1 because Forgetinfoforwin leaves 0 in the window, which must match no record.
SInt32 nextToken = 1;
}  // namespace

void Setinfoforwin(WindowPtr w, PicInfo* info) {
  if (!w) return;
  SInt32 token = nextToken++;
  recordTable()[token] = info;
  SetWRefCon(w, token);
}

// Removes only the link. The record itself is not freed, and Getinfoforwin returns null for this
// window afterwards.
void Forgetinfoforwin(WindowPtr w) {
  if (!w) return;
  recordTable().erase(GetWRefCon(w));
  SetWRefCon(w, 0);
}

PicInfo* Getinfoforwin(WindowPtr w) {
  if (!w) return nullptr;
  auto& t = recordTable();
  auto it = t.find(GetWRefCon(w));
  return it == t.end() ? nullptr : it->second;
}

// Compares addresses without reading through info, so it can be asked about a pointer whose record
// may already be gone.
bool Infoexists(const PicInfo* info) {
  if (!info) return false;
  for (int i = 1; i <= Npics; ++i)
    if (Getinfoforwin(Picwindow[i]) == info) return true;
  return false;
}

// A positive n is a position in Picwindow, a negative one is a PicID: 2 gives the second window's
// record, -2 the record whose PicID is -2. Zero and unmatched values give null.
PicInfo* Getinfoptr(SInt32 n) {
  if (n >= 1 && n <= Npics) return Getinfoforwin(Picwindow[n]);
  if (n < 0) {
    for (int i = 1; i <= Npics; ++i) {
      PicInfo* p = Getinfoforwin(Picwindow[i]);
      if (p && p->PicID == n) return p;
    }
  }
  return nullptr;
}

// The last exact match wins, and no match gives NoInfo rather than null. TempInfo is left at the
// last record visited, which need not be the one returned.
PicInfo* Findpicinfo(const Str255& title) {
  PicInfo* found = NoInfo;
  for (int i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    TempInfo = p;
    if (p->Title.view() == title.view()) found = p;
  }
  return found;
}

Textinforec* Gettextinfoforwin(WindowPtr w) { return w ? Textinfoof(w) : nullptr; }

// Matches the start of the title, so an empty text fits every window and the last one with a
// record is returned.
Textinforec* Findtextinfo(const Str255& text) {
  Textinforec* found = nullptr;
  SInt16 n = std::min<SInt16>(Ntextwindows, kMaxTextWindows);
  for (SInt16 i = 1; i <= n; ++i) {
    Textinforec* t = Gettextinfoforwin(Textwindow[i]);
    if (t && t->Title.view().starts_with(text.view())) found = t;
  }
  return found;
}

void Resetinfoorvparams() {
  PicInfo* p = Info;
  p->ImageClass = 99;
  p->OrvFormat = kFormatNone;
  p->CompType = 0;
  p->hasSTS = p->STSloaded = p->hasSPS = p->SPSloaded = false;
  p->Sts.reset();
  p->isSPM = p->isFFT = p->wasFFT = false;
  p->SPMstack = p->LEEDIVstack = p->LIVplotStack = p->ROIstack = false;
  p->DigiScan = p->CCD = p->isGradHistogram = p->CommentIsCaption = p->isGradient = false;
  p->ImageHasCaption = p->LatLongValid = p->isKVPstack = false;
  // One scan unit per pixel until something else is set, so ImageWidth and ImageHeight must be
  // filled in before this runs.
  p->ScanSizeX = single(p->ImageWidth);
  p->ScanSizeY = single(p->ImageHeight);
  p->ScanStepX = p->ScanStepY = 1.0f;
  for (double& a : p->AstroPosition) a = 0.0;
  p->AstroInt = 2;
  p->Instrument.Date = "";
  for (int i = 0; i < 6; ++i) p->KestraLinks[i] = nullptr;
  p->KestraKind = 0;
  p->DiffractionValues[0] = 0;
  p->ModuleInt32a = 0;
  p->ReaderInt1 = 0;
  p->ModuleInt16a = 0;
  p->ModuleInt16b = 0;
  p->StsDescriptor = 0;
  p->LivValue = 0.0;
  p->UndoValues[0] = p->UndoValues[1] = 0.0;
}

namespace {
// Gives the undo record the size, row layout and selection of the active image, but not its
// pixels, and allocates no pixel buffer. The region is copied into one of its own, so later
// changes to the selection leave it alone. The port's pixel map is updated too, as drawing through
// it would otherwise use the old row length.
void setupUndoRecord(PicInfo* u) {
  if (!u || u == Info) return;
  const PicInfo* s = Info;
  u->ImageWidth = s->ImageWidth;
  u->RowBytes = s->RowBytes;
  u->ImageHeight = s->ImageHeight;
  u->PixelCount = s->PixelCount;
  u->ImageSize = s->ImageSize;
  u->RoiRect = s->RoiRect;
  if (!u->RoiRgn) u->RoiRgn = NewRgn();
  if (s->RoiRgn) CopyRgn(s->RoiRgn, u->RoiRgn);
  else SetEmptyRgn(u->RoiRgn);
  u->RoiType = s->RoiType;
  u->PicRect = s->PicRect;
  if (u->OffscreenPort) {
    PixMapHandle pm = GetPortPixMap(u->OffscreenPort);
    if (pm && *pm) {
      (*pm)->rowBytes = s->RowBytes;
      (*pm)->bounds = s->PicRect;
    }
    Setportrectvisrgn(u->OffscreenPort, s->PicRect);
  }
}
}  // namespace

void Setupundoinforec() { setupUndoRecord(UndoInfo); }
void Setupundoroiinforec() { setupUndoRecord(UndoRoiInfo); }

// Here n counts units of 10000 pixels: with n at 30, a 640 by 480 image (307200 pixels) is bigger.
// A selection counts by its bounding rectangle, not by the pixels in its region.
bool Selectionbiggerthan(SInt32 n) {
  const PicInfo* p = Info;
  SInt64 area = p->RoiShowing ? SInt64(p->RoiRect.right - p->RoiRect.left) * (p->RoiRect.bottom - p->RoiRect.top)
                              : SInt64(p->PixelCount);
  return SInt64(n) * 10000 < area;
}

// A stack counts with all its slices, even when there is a selection. The comparison is strict, so
// a 1024 by 1024 image is exactly 1 and not bigger than 1.
bool Biggerthanmpix(SInt32 m) {
  const PicInfo* p = Info;
  const double mpix = 1048576.0;
  if (p->StackInfo)
    return double(p->StackInfo->nSlices) * p->ImageWidth * p->ImageHeight / mpix > m;
  if (p->RoiShowing)
    return double(p->RoiRect.right - p->RoiRect.left) * (p->RoiRect.bottom - p->RoiRect.top) / mpix > m;
  return double(p->ImageWidth) * p->ImageHeight / mpix > m;
}

// The first limit below the range picks the step, so limits must stay in falling order and in line
// with steps. For 3 to 97 the range of 94 passes 80, the step is 20, and the ends become 0 and
// 100. The step is set even when AutoscalePlots is off; only the ends then stay as given.
void Calcroundedminmax(double& min, double& max, double& step) {
  static const double limits[] = {80000, 40000, 16000, 8000, 4000, 1600, 800, 400, 160, 80, 40, 16, 8, 4, 1.6,
                                  0.8, 0.4, 0.16, 0.08, 0.04, 0.016, 0.008, 0.004, 0.0016};
  static const double steps[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5,
                                 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005};
  double a = std::fabs(max - min);
  step = 0.0001;
  for (size_t i = 0; i < sizeof(limits) / sizeof(limits[0]); ++i)
    if (a > limits[i]) {
      step = steps[i];
      break;
    }
  // A range of 360 would get step 50 from the table; 30 divides it into 12 equal parts.
  if (std::fabs(a - 360.0) < 0.01) step = 30.0;
  if (a > 0.0016 && AutoscalePlots) {
    min = step * std::round(min / step - 0.5);
    max = step * std::round(max / step + 0.5);
  }
}

bool Noselection() {
  if (Info == NoInfo) {
    Beep();
    return true;
  }
  if (!Info->RoiShowing) {
    Putmessage("Please use a selection tool to make a selection or use the Select All command.");
    Abortmacro();
    return true;
  }
  return false;
}

// Having no selection at all passes this test, so an operation that needs one must also ask
// Noselection.
bool Notrectangular() {
  if (Info->RoiShowing && Info->RoiType != 1) {
    Putmessage("This operation requires a rectangular selection.");
    Abortmacro();
    return true;
  }
  return false;
}

bool Notinbounds() {
  const PicInfo* p = Info;
  if (!p->RoiShowing) return false;
  if (p->RoiType == 3) {
    double x1, y1, x2, y2;
    Getloi(x1, y1, x2, y2);
    if (x1 >= 0 && y1 >= 0 && x2 <= p->RoiRect.right && y2 <= p->RoiRect.bottom) return false;
  }
  const Rect& r = p->RoiRect;
  // The right and bottom sides lie one past the last pixel, so in an image 100 wide a right side
  // of 100 is still inside.
  if (r.left < 0 || r.top < 0 || r.right > p->ImageWidth || r.bottom > p->ImageHeight) {
    if (!Doingmcabatch) Putmessage("This operation requires the selection to be entirely within the image.");
    Abortmacro();
    return true;
  }
  return false;
}

bool Noundo() {
  if (Info->ImageSize > Clipbufsize || Info->ImageSize > Undobufsize) {
    // Names the setting to raise: the user cannot tell otherwise which buffer or where.
    Putmessage(
        "This operation requires that the Undo and Clipboard buffers be at least as large as the image. "
        "Raise the Buffer size in Undo Options (Option-Undo), then restart.");
    return true;
  }
  return false;
}

bool Invertingcalibrationfunction() { return Info->DensityFunction == 0 && Info->Coefficients[1] < 0.0; }

// In these title tests the length given to substr must equal that of the literal, trailing space
// included. A shorter title just compares unequal.
bool Isbrowseimage(const Str255& title) { return title.view().substr(0, 7) == "Browse "; }
bool Isbrowsedata(const Str63& name) { return name.view().substr(0, 5) == "Data "; }
bool Ishoughstack() { return Info->StackInfo && Info->Title.view().substr(0, 8) == "Hough r="; }
bool Isnotimage() { return !Info->Wptr || GetWindowKind(Info->Wptr) != kImageWindowKind; }

namespace {
bool isPlotClass(SInt16 c) { return c == 11 || c == 12 || c == 13 || c == 14 || c == 15 || c == 21 || c == 23; }
}  // namespace

bool Imageis2d() { return !isPlotClass(Info->ImageClass); }
bool Imageisplot() { return isPlotClass(Info->ImageClass); }
bool Isplotkind(char c) {
  for (char k : {'Z', '_', 'c', 'f', 'g', 'h', 'i', 'j', 'o'})
    if (c == k) return true;
  return false;
}

bool Plothasxoffset() {
  const PicInfo* p = Info;
  const SInt16 c = Formatdescriptorfor(p->OrvFormat).plotXOffsetClass;
  // Of class 12 only the dC/dV curves, of class 27 only the spectra with points.
  if (c != 0 && p->ImageClass == c && (c != 12 || p->HeightLabel.view() == "dC/dV") && (c != 27 || p->FtirPoints > 0))
    return true;
  return Doingapdistrib || p->ImageClass == 30;
}

// All three values must agree: direct-colour pixels with three components in 32 bits, which is the
// 4-byte layout that Getline24 and Putline24 step through.
bool Is24bit(const PicInfo* info) {
  if (!info || !info->OffscreenPort) return false;
  PixMapHandle pm = GetPortPixMap(info->OffscreenPort);
  return pm && *pm && (*pm)->pixelType == 16 && (*pm)->pixelSize == 32 && (*pm)->cmpCount == 3;
}
