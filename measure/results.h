// The results table: one array per measured quantity, indexed by the
// measurement number (rows 1 to Mcount), its counters, the measurement set and
// the commands that add, redo, delete and undo rows. The text of the table
// and the Results window are in resultstext.h. The table's records (its
// counters, units, columns and labels) are in base/resultrecords.h.
#pragma once
#include "base/resultrecords.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

constexpr SInt16 kCommentDialog = 2700;
constexpr SInt16 kCommentField = 4;

// Connects the measuring code to the display's undo and copy.
void Initmeasure();

void Measure();
void Computeresults();
// The row Computeresults gives a traced particle made the selection, from
// the histogram and moment sums of its pixels, with its bounds and its
// corners (image coordinates) in place of the selection's.
void Computeparticleresults(const Rect& bounds, const SInt16* cx, const SInt16* cy, SInt32 corners);
// False, with a beep, when the table is full: the row is refused.
bool Incrementcounter();
void Clearresults(SInt32 n);
void Updatefitellipse();
// The moment sums of the ellipse fit over the selection's pixels (x and y
// counted from its rectangle's left and top). Integers, so that they are
// exact for any image and the same whatever order rows are added in.
struct Momentsums {
  SInt64 n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  double pixelterm = 0;  // the unit pixel's own second moment, once fitted
  // The pixels [i0, i1) of row y.
  void add(SInt32 y, SInt32 i0, SInt32 i1);
  void add(const Momentsums& other);
};
void Resetsums();
void Addmomentsums(const Momentsums& part);
void Computesums(SInt16 y, SInt16 width, const UInt8* line);
// The same sums for the pixels [i0, i1) of row y of the selection rectangle.
void Addspansums(SInt32 y, SInt32 i0, SInt32 i1);
void Getellipseparam(double& major, double& minor, double& angle, double& xcenter, double& ycenter);
void Drawellipse();
void Resetcounter();
void Redomeasurement();
// Removes row i: the later rows of every column move up one, Mcount goes down one.
void Removeresultrow(SInt32 i);
void Deletemeasurement();
void Undolastmeasurement(bool update);
void Deletelines(SInt32 first, SInt32 last);
