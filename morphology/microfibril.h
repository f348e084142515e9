// The microfibril analysis: beaded microfibrils of scanning-probe height
// images cleaned of salt crystals, re-flattened and traced bead by bead by
// the user, with positions, spacings and turning angles in nanometres.
#pragma once
#include <array>
#include <functional>

#include "platform/pstring.h"
#include "platform/types.h"

// One traced bead.
struct Beadrec {
  single x = 0, y = 0;  // nm
  SInt16 n = 0;         // beads of its fibril, set when the fibril ends
  single a = 0;         // turning angle at this bead, degrees (180 straight on)
  single p = 0;         // distance from the previous bead of its fibril, nm
  SInt16 bead = 0;      // detected bead it stands on, 0 for a clicked point
  SInt16 next = 0;      // nearest free bead when it was added (the suggestion)
};

// The trace holds records 0 (the start record) to 1000; beads 1 to 1000 can be detected.
constexpr SInt32 kMfamaxrecords = 1000;
constexpr SInt32 kMfamaxbeads = 1000;

// The tracing of one image, kept apart from the events so that each step's
// arithmetic can be checked on its own. Writes its rows through `row`.
struct Mfatrace {
  std::array<Beadrec, kMfamaxrecords + 1> rec{};
  SInt32 N = 0, M = 0, S = 1;
  bool longstep = false;
  // Detected beads (nm) and their used flags, 1-based.
  SInt16 B = 0;
  std::array<single, kMfamaxbeads + 1> bx{}, by{};
  std::array<bool, kMfamaxbeads + 1> used{};
  std::function<void(const Str255&)> row;

  void Reset();                       // record 0 and the counters
  void Clearused();
  double Stepvector(SInt32 k) const;  // squared distance record k-1 to k
  bool Longstep(SInt32 k) const;
  double Turnangle(SInt32 k) const;
  SInt16 Nearestbead(double x, double y) const;
  SInt16 Clickedbead(double x, double y) const;
  // Adds a bead at (cx, cy) standing on detected bead P (0 for none); false
  // when the trace is full.
  bool Add(double cx, double cy, SInt16 P);
  // Backspace; false when there is nothing to take back in this fibril.
  bool Undo();
  void End();  // Return, Enter or Escape
  Str255 Rowtext(SInt32 k, bool withn) const;
};

inline Mfatrace Mfa;

// The cells menu's item 8: a folder and its sub-folders, or (Shift) one image.
void Microfibrilanalysis();
void Microfibrilsingle();
SInt16 Getmfaver();
// The current image cleaned of salt crystals, re-flattened and its beads
// detected into Mfa; false when the image cannot be worked on.
bool Mfafindbeads();
