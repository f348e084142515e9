// The frame the two bacterial analyses (membranes, micro-compartments) run
// on: the image scale kept in the preferences, the one-image and folder
// drivers, and the steps both share (run start and end, results folder, log
// header, progress, low-pass, border, smoothing and threshold, saving result
// images). Each analysis hands the drivers its own run record: its texts and
// the steps of one folder and one image.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "cells/cellrun.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// The image scale of both analyses in pixels per micrometre (preferences);
// 0 and 1 mean no scale is stored.
inline single BMCpixPerMicron = 0.0f;
// The run is a folder batch.
inline bool Doingbmabatch = false;
inline bool Doingbmcbatch = false;
// The batch counters (Numfilesinbatch, Fileindexinthisfolder,
// Filesdoneinprevfolders) are the folder batch's, in cells/cellrun.h.

// The metrics table: one slot per folder position (1-based, as many as a
// folder can list), entry 0 the image, entries 1..128 its bacteria.
constexpr SInt16 kBmcslots = kCellsMaxFiles;
constexpr SInt16 kBmcbacteria = 128;
struct Bmcentry {
  // Set when this run wrote the entry; a position whose image did not open
  // or was refused keeps it false, so no earlier image stands in for it.
  bool valid = false;
  SInt16 count = 0;
  // The micro-compartment analysis's own fields.
  std::array<single, 24> bmc{};
  single mean = 0.0f;
  single sd = 0.0f;
  single ratio = 0.0f;
};
using Bmcslot = std::array<Bmcentry, kBmcbacteria + 1>;
// Slot n of the table, 1..kBmcslots; any other n gives a scratch slot that
// no table lists.
Bmcslot& Bmcmetrics(SInt32 n);
// Clears slots 1..n (the positions of a folder about to be analysed).
void Clearbmcmetrics(SInt32 n);

// The shared point table (1-based): the membrane analysis's per-point GFP,
// the micro-compartment analysis's compartment records.
constexpr SInt16 kBmcpoints = 1024;
struct Bmcpoint {
  single value = 0.0f;
  std::array<single, 12> bmc{};
};
inline std::array<Bmcpoint, kBmcpoints + 1> Bmccomp;

// One analysis's run: what it calls itself and the steps the drivers call,
// then the state the frame keeps for it.
struct Bacteriarun {
  Str255 title;        // "Membrane Analysis": progress and end messages
  Str255 openprompt;   // the open dialog's prompt of a one-image run
  Str255 headername;   // "BacMembrane v"
  SInt16 version = 1;  // after the header name
  SInt16 headerblanks = 2;
  bool* runflag = nullptr;    // DoingBMA or DoingBMC
  bool* batchflag = nullptr;  // Doingbmabatch or Doingbmcbatch
  bool (*scaleset)() = nullptr;
  std::function<void()> resetcounters;
  std::function<void(SInt16 n)> analyseimage;
  std::function<void(SInt16 folder, SInt16 n)> finishimage;
  std::function<void(SInt16 folder)> finishfolder;

  UInt32 startticks = 0;
  SInt16 savedconvertrgbmode = 0;
  PicInfo* source = nullptr;   // the image as opened
  PicInfo* lowpass = nullptr;  // the low-pass image (the analysis closes it)
  FSSpec sourcefile;           // the file the current image came from
};

// Set Scale for the analyses: asks for the scale when none is stored or no
// run is going on, applies it to the current image, and says whether it lies
// in the analysis's range (membranes 5..100, compartments 1..100, exclusive).
bool Bmascaleset();
bool Bmcscaleset();

// The drivers: one image the user opens, or a folder and its sub-folders.
void Runbacteriasingle(Bacteriarun& run);
void Runbacteriabatch(Bacteriarun& run);

// The shared steps.
void Beginbacteriarun(Bacteriarun& run);
void Makebacteriasavefolder();
void Writebacteriaheader(const Bacteriarun& run);
void Showbacteriaprogress(const Bacteriarun& run, const Str255& fileName);
// The checks that begin every image: the current image becomes the source,
// goes home, and gets the scale; false (after the message) when the scale is
// refused.
bool Beginbacteriaimage(Bacteriarun& run);
// The image the outline and GFP steps work on holds this many pixels for
// each pixel of a w x h source: a copy at twice the size when neither side
// reaches 1,024 pixels, else a copy at the same size. Both sides count, so
// that a frame turned on its side is worked on alike.
double Bacteriaworkzoom(SInt32 w, SInt32 h);
// The work copy of the current image at that zoom, titled title, made
// current; the source keeps its pixels and title. Null when none was made.
PicInfo* Bacteriaworkcopy(const Str255& title);
// The low-pass radius of an image w pixels wide at scale pixels per unit.
SInt32 Bacterialowpassradius(SInt32 w, double scale);
// The low-pass of the whole current image, whatever its size, into a new
// image that becomes current; radius gives the cut-off for the width
// transformed. False when none was made.
bool Lowpasswholeimage(SInt32 (*radius)(SInt32 w, double scale));
void Lowpassbacteria(Bacteriarun& run);
void Drawimageborder();
void Smoothandthreshold(SInt16 level);
void Savetiffinfolder(const Str255& name);
void Savepictinfolder(const Str255& name);
void Endbacteriarun(Bacteriarun& run);
void Clearinfomessage();

// A result file's name made from a title: no folder separators, no ".."
// that could lead out of the results folder.
Str255 Bacteriafilename(const Str255& name);
// Roundaway under the name the membrane runs call it by.
SInt32 Bacteriaround(double x);

// Brisca item 12: a message only.
void Chromosomesingle();
void Chromosomeanalysis();
