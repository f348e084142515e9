// Plots, the calibration curve and histograms as plain text: an optional
// header, optional column titles, one line a point. The same text goes to
// the clipboard (through the text buffer) or to a file.
#pragma once
#include "state/settings.h"  // the settings kept in the preferences
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

// Export settings, kept in the preferences.
inline bool ExFixedPrec = false;

// The decimals of the x and value columns of the current export.
inline SInt16 Exprecx = 2;
inline SInt16 Exprecz = 2;
inline bool Export3columns = false;

// A tab when columns are tab-separated, else nothing (they line up by padding).
void Putextab();
// The header and the column titles of an export of plot kind kind.
void Doexportheader(bool threecolumns, char kind);
// The export kind of a plot window: the character of its window kind
// ('Z', '_', 'f', 'g', 'h', 'i', 'j', 'o'); 0 for any other window.
char Plotkindchar(WindowPtr w);
// The lines of the plot window's plot, with its header, in the text buffer.
void Convertplottotext();
// The lines of the FFT and of the autocorrelation of a profile, with their header.
void Convertffttotext();
// The tunnelling spectrum of the STS window: bias and current a line.
void Convertststotext();
void Convertactotext();
// The text of the plot window in front: the FFT or autocorrelation of a
// profile, else the profile plot.
void Convertfrontplottotext();
// 256 lines, no header: the calibrated value of each pixel value.
void Convertcalibcurvetotext();
// 256 lines, no header: the histogram counts (from 255 down for an
// inverting calibration).
void Converthistototext();
// The decimals and units of an export of plot kind kind.
void Setplotunitsandprec(char kind);
SInt16 Getplotcount(char kind);
// Writes the text of plot kind kind ('Z' the profile plot, '_' the
// calibration curve, 'f' and 'h' the FFT and autocorrelation of a profile,
// 'j' a distribution plot's bins, 'c' the tunnelling spectrum, 'X' a plot
// image, from the line-scan ring when the plot window shows another plot,
// 'm' its line-scan record) to file, replacing it only when complete.
void Exportplottotext(const FSSpec& file, char kind);
// File > Export with a plot window in front: asks for the file, then
// writes the plot's values.
void Exportplotvalues();
