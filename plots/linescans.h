// The line scans and curves that the instrument readers show: a curve in
// Plotdata drawn in the plot window at a given size (Duplicateplotwindow,
// display/clipboard.h, copies it into an image window), and the ring of the last ten line-scan
// records that the line-scan plots read back.
#pragma once
#include <vector>

#include "display/picinfo.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kLinescanSlots = 10;
constexpr SInt32 kLinescanPoints = 1024;

struct Linescanrec {
  Str31 Title;
  PicInfo* Owner = nullptr;
  // The owner's identity number: a record freed and reused for another
  // image never matches the old image's data.
  SInt32 OwnerID = 0;
  SInt32 Count = 0;
  Str11 Xunit, Yunit;
  bool Twocurves = false;
  std::vector<single> X, Y, Y2;
};
inline Linescanrec Linescandata[kLinescanSlots];
// The slot last written; -1 before the first.
inline SInt16 Linescandatanum = -1;

// Shows the Plotcount values of Plotdata in the plot window, its plot area
// width x height pixels; the x axis runs over Plotcount / XScale units of
// the current image. Leaves the plot's scales in Tempxscale and Tempyscale
// and its precisions in Plotprecx and Plotprecz.
void Setuplinescanplot(SInt16 width, SInt16 height);
// The same for a ramp (a dC/dV curve): the x axis spans Info's RampSize in
// its own unit, never switched to micrometres.
void Setuprampplot(SInt16 width, SInt16 height);
// Keeps the current plot in the next slot of the ring: Info's title and
// record, up to 1,024 points, x = index / Plotxscale, y = Plotdata and,
// with two curves, Tempplotdata.
void Savelinescandata(bool twoCurves);
// The last record of Info in the ring, or nil; Linescandatanum becomes its
// slot (-1 when there is none, so the next save goes into slot 0).
const Linescanrec* Findlinescandata();
// "The data associated with this <kind> have been overwritten ...".
void Linescandatalost();
// The record of Info copied into the user columns from index 0: x into
// User3, y into User4, the second curve (or 0) into User5; count and the
// units are the record's. With no record left, the overwritten-data
// message; the columns and the outputs stay as they were, and false.
bool Getlinescandata(SInt16& count, Str11& xunit, Str11& yunit);

// The spectroscopy options of current-voltage curves: the plot's vertical
// range from the data (else Imin to Imax), a three-point running mean, the
// current at 0 V taken off, and (plots/stsservices.h) dI/dV.
inline bool AutoScaleSTS = true;
inline bool SmoothSTS = false;
inline bool SetIatVzero = false;
// Applies those options to the curve in Plotdata, whose first point lies
// at xoffset and whose points lie xstep apart (in V); with dI/dV the
// current record's ZUnit gets "/V".
void Applyivoptions(double xoffset, double xstep);
// Shows Plotdata as a current-voltage plot, IVplotWidth x IVplotHeight.
void Setupivplot();
