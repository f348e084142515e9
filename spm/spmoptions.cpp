// The SPM options: how scanning-probe files are compensated, named, stacked
// and scaled on loading, which images of a multi-image file are shown, and
// the options of one instrument maker, chosen in a pop-up.
#include <algorithm>
#include <tuple>

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "fileio/open/channels.h"
#include "importers/nanoscope3.h"
#include "fileio/import/compensation.h"
#include "measure/units.h"
#include "platform/dialogs/dialogs.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "state/settings.h"
#include "shell/specialmenus.h"
#include "spm/spmservices.h"

namespace {

constexpr SInt16 kSpmOptionsDialog = 1700;
constexpr SInt16 kMakerPopup = 36;
// The order follows the radio buttons, 13 to 16 for XY and 18 to 21 for Z, because a button's
// offset is the index here. Item 15 gives index 2, so code 0.
constexpr SInt16 kUnitCodes[4] = {12, 11, 0, 1};  // pm, angstrom, nm, micron

// Every setting the dialog can change, so that Cancel puts all of them back.
struct Saved {
  // quad has no control in the dialog, but switching on tilt or line fitting clears it, so Cancel
  // has to bring it back too.
  bool tilt, line, quad, suffix, stack, fixXY, fixZ, diLut, diCt, approach, retract, thumb, zeroJpk, sifV, backNanonis,
      zeroNanonis, zeroScala, topoScala, forwScala, fwdBack, backFwd;
  SInt16 unitXY, unitZ, multi[3], fcW, fcH, ivW, ivH, manItem;
  SInt32 fails, manufac;
  Str15 custom;
  Str31 ids[4];
};

Saved save() {
  // The values are matched to the fields of Saved by position alone. Two neighbouring bools
  // swapped here or there would still compile, and Cancel would then exchange the two settings.
  return Saved{XYtiltCompensation, LineByLineFit, QuadraticBgndSub, ShowCompSuffix, AutoStackSPM, FixUnitForXY,
               FixUnitForZ, UseDILUT, UseDICT, DispApproachFC, DispRetractFC, IgnoreThumbnail, SetZeroJPK,
               SIFdisplayAsV, BackScanNanonis, SetZeroNanonis, SetZeroOmSCALA, BrTopoOmSCALA, BrForwOmSCALA,
               OmFwdOpensBack, OmBackOpensFwd, PrefUnitsForXY, PrefUnitsForZ, {MultiImage[0], MultiImage[1], MultiImage[2]},
               ForceCurveWidth, ForceCurveHeight, IVplotWidth, IVplotHeight, Spmmanitem, MultiFails, SPMmanufac,
               CustomImageData, {Imageidstr, Paramidstr, Spectraidstr, Frictionidstr}};
}

void restore(const Saved& s) {
  // Both ties pair their entries by position, so a new setting must go at the same place on either
  // side, and also into Saved and save().
  std::tie(XYtiltCompensation, LineByLineFit, QuadraticBgndSub, ShowCompSuffix, AutoStackSPM, FixUnitForXY, FixUnitForZ) =
      std::tie(s.tilt, s.line, s.quad, s.suffix, s.stack, s.fixXY, s.fixZ);
  std::tie(UseDILUT, UseDICT, DispApproachFC, DispRetractFC, IgnoreThumbnail, SetZeroJPK, SIFdisplayAsV) =
      std::tie(s.diLut, s.diCt, s.approach, s.retract, s.thumb, s.zeroJpk, s.sifV);
  std::tie(BackScanNanonis, SetZeroNanonis, SetZeroOmSCALA, BrTopoOmSCALA, BrForwOmSCALA, OmFwdOpensBack, OmBackOpensFwd) =
      std::tie(s.backNanonis, s.zeroNanonis, s.zeroScala, s.topoScala, s.forwScala, s.fwdBack, s.backFwd);
  PrefUnitsForXY = s.unitXY;
  PrefUnitsForZ = s.unitZ;
  for (int k = 0; k < 3; ++k) MultiImage[k] = s.multi[k];
  std::tie(ForceCurveWidth, ForceCurveHeight, IVplotWidth, IVplotHeight, Spmmanitem) =
      std::tie(s.fcW, s.fcH, s.ivW, s.ivH, s.manItem);
  MultiFails = s.fails;
  SPMmanufac = s.manufac;
  // The menus are touched only if the word changed while the dialog was open. The word is also the
  // text of the custom item in three menus, so both must be put back together.
  if (CustomImageData != s.custom) {
    CustomImageData = s.custom;
    for (int k = 0; k < 3; ++k)
      if (Multiimagemenuh[k]) SetMenuItemText(Multiimagemenuh[k], kCustomchannelitem[k], Str255(CustomImageData.view()).pascal());
  }
  Imageidstr = s.ids[0];
  Paramidstr = s.ids[1];
  Spectraidstr = s.ids[2];
  Frictionidstr = s.ids[3];
}

// The format code of a pop-up item: the first maker whose item it is.
SInt32 makerOfItem(SInt16 item) {
  // Codes that share a pop-up item resolve to the lowest one. Item 1 stands for no maker and gives
  // 0, like an item found in no entry.
  for (SInt32 code = 0; code <= kMaxCalibFormats; ++code)
    if (Spmmanrec[code].Popupitem == item && item > 1) return code;
  return 0;
}

const Spmmanentry& group() {
  static const Spmmanentry none{};
  // The range check comes before the indexing, so a code outside the table yields the static empty
  // entry. That entry is static because the function returns a reference.
  return SPMmanufac >= 0 && SPMmanufac <= kMaxCalibFormats ? Spmmanrec[SPMmanufac] : none;
}

// Shows the maker's items under the common part and sizes the window to them.
void showMaker(DialogPtr d) {
  // The whole range of maker items is hidden first, so nothing of the previously shown maker stays
  // behind when the pop-up changes.
  for (SInt16 i = 43; i <= 107; ++i) HideDialogItem(d, i);
  WindowPtr w = GetDialogWindow(d);
  const Spmmanentry& g = group();
  Rect own;
  GetWindowBounds(w, kWindowContentRgn, &own);
  // 334 is the least height, enough for the common part. If the maker's lowest item ends at 400,
  // the window becomes 415 high; if it ends at 300, 315 is less than 334 and the height stays 334.
  SInt16 bottom = 334;
  if (g.Firstitem > 0)
    for (SInt16 i = g.Firstitem; i <= g.Lastitem; ++i) {
      ShowDialogItem(d, i);
      Rect r;
      Getditemrect(d, i, r);
      bottom = std::max<SInt16>(bottom, SInt16(r.bottom + 15));
    }
  SizeWindow(w, SInt16(own.right - own.left), bottom, true);
}

// The maker's controls from its settings.
void setMakerControls(DialogPtr d) {
  auto box = [&](SInt16 item, bool on) { Setdlogitem(d, item, on ? 1 : 0); };
  switch (SPMmanufac) {
    case 9:
      box(44, UseDILUT);
      box(45, UseDICT);
      box(47, DispApproachFC);
      box(48, DispRetractFC);
      break;
    case 46:
      box(85, DispApproachFC);
      box(86, DispRetractFC);
      break;
    case 48:
      box(92, IgnoreThumbnail);
      box(93, SetZeroJPK);
      break;
    case 55: box(94, SIFdisplayAsV); break;
    case 60:
      box(100, BackScanNanonis);
      box(101, SetZeroNanonis);
      break;
    case 7:
      box(103, SetZeroOmSCALA);
      box(104, BrTopoOmSCALA);
      box(105, BrForwOmSCALA);
      box(106, OmFwdOpensBack);
      box(107, OmBackOpensFwd);
      break;
    // Shares items 103 to 107 with code 7, but the first two are shown off whatever the settings
    // hold; setMakerTexts also disables them.
    case 54:
      box(103, false);
      box(104, false);
      box(105, BrForwOmSCALA);
      break;
    default: break;
  }
}

// The numbers and texts of the maker's group, written once when it is shown.
void setMakerTexts(DialogPtr d) {
  switch (SPMmanufac) {
    case 9:
      Setdnum(d, 51, ForceCurveWidth);
      Setdnum(d, 52, ForceCurveHeight);
      break;
    case 46:
      Setdnum(d, 89, ForceCurveWidth);
      Setdnum(d, 90, ForceCurveHeight);
      break;
    case 2:
      Setdstring(d, 60, Imageidstr);
      Setdstring(d, 61, Paramidstr);
      Setdstring(d, 62, Spectraidstr);
      Setdstring(d, 63, Frictionidstr);
      break;
    case 15:
    case 18:
    case 5:
      Setdnum(d, 69, IVplotWidth);
      Setdnum(d, 70, IVplotHeight);
      break;
    default: break;
  }
  // The enabling calls below take only an item number, so the current dialog is set first.
  Dlogref = d;
  if (SPMmanufac == 60) Disabledialogcontrol(101);
  else Enabledialogcontrol(101);
  // The else branch is needed because the maker can change while the dialog is open: going from 54
  // to 7 shows the same two items, which must work again.
  if (SPMmanufac == 54) {
    Disabledialogcontrol(103);
    Disabledialogcontrol(104);
  } else {
    Enabledialogcontrol(103);
    Enabledialogcontrol(104);
  }
}

SInt16 sizeFrom(DialogPtr d, SInt16 item, SInt16 old) {
  // The number is tested at full width before it is narrowed. 65636 would become 100 as an SInt16,
  // but here it fails the limit of 4096 and the old size stays, as it does for zero and negative
  // input.
  const SInt32 v = Getdnum(d, item);
  return v > 0 && v <= 4096 ? SInt16(v) : old;
}

// Cut to the 31 characters a Str31 can hold; an empty field gives an empty id.
Str31 idFrom(DialogPtr d, SInt16 item) { return Str31(Getdstring(d, item).view().substr(0, 31)); }

// A click on one of the maker's items.
void makerItem(DialogPtr d, SInt16 item) {
  auto forceCurves = [&](bool approach) {
    // At least one curve of a force plot is always shown.
    if (approach) DispApproachFC = !DispApproachFC;
    else DispRetractFC = !DispRetractFC;
    // The curve just clicked is the one switched back on. With only approach shown, a click on
    // approach turns both off and then approach on again, so nothing changes.
    if (!DispApproachFC && !DispRetractFC) (approach ? DispApproachFC : DispRetractFC) = true;
  };
  switch (SPMmanufac) {
    case 9:
      if (item == 44) UseDILUT = !UseDILUT;
      else if (item == 45) UseDICT = !UseDICT;
      else if (item == 47 || item == 48) forceCurves(item == 47);
      else if (item == 51) ForceCurveWidth = sizeFrom(d, 51, ForceCurveWidth);
      else if (item == 52) ForceCurveHeight = sizeFrom(d, 52, ForceCurveHeight);
      break;
    case 46:
      if (item == 85 || item == 86) forceCurves(item == 85);
      else if (item == 89) ForceCurveWidth = sizeFrom(d, 89, ForceCurveWidth);
      else if (item == 90) ForceCurveHeight = sizeFrom(d, 90, ForceCurveHeight);
      break;
    case 2:
      if (item == 60) Imageidstr = idFrom(d, 60);
      else if (item == 61) Paramidstr = idFrom(d, 61);
      else if (item == 62) Spectraidstr = idFrom(d, 62);
      else if (item == 63) Frictionidstr = idFrom(d, 63);
      else if (item == 64) {
        Imageidstr = "ta";
        Paramidstr = "tp";
        Spectraidstr = "ts";
        Frictionidstr = "tb";
        setMakerTexts(d);
      }
      break;
    case 15:
    case 18:
    case 5:
      if (item == 69) IVplotWidth = sizeFrom(d, 69, IVplotWidth);
      else if (item == 70) IVplotHeight = sizeFrom(d, 70, IVplotHeight);
      break;
    case 48:
      if (item == 92) IgnoreThumbnail = !IgnoreThumbnail;
      else if (item == 93) SetZeroJPK = !SetZeroJPK;
      break;
    case 55:
      if (item == 94) SIFdisplayAsV = !SIFdisplayAsV;
      break;
    case 60:
      if (item == 100) BackScanNanonis = !BackScanNanonis;
      break;
    case 7:
      if (item == 103) SetZeroOmSCALA = !SetZeroOmSCALA;
      else if (item == 104) BrTopoOmSCALA = !BrTopoOmSCALA;
      else if (item == 105) BrForwOmSCALA = !BrForwOmSCALA;
      else if (item == 106) OmFwdOpensBack = !OmFwdOpensBack;
      else if (item == 107) OmBackOpensFwd = !OmBackOpensFwd;
      break;
    case 54:
      if (item == 105) BrForwOmSCALA = !BrForwOmSCALA;
      break;
    default: break;
  }
}

}  // namespace

