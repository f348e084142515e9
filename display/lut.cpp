/*
 * Builds the colour table of the current image, shows it, and turns what it shows into pixel
 * values. Updatelut spreads the base palette (RedLut, GreenLut, BlueLut) over LutStart to LutEnd
 * into CTable, and Loadlut copies CTable to the offscreen device. Applylookuptable goes the other
 * way: Getlookuptable derives a 256-entry map from CTable or the density slice, and Applytable
 * runs the selected pixels through it, keeping undo and outline copies. Nearly all of it works on
 * the global Info, and callers that change palette or range fields must run Updatelut before
 * CTable is read.
 */
#include "display/lut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/dialogs.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "display/displayglobals.h"
#include "display/colortables.h"
#include "display/drawing.h"
#include "display/neighbours.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/regionrows.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/lutwindow.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/thresholding.h"
#include "display/titles.h"
#include "display/undo.h"
#include "fileio/identify/formattable.h"
#include "measure/calibration.h"

namespace {
bool isBlack(const RGBColor& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }
RGBColor grey(int g) { return RGBColor{UInt16(g), UInt16(g), UInt16(g)}; }

// The gamma's text in messages and the log: two decimals in a field of four.
Str255 gammaText(double gamma) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4.2f", gamma);
  return Str255(buf);
}
}  // namespace

// The two 1 x 1 worlds exist just for their devices, and the statics keep them alive for the whole
// run. Where a world cannot be made the main device stands in, so both globals are set on return.
// Later calls do nothing once Osgdevice is set.
void Setupoffscreendevices() {
  static GWorldPtr world8 = nullptr, world32 = nullptr;
  if (!Osgdevice) {
    Rect r = MakeRect(0, 0, 1, 1);
    if (NewGWorld(&world8, 8, &r, nullptr, nullptr, 0) == noErr) Osgdevice = GetGWorldDevice(world8);
    if (NewGWorld(&world32, 32, &r, nullptr, nullptr, 0) == noErr) Osgdevice32 = GetGWorldDevice(world32);
    if (!Osgdevice) Osgdevice = GetMainDevice();
    if (!Osgdevice32) Osgdevice32 = GetMainDevice();
  }
}

// All substitutions are made in the local copy t, so the image's own CTable keeps its colours.
// Their order matters: the highlight colours replace extra colours at entry 1, and the two ends
// are set after the black replacement so that Blackrgb goes in unchanged.
void Loadlut(const ColorSpecTable& table) {
  ColorSpec t[256];
  std::memcpy(t, table, sizeof(t));
  for (int k = 1; k <= std::clamp<int>(nExtraColors, 0, 6); ++k) t[k].rgb = Extracolors[k];
  if (HighlightMode) {
    t[1].rgb = Highlight1;
    t[254].rgb = Highlight254;
  }
  // Pure black would be taken for "no colour"; the nearest non-zero grey stands in.
  for (auto& e : t)
    if (isBlack(e.rgb)) e.rgb = grey(256);
  // The screen is direct colour: there is no hardware palette to load.
  if (!OptionKeyWasDown) {
    t[0].rgb = Whitergb;
    t[255].rgb = Blackrgb;
  }
  Setupoffscreendevices();
  PixMapHandle pm = (*Osgdevice)->gdPMap;
  if (pm && *pm && (*pm)->pmTable && *(*pm)->pmTable) {
    ColorTable& ct = **(*pm)->pmTable;
    for (int i = 0; i < 256; ++i) {
      ct.ctTable[i].value = SInt16(i);
      ct.ctTable[i].rgb = t[i].rgb;
    }
    ct.ctSize = 255;
    // A new seed tells QuickDraw that the table has changed; without it, cached colour mappings
    // could go on being used.
    ct.ctSeed = GetCTSeed();
  }
  if (Lutwindow) QDFlushPortBuffer(GetWindowPort(Lutwindow), nullptr);
  if (Info != NoInfo && Info->Wptr) QDFlushPortBuffer(GetWindowPort(Info->Wptr), nullptr);
}

