// The LEED menu's commands: a folder of frames opened as a stack, the
// frames' energies, the calibration by clicks, the extraction of the I-V
// curves with their files and plots, and the spot finder tried on clicks.
#pragma once
#include "platform/types.h"
#include "text/afterload.h"

constexpr SInt16 kLeedCalibDialog = 6400;
constexpr SInt16 kLeedExtractDialog = 6500;
constexpr SInt16 kLeedEnergyDialog = 6600;
constexpr SInt16 kLeedOneSpotDialog = 6550;

void Openleedimages();
void Setenergyandaverage();
void Identifyspots();
// With Option: the curve of one spot (Extractoneiv).
void Extractiv();
// One spot clicked at two energies, followed frame by frame (arrow keys
// nudge it, a click accepts it).
void Extractoneiv();
void Testspotfinder();
