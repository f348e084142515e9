// State of the morphology analyses that other subsystems read.
#pragma once

// True while the microfibril analysis runs.
inline bool Doingmfa = false;
// True while the blink comparator runs.
inline bool Doingblinkcomp = false;

// The microneedle analysis looks for breaches (the cells menu sets it from Option).
inline bool Mnabreach = false;