void Loadimagepalette(const RGBColor (&colours)[256]) {
  PicInfo* p = Info;
  for (int i = 0; i < 256; ++i) {
    p->CTable[i].value = SInt16(i);
    p->CTable[i].rgb = colours[i];
  }
  Loadlut(p->CTable);
  p->LutMode = 4;
  // The base palette follows the table, so a later LUT change starts from it.
  for (int i = 0; i < 256; ++i) {
    p->RedLut[i] = UInt8(colours[i].red >> 8);
    p->GreenLut[i] = UInt8(colours[i].green >> 8);
    p->BlueLut[i] = UInt8(colours[i].blue >> 8);
  }
  p->LutStart = 0;
  p->LutEnd = 255;
  p->NColors = 256;
  p->IdentityFunction = false;
  // Isgrayscalelut reads CTable, so this test has to follow the loop that fills it. Mode 5 lets
  // Getlookuptable take the red component alone.
  if (Isgrayscalelut()) p->LutMode = 5;
}

// Rebuilds CTable from the palette, with the palette position counted in ten-thousandths. For the
// range 50 to 100 and 256 colours, step is 51200: level 51 takes colour 5, level 75 colour 128,
// and level 100 would reach 256 and is held at 255. Levels below the range take FillColor1, those
// above it FillColor2.
void Updatelut() {
  PicInfo* p = Info;
  SInt32 start = p->LutStart, end = p->LutEnd;
  SInt32 ncolors = std::clamp<SInt32>(p->NColors, 1, 256);
  SInt64 step = end > start ? (SInt64(ncolors) * 10000) / (SInt64(end) - start) : 2560000;
  // A range starting below 0 has already used part of the palette at level 0: with start at -50,
  // level 0 takes the colour 50 steps in.
  SInt64 acc = start >= 0 ? 0 : -SInt64(start) * step;
  for (int i = 0; i < 256; ++i) {
    RGBColor& c = p->CTable[i].rgb;
    if (i < start) c = p->FillColor1;
    else if (i > end) c = p->FillColor2;
    else {
      SInt64 k = std::min<SInt64>(acc / 10000, ncolors - 1);
      c = RGBColor{UInt16(p->RedLut[k] * 256), UInt16(p->GreenLut[k] * 256), UInt16(p->BlueLut[k] * 256)};
      acc += step;
    }
  }
  // Equal ends make a threshold: levels below it have FillColor1, and the level itself joins those
  // above in FillColor2. Any other range ends thresholding.
  if (start == end) {
    if (start >= 0 && start <= 255) p->CTable[start].rgb = p->FillColor2;
  } else {
    p->Thresholding = false;
  }
  if (!OptionKeyWasDown) {
    p->CTable[0].rgb = Whitergb;
    p->CTable[255].rgb = Blackrgb;
  }
  Loadlut(p->CTable);
  p->IdentityFunction = false;
}

bool Resetgraymap() {
  PicInfo* p = Info;
  Disabledensityslice();
  for (int i = 0; i < 256; ++i) p->RedLut[i] = p->GreenLut[i] = p->BlueLut[i] = UInt8(255 - i);
  p->FillColor1 = Whitergb;
  p->FillColor2 = Blackrgb;
  p->LutStart = 0;
  p->LutEnd = 255;
  p->NColors = 256;
  p->ColorTableID = 0;
  p->LutMode = 3;
  Updatelut();
  const bool redrawn = GrayMapReady && Updatemap();
  // Set after Updatelut, which clears the flag. The ramp built above runs from light at level 0 to
  // dark at level 255, so pixel values and displayed greys agree.
  p->IdentityFunction = true;
  p->InvertedColorTable = false;
  return redrawn;
}

