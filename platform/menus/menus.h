// Menus: the menu bar at the top of the screen, pull-down and hierarchical
// menus, pop-ups, marks, keys and styles. The bar is drawn by this manager
// into the top GetMBarHeight() pixels of the screen.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/quickdraw/quickdraw.h"

struct MenuItem {
  Str255 text;
  UInt8 icon = 0;
  UInt8 key = 0;       // Command-key equivalent, 0 for none; 0x1B marks a submenu
  UInt8 mark = 0;      // mark character; the submenu id when key is 0x1B
  Style style = 0;
  bool enabled = true;
  bool separator = false;  // a "(-" item: a divider line
  SInt32 refCon = 0;
  SInt16 submenuID = 0;    // hierarchical menu id, 0 for none
  UInt8 modifiers = 0;     // kMenuShiftModifier etc. for the key equivalent
  // The item's help tag (set through the help manager): shown after the
  // pointer rests on the item; it moves with the item and goes with the menu.
  bool hasHelp = false;
  std::string helpMinimum, helpMaximum;  // Mac Roman, at most 255 characters each
};

struct MenuInfo {
  SInt16 menuID = 0;
  SInt16 menuWidth = 0;
  SInt16 menuHeight = 0;
  Str255 menuData;   // the title
  bool enabled = true;  // the whole menu
  std::vector<MenuItem> items;  // item 1 is items[0]
};
using MenuPtr = MenuInfo*;
using MenuHandle = MenuInfo**;
using MenuRef = MenuHandle;

// Menu modifiers of SetMenuItemModifiers.
enum : UInt8 { kMenuNoModifiers = 0, kMenuShiftModifier = 1, kMenuOptionModifier = 2, kMenuControlModifier = 4, kMenuNoCommandModifier = 8 };
constexpr SInt16 hierMenu = -1;
constexpr UInt8 checkMark = 0x12;
constexpr UInt8 noMark = 0;
constexpr UInt8 hMenuCmd = 0x1B;

// Empties the bar (menus are not disposed), draws it and registers the
// "menu" script verb.
void InitMenus();
MenuHandle GetMenu(SInt16 resourceID);
MenuHandle NewMenu(SInt16 menuID, ConstStr255Param title);
void DisposeMenu(MenuHandle menu);
void InsertMenu(MenuHandle menu, SInt16 beforeID);  // 0: at the end; hierMenu: as a submenu
void DeleteMenu(SInt16 menuID);
void ClearMenuBar();
void DrawMenuBar();
void InvalMenuBar();
void HiliteMenu(SInt16 menuID);
MenuHandle GetMenuHandle(SInt16 menuID);
SInt16 GetMenuID(MenuHandle menu);
// Items from text with the original's metacharacters: ';' separates items,
// '(' disables, '/' gives the key, '!' the mark, '<' a style, '^' an icon,
// and "(-" is a divider.
void AppendMenu(MenuHandle menu, ConstStr255Param data);
void InsertMenuItem(MenuHandle menu, ConstStr255Param data, SInt16 afterItem);
// The system's Help menu, at the right end of the bar: made empty the first
// time it is asked for (and put back on the bar when it was taken off);
// firstItem is where an application's own items begin.
constexpr SInt16 kHMHelpMenuID = -16490;
OSStatus HMGetHelpMenu(MenuHandle* menu, SInt16* firstItem);
void DeleteMenuItem(MenuHandle menu, SInt16 item);
// Adds one item per font family known to the graphics core ('FONT').
void AppendResMenu(MenuHandle menu, ResType type);
SInt16 CountMenuItems(MenuHandle menu);
void SetMenuItemText(MenuHandle menu, SInt16 item, ConstStr255Param text);
void GetMenuItemText(MenuHandle menu, SInt16 item, Str255& text);
void EnableMenuItem(MenuHandle menu, SInt16 item);   // item 0: the whole menu
void DisableMenuItem(MenuHandle menu, SInt16 item);
bool IsMenuItemEnabled(MenuHandle menu, SInt16 item);
void CheckMenuItem(MenuHandle menu, SInt16 item, bool checked);
void SetItemMark(MenuHandle menu, SInt16 item, CharParameter mark);
void GetItemMark(MenuHandle menu, SInt16 item, CharParameter* mark);
void SetItemStyle(MenuHandle menu, SInt16 item, Style style);
void SetItemCmd(MenuHandle menu, SInt16 item, CharParameter key);
void GetItemCmd(MenuHandle menu, SInt16 item, CharParameter* key);
void SetMenuItemModifiers(MenuHandle menu, SInt16 item, UInt8 modifiers);
void SetMenuItemHierarchicalID(MenuHandle menu, SInt16 item, SInt16 menuID);
void SetMenuTitle(MenuHandle menu, ConstStr255Param title);
void CalcMenuSize(MenuHandle menu);
// Tracks the mouse from a press in the menu bar; answers (menu id << 16) | item,
// 0 when nothing was chosen or the item is disabled.
SInt32 MenuSelect(Point startPt);
// The menu and item of a Command-key equivalent, 0 when none (or disabled).
SInt32 MenuKey(CharParameter ch);
SInt32 MenuEvent(const struct EventRecord* event);
// Shows a menu at a global point with the item under the mouse, tracks it.
SInt32 PopUpMenuSelect(MenuHandle menu, SInt16 top, SInt16 left, SInt16 popUpItem);
void FlashMenuBar(SInt16 menuID);
void ShowMenuBar();
void HideMenuBar();
bool IsMenuBarVisible();
// Called before a menu is shown, so the program can update its items.
void SetMenuUpdateHook(void (*hook)(SInt16 menuID));
// The modifier keys a scripted menu choice ("menu option ...") holds, while
// the hook sets the menus up to find its items as they will be shown with
// those keys; 0 at every other call of the hook.
UInt16 MenuChoiceModifiers();  // EventModifiers
