// Omicron SCALA scans (format code 7): one headerless data file per channel
// and direction (".tf0", ".tb1" ...), a text parameter file (".par") that
// describes all of them, and grid (".sf0") or point (".cs0") spectra.
#pragma once
#include "fileio/import/importparams.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

bool Openomscalaimages();
bool Openomscalafile();
// The folder browser's name test: the last four characters, lower-cased,
// begin with ".tf" or ".tb"; zero: the fourth is "0"; forward: ".tf".
bool Hasomscalasuffix(const FSSpec& spec, bool& zero, bool& forward);

// The parameter text in Strbuffer.
bool Notomscalapar();
SInt16 Findomscalachannelline();
SInt16 Findomscalafileline(const Str255& name);
Str255 Getomscalablockvalue(SInt16 line);
// Fills the image just imported (Info) from the parameter text, with its
// height calibration, and ends with the spectroscopy step.
void Readomscalaparams(const Importcontext& ctx);

// What the spectroscopy step found for the data file being read.
struct Omscalaspectra {
  bool loadGrid = false;
  bool loadPoints = false;
  FSSpec file;  // the spectroscopy file
};
inline Omscalaspectra Omspectra;
void Omscalaspectrastep();
void Loadomscalasts();
void Loadomscalasps();
void Markspspoints();
