// File dialogs: open, save, choose a file or a folder, and the question
// whether to save changes. They are movable modal dialogs of the dialog
// manager: a title, the prompt, a pop-up of the folder and its parents, a
// scrolling list of the folder's items (folders marked, invisible items
// hidden, files filtered by type), a name field when saving, an optional
// pop-up of the caller's choices, and the action and Cancel buttons.
//
// In headless runs a test (platform/navigation/testing/nav_driver.h) or the
// event script answers them: "file PATH" answers the next file dialog with
// PATH, "file cancel" cancels it. The dialog draws itself and then takes the
// queued answer as its result; saving onto an existing file still asks
// whether to replace it.
#pragma once
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "platform/windows/windows.h"

constexpr OSErr userCanceledErr = -128;

// dialogOptionFlags.
enum : UInt32 {
  kNavNoTypePopup = 0x00000001,
  kNavDontAutoTranslate = 0x00000002,
  kNavDontAddTranslateItems = 0x00000004,
  kNavAllFilesInPopup = 0x00000010,
  kNavAllowStationery = 0x00000020,
  kNavAllowPreviews = 0x00000040,
  kNavAllowMultipleFiles = 0x00000080,
  kNavAllowInvisibleFiles = 0x00000100,
  kNavDontResolveAliases = 0x00000200,
  kNavSelectDefaultLocation = 0x00000400,
  kNavSelectAllReadableItem = 0x00000800,
  kNavDefaultNavDlogOptions = kNavAllowPreviews
};

// A button of the caller's strip. Pressing it ends the dialog: with every
// file shown chosen (selectAll, open dialogs), or as cancelled; the reply
// names it.
struct NavExtraButton {
  Str255 label;
  bool selectAll = true;
};

struct NavDialogOptions {
  UInt16 version = 0;
  UInt32 dialogOptionFlags = kNavDefaultNavDlogOptions;
  Point location{-1, -1};  // global top-left; (-1, -1) centres the dialog
  Str255 clientName;
  Str255 windowTitle;
  Str255 actionButtonLabel;  // empty: Open, Save or Choose
  Str255 cancelButtonLabel;  // empty: Cancel
  Str255 savedFileName;      // the name proposed when saving
  Str255 message;            // the prompt
  UInt32 preferenceKey = 0;
  std::vector<Str255> popupExtension;  // the items of the type pop-up; none: no pop-up
  SInt16 popupInitialItem = 1;         // the pop-up's item chosen when the dialog opens (1-based)
  // A strip of the caller's buttons under the file list, left to right.
  std::vector<NavExtraButton> extraButtons;
};
using NavDialogCreationOptions = NavDialogOptions;

OSErr NavGetDefaultDialogOptions(NavDialogOptions* options);
OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options);

// The file types shown; an empty list shows every file.
struct NavTypeList {
  OSType componentSignature = 0;
  std::vector<OSType> osType;
};

struct NavReplyRecord {
  UInt16 version = 0;
  Boolean validRecord = false;
  Boolean replacing = false;
  Boolean isStationery = false;
  Boolean translationNeeded = false;
  ScriptCode keyScript = smSystemScript;
  std::vector<FSSpec> selection;
  SInt16 popupItem = 0;  // the type pop-up's chosen item (1-based), 0 without one
  SInt16 extraButton = 0;  // the strip's button that ended the dialog (1-based), 0 none
  Str255 saveFileName;  // a save dialog's name field as it was left, cancelled or not
  UInt32 modifiers = 0;  // the modifier keys held as the file was chosen (EventRecord bits)
};

SInt32 NavReplyCount(const NavReplyRecord& reply);
// index is 1-based; paramErr outside.
OSErr NavReplyItem(const NavReplyRecord& reply, SInt32 index, FSSpec* item);
SInt16 NavReplyPopupItem(const NavReplyRecord& reply);
SInt16 NavReplyExtraButton(const NavReplyRecord& reply);
OSErr NavDisposeReply(NavReplyRecord* reply);

