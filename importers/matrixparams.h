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
  // The channel's transfer function, when it is one the reader applies:
  // value = (raw - offset) / factor. `function` names the one given
  // (empty when the parameters give none for the channel).
  bool linear = false;
  double factor = 0, offset = 0;
  Str15 unit;                    // of the values
  Str63 function;
  // The scan's raster: points a line and lines a frame (0 when not given),
  // whether each line is scanned back (X_Retrace) and the frame scanned
  // down again after the upward pass (Y_Retrace).
  SInt32 points = 0, lines = 0;
  bool xRetrace = true, yRetrace = false;
};

// Reads the parameter bytes for the data file of this name and channel
// number, as they stood when it was written: false when they hold no
// reference to it.
bool Readmatrixscale(const std::vector<UInt8>& params, const Str255& dataName, SInt32 channel, Matrixscale& out);
// The first data file the parameter bytes refer to (empty when none).
Str255 Firstmatrixdatafile(const std::vector<UInt8>& params);
// The parameter file beside a data file: the session's name (before
// "--") with "_0001.mtrx" ... "_0099.mtrx"; false when none exists.
bool Findmatrixparamfile(const FSSpec& data, FSSpec& out);
