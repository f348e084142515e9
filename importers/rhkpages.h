// What the RHK SM2 and SM3 readers share: an image page's parameters as
// either header gives them, the record, calibration and turning of the
// image made from it, and the direction marks of a file whose image pages
// were scanned in different directions.
#pragma once
#include <vector>

#include "display/picinfo.h"  // Str11
#include "fileio/import/importparams.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct Rhkimagepage {
  SInt32 format = 18;     // the format code of the file
  SInt16 version = 0;     // the file version times 100
  SInt16 page = 1;        // the page's number in the file
  SInt32 width = 0, height = 0;
  double xscale = 0, yscale = 0, zscale = 0, zoffset = 0;
  Str11 xunit, zunit;
  double current = 0, bias = 0, angle = 0, timeperpoint = 0;  // A, V, degrees, s
  SInt16 direction = 1;   // 0 right to left, 1 left to right, 2 up, 3 down
  Str31 date;
  Str255 comment;
};

// The x step and unit of a page's x scale: metres become nanometres; an
// inverse-metre (Fourier transform) scale is marked and, above 1e6, read
// as nanometres. The sign is dropped.
double Rhkxstep(double xscale, const Str11& unit, Str11& outUnit, bool& fft);
// The z factor and unit: metres become nanometres, amperes nanoamperes.
double Rhkzfactor(const Str11& unit, Str11& outUnit);

// Info is the image just imported from the page (wide: 32-bit samples):
// its record, the height calibration and the turning its scales ask for,
// then listed as the next image of the file and logged "Load <maker>".
void Rhkfinishimage(const Rhkimagepage& pg, const Importcontext& ctx, const Str255& maker);

// After the walk: the title of a file's only image is the file's name;
// when the directions of the image pages differ, every image's title gets
// the mark of its own direction (directions[i] for image i + 1).
void Rhkfinaltitles(const std::vector<SInt16>& directions);
// The images of a file whose pages are not all of one kind: not stacked,
// each placed as its file's image, so that every one comes on screen.
void Rhkplaceunstacked();
