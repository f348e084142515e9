// Readers of the binary layouts of the resource types the managers build
// from: each takes a resource handle (the big-endian bytes as stored) and
// fills a plain record. Resources may come from users' files, so every reader
// checks the sizes and answers false for a truncated or inconsistent resource,
// leaving the record in an unspecified but valid state.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

// ---------------------------------------------------------------- 'MENU'
struct MenuItemTemplate {
  Str255 text;
  UInt8 icon = 0;
  UInt8 key = 0;   // 0x1B for an item with a submenu
  UInt8 mark = 0;  // the submenu's id when key is 0x1B
  Style style = 0;
  bool enabled = true;
  SInt16 submenu = 0;  // the submenu's menu id, 0 for none
};

struct MenuTemplate {
  SInt16 menuID = 0;
  SInt16 width = 0;
  SInt16 height = 0;
  SInt16 procID = 0;
  UInt32 enableFlags = 0;  // bit 0 the menu, bit n item n (items past 31 are always enabled)
  bool enabled = true;
  Str255 title;
  std::vector<MenuItemTemplate> items;
};
bool ParseMenuTemplate(Handle h, MenuTemplate& out);

// ---------------------------------------------------------------- 'DLOG', 'ALRT'
struct DialogTemplate {
  Rect bounds;
  SInt16 procID = 0;
  bool visible = true;
  bool goAway = false;
  SInt32 refCon = 0;
  SInt16 itemsID = 0;
  Str255 title;
  UInt16 position = 0;  // 0 when the resource has none
};
bool ParseDialogTemplate(Handle h, DialogTemplate& out);

struct AlertStage {
  SInt16 defaultItem = 1;  // 1 or 2
  bool drawn = true;
  SInt16 sound = 0;  // 0 to 3 beeps
};

struct AlertTemplate {
  Rect bounds;
  SInt16 itemsID = 0;
  UInt16 stages = 0;
  AlertStage stage[4];  // stage[0] the first alert, stage[3] the fourth and later
  UInt16 position = 0;
};
bool ParseAlertTemplate(Handle h, AlertTemplate& out);

// Window positions as dialogs and alerts give them.
constexpr UInt16 kWindowNoPosition = 0x0000;
constexpr UInt16 kWindowCenterMainScreen = 0x280A;
constexpr UInt16 kWindowAlertPositionMainScreen = 0x300A;
constexpr UInt16 kWindowStaggerMainScreen = 0x380A;
constexpr UInt16 kWindowCenterParentWindow = 0xA80A;
constexpr UInt16 kWindowAlertPositionParentWindow = 0xB00A;
constexpr UInt16 kWindowStaggerParentWindow = 0xB80A;
constexpr UInt16 kWindowCenterParentWindowScreen = 0x680A;
constexpr UInt16 kWindowAlertPositionParentWindowScreen = 0x700A;
constexpr UInt16 kWindowStaggerParentWindowScreen = 0x780A;

// ---------------------------------------------------------------- 'DITL'
constexpr UInt8 userItem = 0;
constexpr UInt8 ctrlItem = 4;
constexpr UInt8 btnCtrl = 0;
constexpr UInt8 chkCtrl = 1;
constexpr UInt8 radCtrl = 2;
constexpr UInt8 resCtrl = 3;
constexpr UInt8 statText = 8;
constexpr UInt8 editText = 16;
constexpr UInt8 iconItem = 32;
constexpr UInt8 picItem = 64;
constexpr UInt8 itemDisable = 128;

struct ItemTemplate {
  UInt8 type = 0;  // the kind without the disable bit: ctrlItem + btnCtrl, statText ...
  bool enabled = true;
  Rect bounds;
  Str255 text;       // buttons, check boxes, radio buttons, static and edit text
  SInt16 resID = 0;  // icons, pictures and resource controls ('CNTL')
};

struct ItemListTemplate {
  std::vector<ItemTemplate> items;
};
bool ParseItemListTemplate(Handle h, ItemListTemplate& out);

// ---------------------------------------------------------------- 'CNTL'
struct ControlTemplate {
  Rect bounds;
  SInt16 value = 0;
  bool visible = true;
  SInt16 max = 0;
  SInt16 min = 0;
  SInt16 procID = 0;
  SInt32 refCon = 0;
  Str255 title;
};
bool ParseControlTemplate(Handle h, ControlTemplate& out);

// ---------------------------------------------------------------- 'STR#'
struct StringList {
  std::vector<Str255> strings;
};
bool ParseStringList(Handle h, StringList& out);

// ---------------------------------------------------------------- 'CURS', 'clut'
bool ParseCursor(Handle h, Cursor& out);
// Entries land at their values when those are a permutation of 0..n-1 (else in order).
bool ParseColorTable(Handle h, ColorTable& out);

// ---------------------------------------------------------------- 'snd '
struct SoundSamples {
  double rate = 0;             // samples per second
  std::vector<UInt8> samples;  // 8-bit, 0x80 silence
};
// Format 1 and 2 sounds whose first sound command plays an uncompressed
// 8-bit mono sampled-sound header inside the resource.
bool ParseSound(Handle h, SoundSamples& out);
