/*
 * Builds the text that names an image in its title bar and in the Windows menu, and sets the texts
 * and enabling of the Analyze menu. The title is composed afresh from the image record on each
 * call, so callers change the record first and then ask for the update. Windows menu items are
 * found by the image's number in the window list.
 */
#include "display/titles.h"

#include <cmath>

#include "base/resultrecords.h"
#include "display/displayglobals.h"
#include "display/neighbours.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "polarisation/kestra.h"

namespace {
bool noMarksClass(SInt16 c) { return (c >= 11 && c <= 15) || c == 21 || c == 23; }
// Image items come after the menu's kItems entries and one item for each text window, so an
// image's item number shifts when Ntextwindows changes.
SInt16 windowsItem(SInt32 n) { return SInt16(n + Ntextwindows + Menu::Windows::kItems); }
}  // namespace

Str255 Windowsmenutext(const Str31& title, SInt64 bytes) {
  // Rounds to the nearest K, an exact half going down: 512 bytes give 0K, 513 give 1K and 300000
  // give 293K. A negative size shows as 0K.
  SInt64 k = bytes >= 0 ? (bytes + 511) / 1024 : 0;
  return Str255(title) + "  " + std::to_string(k).c_str() + "K";
}

void Updatetitlebar() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  Str255 t = p->Title;
  if (p->RealData) t = Str255("<< ") + t + " >>";
  if (!SuppressDiamonds && t.view() != "Zoom" && !noMarksClass(p->ImageClass)) {
    bool spatial = p->SpatiallyCalibrated;
    if (spatial) t += Str255(" \x13");
    if (p->DensityFunction != 10) {
      // The space is added only when the first mark has not already brought one, so two marks
      // stand side by side.
      if (!spatial) t += Str255(" ");
      t += char(215);
    }
  }
  const StackInfo* st = p->StackInfo;
  if (p->isKVPstack && st) {
    if (KestraErrorMask && st->CurrentSlice == 3) t += Str255(" *");
    if (KestraDefectMask && st->CurrentSlice == 4) t += Str255(" *");
    if (KestraUserMask && UserMaskNum >= 1 && st->CurrentSlice == UserMaskNum + 5) t += Str255(" *");
  }
  if (st) {
    if (st->StackType == 1 && st->nSlices == 3 && st->CurrentSlice >= 1 && st->CurrentSlice <= 3) {
      static const char* names[] = {"Red", "Green", "Blue"};
      t += Str255(" (") + names[st->CurrentSlice - 1] + ")";
    } else {
      t += Str255(" (") + std::to_string(st->CurrentSlice).c_str() + "/" + std::to_string(st->nSlices).c_str() + ")";
    }
  } else if (p->Magnification != 1.0 || p->ScaleToFitWindow) {
    long pct = std::lround(p->Magnification * 100.0);
    t += Str255(" (") + std::to_string(pct).c_str() + "%)";
  }
  if (Digitizing) t += Str255(ExternalTrigger ? " (Waiting for Trigger)" : " (Live)");
  GDHandle save = GetGDevice();
  SetGDevice(GetMainDevice());
  SetWTitle(p->Wptr, t);
  SetGDevice(save);
}

void Extendwindowsmenu(const Str255& title, SInt32 size, WindowPtr w) {
  // With the list full the window is not registered at all. Npics grows before it is used because
  // the list counts from 1.
  if (Npics >= MaxPics) return;
  ++Npics;
  Picwindow[Npics] = w;
  if (!Windowsmenuh) return;
  // Appended as a blank and then named: AppendMenu reads characters such as ( and / in its text as
  // instructions, while SetMenuItemText takes a title literally.
  AppendMenu(Windowsmenuh, Str255(" ").pascal());
  SetMenuItemText(Windowsmenuh, windowsItem(Npics), Windowsmenutext(title, size).pascal());
  InsertMenu(Windowsmenuh, 0);
}

void Updatewindowsmenuitem() {
  const PicInfo* p = Info;
  if (p == NoInfo || !Windowsmenuh) return;
  // Held in 64 bits, since the slice count and the factor for real data can carry the product past
  // 32 bits.
  SInt64 bytes = p->ImageSize;
  if (p->StackInfo) bytes *= p->StackInfo->nSlices;
  if (p->RealData) bytes *= 5;
  SetMenuItemText(Windowsmenuh, windowsItem(p->PicNumber), Windowsmenutext(p->Title, bytes).pascal());
}

void Updateanalysismenu() {
  MenuHandle m = Analyzemenuh;
  if (!m) return;
  bool opt = OptionKeyWasDown, shift = ShiftKeyWasDown;
  auto text = [&](SInt16 item, const char* s) { SetMenuItemText(m, item, Str255(s).pascal()); };
  text(Menu::Analyze::Measure, opt ? "Measure (comm)" : "Measure");
  text(Menu::Analyze::AnalyzeParticles, opt ? "Analyze Particles" : "Analyze Particles...");
  text(Menu::Analyze::Histogram, opt ? "Show Histogram and Plot" : shift ? "Show Smoothed Histogram" : "Show Histogram");
  text(Menu::Analyze::PlotProfile, opt ? "Overlay Profile" : "Plot Profile");
  text(Menu::Analyze::SetScale, opt ? "Remove XY Scale" : "Set Scale...");
  text(Menu::Analyze::Calibrate, opt ? "Remove Z Calibration" : "Calibrate...");
  auto enable = [&](SInt16 item, bool on) { on ? EnableMenuItem(m, item) : DisableMenuItem(m, item); };
  bool image = Info != NoInfo;
  for (SInt16 item : {Menu::Analyze::Measure, Menu::Analyze::AnalyzeParticles, Menu::Analyze::Histogram, Menu::Analyze::PlotProfile, Menu::Analyze::SurfacePlot, Menu::Analyze::SetScale, Menu::Analyze::Calibrate}) enable(item, image);
  enable(Menu::Analyze::RedoMeasurement, Mcount > 0);
  enable(Menu::Analyze::DeleteMeasurement, Mcount > 0);
  enable(Menu::Analyze::RestoreSelection, image && NoInfo->RoiType != 6);
  enable(Menu::Analyze::MarkSelection, Info->RoiShowing);
}
