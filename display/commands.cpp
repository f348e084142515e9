// The display's commands: the Edit menu, the look-up table and colour tables,
// thresholding and density slicing, flips and rotations, the saved
// selections and the undo history.
#include "shell/commands.h"

#include "base/itemcodes.h"
#include "base/keys.h"
#include "base/textwindowindex.h"
#include "display/clipboard.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/lutoptions.h"
#include "display/paste.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/rgb.h"
#include "display/roislots.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "fileio/browse/browsecommands.h"
#include "measure/outlines.h"
#include "process/pointops.h"
#include "process/scalerotate.h"
#include "shell/menubar.h"
#include "text/textfiles.h"

namespace {

// ---------------------------------------------------------------- Edit
void editUndo() {
  // Option is tested first, so with both keys down the options open and nothing is redone.
  if (OptionKeyWasDown) Undooptions();
  else if (ShiftKeyWasDown) Doredo();
  else Doundo();
}
void editCut() { Docut(); }
void editCopy() { Docopy(); }
void editPaste() { Dopaste(); }
void editClear() { Doclear(); }
// Fill, Invert, Draw Outline, by the operation codes the macros pass too;
// in a text window Fill is Find.
constexpr Itemcode kOperations[] = {{Menu::Edit::Fill, 9}, {Menu::Edit::Invert, 10}, {Menu::Edit::DrawOutline, 11}};
// One handler serves three items and looks up the operation code by item. The text window case
// must come first, since Fill is in the table too and would otherwise start operation 9. An item
// that is not in the table does nothing.
void editOperation(SInt16 item) {
  if (item == Menu::Edit::Fill && textInFront()) Dofind();
  else if (Itemnamed(kOperations, item)) Setupoperation(Codeofitem(kOperations, item));
}
// Browse windows unmark or mark every thumbnail of the page shown instead;
// text windows have no Select None.
bool browseInFront() { return Currentwindow() == kImageWindowKind && Isbrowseimage(Info->Title); }
// Looks at the current image's title only, whichever window is in front; browseInFront also
// requires an image window there.
bool notBrowse() { return !Isbrowseimage(Info->Title); }
// With a text window in front of a browse page both parts are false, so Select All is off; with an
// ordinary image as Info the first part alone allows it, and the text window gets the command.
bool selectAllAvailable() { return notBrowse() || browseInFront(); }
bool selectNoneAvailable() { return (Currentwindow() != kTextWindowKind && notBrowse()) || browseInFront(); }
// The order of the cases matters: the browse page is handled first, then text, and only then is
// the selection of an ordinary image touched.
void editSelectAll() {
  if (!notBrowse()) {
    Selectallbrowseimages();
    return;
  }
  if (Currentwindow() == kTextWindowKind) {
    Selectalltext();
    return;
  }
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Rect r = p->RoiRect;
  // RoiShowing is needed because the rectangle alone does not say that a selection is visible.
  // Right and bottom are exclusive, so a 64 by 16 image is covered by 0, 0, 64, 16. Only the
  // bounding rectangle is compared, so a selection of another shape that touches all four edges is
  // removed too.
  if (p->RoiShowing && r.left == 0 && r.top == 0 && r.right == p->ImageWidth && r.bottom == p->ImageHeight) {
    Killroi();  // a second Select All takes the selection away
  } else if (p->Title.view() != "Zoom") {
    // An image titled Zoom gets no new selection, though one that already covers it is still
    // removed above.
    Selectall(true);
  }
}
void editSelectNone() {
  if (notBrowse()) Killroi();
  else Deselectbrowseimages();
}
void editInvertSelection() { Invertroi(); }
void editShowClipboard() { Showclipboard(); }
void editScaleRotate() { Scaleandrotate(); }
void editDrawScale() { Drawscale(); }
// Any item other than RotateLeft turns right, so connect this handler to the two rotate items
// only; editFlip treats its pair the same way.
void editRotate(SInt16 item) { Rotate(item == Menu::Edit::RotateLeft ? kRotateLeft : kRotateRight); }
void editFlip(SInt16 item) { Fliporrotate(item == Menu::Edit::FlipVertical ? kFlipVertical : kFlipHorizontal); }
void undoHistory(SInt16 item) { Doundohistmenu(item); }
void analyzeRestoreSelection() { Restoreroi(); }

// ---------------------------------------------------------------- LUT, colour tables
void optionsGrayscale() { Resetgraymap(); }
void processApplyLut() { Applylookuptable(); }
// The item number is itself the command here, while dictionary items are first translated to 1400
// and up, which keeps the two ranges apart in Switchcolortables.
void colorTable(SInt16 item) { Switchcolortables(item, true); }
// Separators and the dictionary's own item choose nothing.
bool colorTableAvailable(SInt16 item) { return Info != NoInfo && Iscolortablecommand(item); }
void dictionaryTable(SInt16 item) {
  // Code 0 means the item has no table. It must not be passed on, since Switchcolortables would
  // take it for a command.
  if (const SInt16 code = Dictionarycommandof(item)) Switchcolortables(code, true);
}
bool dictionaryTableAvailable(SInt16 item) { return Info != NoInfo && Dictionarycommandof(item) != 0; }
// Thresholding and density slicing each switch the other off.
void optionsThreshold() {
  // Slicing goes off before the thresholding state is read, so the test below sees the image as
  // that call leaves it.
  if (DensitySlicing) Disabledensityslice();
  // Choosing Threshold a second time only switches it off, without a new undo record or a new
  // threshold.
  if (Info->Thresholding) {
    Disablethresholding();
    return;
  }
  // The undo record has to be made while the table is still unchanged; after Autothreshold it
  // would keep the thresholded one.
  Setuplutundo();
  Autothreshold();
}
void optionsDensitySlice() {
  if (DensitySlicing) {
    Disabledensityslice();
    return;
  }
  // Reached only when slicing was off, so the item works as a switch, and thresholding has ended
  // before slicing sets up its own table.
  if (Info->Thresholding) Disablethresholding();
  Enabledensityslice();
}
void optionsLutOptions() { Dolutoptions(); }
void processFixColors() {
  // On a binary image the command does nothing and gives no message.
  if (!Isbinaryimage()) Fixcolors();
}
void stacksRgbToIndexed() { Convertrgbtoimage(true); }

// ---------------------------------------------------------------- saved selections
void saveRoi(SInt16 item) {
  // Slots count from 1, which leaves 0 to mean that the item names no slot.
  if (const SInt16 slot = Saveroislotof(item)) Savetoroiarray(slot);
}
void restoreRoi(SInt16 item) {
  const SInt16 slot = Restoreroislotof(item);
  if (!slot) return;
  // With Option down the slot is emptied instead, and the early return leaves the image's present
  // selection alone.
  if (OptionKeyWasDown) {
    Clearroiarray(slot);
    return;
  }
  // Restoring comes before drawing, because Drawroi shows whatever selection is current.
  Restorefromroiarray(slot);
  Drawroi();
}

}  // namespace

