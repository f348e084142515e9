// The bacterial micro-compartment analysis (Brisca menu): bacteria found from
// the membrane stain, fluorescent compartments from the GFP channel, each
// compartment given to its bacterium and placed along and across it; tables,
// text pictures, the overlay map, the image results file and the folder
// summaries with the density map. The run frame is cells/bacteriarun.h.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "cells/microcompcore.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// One image of the folder that entered the folder results.
struct Mcfolderimage {
  SInt16 position = 0;
  Str255 name;
  std::vector<Mccompartment> records;  // compartments of its valid bacteria
};

// The run record of the analysis (kept for the whole run).
struct Microcomprun {
  SInt16 n = 0;  // the image's position in its folder
  PicInfo* source = nullptr;
  PicInfo* outlinestart = nullptr;
  PicInfo* outline = nullptr;
  PicInfo* compstart = nullptr;
  PicInfo* compimage = nullptr;
  PicInfo* lowpass = nullptr;
  PicInfo* map = nullptr;
  PicInfo* overlay = nullptr;
  Str255 imagename;  // the source's title when its analysis began, without suffix
  bool matched = false;  // the image got as far as its bacteria table
  SInt16 bacteria = 0;
  SInt32 found = 0;  // bacteria the particle analysis found: more than the table's kMcMaxBacteria are not measured
  SInt16 compartments = 0;
  SInt32 inbacteria = 0;
  std::array<SInt32, 26> imagehisto{};
  std::vector<Mcbacterium> bact = std::vector<Mcbacterium>(kMcMaxBacteria + 1);
  std::vector<Mccompartment> comps = std::vector<Mccompartment>(kMcMaxCompartments + 1);
  std::vector<std::pair<SInt16, SInt16>> ends;
  double meanwidth = 0, sdwidth = 0, meanlength = 0, sdlength = 0;
  // Folder accumulators (Resetmicrocompcounters).
  SInt32 imagescounted = 0, bacteriacounted = 0, compcounted = 0, lengthentries = 0, widthentries = 0;
  double sumlen = 0, sqlen = 0, sumwid = 0, sqwid = 0, sumcomp = 0, sqcomp = 0;
  std::array<SInt32, 26> folderhisto{};
  std::array<SInt32, 21> folderlong{};
  std::array<SInt32, 21> foldertran{};  // index t + 10, t = -10..10
  Mcgrid grid{};
  std::vector<Mcfolderimage> output;
  // The windows of the last density map.
  PicInfo* gridimage = nullptr;
  PicInfo* mapimage = nullptr;
  PicInfo* axesimage = nullptr;
};
inline Microcomprun Mcrun;

// Brisca item 10: a folder batch; with Shift one image.
void Microcompartments();
void Microcompsingle();

// The steps the frame's drivers call.
void Resetmicrocompcounters();
void Analyzemicrocompimage(SInt16 n);
void Finishmicrocompimage(SInt16 f, SInt16 n);
void Finishmicrocompfolder(SInt16 f);

// The steps of one image, in their order.
void Makebacteriaoutlines();
void Findmicrocompartments();
void Matchcompartmentstobacteria();
void Findbacteriaends();
void Tracecentrelines();
void Measurebacterialengths();
void Locatecompartments();
void Writebacteriatable();
void Drawbacteriapictures();
void Drawallbacteriapicture();
// first: the run of the analysis (the distributions grow); the second run
// only writes the table for the results file.
void Writecompartmentdistribution(bool first);
void Makeoverlaymap();
void Makedensitymap(const Str255& name, const Str255& axesname);

// The low-pass radius of the compartment channel for an image w pixels wide
// at scale pixels per micrometre.
SInt32 Compartmentlowpassradius(SInt32 w, double scale);
// The dots of a compartment mark (offsets in pixels) for a multiplicity.
std::vector<std::pair<SInt16, SInt16>> Compartmentmarkoffsets(SInt16 multiplicity);
// Paints the 5 x 5 dot centred on (px, py) into an 8-bit image.
void Paintcompartmentdot(UInt8* base, SInt32 rowBytes, SInt32 w, SInt32 h, SInt32 px, SInt32 py, UInt8 v);
