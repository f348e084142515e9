// The LEED I-V analysis: the state it keeps between commands (the stack
// under analysis, the lattice clicked at three energies, the energy scaling
// of the pattern, the reconstruction matrix, the spot records of every
// energy) and the conversions between pixels, lattice coordinates, spot
// indices, frames and energies. One analysis at a time.
#pragma once
#include <memory>
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

struct PicInfo;

// Electron energies of the calibration sets, 1-based: 1 the surface set,
// 2 the low and 3 the high energy; 0 = not clicked. Entries 2 and 3 of at
// least 1 mean the calibration is complete.
inline SInt16 Calibenergy[4] = {0, 0, 0, 0};
// The LEED I-V stack the diffraction analysis works on (the last movie of
// energies opened); cleared when its window closes.
inline PicInfo* Leedivinfo = nullptr;

// The stack whose frames hold the tracking circles of the last extraction
// (whose pixels under them are kept to be given back); cleared when its
// window closes.
inline PicInfo* Leedtrackedstack = nullptr;

// The stack's base name and the date of its last file, for the output files.
inline Str255 Leedivqtmovie;
inline Str255 Leedivqtdate;

struct Leedpoint {
  double x = 0;  // horizontal pixel coordinate
  double y = 0;  // vertical
  friend bool operator==(const Leedpoint&, const Leedpoint&) = default;
};

// Lattice geometry per set (1 surface, 2 low, 3 high, 4 interpolated for
// Currentenergy); the second index j runs -2..2: 0 the pattern centre, 1 +A,
// 2 +B, -1 -A, -2 -B. Use Plvat(n, j).
inline Leedpoint Plv[5][5];
inline Leedpoint& Plvat(int n, int j) { return Plv[n][j + 2]; }
// The square roots of the sets' energies: the own energies of the frames
// clicked, which Calibenergy holds to the nearest eV.
inline double Rootcalibe[4] = {0, 0, 0, 0};
inline double Rootecoeff = 0;
inline double Ecoeff = 0;

// The reconstruction: Recipmatrix takes surface indices to bulk numerators
// (over Detm), Invrecipmatrix bulk indices to surface ones.
inline SInt16 Recipmatrix[4] = {1, 0, 0, 1};
inline SInt16 Invrecipmatrix[4] = {1, 0, 0, 1};
// The four surface spots clicked at SurfE (packed indices) and their bulk
// numerators.
inline SInt32 Fracosurf[4] = {0, 0, 0, 0};
inline SInt32 Fracobulk[4] = {0, 0, 0, 0};

inline SInt16 Meanspotradius = 0;
// The radius the light of the spots clicked in the last calibration spread
// over (their radial profiles' end, whatever radius the disks were given);
// 0 before any.
inline SInt16 Leedspotextent = 0;
// The lit screen: a circle of radius Leedscreenr (Leedscreenr2 its square;
// 0: nothing is visible) about Leedscreencentre, which need not be the
// pattern's centre (a tilted sample); the frame's sides bound it as well.
// Leedscreenfound is false when the calibration saw no edge and took the
// whole frame.
inline SInt32 Leedscreenr = 0;
inline SInt32 Leedscreenr2 = 0;
inline Leedpoint Leedscreencentre;
inline bool Leedscreenfound = false;
// The clicked points of the last collection (image coordinates), 1-based.
inline Point Leedclick[5];

inline bool Doingextractiv = false;
inline bool Doingextractoneiv = false;
// The index ranges of the last extraction.
inline SInt16 Extrbulk = 0;
inline SInt16 Extrsurf = 0;
// The largest surface index the last extraction asked for.
inline SInt16 Maxfracordersurf = 0;

// One measurement of one spot at one energy.
struct Leedspotrec {
  Point predicted;
  Point found;
  SInt16 radius = 0;
  SInt32 raw = 0;
  SInt32 background = 0;
  SInt32 intensity = 0;
  SInt32 smoothed = 0;
  UInt8 ok = 0;
  UInt8 interpolated = 0;
  // Another spot's light reaches the disk or its ring: measured with it, so
  // not ok.
  UInt8 crowded = 0;
};