// The event callback hears of events the dialog does not use (other
// windows' updates) and of each new choice in the type pop-up.
enum : SInt32 { kNavCBEvent = 0, kNavCBPopupMenuSelect = 8 };
using NavEventCallbackMessage = SInt32;
using NavContext = void*;  // the running dialog, for NavCustomControl
struct NavCBRec {
  UInt16 version = 0;
  NavContext context = nullptr;
  WindowPtr window = nullptr;
  EventRecord* event = nullptr;
  SInt16 popupItem = 0;  // kNavCBPopupMenuSelect: the item now chosen (1-based)
};
using NavCBRecPtr = NavCBRec*;
using NavEventProcPtr = void (*)(NavEventCallbackMessage message, NavCBRecPtr params, void* callBackUD);
using NavEventUPP = NavEventProcPtr;
using NavPreviewProcPtr = Boolean (*)(NavCBRecPtr params, void* callBackUD);
using NavPreviewUPP = NavPreviewProcPtr;
// Answers whether an item is listed.
using NavObjectFilterProcPtr = Boolean (*)(const FSSpec* item, Boolean isFolder, void* callBackUD);
using NavObjectFilterUPP = NavObjectFilterProcPtr;

// Asks the running dialog from its callback: kNavCtlGetEditFileName copies
// a save dialog's name field into *(Str255*)parms, kNavCtlSetEditFileName
// puts *(const Str255*)parms there (selected, as a proposal). paramErr for a
// context that is not the running dialog, or a dialog without a name field.
using NavCustomControlMessage = SInt32;
enum : NavCustomControlMessage { kNavCtlGetEditFileName = 23, kNavCtlSetEditFileName = 24 };
OSErr NavCustomControl(NavContext context, NavCustomControlMessage selector, void* parms);

// defaultLocation: the folder shown first (null: the last folder used, at
// first the default folder). Cancelling answers userCanceledErr with an
// invalid reply.
OSErr NavGetFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                 NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                 const NavTypeList* typeList, void* callBackUD);
OSErr NavChooseFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                    NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                    const NavTypeList* typeList, void* callBackUD);
// The reply's item names the folder itself.
OSErr NavChooseFolder(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                      NavEventUPP eventProc, NavObjectFilterUPP filterProc, void* callBackUD);
// The reply's item is the file to write (its folder and name); replacing is
// true when it exists and the user agreed to replace it.
OSErr NavPutFile(const FSSpec* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                 NavEventUPP eventProc, OSType fileType, OSType fileCreator, void* callBackUD);

enum : UInt32 { kNavSaveChangesClosingDocument = 1, kNavSaveChangesQuittingApplication = 2, kNavSaveChangesOther = 0 };
using NavAskSaveChangesAction = UInt32;
enum : UInt32 { kNavAskSaveChangesSave = 1, kNavAskSaveChangesCancel = 2, kNavAskSaveChangesDontSave = 3 };
using NavAskSaveChangesResult = UInt32;
// Asks whether to save the document named by options->savedFileName; the
// dialog's items are 1 Save, 2 Cancel, 3 Don't Save.
OSErr NavAskSaveChanges(const NavDialogOptions* options, NavAskSaveChangesAction action,
                        NavAskSaveChangesResult* reply, NavEventUPP eventProc, void* callBackUD);

// The headless answers (see platform/navigation/testing/nav_driver.h).
namespace nav {
// popupItem > 0 chooses that item of the dialog's type pop-up first;
// button > 0 then presses that button of the strip, with utf8Path the
// folder to show (a file: its folder; empty: the folder shown). A pop-up
// choice with no file (utf8Path empty or a folder to show) leaves the
// dialog open for what follows.
// modifiers: the keys held as the file is chosen (EventRecord bits).
void QueueFileDialogAnswer(const std::string& utf8Path, SInt16 popupItem = 0, SInt16 button = 0,
                           UInt32 modifiers = 0);
// Several files at once, for an Open dialog that takes several.
void QueueFileDialogAnswers(const std::vector<std::string>& utf8Paths);
void QueueFileDialogCancel();
void ClearFileDialogAnswers();
size_t PendingFileDialogAnswers();
}  // namespace nav
