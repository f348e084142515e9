/*
 * Colours an image from the azimuth and inclination bytes in slices 1 and 2 of its KVP stack, then
 * adds the windows that go with it. Makecoi runs the sequence: new window, colouring through
 * Updatecoi, save dialog, pole figure, colour key, placement by Followthiscoi. The steps share the
 * global Info as the current image, so Makecoi sets it again between them.
 */
#include "polarisation/caxis.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "fileio/import/importcalib.h"
#include "platform/windows/windows.h"
#include "polarisation/colourkey.h"
#include "polarisation/datamodel.h"
#include "polarisation/kestra.h"
#include "polarisation/kestralog.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/masks.h"
#include "polarisation/polefigure.h"
#include "display/slicepixels.h"
#include "polarisation/stereo.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/init.h"
#include "state/settings.h"
#include "text/logcontext.h"

namespace {

// The packed colour of every pair of slice bytes in one style.
std::vector<UInt32> colourTable(SInt32 style) {
  // One entry per byte pair, at azimuth * 256 + inclination: the pair 30, 60 lies at 7740.
  // Updatecoi then looks colours up instead of converting pixel by pixel.
  std::vector<UInt32> t(256 * 256);
  SInt16 r, g, b;
  for (SInt32 a = 0; a < 256; ++a)
    for (SInt32 i = 0; i < 256; ++i) t[size_t(a * 256 + i)] = Azinctorgb(a, i, style, r, g, b);
  return t;
}

}  // namespace

void Updatecoi(SInt32 how) {
  PicInfo* coi = Info;
  if (!coi || coi == NoInfo || Azincstackinvalid()) return;
  PicInfo* stack = coi->KestraLinks[kAzIncStack];
  const std::vector<UInt32> colours = colourTable(coi->KestraValue);
  // With fewer than five slices there is no mask to read, and how 1 gives the same result as how
  // 0.
  const bool masked = how == 1 && Slicecount(stack) >= 5;
  const SInt32 w = std::min(coi->ImageWidth, stack->ImageWidth);
  std::vector<UInt32> row(size_t(coi->ImageWidth));
  for (SInt32 y = 0; y < coi->ImageHeight && y < stack->ImageHeight; ++y) {
    const UInt8* a = Slicerow(stack, 1, y);
    const UInt8* i = Slicerow(stack, 2, y);
    const UInt8* m = masked ? Slicerow(stack, 5, y) : nullptr;
    if (!a || !i) continue;
    // Read before colouring because how 3 tests the old colours, and columns beyond the stack's
    // width are written back as they were.
    Getline24(0, y, coi->ImageWidth, reinterpret_cast<UInt8*>(row.data()));
    for (SInt32 x = 0; x < w; ++x) {
      const UInt32 c = colours[size_t(a[x]) * 256 + i[x]];
      switch (how) {
        case 0: row[size_t(x)] = c; break;
        case 1: row[size_t(x)] = m && m[x] == 255 ? 0 : c; break;
        case 3:
          // Black itself marks a masked pixel here, so a change of style keeps the masking already
          // in the image without reading slice 5.
          if (row[size_t(x)] != 0) row[size_t(x)] = c;
          break;
        default: break;
      }
    }
    Putline24(0, y, coi->ImageWidth, reinterpret_cast<const UInt8*>(row.data()));
  }
  Updatepicwindow();
}

void Followthiscoi(PicInfo* rec) {
  if (!rec || rec == NoInfo || rec->KestraLinks[kCOIinfo] != rec || Capslockkeydown()) return;
  const SInt16 keepH = Hgrout, keepV = Titlevgrout;
  Hgrout = Kestragrout;
  PicInfo* pole = rec->KestraLinks[kPoleFigInfo];
  if (pole && !Infoexists(pole)) pole = nullptr;
  PicInfo* key = rec->KestraLinks[kcLUTinfo];
  if (key && !Infoexists(key)) key = nullptr;
  if (pole) Moveinfowintorightof(pole, rec);
  Titlevgrout = SInt16(Titlevgrout + Kestragrout - 5);
  if (key) {
    if (pole) Moveinfowinbelow(key, pole);
    else Moveinfowintorightof(key, rec);
  }
  Hgrout = keepH, Titlevgrout = keepV;
}

void Makecoi(SInt32 mode) {
  OptionKeyWasDown = ShiftKeyWasDown = false;
  if (Azincstackinvalid()) return;
  if (!Stereoprojlutsvalid()) Createstereoprojluts();
  PicInfo* stack = Info->KestraLinks[kAzIncStack];
  Info = stack;
  stack->RoiShowing = false;
  const Str255 prefix = Getprefixfromname(Str255(stack->Title));
  if (mode == 2) {
    // Item 2 is Cancel and leaves before a window is made; otherwise the mode becomes 1, which is
    // also what KestraModuleValue stores.
    if (Maskoptionsdialog(0, 0) == 2) return;
    mode = 1;
  }
  Info = stack;
  const Str255 title = prefix + Str255("COI.tiff");
  const bool keepOrv = ORVwindow, keep24 = Newwindow24;
  ORVwindow = Newwindow24 = true;
  const bool made = Newpicwindow(title, SInt16(stack->ImageWidth), SInt16(stack->ImageHeight));
  ORVwindow = keepOrv, Newwindow24 = keep24;
  // If the stack is still current there is no new record, and going on would overwrite the stack's
  // own fields.
  if (!made || Info == stack) return;
  PicInfo* coi = Info;
  coi->isKVPstack = false;
  coi->KestraValue = KestraUseCLUT;
  coi->KestraModuleValue = mode;
  Doxycalib();
  Setkestrakind(kKindCOI, stack);
  Updatecoi(mode);
  // Set before the save dialog, so that a cleared flag after Saveas tells a completed save from a
  // declined one.
  coi->Changes = true;
  Kestralog(kLogTime, Str255("Make 24-bit COI  '") + Str255(coi->Title) + Str255("'"));

  // The save dialog proposes the COI's title; a refusal leaves it unsaved.
  FSSpec proposed;
  proposed.name = Kestrafilename(prefix, "COI.tiff");
  FileSpec.name = proposed.name;
  Saveaswhat = 0;
  Info = coi;
  Saveas(proposed);
  if (!coi->Changes) FileSpec = DefaultFSpec;
  Kestralog(kLogTime, Str255("Save 24-bit RGB  '") + Str255(FileSpec.name) + Str255("'\r"));
  Kestralog(kLogPlain, Kestrarule() + Str255("\r"));

  // Either window may be gone by now, so both records are checked before they are used again.
  if (!Infoexists(stack) || !Infoexists(coi)) return;
  Info = stack;
  Resettoslice(1);
  Info = coi;
  Makepolefigure(coi, mode);
  if (!Infoexists(coi)) return;
  Info = coi;
  Makecolourwheel(coi);
  if (!Infoexists(coi)) return;
  Info = coi;
  Resizetolimits();
  Staggerimage42(2);
  Info = coi;
  // Placement comes last because the figure and key are positioned relative to this window, which
  // the calls above can resize or move.
  Followthiscoi(coi);
}
