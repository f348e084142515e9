// The menu bar: one global handle per menu, loaded once at start-up from the
// application's resources. A nil handle is a menu this configuration lacks.
#pragma once
#include "base/prompts.h"
#include "display/titles.h"
#include "platform/menus/menus.h"

// Menu identifiers of the standard menus and their submenus.
enum : SInt16 {
  kAppleMenuID = 128, kFileMenuID = 129, kEditMenuID = 130, kOptionsMenuID = 131, kProcessMenuID = 132,
  kAnalyzeMenuID = 133, kPresetMenuID = 134, kSpecialistMenuID = 135, kWindowsMenuBarID = 138,
  kSpecialMenuID = 140, kVideoMenuID = 142, kMacrosMenuID = 144, kStacksMenuID = 150, kSizesMenuID = 170,
  kFontMenuID = 32, kSizeMenuID = 33, kStyleMenuID = 34, kBinaryMenuID = 35, kArithmeticMenuID = 37,
  kPropagateMenuID = 38, kBackgroundMenuID = 40, kColorTablesMenuID = 41, kAcquireMenuID = 42,
  kFilterMenuID = 43, kExportMenuID = 44, kFftMenuID = 45, kDictMenuID = 60, kUndoHistoryMenuID = 70,
  kTransferModeMenuID = 200, kLineToolMenuID = 201, kImageMathOpsMenuID = 202, kImageList1MenuID = 203,
  kImageList2MenuID = 204, kUnitsMenuID = 208, kSaveRoiMenuID = 210, kRestoreRoiMenuID = 211,
  kSemMenuID = 400, kSpmMenuID = 500, kSpmFilesMenuID = 161, kSpmParamsMenuID = 168, kCommentPartsMenuID = 275,
  kHelpMenuID = -16490
};

inline MenuHandle Applemenuh = nullptr;
inline MenuHandle Filemenuh = nullptr;
inline MenuHandle Editmenuh = nullptr;
inline MenuHandle Optionsmenuh = nullptr;
inline MenuHandle Processmenuh = nullptr;
inline MenuHandle Presetmenuh = nullptr;
inline MenuHandle Specialistmenuh = nullptr;
inline MenuHandle Specialmenuh = nullptr;
inline MenuHandle Videomenuh = nullptr;
inline MenuHandle Macromenuh = nullptr;
inline MenuHandle Stacksmenuh = nullptr;
inline MenuHandle Orvsizesh = nullptr;
inline MenuHandle Binarymenuh = nullptr;
inline MenuHandle Arithmeticmenuh = nullptr;
inline MenuHandle Fftmenuh = nullptr;
inline MenuHandle Backgroundmenuh = nullptr;
inline MenuHandle Propagatemenuh = nullptr;
inline MenuHandle Colortablesmenuh = nullptr;
inline MenuHandle Dictmenuh = nullptr;
inline MenuHandle Acquiremenuh = nullptr;
inline MenuHandle Exportmenuh = nullptr;
inline MenuHandle Filtermenuh = nullptr;
inline MenuHandle Undohistoryh = nullptr;
inline MenuHandle Transfermodemenuh = nullptr;
inline MenuHandle Linetoolmenuh = nullptr;
inline MenuHandle Imagemathopsmenuh = nullptr;
inline MenuHandle Imagelistmenu1h = nullptr;
inline MenuHandle Imagelistmenu2h = nullptr;
inline MenuHandle Unitsmenuh = nullptr;
inline MenuHandle Saveroih = nullptr;
inline MenuHandle Restoreroih = nullptr;
// The electron-microscope and scanning-probe menus and the submenus of the latter.
inline MenuHandle Semmenuh = nullptr;
inline MenuHandle Spmmenuh = nullptr;
inline MenuHandle Spmfilesh = nullptr;
inline MenuHandle Spmparamsh = nullptr;
// The system Help menu with the program's five items at its end; nil when
// the system gave none.
inline MenuHandle Helpmenuh = nullptr;

// Items of the Color Tables menu as loaded (items added later lie beyond it).
inline SInt16 Ctmenumax = 0;

// Loads the standard menus onto the bar (left to right: Apple, File, Edit,
// Options, Process, Analyze, Special or Video, Macros, Stacks, Windows) and
// the submenus into the hierarchical list. Does not draw the bar.
void Setupmenus();
// The names of the eight preset scales into the Preset Scales menu and its pop-up.
void Initpresetmenuitems();
// The specialised menus (shell/specialmenus.h); draws the bar.
void Setuporvmenus();