// Fills the map from pixel value to new value from one of three sources: the density slice, a grey
// table or a colour table. The slice case also turns slicing off, so a caller that needs
// DensitySlicing afterwards must save it first, as Applylookuptable does.
void Getlookuptable(Lookuptable& table) {
  const PicInfo* p = Info;
  if (DensitySlicing) {
    for (int v = 0; v < 256; ++v) {
      bool inside = v >= Slicestart && v <= Sliceend;
      if (!inside) table[v] = NonThresholdToBackground ? UInt8(BackgroundIndex) : UInt8(v);
      else table[v] = ThresholdToForeground ? UInt8(ForegroundIndex) : UInt8(v);
    }
    Disabledensityslice();
    return;
  }
  if (p->LutMode == 3 || p->LutMode == 5) {
    for (int v = 0; v < 256; ++v) table[v] = UInt8(255 - (p->CTable[v].rgb.red >> 8));
    return;
  }
  table[0] = 0;
  table[255] = 255;
  // Colours become their weighted brightness, inverted because high values are dark: pure red
  // gives 76.5, cut to 76, so the pixel becomes 179. Values 0 and 255 stay as they are.
  for (int v = 1; v <= 254; ++v) {
    const RGBColor& c = p->CTable[v].rgb;
    double y = 0.3 * (c.red >> 8) + 0.59 * (c.green >> 8) + 0.11 * (c.blue >> 8);
    table[v] = UInt8(std::clamp(255 - int(std::trunc(y)), 0, 255));
  }
}

namespace {
void copyLutFields(const PicInfo* from, PicInfo* to) {
  std::memcpy(to->RedLut, from->RedLut, 256);
  std::memcpy(to->GreenLut, from->GreenLut, 256);
  std::memcpy(to->BlueLut, from->BlueLut, 256);
  to->LutStart = from->LutStart;
  to->LutEnd = from->LutEnd;
  to->NColors = from->NColors;
  to->LutMode = from->LutMode;
  std::memcpy(to->CTable, from->CTable, sizeof(from->CTable));
  to->FillColor1 = from->FillColor1;
  to->FillColor2 = from->FillColor2;
  to->SavedFillColor1 = from->SavedFillColor1;
  to->SavedFillColor2 = from->SavedFillColor2;
}
}  // namespace

// There is a single slot, so a second save replaces the first. ColorTableID and the thresholding,
// identity and inversion flags are not part of it, and Getlutinfo does not reload the device.
void Savelutinfo() { copyLutFields(Info, &Saveinforec); }
void Getlutinfo() { copyLutFields(&Saveinforec, Info); }

// Puts back the LUT held in UndoInfo and does nothing when there is no separate undo record.
// CTable is copied, not rebuilt through Updatelut, because Setlutgamma and Loadimagepalette write
// colours into it directly.
void Undolutchange() {
  PicInfo* p = Info;
  const PicInfo* u = UndoInfo;
  if (!u || u == p) return;
  std::memcpy(p->RedLut, u->RedLut, 256);
  std::memcpy(p->GreenLut, u->GreenLut, 256);
  std::memcpy(p->BlueLut, u->BlueLut, 256);
  p->NColors = u->NColors;
  p->LutStart = u->LutStart;
  p->LutEnd = u->LutEnd;
  p->FillColor1 = u->FillColor1;
  p->FillColor2 = u->FillColor2;
  p->LutMode = u->LutMode;
  p->ColorTableID = u->ColorTableID;
  std::memcpy(p->CTable, u->CTable, sizeof(p->CTable));
  Loadlut(p->CTable);
  p->Thresholding = false;
  Whattoundo = 0;
}

bool Isgrayscalelut() {
  for (const auto& e : Info->CTable)
    if (e.rgb.red != e.rgb.green || e.rgb.green != e.rgb.blue) return false;
  return true;
}

// Reverses just the NColors entries in use, since the rest of the palette arrays is not spread
// over the range. CTable is left alone, so the caller must run Updatelut for the inversion to
// show.
void Invertpalette() {
  PicInfo* p = Info;
  Disabledensityslice();
  p->Thresholding = false;  // thresholding ends with the inversion
  int n = std::clamp<int>(p->NColors, 1, 256) - 1;
  std::reverse(p->RedLut, p->RedLut + n + 1);
  std::reverse(p->GreenLut, p->GreenLut + n + 1);
  std::reverse(p->BlueLut, p->BlueLut + n + 1);
  std::swap(p->FillColor1, p->FillColor2);
  p->InvertedColorTable = !p->InvertedColorTable;
  p->IdentityFunction = false;
}

