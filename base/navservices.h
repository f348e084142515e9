// The program's file dialogs over the platform's: open image files, save an
// image file (with its format pop-up), choose a folder. The chosen files go
// to Fspecarray, the chosen save format to Saveaswhat.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The "Open Image Files" dialog: true with the files in Fspecarray[0 ..
// count - 1]. More than 1,024 files: the first 1,024 are taken and the user
// is told; items that can't be read are left out.
// With NavServAutoTranslate it lists only the files the program recognises
// as images or texts (Getfiletype); otherwise every file.
inline bool NavServAutoTranslate = false;
// modifiers, when given: the modifier keys held as the files were chosen.
bool Navservopenfiles(SInt32& count, UInt32* modifiers = nullptr);
// Puts Fspecarray[0 .. count - 1] in natural name order ("scan2" before
// "scan10"); files that count as equal keep their order.
void Sortfspecarray(SInt32 count);
// The multi-file chooser of any files, titled by Navservwintitle (else
// "Choose Files"): true with the files in Fspecarray[0 .. count - 1].
bool Navservchoosefiles(SInt32& count);
// The "Open Text File" dialog: one file, text files or all files.
bool Navservopentextfile(FSSpec& spec);
// The "Save Image File" dialog with the format pop-up preset from Saveaswhat.
bool Navservsavefile(const Str255& defaultName, OSType fileType, FSSpec& spec);
// The "Export File" dialog with the format pop-up preset from Exportaswhat;
// the chosen format goes to Exportaswhat as soon as it is chosen, and a
// proposed name follows it. Its Options... button shows the Export options
// and then the dialog again.
bool Navservexportfile(const Str255& defaultName, OSType fileType, FSSpec& spec);
// Exportaswhat of the export pop-up's item (1-based); -1 for none.
SInt32 Exportformatofitem(SInt16 item);
// The "Select Folder" dialog.
bool Navservchoosefolder(FSSpec& spec);

// Saveaswhat of the save pop-up's item (1-based), and back.
SInt32 Saveformatofitem(SInt16 item);
SInt16 Saveitemofformat(SInt32 format);
// The format a typed name's suffix asks for (".tif" TIFF, ".pct"/".pic"
// PICT, ".mov" movie), or the given one when it names none.
SInt32 Saveformatofname(const Str255& name, SInt32 format);

// The "Import Image Files" dialog: true with the files in Fspecarray[0 ..
// count - 1]; its Show pop-up gives WhatToImport (" All Files" leaves it).
bool Navservimportfiles(SInt32& count);
// The Import options dialog (110): the geometry, depth, byte order,
// calibration, inversion and scaling of custom raw imports; Cancel
// restores the settings as they were.
void Importoptions();
// The Export options dialog (105): header, column titles, blank line,
// fixed precision and tab-separated columns of text exports. Cancel puts
// back the settings as they were.
void Exportoptions();
