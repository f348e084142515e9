// The added macro procedures of the plot window: redrawing it, the data of a
// line-scan plot back into the user columns, user-data plots, the plot's
// scales and its pixel and data coordinates, and copies of plots.
#include <algorithm>
#include <cmath>

#include "base/keys.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "plots/linescans.h"
#include "plots/plotcopy.h"
#include "plots/plotwindow.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"

namespace {

SInt16 clamp16(double v) {
  if (!(v == v)) return 0;
  return Roundaway16(v);
}

// getuserdata(var count, string var x unit, string var y unit)
void getUserData() {
  Getlparen();
  const SInt16 count = Getvarref();
  Getcomma();
  const SInt16 xunit = Getstrvarref();
  Getcomma();
  const SInt16 yunit = Getstrvarref();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  SInt16 n = 0;
  Str11 xu, yu;
  if (!Getlinescandata(n, xu, yu)) return;
  Storevariable(count, n);
  Storestring(xunit, Str255(xu.view()));
  Storestring(yunit, Str255(yu.view()));
}

// plotuserdata(title, column, count, x scale, x unit, y unit)
void plotUserData() {
  Getlparen();
  const Str255 title = Getstringexpr();
  Getcomma();
  const double column = Getreal();
  Getcomma();
  const double count = Getreal();
  Getcomma();
  const double xscale = Getreal();
  Getcomma();
  const Str255 xunit = Getstringexpr();
  Getcomma();
  const Str255 yunit = Getstringexpr();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  // The plot takes the count itself once it has checked it.
  const double n = std::isfinite(count) ? std::clamp(std::round(count), -2.0e9, 2.0e9) : 0;
  Plotuserarray(title, clamp16(column), SInt32(n), xscale, Str11(xunit.view().substr(0, 11)),
                Str11(yunit.view().substr(0, 11)));
}

// getplotscale(var x scale, var y scale, var x origin, var y origin, string var x unit, string var y unit)
void getPlotScale() {
  Getlparen();
  SInt16 v[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (k > 0) Getcomma();
    v[k] = Getvarref();
  }
  Getcomma();
  const SInt16 xunit = Getstrvarref();
  Getcomma();
  const SInt16 yunit = Getstrvarref();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  // A plot kind without scales sets none of the four.
  double xs = 0, ys = 0;
  SInt16 x0 = 0, y0 = 0;
  if (Getplotscales(xs, ys, x0, y0)) {
    Storevariable(v[0], xs);
    Storevariable(v[1], ys);
    Storevariable(v[2], x0);
    Storevariable(v[3], y0);
  }
  Storestring(xunit, Str255(Info->XYUnit.view()));
  Storestring(yunit, Str255(Info->ZUnit.view()));
}

// getxyfrompix(px, py, var x, var y) and getpixfromxy(x, y, var px, var py):
// through the scales of the front plot.
void convertCoordinates(bool frompixel) {
  Getlparen();
  const double a = frompixel ? Getinteger() : Getreal();
  Getcomma();
  const double b = frompixel ? Getinteger() : Getreal();
  Getcomma();
  const SInt16 first = Getvarref();
  Getcomma();
  const SInt16 second = Getvarref();
  Getrparen();
  if (Token == DoneT || !Needimage()) return;
  // The front plot's scales; a window without them leaves the last ones found.
  double xs = 0, ys = 0;
  SInt16 x0 = 0, y0 = 0;
  (void)Getplotscales(xs, ys, x0, y0);
  if (frompixel) {
    double x = 0, y = 0;
    Getxyfrompix(Point{clamp16(b), clamp16(a)}, x, y);
    Storevariable(first, x);
    Storevariable(second, y);
  } else {
    Point pt{0, 0};
    Getpixfromxy(a, b, pt);
    Storevariable(first, pt.h);
    Storevariable(second, pt.v);
  }
}

// duplicateplo(title): the front plot copied as File > Duplicate copies it.
void duplicatePlot() {
  const Str255 title = Gettextlist(false);
  if (Token == DoneT) return;
  if (!Frontwindowisplot()) return;
  // The copy is of the window as drawn: a plot set up in this run may not
  // have had its update yet.
  Doupdate(ActiveNonFloatingWindow());
  SOK = Duplicatefrontplot(title, true);
}

}  // namespace

bool Plotreadcommand() {
  switch (Macrocommand) {
    case Macroproc::Redrawplot:  // redrawplot
      if (!Needimage()) return true;
      Computeplotminandmax();
      Setupplot(Zeropos, true);
      return true;
    case Macroproc::Getuserdata: getUserData(); return true;
    case Macroproc::Plotuserdata: plotUserData(); return true;
    case Macroproc::Getplotscale: getPlotScale(); return true;
    case Macroproc::Getxyfrompix: convertCoordinates(true); return true;
    case Macroproc::Getpixfromxy: convertCoordinates(false); return true;
    case Macroproc::Duplicateplo: duplicatePlot(); return true;
    default: return false;
  }
}
