// Small routines around the per-image record: cloning, lookups, the undo
// records, size tests, axis rounding, the guards and the predicates.
#pragma once
#include "base/textwindowindex.h"
#include "display/picinfo.h"

// Set while analyses elsewhere run in batch.
inline bool Doingmcabatch = false;
inline bool Doingapdistrib = false;
inline bool AutoscalePlots = true;

void Cloneinfo(const PicInfo* src, PicInfo* dst);
// A window's record: the reference constant of an image window names it.
PicInfo* Getinfoforwin(WindowPtr w);
// Ties a window to its record (and Forgetinfoforwin unties it when the window goes).
void Setinfoforwin(WindowPtr w, PicInfo* info);
void Forgetinfoforwin(WindowPtr w);
bool Infoexists(const PicInfo* info);
PicInfo* Getinfoptr(SInt32 n);
PicInfo* Findpicinfo(const Str255& title);
// A text window's record; nil for any other window.
Textinforec* Gettextinfoforwin(WindowPtr w);
// The last text window whose title begins with text; nil when none.
Textinforec* Findtextinfo(const Str255& text);
void Resetinfoorvparams();
void Setupundoinforec();
void Setupundoroiinforec();

bool Selectionbiggerthan(SInt32 n);
bool Biggerthanmpix(SInt32 m);
void Calcroundedminmax(double& min, double& max, double& step);

bool Noselection();
bool Notrectangular();
bool Notinbounds();
bool Noundo();
bool Invertingcalibrationfunction();

bool Isbrowseimage(const Str255& title);
bool Isbrowsedata(const Str63& name);
bool Ishoughstack();
bool Isnotimage();
bool Imageis2d();
bool Imageisplot();
bool Isplotkind(char c);
bool Plothasxoffset();
bool Is24bit(const PicInfo* info);
