/*
 * Runs the Measurement Options dialog directly on the global settings: a click or a typed number
 * changes them at once, and copies taken before the dialog opens serve to undo them. Once it
 * closes, numbers out of range are put back, then Cancel restores the rest, and only then are the
 * effects of the final settings applied. A new number of rows is the exception: it is set aside
 * for the next start, and the running program keeps its old limit.
 */
#include "measure/options.h"

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numberfields.h"
#include "base/ports.h"
#include "display/clipboard.h"
#include "display/selections.h"
#include "display/undo.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "state/init.h"

namespace {

// Items 5 to 22 are the check boxes of kinds 0 to 17, so item 14 switches kind 9. The order of the
// kinds' bits and of the dialog's items must stay in step.
enum : SInt16 {
  kFirstKind = 5, kLastKind = 22, kRedirect = 23, kHoles = 24, kWandMeasure = 25, kWandAdjust = 26,
  kHeadings = 27, kMaxRows = 29, kFieldWidth = 31, kPrecision = 33, kFollowImage = 34,
};

// An SInt16 ends at 32,767: 40,000 cast directly would become -25,536, so a usable smaller number
// is given instead.
SInt16 companion(SInt32 rows) { return SInt16(rows > 31999 ? 2048 : rows); }

}  // namespace

void Domeasurementoptions() {
  InitCursor();
  // Kinds that earlier measurements need stay chosen.
  if (Npoints > 0) Measurements |= Measurementbit(3);
  if (Nlengths > 0) Measurements |= Measurementbit(5);
  if (Nangles > 0) Measurements |= Measurementbit(8);
  // Copied after the kinds above are added, so Cancel keeps those too.
  const UInt32 keptSet = Measurements;
  const bool keptRedirect = RedirectSampling, keptHoles = IncludeHoles, keptWand = WandAutoMeasure,
             keptAdjust = WandAdjustAreas, keptHeadings = ShowHeadings, keptFixed = Fixedprec;
  const SInt16 keptWidth = FieldWidth, keptPrec = Precx, keptMaxShort = MaxMeasurements;
  const SInt32 keptMax = MaxMeasLong;

  DialogPtr d = Getgreydialog(kMeasurementOptionsDialog);
  if (!d) return;
  // Sets every check box from the globals. kFollowImage shows the opposite of Fixedprec.
  auto show = [&] {
    for (SInt16 i = kFirstKind; i <= kLastKind; ++i) Setdlogitem(d, i, Measured(i - kFirstKind));
    Setdlogitem(d, kRedirect, RedirectSampling);
    Setdlogitem(d, kHoles, IncludeHoles);
    Setdlogitem(d, kWandMeasure, WandAutoMeasure);
    Setdlogitem(d, kWandAdjust, WandAdjustAreas);
    Setdlogitem(d, kHeadings, ShowHeadings);
    Setdlogitem(d, kFollowImage, !Fixedprec);
  };
  // The number fields are filled once, outside show(), which runs after each event and would
  // otherwise overwrite a number being typed.
  Setdnum(d, kMaxRows, MaxMeasLong);
  Setdnum(d, kFieldWidth, FieldWidth);
  Setdnum(d, kPrecision, Precx);
  Namednumberfield(d, kMaxRows, "the maximum number of measurements", 1, 100000, true);
  Namednumberfield(d, kFieldWidth, "the field width", 1, 18, true);
  Namednumberfield(d, kPrecision, "the decimal places", 0, 8, true);
  show();
  do {
    ModalDialog(nullptr, &Itemhit);
    const SInt16 item = Itemhit;
    if (item >= kFirstKind && item <= kLastKind) Measurements ^= Measurementbit(item - kFirstKind);
    switch (item) {
      case kRedirect: RedirectSampling = !RedirectSampling; break;
      case kHoles: IncludeHoles = !IncludeHoles; break;
      case kWandMeasure: WandAutoMeasure = !WandAutoMeasure; break;
      case kWandAdjust: WandAdjustAreas = !WandAdjustAreas; break;
      case kHeadings: ShowHeadings = !ShowHeadings; break;
      case kFollowImage: Fixedprec = !Fixedprec; break;
      case kMaxRows:
        // The value may be half typed here, so its range is judged only after the dialog closes.
        MaxMeasLong = Getdnum(d, kMaxRows);
        MaxMeasurements = companion(MaxMeasLong);
        break;
      case kFieldWidth: FieldWidth = SInt16(Getdnum(d, kFieldWidth)); break;
      case kPrecision: Precx = SInt16(Getdnum(d, kPrecision)); break;
      default: break;
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  DisposeDialog(d);
  const bool cancelled = Itemhit == 2;

  // Numbers out of range get their old value back, with a beep each.
  if (FieldWidth < 1 || FieldWidth > 18) {
    FieldWidth = keptWidth;
    Beep();
  }
  if (Precx < 0 || Precx > 8) {
    Precx = keptPrec;
    Beep();
  }
  // The two row limits are a pair and go back together.
  if (MaxMeasLong < 1 || MaxMeasLong > 100000) {
    MaxMeasLong = keptMax;
    MaxMeasurements = keptMaxShort;
    Beep();
  }
  if (cancelled) {
    Measurements = keptSet;
    RedirectSampling = keptRedirect;
    IncludeHoles = keptHoles;
    FieldWidth = keptWidth;
    Precx = keptPrec;
    WandAutoMeasure = keptWand;
    WandAdjustAreas = keptAdjust;
    MaxMeasurements = keptMaxShort;
    MaxMeasLong = keptMax;
    ShowHeadings = keptHeadings;
    Fixedprec = keptFixed;
  }
  // Switching a kind off drops its count. Otherwise the next opening of the dialog would find the
  // count above 0 and switch the kind on again.
  if (!Measured(3)) Npoints = 0;
  if (!Measured(5)) Nlengths = 0;
  if (!Measured(8)) Nangles = 0;
  Updatefitellipse();
  if (MaxMeasLong != keptMax) {
    // The arrays keep the size they were made with until the next start.
    Putmessage("You must quit and restart Orvane before the change to Max Measurements will take effect.");
    Newmaxmeasurements = MaxMeasLong;
    MaxMeasLong = keptMax;
    MaxMeasurements = keptMaxShort;
  }
  // The list depends on the kinds, width and decimals. The row limit is left out because it has
  // not changed yet.
  if (Measurements != keptSet || FieldWidth != keptWidth || Precx != keptPrec) Updatelist();
  Changedisplayprecision();
}
