// Companion files of scanning-probe scans (names that differ only in a label
// before the scan number), the test for an image worth opening, and a text
// put into the active image's title before its suffix.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"

bool Isdigitchar(char c);
// True when spec's name holds label followed by digits; out is then spec
// with newlabel in place of label and the number without leading zeros.
bool Findfilenum(const Str255& label, const Str255& newlabel, const FSSpec& spec, FSSpec& out);
// The file of that name in spec's folder, its letters A to Z matched in
// either case (instruments write their companions' names in either): the
// exact name when it exists, else the first such name in sorted order,
// else the exact name (which then does not exist).
FSSpec Findcompanion(const FSSpec& spec, const Str255& name);
bool Fileisparamfile(const FSSpec& spec);
bool Fileisspectrafile(const FSSpec& spec);
bool Fileisimage(const FSSpec& spec, OSType type);
// Before a ".tiff", ".NEF" or ".PEF" suffix of the active image's title.
void Addbeforefilesuffix(const Str255& text);
