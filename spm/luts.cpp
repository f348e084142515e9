/*
 * Stretches the look-up tables of the open images that share the active image's z unit over one
 * common height range. Matchluts takes the range from the image with the widest one; Changeluts
 * takes it from a dialog or, in a macro, from two globals. Both record the active image with
 * start(), walk the windows with eachImage and pass the fitting images to rescale, which makes
 * each one current, so Info is put back at the end.
 */
#include "spm/luts.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/colortables.h"
#include "display/lut.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "state/macro.h"
#include "platform/dialogs/dialogs.h"

namespace {

constexpr SInt16 kChangeLutsDialog = 2950;

// A table end held far beyond the levels but within reach of the table's
// arithmetic: a range typed far outside the image's heights is no overflow.
SInt32 lutlevel(double v) { return v == v ? SInt32(std::clamp(v, -1.0e6, 1.0e6)) : 0; }

bool isInfoWindow(const PicInfo* p) { return p->Title.str().find("Info About") != std::string::npos; }

// Recorded before the first rescale, which moves Info: the unit and colour table must stay those
// of the image the command started from.
struct Start {
  PicInfo* active;
  Str15 unit;
  bool table;  // the active image shows a colour table
  SInt32 tableID;
};

Start start() {
  PicInfo* a = Info;
  return {a, a->ZUnit, a->LutMode == 0 && a->ColorTableID != 0, a->ColorTableID};
}

// Picwindow counts from 1; a window that has no image record is passed over.
template <typename F>
void eachImage(F&& f) {
  for (SInt16 i = 1; i <= Npics; ++i)
    if (PicInfo* p = Getinfoforwin(Picwindow[i])) f(i, p);
}

// Image p to show hi at pixel value 1 and lo at 254.
void rescale(PicInfo* p, single lo, single hi, const Start& s) {
  const single c0 = single(p->Coefficients[0]), c1 = single(p->Coefficients[1]);
  Info = p;
  if (c1 == 0) {
    // No height a level: no range can be stretched over it.
    Putmessage(Str255("\"") + Str255(p->Title.view()) + "\" has no height scale, so its LUT is left as it is.");
    return;
  }
  // f is the height at pixel value 254, g at 1. With c0 = 25.5 and c1 = -0.1 they are 0.1 and
  // 25.4; for lo = 0.1 and hi = 50.8 the table runs from -254 to 255, and for the image's own
  // range from 0 to 255.
  const single f = c0 + 254 * c1, g = c0 + c1;
  p->LutStart = lutlevel(Roundaway((hi - g) / c1));
  p->LutEnd = lutlevel(double(Roundaway((lo - f) / c1)) + 255);
  Killroi();
  Updatelut();
  Applylookuptable();
  if (s.table) {
    Switchcolortables(Getcolortableitem(SInt16(s.tableID)), false);
    Updatelut();
  }
}

}  // namespace

void Matchluts() {
  if (Npics < 2 || Info == NoInfo) return;
  const Start s = start();
  PicInfo* ref = nullptr;
  // f - g is 253 times the slope, so the widest falling scale gives the most negative value.
  // Starting at 0 leaves out flat and rising scales, and of equal ranges the first one stays.
  single best = 0, lo = 0, hi = 0;
  eachImage([&](SInt16, PicInfo* p) {
    if (p->ZUnit != s.unit || p->DensityFunction != 0) return;
    const single f = single(p->Coefficients[0] + 254 * p->Coefficients[1]), g = single(p->Coefficients[0] + p->Coefficients[1]);
    if (f - g < best) {
      best = f - g;
      ref = p;
      lo = f;
      hi = g;
    }
  });
  // The search only reads the records, so Info needs no restoring here.
  if (!ref) return;
  eachImage([&](SInt16, PicInfo* p) {
    if (p != ref && !isInfoWindow(p) && p->ZUnit == s.unit) rescale(p, lo, hi, s);
  });
  Info = s.active;
}

void Changeluts() {
  if (Info == NoInfo) return;
  const Start s = start();
  if (!Macro) {
    single resetLo = 999999, resetHi = 0;
    eachImage([&](SInt16, PicInfo* p) {
      if (p->ZUnit != s.unit || p->DensityFunction != 0) return;
      resetLo = std::fmin(resetLo, single(p->Coefficients[0] + 254 * p->Coefficients[1]));
      resetHi = std::fmax(resetHi, single(p->Coefficients[0] + p->Coefficients[1]));
    });
    Changelozval = resetLo;
    Changehizval = resetHi;
    Displaydialog(kChangeLutsDialog);
    if (!Dlogref) return;
    // Static texts have no handle: their text is set and the dialog drawn again.
    auto real = [](single v) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", int(Precz), double(v));
      return Str255(buf);
    };
    SetItemText(Dlogref, 11, real(resetLo));
    SetItemText(Dlogref, 12, real(resetHi));
    SetItemText(Dlogref, 15, Str255(s.unit.view()));
    SetItemText(Dlogref, 16, Str255(s.unit.view()));
    DrawDialog(Dlogref);
    bool show = true;
    do {
      // The fields are rewritten on the first pass and after a reset only, so that typing is not
      // overwritten at each event.
      if (show) {
        Setdialogreal(13, Changelozval, 1, Precz);
        Setdialogreal(14, Changehizval, 1, Precz);
        Selectalldialogitemtext(13);
      }
      if (Changelozval != Changehizval) Enabledialogcontrol(1);
      else Disabledialogcontrol(1);
      ModalDialog(Filterproc, &Itemhit);
      show = false;
      if (Itemhit == 13) Changelozval = single(Getdreal(Dlogref, 13));
      else if (Itemhit == 14) Changehizval = single(Getdreal(Dlogref, 14));
      else if (Itemhit == 3) {
        Changelozval = resetLo;
        Changehizval = resetHi;
        show = true;
      }
    } while (Itemhit != 1 && Itemhit != 2);
    Dismissdialog();
    // Cancelling returns before any table has changed.
    if (Itemhit == 2 || Changelozval == Changehizval) return;
  }
  eachImage([&](SInt16, PicInfo* p) {
    if (!isInfoWindow(p) && p->ZUnit == s.unit) rescale(p, Changelozval, Changehizval, s);
  });
  Info = s.active;
}