// Changes the calibration and no pixel: a value is Coefficients[0] + Coefficients[1] * level, so
// outside the isSPM case level 10 reads as 245. NoInfo receives the same function.
void Invertgraylevels() {
  PicInfo* p = Info;
  p->DensityFunction = 0;
  p->NCoefficients = 2;
  for (double& c : p->Coefficients) c = 0.0;
  if (p->isSPM) {
    p->Coefficients[1] = double(p->RescaleHigh - p->RescaleLow) / 253.0 * p->ZScaleFactor;
    p->Coefficients[0] = 0.0;
  } else {
    p->Coefficients[1] = -1.0;
    p->Coefficients[0] = 255.0;
  }
  p->ZeroClip = false;
  p->ZUnit = "";
  Nknownvalues = 0;
  if (p != NoInfo) {
    NoInfo->DensityFunction = p->DensityFunction;
    NoInfo->NCoefficients = p->NCoefficients;
    for (int i = 0; i < 6; ++i) NoInfo->Coefficients[i] = p->Coefficients[i];
    NoInfo->ZeroClip = false;
    NoInfo->ZUnit = "";
  }
  Generatevalues();
  Updatetitlebar();
}

void Redrawlutwindow() {
  Loadlut(Info->CTable);
  Cheight = SInt16(276 + 10 * nExtraColors);
  if (Lutwindow) SizeWindow(Lutwindow, Cwidth, Cheight, true);
  if (Screendepth() != 8) Drawlut();
}


namespace {

// A table of two values split at one level, as thresholds make: applied as a
// comparison, which runs in vector lanes where a look-up cannot.
struct Tablestep {
  bool step = false;
  SInt32 level = 0;  // first entry of the upper value (0..256)
  UInt8 below = 0, above = 0;
};

// Finds the first level whose entry differs from entry 0 and checks that the rest of the table is
// constant. A table of 0 up to 127 and 255 from 128 gives level 128; a uniform table gives level
// 256, where t[level] would lie outside the table, so above repeats below. A third value leaves
// step false.
Tablestep stepOf(const Lookuptable& t) {
  Tablestep s;
  SInt32 level = 1;
  while (level < 256 && t[level] == t[0]) ++level;
  for (SInt32 v = level; v < 256; ++v)
    if (t[v] != t[level]) return s;
  s.step = true;
  s.level = level;
  s.below = t[0];
  s.above = level < 256 ? t[level] : t[0];
  return s;
}

void mapRow(UInt8* row, SInt32 n, const Lookuptable& t, const Tablestep& s) {
  if (s.step) {
    // The level is at least 1: every value below it maps to below.
    const UInt8 last = UInt8(s.level - 1), lo = s.below, hi = s.above;
    for (SInt32 i = 0; i < n; ++i) row[i] = row[i] > last ? hi : lo;
    return;
  }
  // Eight pixels read and written as one word: the look-ups are what is left.
  SInt32 i = 0;
  for (; i + 8 <= n; i += 8) {
    UInt64 w;
    std::memcpy(&w, row + i, 8);
    UInt64 m = 0;
    // Each byte goes back to the position it came from, so the result does not depend on the
    // machine's byte order.
    for (int k = 0; k < 8; ++k) m |= UInt64(t[(w >> (8 * k)) & 0xFF]) << (8 * k);
    std::memcpy(row + i, &m, 8);
  }
  for (; i < n; ++i) row[i] = t[row[i]];
}

}  // namespace

void Applytable(const Lookuptable& table) { Applytable(table, false); }

