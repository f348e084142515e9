// The parts of the predefined vocabulary, one file each, and the argument
// readers they share. Each `...command` routine runs the procedure whose code
// is in Macrocommand and answers false when the code is none of its own.
#pragma once
#include <string>

#include "state/macro.h"
#include "platform/types.h"

bool Selectioncommand();  // selections, drawing, the line buffer, tools
bool Textcommand();       // text, messages, run control
bool Windowcommand();     // windows, images, files, clipboard
bool Plotcommand();       // 3-D plots, projection, surface plot, plug-in hooks
void Resetplotcommands();  // a run starts with no projection settings given
bool Videocommand();     // live video: capture, averaging, movies
bool Filtercommand();    // gradient values and histogram, depth of focus
double Mineralphasefunction();  // the mineralphase function
bool Processcommand();   // filters, transforms, image math, paste modes, thresholds, colour tables
bool Measurecommand();   // results, measurement options, particles, calibration, histograms
bool Stackcommand();     // slices, averaging, profile plots and their settings, video settings, live paste
bool Addedcommand();     // added procedures of processing, calibration and scanning-probe commands
bool Spmcommand();       // the added scanning-probe, calibration, display and stack procedures
bool Plotreadcommand();  // the plot window's read-outs, user-data plots and plot copies
// The added functions surfacearea, surfacerough and arctan2: false for any other code.
bool Spmfunction(double& value);
double Lineshiftfunction();  // calclineshif(row1, row2)

// Readers in the conventions every procedure shares.
SInt32 Getbyteargument();                   // an integer that must lie in 0..255
void Storevariable(SInt16 entry, double v);  // into the entry Getvarref gave (0: nothing)
// A string-variable argument: its entry, or 0 after "String variable expected".
SInt16 Getstrvarref();
void Storestring(SInt16 entry, const Str255& text);  // into the entry Getstrvarref gave (0: nothing)
// "(" string ")", lowered: the option strings of settext, selecttool ...
std::string Getoptionstring();
// The current image, or the no-image stop: "No image window active".
bool Needimage();
// "\"name\" is not available in macros yet": the predefined name of this
// kind whose routine is not built; stops the run.
void Notavailable(SInt32 kind);
// A file named in a macro (see docs/macros.md, "Paths").
#include "platform/files/files.h"
OSErr Macropath(const Str255& name, FSSpec& spec);
// A run starts with no saves done (saveas, export).
void Resetmacrosaves();