// Each line ties a menu item to its handler. The optional last argument names the function that
// decides whether the item is available, and handlers shared by several items receive the item
// number.
ORVANE_COMMAND(Menu::Edit, Item::Undo, editUndo);
ORVANE_COMMAND(Menu::UndoHistory, Item::RedoAll, undoHistory);
// Covers the numbers after the menu's fixed items, up to the highest possible, so history entries
// of any count reach the same handler.
ORVANE_COMMANDS(Menu::UndoHistory, Menu::UndoHistory::kItems + 1, Menu::kHighestitem, undoHistory);
ORVANE_COMMAND(Menu::Edit, Item::Cut, editCut);
ORVANE_COMMAND(Menu::Edit, Item::Copy, editCopy);
ORVANE_COMMAND(Menu::Edit, Item::Paste, editPaste);
ORVANE_COMMAND(Menu::Edit, Item::Clear, editClear);
ORVANE_COMMAND(Menu::Edit, Item::Fill, editOperation);
ORVANE_COMMAND(Menu::Edit, Item::Invert, editOperation);
ORVANE_COMMAND(Menu::Edit, Item::DrawOutline, editOperation);
ORVANE_COMMAND(Menu::Edit, Item::DrawScale, editDrawScale, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::SelectAll, editSelectAll, selectAllAvailable);
ORVANE_COMMAND(Menu::Edit, Item::SelectNone, editSelectNone, selectNoneAvailable);
ORVANE_COMMAND(Menu::Edit, Item::InvertSelection, editInvertSelection);
ORVANE_COMMAND(Menu::Edit, Item::ScaleAndRotate, editScaleRotate, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::RotateLeft, editRotate, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::RotateRight, editRotate, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::FlipVertical, editFlip, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::FlipHorizontal, editFlip, hasImage);
ORVANE_COMMAND(Menu::Edit, Item::ShowClipboard, editShowClipboard);
ORVANE_COMMAND(Menu::Analyze, Item::RestoreSelection, analyzeRestoreSelection);
// The look-up table and the colour tables.
ORVANE_COMMAND(Menu::Options, Item::Grayscale, optionsGrayscale);
ORVANE_COMMAND(Menu::Options, Item::LUTOptions, optionsLutOptions, hasImage);
ORVANE_COMMAND(Menu::Options, Item::Threshold, optionsThreshold, hasImage);
ORVANE_COMMAND(Menu::Options, Item::DensitySlice, optionsDensitySlice, hasImage);
// The range runs over the separators as well; colorTableAvailable keeps those from being chosen,
// so a table added within the range needs no line of its own.
ORVANE_COMMANDS(Menu::ColorTables, Menu::ColorTables::System, Menu::ColorTables::kItems, colorTable, colorTableAvailable);
ORVANE_COMMANDS(Menu::Dictionary, Menu::Dictionary::Table0, Menu::Dictionary::kItems, dictionaryTable, dictionaryTableAvailable);
ORVANE_COMMAND(Menu::Process, Item::ApplyLUT, processApplyLut);
ORVANE_COMMAND(Menu::Process, Item::FixColors, processFixColors, hasImage);
ORVANE_COMMAND(Menu::Stacks, Item::RGBToIndexedColor, stacksRgbToIndexed, hasImage);
// The saved selections.
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot1, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot2, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot3, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot4, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot5, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot6, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot7, saveRoi, hasImage);
ORVANE_COMMAND(Menu::SaveRoi, Item::Slot8, saveRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot1, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot2, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot3, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot4, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot5, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot6, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot7, restoreRoi, hasImage);
ORVANE_COMMAND(Menu::RestoreRoi, Item::Slot8, restoreRoi, hasImage);