void Spmoptionsbox() {
  // Handlers write straight into the global settings, so the copy is taken before anything can
  // change. OK just leaves the new values in place, while Cancel restores this copy.
  const Saved saved = save();
  Displaydialog(kSpmOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  if (SPMmanufac >= 0 && SPMmanufac <= kMaxCalibFormats && Spmmanrec[SPMmanufac].Popupitem > 0)
    Spmmanitem = Spmmanrec[SPMmanufac].Popupitem;
  else Spmmanitem = 1;
  Setpopupmenuitem(d, kMakerPopup, Spmmanitem);
  // MultiImage holds channel codes, not menu positions, so they are translated here and back again
  // when an item is chosen.
  for (int k = 0; k < 3; ++k) Setpopupmenuitem(d, SInt16(29 + k), Channelitemofchoice(k, MultiImage[k]));
  showMaker(d);
  setMakerTexts(d);
  bool done = false;
  do {
    Setdlogitem(d, 7, XYtiltCompensation);
    Setdlogitem(d, 8, LineByLineFit);
    Setdlogitem(d, 9, ShowCompSuffix);
    Setdlogitem(d, 10, AutoStackSPM);
    for (int k = 0; k < 4; ++k) {
      Setdlogitem(d, SInt16(13 + k), PrefUnitsForXY == kUnitCodes[k]);
      Setdlogitem(d, SInt16(18 + k), PrefUnitsForZ == kUnitCodes[k]);
    }
    Setdlogitem(d, 22, FixUnitForXY);
    Setdlogitem(d, 23, FixUnitForZ);
    Setdlogitem(d, 33, MultiFails == 0);
    Setdlogitem(d, 34, MultiFails == 1);
    setMakerControls(d);
    Dlogref = d;
    ModalDialog(Filterproc, &Itemhit);
    // Itemhit is shared, so a local copy keeps the item fixed while its handler runs, even if that
    // opens a prompt.
    const SInt16 item = Itemhit;
    switch (item) {
      case 1:
        // OK closes the dialog only if the four ids pass the check, whichever maker is shown;
        // otherwise the loop goes on with the edits kept.
        done = Identifiersok(Imageidstr, Paramidstr, Spectraidstr, Frictionidstr);
        break;
      case 2:
        restore(saved);
        done = true;
        break;
      case 7:
        XYtiltCompensation = !XYtiltCompensation;
        // At most one of the three corrections is left on after this. Switching tilt off again
        // does not bring back the one it replaced.
        if (XYtiltCompensation) QuadraticBgndSub = LineByLineFit = false;
        break;
      case 8:
        LineByLineFit = !LineByLineFit;
        if (LineByLineFit) XYtiltCompensation = QuadraticBgndSub = false;
        break;
      case 9: ShowCompSuffix = !ShowCompSuffix; break;
      case 10: AutoStackSPM = !AutoStackSPM; break;
      case 22: FixUnitForXY = !FixUnitForXY; break;
      case 23: FixUnitForZ = !FixUnitForZ; break;
      case 13: case 14: case 15: case 16: PrefUnitsForXY = kUnitCodes[item - 13]; break;
      case 18: case 19: case 20: case 21: PrefUnitsForZ = kUnitCodes[item - 18]; break;
      case 29:
      case 30:
      case 31: {
        const SInt16 chosen = Getpopupmenuitem(d, item);
        const SInt16 code = Channelchoiceofitem(item - 29, chosen);
        // Code 0 means no usable choice, so the channel set before is kept.
        if (code == 0) break;
        MultiImage[item - 29] = code;
        // The word is asked for while it is still the placeholder, or when Option is held to
        // change it. Otherwise choosing the custom item reuses the stored word without a prompt.
        if (chosen == kCustomchannelitem[item - 29] && (CustomImageData.view() == "Custom..." || OptionKeyWasDown)) {
          const Str255 word = Getstr("Enter custom image data type", Str255(CustomImageData.view()));
          // An empty answer keeps the old word, but the custom channel stays selected because
          // MultiImage was set above.
          if (!word.empty()) {
            CustomImageData = Str15(word.view().substr(0, 15));
            for (int k = 0; k < 3; ++k)
              if (Multiimagemenuh[k]) SetMenuItemText(Multiimagemenuh[k], kCustomchannelitem[k], Str255(CustomImageData.view()).pascal());
          }
          SelectWindow(GetDialogWindow(d));
          DrawDialog(d);
        }
        break;
      }
      case 33:
      case 34: MultiFails = MultiFails == 0 ? 1 : 0; break;
      case kMakerPopup: {
        const SInt16 chosen = Getpopupmenuitem(d, item);
        if (chosen == 0) break;
        Spmmanitem = chosen;
        const SInt32 code = makerOfItem(chosen);
        // Codes are compared, not items, so choosing the current maker again neither lays out the
        // window anew nor overwrites its text fields.
        if (code != SPMmanufac) {
          SPMmanufac = code;
          showMaker(d);
          setMakerTexts(d);
        }
        break;
      }
      case 37: Dohelpbutton(); break;
      default:
        // The same range that showMaker hides; makerItem then acts only on items belonging to the
        // current maker.
        if (item >= 43 && item <= 107) makerItem(d, item);
        break;
    }
  } while (!done);
  Dismissdialog();
}
