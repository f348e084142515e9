// The File-menu commands of the file code as the menu dispatch calls them
// (the item number is the dispatch's argument).
#pragma once
#include "platform/types.h"

void Fileopencommand(SInt16 item);
// File > Import; with Option, the Import options.
void Fileimportcommand(SInt16 item);
void Filesavecommand(SInt16 item);
void Filesaveascommand(SInt16 item);
// Save and Save As are there for an image, or a text window in front (the
// results window in front has its own).
bool Filesaveavailable(SInt16 item);

// What File > Print prints, from the front window: Whattoprint (text/print.h).
void Findwhattoprint();
// The Print item of the File menu: "Print " with the word for Whattoprint,
// enabled only when there is something to print.
void Updateprintitem();
