// Help tags: the short texts shown beside a menu item or a dialog item while
// the pointer rests on it. The menus' tags are installed once at start-up,
// a dialog's each time it is shown.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "platform/pstring.h"
#include "platform/types.h"

// The user's choice from the Help Tags buttons: true when tags are to stay
// hidden. Kept in the preferences, so that it holds from dialog to dialog and
// from run to run.
inline bool HelpTagsHidden = false;

// Breaks a text into lines of at most 60 characters for systems whose help
// manager does not wrap: each line begins with a space, a broken line ends
// with the space it was broken at and a carriage return, the last with a space.
Str255 Wraphelptext(const Str255& text);
// The message for a tag the help manager refused.
Str255 Helptagerrormessage(OSStatus status, const Str255& text);
// One menu item's tag; an empty second text makes the longer form repeat the first.
void Setmenuhelptag(MenuHandle menu, SInt16 item, const Str255& text, const Str255& second);
// One dialog item's tag, its main text alone; an item the dialog does not
// have gets none.
void Setdlogitemhelptag(DialogPtr dialog, SInt16 item, const Str255& text, const Str255& second);
// Start-up: switches tags on (unless the user hid them), sets the delay and
// installs the tags of every menu.
void Setupmenuhelptags();
// Installs the tags of the dialog's items when the dialog id has tags;
// nothing for other ids.
void Setupdloghelptags(SInt16 dialogID, DialogPtr dialog);