// Maps the selection through the table, or the whole image when nothing is selected. The undo copy
// is arranged first, then one of three routes runs: rows copied and mapped in one pass, a copy
// alone when no pixel would change, or rows mapped one at a time after a full Setupundo. A
// selection made here is ended again at the close; the user's own stays shown.
void Applytable(const Lookuptable& table, bool wholewindowredrawnafter) {
  if (Notinbounds()) return;
  bool selectedAll = false;
  if (!Info->RoiShowing) {
    Selectall(false);
    selectedAll = true;
  }
  if (Toowide()) {
    if (selectedAll) Killroi();
    return;
  }
  Showwatch();
  PicInfo* p = Info;
  bool shaped = p->RoiType != 1;
  // A rectangle's rows are kept for undo in the pass that maps them, while
  // each row is in the cache.
  Ptr keep = nullptr;
  // The single pass finds rows in the undo copy by RowBytes, so it is used only when the image
  // size is exactly RowBytes times the height.
  if (shaped || p->ImageSize != SInt32(p->RowBytes) * p->ImageHeight) Setupundo("Apply LUT");
  else keep = Setupundoinpass("Apply LUT");
  bool useMask = shaped && Setupmask();
  Whattoundo = 6;
  const Rect r = p->RoiRect;
  SInt32 width = SInt32(r.right) - r.left, height = SInt32(r.bottom) - r.top;
  // A table that maps every value to itself changes no pixel.
  bool identity = true;
  for (SInt32 v = 0; v < 256 && identity; ++v) identity = table[v] == v;
  const bool mapping = width > 0 && height > 0 && p->PixelBase && !identity;
  // A selection that stays shown needs the clean copy of the changed
  // pixels for its outline: written in the same pass, from the cache.
  Ptr roiKeep = nullptr;
  if (keep && mapping) {
    if (!selectedAll) roiKeep = Undoroiforpass();
    const Tablestep step = stepOf(table);
    const size_t rb = size_t(p->RowBytes), whole = size_t(p->ImageSize);
    UInt8* base = reinterpret_cast<UInt8*>(p->PixelBase);
    const SInt32 top = std::clamp<SInt32>(r.top, 0, p->ImageHeight);
    // Clamping bottom to at least top keeps the row count from going negative when the selection
    // lies outside the image.
    const SInt32 bottom = std::clamp<SInt32>(r.bottom, top, p->ImageHeight);
    const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
    auto both = [&](size_t at, size_t n) {
      Copyundorow(keep + at, base + at, n);
      if (roiKeep) Copyundorow(roiKeep + at, base + at, n);
    };
    both(0, size_t(top) * rb);
    // The pass is bound by the memory it streams (the undo and outline
    // copies): a few cores, each with its own rows, move more of it at once.
    const SInt64 rows = bottom - top;
    const SInt32 workers = Parallelworkers(rows * SInt64(rb), SInt64(1) << 22);
    Parallelfor(rows, workers, [&](SInt64 first, SInt64 last, SInt32) {
      for (SInt64 y = top + first; y < top + last; ++y) {
        UInt8* row = base + ptrdiff_t(y) * ptrdiff_t(rb);
        // The order inside the loop is essential: the undo copy takes the row before mapRow
        // overwrites it, and the outline copy takes it afterwards. Rows outside the selection are
        // the same in both, which is why both() can write them together.
        Copyundorow(keep + (row - base), row, rb);
        if (right > left) mapRow(row + left, right - left, table, step);
        if (roiKeep) Copyundorow(roiKeep + (row - base), row, rb);
      }
      Endundorows();
    });
    const size_t after = size_t(bottom) * rb;
    both(after, whole - after);
    Endundorows();
  } else if (keep) {
    // Setupundoinpass left the copying to the pass, so the undo copy must still be filled when
    // there is nothing to map.
    Copyforundo(keep, p->PixelBase, size_t(p->ImageSize));
  } else if (mapping) {
    const Tablestep step = stepOf(table);
    for (SInt32 y = r.top; y < r.bottom; ++y) {
      if (useMask) {
        Getline(r.left, y, width, Templine);
        mapRow(Templine, width, table, step);
        Putlineusingmask(r.left, y, width, Templine);
      } else if (shaped) {
        // Without the mask buffer the region itself says which pixels belong.
        UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes;
        Forregionrow(p->RoiRgn, y, r.left, r.right, [&](SInt32 x0, SInt32 x1) {
          mapRow(row + x0, x1 - x0, table, step);
        });
      } else {
        UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + ptrdiff_t(y) * p->RowBytes + r.left;
        mapRow(row, width, table, step);
      }
    }
  }
  if (selectedAll) {
    Endmadeselection(wholewindowredrawnafter ? p->PicRect : Rect{});
  } else {
    Setuproirect(roiKeep != nullptr);
  }
}

