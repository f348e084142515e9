// The bacterial membrane analysis: one-pixel outlines of the bacteria traced
// from the membrane stain (channel 1 of a colour image), the GFP signal of
// channel 2 measured along each outline, a table per image in the session
// log, a results file per image and two summaries per folder. The run frame
// is cells/bacteriarun.h.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "cells/bacteriarun.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

struct Membranestate {
  PicInfo* work = nullptr;     // the membrane channel being made into outlines
  PicInfo* outline = nullptr;  // the one-pixel outlines
  PicInfo* gfp = nullptr;      // the GFP channel measured along them
  Str255 sourcetitle;          // the source image's title as opened
  SInt16 count = 0;            // bacteria of the current image, 0..128
  SInt16 r = 2;                // half-size of the averaging square, pixels of a copy at twice the size
  double gfpzoom = 2;          // GFP image pixels per source pixel (2 for a copy at twice the size)
  SInt16 decimals = 1;
  single maximum = 0.0f;  // the largest mean + SD of a bacterium in the folder
  SInt16 imagescounted = 0;
  SInt32 bacteriacounted = 0;  // up to 256 images of 128: past a 16-bit count
  single plotstep = 1.0f;  // units per character of the text plots
  // What the results of the current image must say about it (lines of the
  // log and of its results file), and per folder position a short form
  // for the folder summaries.
  std::vector<std::string> notes;
  std::array<std::string, kBmcslots + 1> flags{};
  SInt32 faint = 0;  // outlines left out of the current image: not on membrane stain
};
Membranestate& Membranerecord();
Bacteriarun& Membranerun();

// Brisca item 11: a folder, or (Shift) one image the user opens.
void Membraneanalysis();
void Membranesingle();

void Resetmembranecounters();
void Analyzemembraneimage(SInt16 n);
void Makemembraneoutlines();
void Measuregfpinmembranes(SInt16 n);
void Thresholdabovemode(SInt16 offset);
// Mean and population SD of the GFP along the traced outline; false for an
// outline with no point.
bool Measureoutlinegfp(single& mean, single& sd);
// The mean brightness (255 - value) of the GFP image over the square of
// half-size r about (x, y), the pixels inside the image only.
single Meangfpatpoint(SInt16 x, SInt16 y);
void Logmembranetable(SInt16 n);

// The fewest pixels of a bacterium's outline: 99 pixels of a copy at twice
// the size (Bacteriaworkzoom), so half as many on an image worked at its own
// size. The same rods framed larger than 1,023 pixels have outlines of half
// as many pixels, and those of rods shorter than about 3 µm (an outline of
// 6 µm, about 100 pixels at 16 px/µm of the source) fell below 99 and were
// not counted.
SInt32 Membraneminoutline(double zoom);
// Its outline steps find bacteria of about a micrometre across where the
// image they work on holds this many pixels per micrometre.
constexpr double kMembraneminscale = 16, kMembranemaxscale = 40;
// An outline is a bacterium's when the membrane stain along it stands more
// than this many times the stain's noise above its background: in a faint,
// noisy image the outline steps also close loops of noise.
constexpr double kMembranestainnoises = 3;
// The background (median), noise (robust standard deviation) and peak (the
// highest mean of a 3 x 3 square) of a channel's brightness, 255 less the
// pixel value.
struct Stainlevels {
  double background = 0, noise = 0, peak = 0;
};
Stainlevels Measurestainlevels(const UInt8* base, SInt32 rowbytes, SInt32 width, SInt32 height);

// Result files and text plots (cells/membranefiles.cpp).
void Finishmembraneimage(SInt16 f, SInt16 n);
void Finishmembranefolder(SInt16 f);
// The plot scale of a folder's maximum: sets the plot step and gives the
// axis label line and the axis line.
void Membraneplotaxes(single maximum, Str255& labels, Str255& axis);
Str255 Makeerrorbarline(SInt16 i, single mean, single sd);
