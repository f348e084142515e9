// What the shell needs of the scanning-probe analyses: the per-maker XY
// calibrations, the maker chosen in the SPM options and the maker table of
// that dialog.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"
#include "state/settings.h"

constexpr SInt16 kMaxCalibFormats = 100;
// Start-up names and reads the entries 0 to 75.
constexpr SInt16 kCalibStartupFormats = 75;

struct Calibrec {
  PStr<15> Shortname;    // in the calibration file's name; empty: no scanner calibration
  PStr<15> Displayname;  // in messages
  bool Calibrated = false;
  single Values[4] = {0, 0, 0, 0};  // rotation, X scaling, Y scaling, skewness
};
// One entry per instrument format code.
inline Calibrec Calibspmrec[kMaxCalibFormats + 1];

// The instrument maker chosen in the SPM options (2: Omicron's own file items)
// and its item in the dialog's pop-up.
inline SInt32 SPMmanufac = 0;
inline SInt16 Spmmanitem = 1;

// Maker options of the SPM options that no reader consults yet (those the
// readers consult live with the settings, shell/settings.h).
inline bool SIFdisplayAsV = false;    // NanoMagnetics heights in volts
inline bool BrTopoOmSCALA = false;    // Omicron SCALA: browse only topography

// The SPM options dialog; Cancel puts every setting back.
void Spmoptionsbox();

// The SPM options dialog's maker table, by format code: the maker's item in
// the pop-up and the first and last dialog items of its own options.
struct Spmmanentry {
  SInt16 Popupitem = 0;
  SInt16 Firstitem = 0;
  SInt16 Lastitem = 0;
};
inline Spmmanentry Spmmanrec[kMaxCalibFormats + 1];
inline SInt16 Mindlogitem = 0;
inline SInt16 Maxdlogitem = 0;

// The calibration file's name for a maker: "Orvane Calib " and the short
// name, at most 31 characters; "Orvane Calib" for an empty name.
Str31 Calibfilename(const PStr<15>& name);
// The maker names of entries 0 to 75, every one uncalibrated; the values stay.
void Setcalibnames();
// Reads every maker's file beside the preferences file.
void Getcalibinfo();
// Parses the 108 bytes of a calibration file into the four values: false
// when the file is shorter or a field holds no number (the values parsed
// before stay).
bool Parsecalibfile(const UInt8* bytes, size_t size, single values[4]);
