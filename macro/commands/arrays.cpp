// The predefined arrays: result columns, the histogram, the colour tables,
// the plot values, the selection's coordinates and the macro line buffer.
#include <vector>

#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/results.h"
#include "plots/histogram.h"
#include "plots/plotwindow.h"

namespace {

// The result column of an array code, or null.
std::vector<single>* column(SInt32 code) {
  // The pointers lead to the shared result columns themselves, so a write through one changes the
  // measurements. Null sends the callers on to their own switch for the remaining arrays.
  switch (code) {
    case Macroarray::Rarea: return &Marea;
    case Macroarray::Rmean: return &Mean;
    case Macroarray::Rmode: return &Mode;
    case Macroarray::Rx: return &Xcenter;
    case Macroarray::Ry: return &Ycenter;
    case Macroarray::Xi: return &Xinside;
    case Macroarray::Yi: return &Yinside;
    case Macroarray::Rlength: return &Perimlen;
    case Macroarray::Rmajor: return &Majoraxis;
    case Macroarray::Rminor: return &Minoraxis;
    case Macroarray::Rangle: return &Orientation;
    case Macroarray::Rmin: return &Mmin;
    case Macroarray::Rmax: return &Mmax;
    case Macroarray::Ruser1: return &User1;
    case Macroarray::Ruser2: return &User2;
    case Macroarray::Ruser3: return &User3;
    case Macroarray::Ruser4: return &User4;
    case Macroarray::Ruser5: return &User5;
    case Macroarray::Ruser7: return &User7;
    case Macroarray::Ruser8: return &User8;
    case Macroarray::Ruser9: return &User9;
    case Macroarray::Rstddev: return &Sd;
    default: return nullptr;
  }
}

// Both bounds are inclusive.
bool checkIndex(SInt32 i, SInt32 low, SInt32 high) {
  if (i < low || i > high) {
    Macroerror("Array index out of range");
    return false;
  }
  return true;
}

// "[" index "]"; for the byte-indexed arrays through the byte check.
SInt32 getIndex(bool byteIndex) {
  Gettoken();
  if (Token != LeftBracket) {
    Macroerror("\"[\" expected");
    return 0;
  }
  const SInt32 i = byteIndex ? Getbyteargument() : Getinteger();
  Gettoken();
  // DoneT passes without a message of its own, so a run already stopped while reading the index is
  // not reported twice.
  if (Token != RightBracket && Token != DoneT) Macroerror("\"]\" expected");
  return i;
}

// Reading these indexes as bytes keeps them in 0..255, which is why the histogram and colour table
// cases index without a checkIndex.
bool byteIndexed(SInt32 code) { return code == 0 || (code >= 22 && code <= 24); }

UInt16 lutComponent(const RGBColor& c, SInt32 code) { return code == 22 ? c.red : code == 23 ? c.green : c.blue; }

// The column's element i, or 0 where the columns are not allocated yet.
single& element(std::vector<single>& v, SInt32 i) {
  static single none = 0;
  if (size_t(i) < v.size()) return v[size_t(i)];
  none = 0;
  return none;
}

}  // namespace