// Paints the selection's region as 255 on 0 into the UndoRoiInfo image, where Putlineusingmask
// reads it. Only the bounds of the selection are erased first, so the mask holds good inside
// RoiRect and nowhere else. On false, Applytable takes its pixels from the region's rows.
bool Setupmask() {
  if (Noundo()) return false;
  PicInfo* m = UndoRoiInfo;
  if (!m || !m->OffscreenPort || m == Info) return false;
  Setupundoroiinforec();
  CGrafPtr savePort;
  GDHandle saveDevice;
  GetGWorld(&savePort, &saveDevice);
  SetGWorld(m->OffscreenPort, Osgdevice);
  PenNormal();
  PmForeColor(255);
  PmBackColor(0);
  Rect r = Info->RoiRect;
  EraseRect(&r);
  PaintRgn(Info->RoiRgn);
  SetGWorld(savePort, saveDevice);
  return true;
}

// Writes the buffer's pixels where the mask is 255 and puts the old ones back elsewhere: a mask of
// 0, 255, 255, 0 changes the middle two. Info is switched for a moment because Getline reads the
// current image. The buffer must not be Aline, which is overwritten first; at most MaxLine pixels
// are handled.
void Putlineusingmask(SInt32 x, SInt32 y, SInt32 count, const UInt8* buffer) {
  SInt32 n = std::min<SInt32>(count, MaxLine);
  if (n <= 0 || !buffer) return;
  Getline(x, y, n, Aline);
  PicInfo* keep = Info;
  if (!UndoRoiInfo) return;
  Info = UndoRoiInfo;
  Getline(x, y, n, Maskline);
  Info = keep;
  for (SInt32 i = 0; i < n; ++i)
    if (Maskline[i] == 255) Aline[i] = buffer[i];
  Putline(x, y, n, Aline);
}

void Setuproirect(bool copiedinpass) {
  // The ROI copy must hold the changed pixels, or the next outline pass
  // would put the old rows back; the change stays undoable.
  const auto keep = Whattoundo;
  Setupundoroi(copiedinpass);
  UndoFromClip = false;
  Info->RoiShowing = true;
  Whattoundo = keep;
}

