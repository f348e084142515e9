// NanoScope force-curve files ("\*Force file list"): each curve of the
// file (at most ten) becomes a calibrated force-curve plot, the retract
// and approach halves as the settings choose, copied into an image window
// and kept in the line-scan ring.
#pragma once

// True when at least one curve was loaded; kind 0 is the force curve.
bool Opennanolinescan(int kind);
