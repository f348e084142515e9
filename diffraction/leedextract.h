// The LEED I-V extraction: every bulk and surface spot predicted and
// measured through the energies, single missing points filled, the curves
// smoothed over energy; and the energy scale given to a loaded stack.
#pragma once
#include <string>
#include <vector>

#include "diffraction/leed.h"

// Shows the frame of energy e; false (after a message) when the stack has
// no frame within half an energy step of it.
bool Selectenergy(SInt16 e);

// The frames of the extraction's range left out (a stack stepped by less
// than 1 eV), in the session log.
void Logframesleftout();
// The index ranges of the next extraction from the settings.
void Setextractionranges();
// Steps the stack Info through LEEDIVmin..LEEDIVmax, predicting and
// measuring every spot of the ranges, then fills single gaps and smooths.
// Needs the spot arrays and a calibration; false when either is missing.
// afterEnergy runs once each energy's spots are measured (the tracking
// circles).
bool Extractspots(void (*afterEnergy)(int e) = nullptr);
// Over the energies of a curve (rising; neighbours in the list are
// neighbouring points, whatever the step between them): the intensity of a
// point missing between two found ones is their geometric mean; the curve
// smoothed point by point.
void Fillgaps(Leedspotrec& (*at)(int e, int h, int k), int h, int k, const std::vector<int>& energies);
void Smoothcurve(Leedspotrec& (*at)(int e, int h, int k), int h, int k, const std::vector<int>& energies);
void Smoothivcurves();
void Smoothoneivcurve();

// The stack's base name from its title: without ".mov", or without its
// energy label ("Cu100 120eV").
std::string Leedbasename(const std::string& title);
// Energies of the first and last frame spread over the stack p: its energy
// fields, the slice labels and the LEED I-V mark. False for a stack of one
// slice, which has no step.
bool Setleedenergies(PicInfo* p, SInt16 first, SInt16 last);