namespace {
constexpr SInt16 kBinaryOptionsDialog = 40;

// What Apply LUT writes for the sliced levels (items 3 and 4) and the others
// (items 5 and 6). False when cancelled, with both settings as they were.
bool Binaryoptions() {
  const bool keepForeground = ThresholdToForeground, keepBackground = NonThresholdToBackground;
  DialogPtr d = Getgreydialog(kBinaryOptionsDialog);
  if (!d) return false;
  auto show = [d] {
    Setnmdlogcontrol(d, 3, ThresholdToForeground ? 1 : 0);
    Setnmdlogcontrol(d, 4, ThresholdToForeground ? 0 : 1);
    Setnmdlogcontrol(d, 5, NonThresholdToBackground ? 1 : 0);
    Setnmdlogcontrol(d, 6, NonThresholdToBackground ? 0 : 1);
  };
  show();
  do {
    ModalDialog(Filterproc, &Itemhit);
    if (Itemhit == 3 || Itemhit == 4) ThresholdToForeground = !ThresholdToForeground;
    else if (Itemhit == 5 || Itemhit == 6) NonThresholdToBackground = !NonThresholdToBackground;
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  if (Itemhit == 2) {
    ThresholdToForeground = keepForeground;
    NonThresholdToBackground = keepBackground;
    return false;
  }
  return true;
}
}  // namespace

// Makes the pixels hold what the LUT shows, then puts a plain grey ramp back and adjusts the
// calibration. With the range 50 to 150 and values equal to levels, pixel 50 becomes 0 and 150
// becomes 255; the new offset 50 and slope 100 / 255 make them read 50 and 150 as before.
void Applylookuptable() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (SetSliceForLUT) {
    Disabledensityslice();
    p->LutStart = Slicestart;
    p->LutEnd = Sliceend;
    Updatelut();
  }
  double c0 = p->Coefficients[0], c1 = p->Coefficients[1];
  // Taken now because Resetgraymap sets the range back to 0 and 255. The mode and slicing flags
  // below are saved early for the same reason: later steps change them.
  single low = single(p->LutStart * c1 + c0), high = single(p->LutEnd * c1 + c0);
  bool wasMode5 = p->LutMode == 5;
  bool slicing = DensitySlicing;
  // Asked before anything changes, so that Cancel leaves the image and its LUT alone.
  if (slicing && !Macro && !Binaryoptions()) return;
  bool tableCase = p->ColorTableID != 0 && !OptionKeyWasDown;
  SInt32 tableID = p->ColorTableID;
  // A numbered colour table is replaced by a grey ramp over the same range, so the pixels are
  // stretched by their place in the table and not by the brightness of its colours.
  if (tableCase) {
    for (int i = 0; i < 256; ++i) p->RedLut[i] = p->GreenLut[i] = p->BlueLut[i] = UInt8(255 - i);
    p->FillColor1 = RGBColor{65279, 65279, 65279};
    p->FillColor2 = RGBColor{256, 256, 256};
    p->NColors = 256;
    p->ColorTableID = 0;
    p->LutMode = 3;
    Updatelut();
  }
  bool greyLut = p->LutMode == 3 || p->LutMode == 5;
  bool colourCase = !greyLut && !slicing;
  // Without a selection Applytable takes the whole image, which a change from colours to
  // brightness needs, as one LUT serves all its pixels.
  if (colourCase) Killroi();
  if (p->Thresholding) p->BinaryPic = true;
  Lookuptable table;
  Getlookuptable(table);
  // Must follow Getlookuptable, which reads the CTable this replaces. A sliced colour LUT keeps
  // its colours, since the slice map does not depend on them.
  if (!(!greyLut && slicing)) Resetgraymap();
  Applytable(table);
  if (colourCase) Whattoundo = 0;
  if (p->DensityFunction != 10) {
    p->DensityFunction = 0;
    p->NCoefficients = 2;
    p->Coefficients[0] = low;
    p->Coefficients[1] = (double(high) - low) / 255.0;
    p->ZeroClip = false;
    Generatevalues();
    if (p->isSPM && p->OrvFormat != kFormatWatech && p->ZScaleFactor != 0.0f)
      p->ZOffsetValue = Roundaway(p->Coefficients[0] / p->ZScaleFactor);
    if (p->StackInfo && p->SPMstack) Setslicerec(p, p, p->StackInfo->CurrentSlice);
  }
  if (wasMode5) Removedensitycalibration();
  if (tableCase) {
    // Updatelut and Loadlut fix entries 0 and 255 to white and black, so pixels at the ends move
    // to 1 and 254, where they show the colours of the returning table.
    Changevalues(0, 0, 1);
    Changevalues(255, 255, 254);
    // The colour table comes back over the stretched pixels.
    Switchcolortables(Getcolortableitem(SInt16(std::clamp<SInt32>(tableID, -32768, 32767))), true);
  }
  Sessionlog("Apply LUT");
}

// Values from low to high, both included, become newValue. With low above high the table is the
// identity and no pixel changes.
void Changevalues(SInt16 low, SInt16 high, SInt16 newValue) {
  Lookuptable table;
  for (int v = 0; v < 256; ++v) table[v] = (v >= low && v <= high) ? UInt8(newValue) : UInt8(v);
  Applytable(table);
}

void Invertlut() {
  if (Info == NoInfo) return;
  Setuplutundo();
  Invertpalette();
  Updatelut();
  // Set after Updatelut and without another one, so CTable keeps the inverted ramp while
  // Applylookuptable sees a reversed range. In the plain grey case with values equal to levels
  // this gives offset 255 and slope -1, so the inverted pixels still read as their old values.
  Info->LutStart = 255;
  Info->LutEnd = 0;
  Applylookuptable();
}

void Invertlut254() {
  Lookuptable table;
  // Results stay within 1 to 254: both 0 and 1 become 254, and both 254 and 255 become 1.
  for (int v = 0; v < 256; ++v) table[v] = UInt8(std::clamp(255 - v, 1, 254));
  Applytable(table);
}

