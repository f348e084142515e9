// The results table's records: its counters, units and columns (rows 1 to
// Mcount), the measurement set, the column labels and the Results window.
// The floors below measure/ read them (the Info window's read-outs, the
// clipboard, printing, export); the commands that fill the table are in
// measure/results.h, which includes this.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

// 32 bits: the table may hold more rows than a 16-bit counter can count.
inline SInt32 Mcount = 0;
inline SInt32 Mcount2 = 0;
inline SInt32 MaxMeasLong = 2048;
// Particles the last analysis counted beyond the table's rows (0: none): the
// count says them, the table's text (window and saved file) says them.
inline SInt32 Rowsleftout = 0;
// What the last command that filled the table says of the particles it
// found and gave no row (empty: none); the table's text says it first.
inline Str255 Resultsnote;
inline SInt16 Npoints = 0;
inline SInt16 Nlengths = 0;
inline SInt16 Nangles = 0;
inline bool UnsavedResults = false;
// The units of the table's rows: those of the image its first row measured
// (empty where it was not calibrated), and empty once a row measured in other
// units joins, so that no heading claims a unit some rows are not in.
inline Str15 Resultsxyunit;
inline Str15 Resultszunit;
inline bool Resultsunitschanged = false;  // the window's headings are to be written again
inline SInt32 Measurementtoredo = 0;
inline bool Noshow = false;

// The results window (nil while closed).
inline WindowPtr Resultswindow = nullptr;
constexpr SInt16 kResultsWindowKind = 97;

// The measurement kinds 0 to 20 as a mask, bit k for kind k: 0 area, 1 mean,
// 2 standard deviation, 3 centre, 4 mode, 5 length or perimeter, 6 and 7 the
// axes, 8 angle, 9 integrated density, 10 minimum and maximum, 11 bounding
// box, 12-16 user columns 1-5, 17 the label, 18-20 user columns 7-9.
constexpr UInt32 Measurementbit(int kind) { return UInt32(1) << kind; }
inline UInt32 Measurements = Measurementbit(0) | Measurementbit(1) | Measurementbit(2) | Measurementbit(3) |
                             Measurementbit(5);
inline bool Measured(int kind) { return (Measurements & Measurementbit(kind)) != 0; }
inline bool FitEllipse = true;

// What the last Computeresults found besides the row.
struct Resultsrec {
  double Meanvalue = 0.0;  // mean pixel value, uncalibrated
  SInt16 Minvalue = 0;     // lowest and highest pixel value counted
  SInt16 Maxvalue = 0;
  SInt16 Modevalue = 0;    // the most frequent pixel value
};
inline Resultsrec Results;
// The uncalibrated means of the first measurements: the density calibration's standards.
inline double Umean[21] = {};
inline SInt16 Nstandards = 0;

inline bool RedirectSampling = false;
inline bool IncludeHoles = false;
inline bool ContinuousHistogram = false;
inline bool Histogramfrommenu = false;
inline bool WandAdjustAreas = false;

// The columns, MaxMeasLong + 1 entries each once Allocateresultarrays ran.
inline std::vector<single> Mean, Greymean, Sd, Marea, Mode, Integrateddensity, Idbackground, Xcenter, Ycenter,
    Majoraxis, Minoraxis, Orientation, Mmin, Mmax, Perimlen, Xbboxloc, Ybboxloc, Xbboxsiz, Ybboxsiz, User1, User2,
    User3, User4, User5, User7, User8, User9;
inline std::vector<SInt32> Pixelcount;
inline std::vector<Str31> User6;

inline Str11 Majorlabel = "Majr";
inline Str11 Minorlabel = "Minr";
inline Str11 User1label = "Usr1";
inline Str11 User2label = "Usr2";
inline Str11 User3label = "Usr3";
// A user column holds heights in the image's Z unit (the units line under the
// Results headings names it) while its label is the one recorded here by the
// command that filled it, Step height's "Step" and "   \xB1"; under any other
// label the column has no unit.
inline Str11 User3heightlabel, User4heightlabel;
inline Str11 User4label = "Usr4";
inline Str11 User5label = "Unit";
inline Str11 User6label = "Comm";
inline Str11 User7label = "Usr7";
inline Str11 User8label = "Usr8";
inline Str11 User9label = "Usr9";
// The comment of the last measurement made with Option held.
inline Str255 Comuser6;

// Sizes every column for MaxMeasLong rows, all zero; once a run.
void Allocateresultarrays();
