// The measuring core of the micro-compartment analysis: bacteria ends on a
// skeleton, centre lines with widths, lengths, the place of each compartment
// along and across its bacterium, the text tables and pictures and the
// folder density grid. Everything here works on plain pixel buffers and
// records, so that the image steps (cells/microcomp.cpp) only feed it.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// A binary image as the steps read it: 255 body or line, 0 background;
// pixels outside read as 0.
struct Mcpixels {
  SInt32 width = 0, height = 0, rowBytes = 0;
  const UInt8* base = nullptr;
  UInt8 at(SInt32 x, SInt32 y) const {
    if (!base || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return base[ptrdiff_t(y) * rowBytes + x];
  }
};

// One compartment particle (positions in micrometres).
struct Mccompartment {
  single x = 0, y = 0;
  single lon = 0, tran = 0;  // relative positions along and across its bacterium
  bool placed = false;        // lon and tran were measured
  single area = 0, perim = 0;
  SInt16 mult = 1;
  SInt16 bact = 0;
};

struct Mcpoint {
  double x = 0, y = 0;
};

constexpr SInt16 kMcMaxBacteria = 128;
constexpr SInt16 kMcMaxCompartments = 1024;
constexpr SInt16 kMcMaxInside = 25;
constexpr SInt16 kMcMaxClPoints = 200;

// One bacterium of the current image.
struct Mcbacterium {
  SInt16 endBh = 0, endBv = 0, endAh = 0, endAv = 0;
  SInt16 endsFound = 0;  // 0, 1 (end A only) or 2
  SInt16 inside = 0;     // compartment particles recorded inside
  SInt16 estimated = 0;  // their multiplicities summed
  SInt16 clpoints = 0;
  bool valid = false;
  single length = 0, width = 0;
  std::array<Mccompartment, kMcMaxInside + 1> comp{};  // 1..inside
  std::array<Mcpoint, kMcMaxClPoints + 1> cl{};        // 0..m+1
  std::array<double, kMcMaxClPoints + 1> cldist{};
};

// Multiplicity of a particle from its perimeter and area.
SInt16 Mcmultiplicity(double perim, double area);
// The end points of a one-pixel skeleton (v = row, h = column), in row order.
std::vector<std::pair<SInt16, SInt16>> Mcskeletonends(const Mcpixels& skel);

// The smallest particle of the outline image that is a bacterium, pixels.
constexpr SInt32 kMcMinBacteriumArea = 999;

// Clears, in a binary image of membrane loops (255 on 0), every loop that
// encloses a loop on brighter stain holding at least minArea pixels: such a
// loop is the halo the low-pass and the unsharp mask leave about a membrane
// (or noise closed round it), and the bacterium is the loop along its
// membrane. Loops inside a membrane (on dimmer stain) stay. stain is the
// membrane image the loops were found in, of the same size. Gives the
// number of loops cleared.
SInt32 Mcclearhaloloops(UInt8* base, SInt32 rowBytes, SInt32 width, SInt32 height, const Mcpixels& stain,
                        SInt32 minArea);

// How much wider the outline steps draw a body than it lies between its
// membranes' middles, pixels of the outline image: their last two
// smoothings (four 3 x 3 means, then the threshold at 4; again, then at 16)
// widen each one-pixel membrane line to 11 pixels, 5 a side. Widths are
// given back less this; the compartments' places stay relative to the body
// as drawn.
constexpr double kMcOutlinegrowth = 10;

// The log sink of the error lines the steps write.
using Mclog = std::function<void(const std::string&)>;

// Centre line and width of one bacterium on the outline image at scale
// pixels per micrometre (Tracecentrelines); sets clpoints, width, valid.
void Mctracecentreline(Mcbacterium& b, const Mcpixels& img, double scale);
// Length along the centre line; sets cldist, length and valid.
void Mcmeasurelength(Mcbacterium& b, SInt16 number, const Mcpixels& img, double scale, const Mclog& log);
// The fraction of the segment from centre-line point from to point to inside the body.
single Mcendfraction(const Mcbacterium& b, SInt16 number, SInt16 from, SInt16 to, const Mcpixels& img,
                     const Mclog& log);
// Longitudinal and transverse positions of the bacterium's compartments.
// height is the outline image's height, invertY the coordinate frame.
void Mclocatecompartments(Mcbacterium& b, double scale, SInt32 height, bool invertY);

// Mean and population SD; 0 and 0 for no values, SD 0 when rounding makes
// the variance negative.
void Mcmeanandsd(double sum, double sumsq, SInt32 count, double& mean, double& sd);

// Text lines (each beginning with "+" where the log continues).
std::string Mcfixed(double v, int width, int decimals);
std::string Mcint(long v, int width);
std::vector<std::string> Mcpicture(const std::vector<const Mcbacterium*>& bacts, const std::string& label);
std::vector<std::string> Mcbacteriatable(const std::vector<Mcbacterium>& bacts, SInt16 count);
std::vector<std::string> Mcdistributionlines(const std::array<SInt32, 21>& bins);
std::vector<std::string> Mchistogramlines(SInt16 bacteria, SInt16 compartments, SInt32 inBacteria,
                                          const std::array<SInt32, 26>& histo);

// The folder density grid: 101 x 51 cells (J along, L across).
using Mcgrid = std::array<std::array<SInt32, 51>, 101>;
// The weight increment of one compartment of multiplicity 1.
single Mcdensityincrement(SInt32 compartmentsCounted);
void Mcadddensity(Mcgrid& g, single lon, single tran, SInt16 mult, single inc);
// One smoothing pass from s into d (the cells of the last row and column are left).
void Mcsmoothpass(const Mcgrid& s, Mcgrid& d);
void Mcsmoothgrid(Mcgrid& g);
// Each pixel takes the mean of itself and its half-turn partner.
void Mcsymmetrizehalfturn(UInt8* base, SInt32 rowBytes, SInt32 width, SInt32 height);
