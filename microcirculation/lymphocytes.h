// Lymphocyte tracks: the cells found in each frame of a lymphocyte video are
// linked greedily to the cells of the frames before, short gaps are filled,
// velocities along the flow are recorded, and the arrest times of the cells
// are tabulated for minimum run lengths of 1 to 50 frames.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

constexpr SInt32 kMaxlfaframes = 9999, kMaxlfacells = 9999, kMaxlfaparticles = 9999;
constexpr SInt16 kNovelocity = -999;

struct Cellposition {
  SInt16 row = 0, col = 0;  // col <= 0: not seen
};
struct Cellcentre {
  single x = 0, y = 0;  // a particle's centroid, pixels
};

// The match distance from P to Q (columns and rows): 9999 when Q lies more
// than 5 pixels to the right of P, else dx² + 4 dy².
double Matchdistance(double px, double py, double qx, double qy);

// Drops (x := 0) each particle that has more than one other within a squared
// distance of 200, in order, the dropped ones still counting for later ones.
void Removeclusters(std::vector<Cellcentre>& particles);

class Lymphtracks {
 public:
  // 0 flow from left to right, 1 from right to left.
  void reset(SInt32 flowdirection);
  SInt32 numcells() const { return numcells_; }
  SInt32 frames() const { return SInt32(pos_.size()) - 1; }
  Cellposition position(SInt32 f, SInt32 k) const;
  SInt16 velocity(SInt32 f, SInt32 k) const;

  // Frame f (1, 2, ... in turn) with the particle centroids of its cell image
  // (at most 9999 are taken; clusters are removed here).
  void trackframe(SInt32 f, std::vector<Cellcentre> particles);
  // Gap filling and velocities of frame f; returns its frame line (empty for frame 1).
  std::string velocities(SInt32 f);

 private:
  Cellposition& at(SInt32 f, SInt32 k);
  void setvel(SInt32 f, SInt32 k, SInt16 v);
  Cellposition lastposition(SInt32 k, SInt32 f) const;
  void fillgaps(SInt32 f);

  SInt32 direction_ = 0, numcells_ = 0, prevparticles_ = 0, numparticles_ = 0;
  std::vector<std::vector<Cellposition>> pos_{1};  // [frame][cell], both from 1
  std::vector<std::vector<SInt16>> vel_{1};
  std::vector<Cellposition> candidates_;
};

// The arrest-time rows: "Number of cells = ", the header, the rule and one
// row per minimum run M = 1..50, as session-log texts ("+" continuation lines).
// progress(M) is called before each row.
std::vector<std::string> Arresttimetable(const Lymphtracks& t, SInt32 numframes,
                                         void (*progress)(SInt32 m) = nullptr);
