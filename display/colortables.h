// Colour tables: the ready-made base palettes of the Colour Tables menu and its
// dictionary submenu, stepping through them with Tab, a table typed into a
// text window, and saving the current palette as a dictionary entry.
#pragma once
#include "display/picinfo.h"
#include "generated/menuitems.h"  // a table is chosen by its Colour Tables item (Menu::ColorTables)
#include "platform/resources/resources.h"

constexpr ResType kCpalType = FOUR_CHAR("CPAL");
constexpr ResType kColrType = FOUR_CHAR("COLR");
constexpr SInt16 kSaveColorTableDialog = 1300;
inline ResType Cpalost = kCpalType;
// The id and name proposed when the current palette is saved.
inline SInt16 Colortableid = 2000;
inline Str255 Ctresname = "Color Table Name";
// The user's own resource file of saved palettes (refnum, or -1 while none is
// open); it is searched before the application's palettes.
inline SInt16 Palettefile = -1;

// The colour table loaded images are given while "Use the default LUT" is
// on (AutoSetDefaultCT): the one the preferences saved, and its menu item
// (0: the grey scale).
inline SInt32 Defaultcolortable = 0;
inline SInt16 Defaultctitem = 0;

// Opens (making it when missing) the user's palette file in the preferences folder.
void Openpalettefile();

// The dictionary's tables ('CPAL' 1400 on, commands 1400 to 1425) by their
// items: table n's item is kDictionaryitems[n].
constexpr SInt16 kDictionarytables = 26;
inline constexpr Menu::Dictionary::Item kDictionaryitems[kDictionarytables] = {
    Menu::Dictionary::Table0,  Menu::Dictionary::Table1,  Menu::Dictionary::Table2,  Menu::Dictionary::Table3,
    Menu::Dictionary::Table4,  Menu::Dictionary::Table5,  Menu::Dictionary::Table6,  Menu::Dictionary::Table7,
    Menu::Dictionary::Table8,  Menu::Dictionary::Table9,  Menu::Dictionary::Table10, Menu::Dictionary::Table11,
    Menu::Dictionary::Table12, Menu::Dictionary::Table13, Menu::Dictionary::Table14, Menu::Dictionary::Table15,
    Menu::Dictionary::Table16, Menu::Dictionary::Table17, Menu::Dictionary::Table18, Menu::Dictionary::Table19,
    Menu::Dictionary::Table20, Menu::Dictionary::Table21, Menu::Dictionary::Table22, Menu::Dictionary::Table23,
    Menu::Dictionary::Table24, Menu::Dictionary::Table25};
// The colour-table command (1400 to 1425) of a dictionary item, 0 for none.
SInt16 Dictionarycommandof(SInt16 item);

// True when the table of the command was loaded (or the command needs none).
bool Switchcolortables(SInt16 command, bool withUndo);
SInt16 Getcolortableitem(SInt16 tableID);
// Whether a Colour Tables item or dictionary id is a command (not a separator).
bool Iscolortablecommand(SInt16 command);
// The name shown when stepping to a table id (1..24), empty for the others.
Str255 Colortablename(SInt16 tableID);
void Setuppseudocolor();
void Loadcolortable(CTabHandle table);
bool Loadclutresource(SInt16 id);
bool Loadcolrresource();
bool Loadcpalresource(SInt16 id);
void Savecpalresource();
void Loadtextcolortable();
void Makespectrumtable();
void Tabthroughcts();
// What stepping to table id (1..50) shows in the Info window.
Str255 Tabmessage(SInt16 id);
