// The analysis steps of a prepared microcirculation video that the drivers
// call through their step table: vessel finding, end points and centre
// lines, space-time images, flow speeds, perfusion and densities, scores and
// the heterogeneity of a folder.
#pragma once
#include <functional>
#include <span>

#include "microcirculation/mcarun.h"
#include "microcirculation/spacetime.h"
#include "microcirculation/scores.h"
#include "platform/types.h"

inline SInt16 Vessellimit = 250;
inline SInt16 Maxvdiam = 0;  // µm, the width of the vessel mask
// The tissue's spread on the Max Frame, measured when the segments are
// screened (0 before).
inline double Mcatissuespread = 0;
inline double Mfi20 = -999, Mfi10 = -999, Meanspeed20 = -1000, Meanspeed10 = -1000;
// Per video of the current folder, as many as it has.
inline Folderscores Maxminscores;
inline Heterogeneity Folderheterogeneity;

void Findvessels();
void Getvesselcoords();
void Getvesselcentrelines();
// Vessel v's number on the Max Frame, centred on its middle centre point
// (accepted vessels only).
void Labelvessel(SInt16 v);
// Marks on the Max Frame for looking at the vessel table: a disc 6 pixels
// across at vessel v's first end, or at every second point of its centre
// line (the 2nd, 4th ...). No command calls them.
void Markendpoint(SInt16 v);
void Markcentreline(SInt16 v);
void Makespacetime();
void Getflowspeeds();
// The flow speeds of the accepted vessels of vessels[1..] from their
// space-time images (images[v], released once measured). A vessel without an
// image has no flow. before (v) and after (v) frame each accepted vessel;
// false from either ends the pass.
void Measurevesselflows(std::span<Vesselrec> vessels, std::span<Spacetimeimage> images, double pixelspermicron,
                        const std::function<bool(SInt16)>& before, const std::function<bool(SInt16)>& after);
void Calculateperfusion();
void Getvasculardensities();
void Calculatescores();
void Zeroheterovalues();
void Calcheterogeneity(SInt16 n);
