// Macro texts: from a file, from the front text window or from the start-up
// file; every load runs one sequence and reports it in the statistics line.
#pragma once
#include "state/macro.h"

// The Macros menu's first item: the front text window's text, else a file
// chosen in the open dialog.
void Loadmacros();
void Loadmacrosfromfile(const FSSpec& spec);
void Loadmacrosfromwindow();
// The file "Image Macros" in the program's folder, when it is there.
void Loadstartupmacros();
// Pre-scan, identifiers, tokenizing, then the statistics line.
void Loadmacrotext();
// The statistics line of a load as the Info window shows it, and the last one shown.
Str255 Macrostatistics(SInt32 sourceSize);
inline Str255 Lastloadstatistics;
// Copy while the macro help window is in front: the template of the page shown.
void Copymacrotemplates();
