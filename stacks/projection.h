// Stacks > Project…: the stack turned about the x, y or z axis in equal
// steps, each view a parallel projection (nearest point, brightest point or
// mean value, with depth cueing and opacity), collected in a "Projections"
// stack or saved one by one.
#pragma once
#include "platform/types.h"
// Totalangle, Angleinc, Depthcueint, Transparencyupper and MinProjSize are set
// at start-up with the other settings.
#include "state/settings.h"

// Settings (start-up values each run; not kept in the preferences).
inline SInt32 Axisofrotation = 0;  // 0 x, 1 y, 2 z
inline SInt16 Initangle = 0;
inline SInt32 Projectionmethod = 0;  // 0 nearest, 1 brightest, 2 mean
inline SInt16 Opacity = 0;
inline SInt16 Depthcuesurf = 0;
inline SInt16 Transparencylower = 0;
inline bool Saveprojections = false;

constexpr SInt16 kProjectDialog = 128;

void Project();
bool Showprojectdialogbox();
void Doprojection();

// The number of projections for the angle settings.
SInt32 Projectioncount(SInt16 total, SInt16& increment);

// One projection of slices (each w x h bytes, rowbytes rb, nslices of them)
// at angle into proj (pw x ph), the buffers sized pw x ph. Exposed for the
// benchmark; Doprojection calls it for every angle.
struct Projectionjob {
  const UInt8* const* slices = nullptr;
  SInt32 rb = 0, nslices = 0;
  SInt32 left = 0, top = 0, w = 0, h = 0;  // the selection within each slice
  double spacing = 1;
  SInt32 pw = 0, ph = 0;
};
// False when Command-period stopped it.
bool Projectonce(const Projectionjob& job, SInt32 angle, UInt8* proj, bool progress);