// Writes the curve into CTable alone, so the next Updatelut replaces it with the palette. For
// gamma 2, level 128 gives 128 * 128 / 255, about 64, and is shown as grey 191. Level 0 is set
// apart because its logarithm is not finite.
void Setlutgamma(double gamma) {
  PicInfo* p = Info;
  p->CTable[0].rgb = grey(65280);
  for (int i = 1; i < 256; ++i) {
    // 255 (i / 255)^gamma; a gamma too large for the exponent keeps level 255 at 255.
    double g = std::exp(std::log(i / 255.0) * gamma + std::log(255.0));
    if (std::isnan(g)) g = 255.0;
    int level = Roundaway(std::clamp(g, 0.0, 255.0));
    p->CTable[i].rgb = grey((255 - level) * 256);
  }
  Drawmap();
  if (Mapwindow) QDFlushPortBuffer(GetWindowPort(Mapwindow), nullptr);
  Loadlut(p->CTable);
  if (gamma != Prevgamma) Showmessage(Str255("Gamma = ") + gammaText(gamma));
  Prevgamma = gamma;
}

void Setgammafrommouse() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  p->LutMode = 5;
  GrafPtr savePort;
  GetPort(&savePort);
  if (Mapwindow) SetPort(GetWindowPort(Mapwindow));
  single gamma = 1.0f;
  // At least one pass: the click itself sets a gamma even when released at once.
  do {
    Point pt;
    GetMouse(&pt);
    // The mouse may leave the window; past this the curve no longer changes visibly.
    int k = std::clamp(int(pt.h) - 43, -400, 400);
    // Horizontal position 43 gives gamma 1; 24 pixels further right gives about 2.03, or about
    // 9.85 with Shift down.
    gamma = single(std::pow(Shiftkeydown() ? 1.1 : 1.03, k));
    Setlutgamma(gamma);
  } while (StillDown());
  SetPort(savePort);
  Sessionlog(Str255("Set LUT Gamma = ") + gammaText(gamma));
}

void Setsystemlut() { Switchcolortables(Menu::ColorTables::System, false); }


void Applylutatthresh(SInt16 level) {
  if (Info == NoInfo) return;
  Enablethresholding(level);
  // Getlookuptable reads CTable, so the table has to be rebuilt before it is applied.
  Updatelut();
  Applylookuptable();
}

void Selectluttool() {
  if (Currenttool == kLutTool || Currenttool == kWandTool) return;
  if (Toolwindow) {
    GrafPtr savePort;
    GetPort(&savePort);
    SetPort(GetWindowPort(Toolwindow));
    // Both the old tool's box and the new one need redrawing; the range test keeps Currenttool
    // from indexing outside Toolrect.
    if (Currenttool >= 0 && Currenttool <= kMaxToolNumber) InvalWindowRect(Toolwindow, &Toolrect[Currenttool]);
    InvalWindowRect(Toolwindow, &Toolrect[kLutTool]);
    SetPort(savePort);
  }
  Currenttool = kLutTool;
  Isselectiontool = false;
}

// Shortens the range from the top: n = 40 gives 0 to 215, so levels above 215 take FillColor2 and
// the palette is squeezed into the rest.
void Makedarkdarker(SInt16 n) {
  Info->LutStart = 0;
  Info->LutEnd = std::clamp(255 - n, 0, 255);
  Drawmap();
  Updatelut();
}

void Makelightlighter(SInt16 n) {
  Info->LutStart = std::clamp<SInt32>(n, 0, 255);
  Info->LutEnd = 255;
  Drawmap();
  Updatelut();
}

void Increasecontrast(SInt16 n) {
  SInt32 s = std::clamp<SInt32>(n, 0, 255), e = std::clamp(255 - n, 0, 255);
  // The ends cross once n passes 127: n = 200 gives 200 and 55, and both become 127, which
  // Updatelut draws as a two-colour split.
  if (s > e) s = e = (s + e) / 2;
  Info->LutStart = s;
  Info->LutEnd = e;
  Drawmap();
  Updatelut();
}