double Arrayvalue() {
  // Kept before the index is read, because an index that itself reads an array, as in
  // rarea[rx[1]], needs Macrocommand for its own code.
  const SInt32 code = Macrocommand;
  if (code > 30) return 0;
  const SInt32 i = getIndex(byteIndexed(code));
  if (Token == DoneT) return 0;
  if (std::vector<single>* v = column(code)) {
    // Reading accepts element 0 for codes 14 to 21, while Arrayassign accepts it for 14 to 18;
    // ruser7[0] can therefore be read but not assigned.
    const SInt32 low = code >= 14 && code <= 21 ? 0 : 1;
    return checkIndex(i, low, MaxMeasLong) ? element(*v, i) : 0;
  }
  switch (code) {
    case Macroarray::Histogram: return Histogram[i];
    case Macroarray::Redlut:
    case Macroarray::Greenlut:
    case Macroarray::Bluelut: {
      // The table images are drawn with (the screen is direct colour, so the
      // screen's own table is the same one).
      PixMapHandle pm = Osgdevice && *Osgdevice ? (*Osgdevice)->gdPMap : nullptr;
      if (!pm || !*pm || !(*pm)->pmTable || !*(*pm)->pmTable) return 0;
      // Components are 16 bits wide and macros see the high byte: 51200 >> 8 gives 200.
      return lutComponent((**(*pm)->pmTable).ctTable[i].rgb, code) >> 8;
    }
    case Macroarray::Linebuffer: return checkIndex(i, 0, kLinebufferBytes - 3) ? Macrosp->Linebuffer[i] : 0;
    case Macroarray::Plotdata:
      // An index above 16381 stops with an error; one within that range but past the stored plot
      // values quietly gives 0.
      return checkIndex(i, 0, 16381) && size_t(i) < Plotdata.size() ? Plotdata[size_t(i)] : 0;
    case Macroarray::Xcoordinates: {
      if (!checkIndex(i, 1, Maxcoordinates)) return 0;
      // Macro indexes start at 1, the stored points at 0.
      double x = Xcoordinates[i - 1];
      if (Info != NoInfo && Info->SpatiallyCalibrated && Info->XScale != 0) x /= Info->XScale;
      return x;
    }
    case Macroarray::Ycoordinates: {
      if (!checkIndex(i, 1, Maxcoordinates)) return 0;
      double y = Ycoordinates[i - 1];
      // The flip works in pixels, so it must precede the scaling: with height 32 and YScale 2, a
      // stored 3 becomes 28 and then 14.
      if (InvertYCoordinates && Info != NoInfo) y = Info->ImageHeight - y - 1;
      if (Info != NoInfo && Info->SpatiallyCalibrated && Info->YScale != 0) y /= Info->YScale;
      return y;
    }
    case Macroarray::Scion: Macroerror("No Scion LG-3"); return 0;
    default: return 0;
  }
}

void Arrayassign() {
  const SInt32 code = Macrocommand;
  const SInt32 i = getIndex(byteIndexed(code));
  if (Token == DoneT) return;
  Gettoken();
  if (Token != AssignOp) {
    Macroerror("\":=\" expected");
    return;
  }
  if (code == 30) {
    Macroerror("No Scion LG-3");
    return;
  }
  // Refused after the index and ":=" have been read but before the value, so a syntax error there
  // is reported first.
  if (code == 0 || code == 28 || code == 29) {
    Macroerror("Read-only array");
    return;
  }
  const bool byteValue = (code >= 22 && code <= 24) || code == 26;
  const double value = byteValue ? double(Getbyteargument()) : Getexpression();
  // A value that ended the run is not stored.
  if (Token == DoneT) return;
  if (std::vector<single>* v = column(code)) {
    const SInt32 low = code >= 14 && code <= 18 ? 0 : 1;
    if (checkIndex(i, low, MaxMeasLong)) element(*v, i) = single(value);
    return;
  }
  switch (code) {
    case Macroarray::Redlut:
    case Macroarray::Greenlut:
    case Macroarray::Bluelut:
      if (Info != NoInfo) {
        RGBColor& c = Info->CTable[i].rgb;
        UInt16& part = code == 22 ? c.red : code == 23 ? c.green : c.blue;
        // Puts the byte in the high half of the component, the inverse of the shift in Arrayvalue:
        // 200 is stored as 51200.
        part = UInt16(SInt32(value) * 256);
      }
      break;
    case Macroarray::Linebuffer:
      if (checkIndex(i, 0, kLinebufferBytes - 3)) Macrosp->Linebuffer[i] = UInt8(value);
      break;
    case Macroarray::Plotdata:
      if (checkIndex(i, 0, 16381) && size_t(i) < Plotdata.size()) Plotdata[size_t(i)] = single(value);
      break;
    default: break;
  }
}
