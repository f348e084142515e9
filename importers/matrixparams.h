// The parameter (result) file of an Omicron MATRIX session: a chain of
// tagged blocks (the experiment's parameters, their later changes, the
// channels' transfer functions, and one reference to every data file
// written), from which a data file's scan size and height scale are read
// as they stood when it was written.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

struct Matrixscale {
  double width = 0, height = 0;  // of the scan, metres
  bool linear = false;           // a linear transfer function: value = (raw - offset) / factor
  double factor = 0, offset = 0;
  Str15 unit;                    // of the values
};

// Reads the parameter bytes for the data file of this name and channel
// number: false when they hold no reference to it.
bool Readmatrixscale(const std::vector<UInt8>& params, const Str255& dataName, SInt32 channel, Matrixscale& out);
// The parameter file beside a data file: the session's name (before
// "--") with "_0001.mtrx" ... "_0099.mtrx"; false when none exists.
bool Findmatrixparamfile(const FSSpec& data, FSSpec& out);
