// The File-menu commands of the file code as the menu dispatch calls them
// (the item number is the dispatch's argument), and the File menu's update.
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
bool Filesaveasavailable(SInt16 item);
// File > Export; with Option, the Export options.
void Fileexportcommand(SInt16 item);
bool Fileexportavailable(SInt16 item);
// File > Close: Option closes every window; otherwise Doclose.
void Fileclosecommand(SInt16 item);
bool Filecloseavailable(SInt16 item);
void Filerevertcommand(SInt16 item);
bool Filerevertavailable(SInt16 item);
void Filegetinfocommand(SInt16 item);
bool Filegetinfoavailable(SInt16 item);

// Removes the current image's selection when its rectangle leaves the image.
void Checkroibounds();
// The File menu's texts and enabling for the front window, and the formats
// Save As and Export propose.
void Updatefilemenu();
// Redraws the current image from its file, as it was last saved.
void Reverttosaved();
void Doclose();
// What follows an image becoming current: Get Info refreshed when
// AutoGetInfo is on, and with log set a "Select" line (not while browsing,
// in a batch or stacking). Nothing for the Get Info window itself.
struct PicInfo;
void Doautoupdates(PicInfo* info, bool log);
// What File > Print prints, from the front window: Whattoprint (text/print.h).
void Findwhattoprint();
// The Print item of the File menu: "Print " with the word for Whattoprint,
// enabled only when there is something to print.
void Updateprintitem();
