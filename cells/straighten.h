// Object straightening: a curved elongated object of the active 8-bit image,
// given by two clicked or given ends (traced along its ridge) or by a drawn
// straight, segmented or freehand line, gets a fitted centre line, and one
// profile across the object at every pixel of that line makes the columns
// (or, in karyotype mode, the rows) of a new image titled "<title> straight".
#pragma once
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// The ends used when no clicks are asked for, window coordinates.
inline Point Givenstartpoint{};
inline Point Givenendpoint{};
inline SInt16 Startgrey = 0, Endgrey = 0;
inline SInt16 Savedlinewidth = 1;
inline bool Lengthmismatch = false;
inline double Endsdistance = 0, Clickslength = 0, Actuallength = 0;
inline SInt16 Objectfirstindex = 0, Objectlastindex = 0;
// 0: the object runs left to right (profiles are columns); 1: top to bottom.
inline SInt32 Straightendir = 0;
inline bool Straightenok = false;
// Points of the fitted one-pixel centre line, the rounded length and the axis width.
inline SInt16 Numpointsincl = 0;
inline SInt16 Approxlength = 0, Approxwidth = 0;
// The extended centre line of the last straightening, image coordinates, 1-based.
inline std::vector<single> Xroicoords, Yroicoords;
// The ring radius a karyotype straightening traces with (its mean chromosome width).
inline SInt16 Karyomeanwidth = 10;
// True while the lipid-body analysis straightens its cells.
inline bool DoingLBA = false;
// Karyotype mode (DoingKaryotype): the chromosome's number for the title, the
// reference grey whose tenth is the length threshold, and what is measured:
// the narrowest row and width, the mean width, the bending of the centre line
// (1-based) and the axis profile with its two edges.
inline SInt16 Chromosomenumber = 0;
inline double Karyoreference = 0;
inline SInt16 Centromereindex = 0;
inline double Straightminwidth = 0, Straightmeanwidth = 0;
inline std::vector<SInt16> Straightcurvature;
inline std::vector<double> Axisprofile;
inline double Axisleft = 0, Axisright = 0;

void Straightenobject();
// The same with the two ends given in window coordinates of the active image.
void Straightenobjcoords(SInt16 x1, SInt16 y1, SInt16 x2, SInt16 y2);
// Modalgrey := the first grey level of highest count of the whole image.
void Findmodalgrey();