constexpr int kLeedMaxEnergy = 512;
constexpr int kBulkRange = 4;
constexpr int kSurfRange = 16;

// Records indexed by the energy in eV (1..512) and the spot index; allocated
// once when first needed and kept for the run.
struct Leedspotarrays {
  Leedspotrec bulk[kLeedMaxEnergy][2 * kBulkRange + 1][2 * kBulkRange + 1];
  Leedspotrec surf[kLeedMaxEnergy][2 * kSurfRange + 1][2 * kSurfRange + 1];
};
inline std::unique_ptr<Leedspotarrays> Leedspots;
// False when the memory could not be had.
bool Allocateleedspots();
// The record of a bulk spot (h, k in -4..4) or surface spot (-16..16) at
// energy 1..512; the callers keep to those ranges.
Leedspotrec& Bulkspot(int energy, int h, int k);
Leedspotrec& Surfspot(int energy, int hs, int ks);
// Found position (0, 0), no sums, not ok, not interpolated; the prediction,
// radius and smoothed value stay.
void Clearspotrec(Leedspotrec& r);

// Packed spot index: h in the high, k in the low 16 bits.
constexpr SInt32 Packindex(SInt32 h, SInt32 k) {
  return SInt32((UInt32(UInt16(SInt16(h))) << 16) | UInt16(SInt16(k)));
}
constexpr SInt16 Indexh(SInt32 packed) { return SInt16(UInt32(packed) >> 16); }
constexpr SInt16 Indexk(SInt32 packed) { return SInt16(UInt32(packed) & 0xFFFF); }

// Frames and energies of the stack Leedivinfo (falling back to Info). The
// energies of the first and last frame spread evenly over the frames, rising
// or falling, in steps that need not be whole eV: Leedframeenergy is a
// frame's own energy, Leedframestep the step from one frame to the next.
double Leedframeenergy(SInt16 frame);
double Leedframestep();
// True when the points of a curve lie 1 eV apart (frames 1 eV apart or
// nearer).
bool Leedoneevpoints();
// A frame's energy to the nearest eV (the index of its spot records); the
// frame nearest an energy.
SInt16 Frametoenergy(SInt16 frame);
SInt16 Energytoframe(SInt16 energy);
// The energies of the stack's frames from lo to hi (within 1..512), rising,
// each to the nearest eV: the energies a curve has points at (its spot
// records' index). Frames less than 1 eV apart share an eV: the frame
// nearest it stands for it, the others are not measured.
std::vector<int> Leedframeenergies(int lo, int hi);
// Those of LEEDIVmin..LEEDIVmax: the energies an extraction measures and
// its files and plots show.
std::vector<int> Extractionenergies();
// The own energy of the frame that stands for the whole eV e of a curve
// (e itself when the stack has no frame there).
double Leedpointenergy(int e);
// The own energy of the frame the stack shows (Currentenergy without one).
double Leedshownenergy();
// The frames from LEEDIVmin to LEEDIVmax that no point of a curve stands
// for (a stack stepped by less than 1 eV), and all the frames there.
int Extractionframesleftout(int& framesinrange);
// Shows the frame of that energy, when the stack has one and it is not
// shown already.
void Setstacktoenergy(SInt16 energy);

double Etor(double energy);
double Plvmodulus(int n, int j);
void Calcescalingcoeffs();
Leedpoint Calcintersection(int n);
void Convertclickstoplvs();
Leedpoint Interpolateplv(int j);
void Interpolateplvs();
Leedpoint Pixeltolv(Point pixel, int n);
Leedpoint Lvtopixel(double u, double w, double energy);
Point Lvtonearestpixel(double u, double w, double energy);
SInt32 Surftobulkindex(SInt32 packedSurface);
Leedpoint Surftobulkindexvec(double hs, double ks);
SInt32 Bulktosurfindex(SInt32 packedBulk);
SInt32 Nearestsurfaceindex(double u, double w);
Point Surflvtopixel(SInt32 packedSurface, double energy);
float Anglebetween3vectors(float x1, float y1, float z1, float x2, float y2, float z2);
// Detm and the two matrices from Reconmatrix; false (and Detm 0) for a
// singular matrix.
bool Setreconmatrices();
