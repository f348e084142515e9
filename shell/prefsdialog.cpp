// The Preferences dialog.
#include <utility>
#include <vector>

#include "base/dialogs.h"
#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "measure/outlines.h"
#include "platform/sound/sound.h"
#include "shell/floating.h"
#include "shell/init.h"
#include "shell/prefs.h"
#include "shell/shell.h"

namespace {

constexpr SInt16 kPreferencesDialog = 6000;
constexpr SInt32 kMegabyte = 1048576;
enum : SInt16 {
  kBufferItem = 7, kCreatorItem = 8, kInvertPixelsItem = 10, kHighlightItem = 13, kLutFriendlyItem = 15,
  kHorizontalInfoItem = 16, kSaveWindowPosItem = 17, kHistoMagItem = 19, kFloatItem = 28
};

}  // namespace

void Dopreferences() {
  Showmessage(" ");
  // Noted for Cancel.
  const SInt32 bufferSize = BufferSize;
  const bool scale = ScaleConvolutions, invertY = InvertYCoordinates, oscillating = OscillatingMovies,
             floating = FloatLUToolsMap, horizontal = HorizontalInfoWindow, diamonds = SuppressDiamonds,
             ownDialogs = UseORVdlogs;
  const Str15 creator = TextCreator;
  bool lutFriendly = LUTFriendlyMode;

  Displaydialog(kPreferencesDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  const std::vector<std::pair<SInt16, bool*>> boxes = {
      {9, &ScaleConvolutions},   {kInvertPixelsItem, &InvertPixelValues}, {11, &InvertYCoordinates},
      {12, &SwitchLUTonSuspend}, {kHighlightItem, &HighlightMode},        {14, &OscillatingMovies},
      {kLutFriendlyItem, &lutFriendly}, {kHorizontalInfoItem, &HorizontalInfoWindow},
      {kSaveWindowPosItem, &SaveWindowPos}, {18, &UseGreyScaleHist},     {20, &UpdateSliceTitle},
      {26, &SuppressDiamonds},   {27, &ShowProxyIcons},                  {kFloatItem, &FloatLUToolsMap}};
  auto show = [&] {
    for (const auto& [item, setting] : boxes) Setdlogitem(d, item, *setting ? 1 : 0);
    Setdlogitem(d, kHistoMagItem, HistoMag > 1 ? 1 : 0);
  };
  Setdnum(d, kBufferItem, BufferSize / kMegabyte);
  Setdstring(d, kCreatorItem, TextCreator);
  show();
  if (!Macosx) {
    FloatLUToolsMap = false;
    Setdlogitem(d, kFloatItem, 0);
    Disabledialogcontrol(kFloatItem);
  }
  do {
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    if (item == kBufferItem && !Getdstring(d, item).empty()) {
      const SInt32 mb = Getdnum(d, item);
      if (mb <= 0 || mb >= 2048) {
        SysBeep(1);
        BufferSize = kMegabyte;
        Setdnum(d, item, 1);
      } else {
        BufferSize = mb * kMegabyte;
      }
    }
    if (item == kCreatorItem) {
      const Str255 t = Getdstring(d, item);
      if (t.length() == 4) {
        TextCreator = t;
        Textcreatorost = Strtoostype(t);
      }
    }
    for (const auto& [box, setting] : boxes)
      if (item == box) *setting = !*setting;
    if (item == kHistoMagItem) HistoMag = SInt16(3 - HistoMag);
    if (item == kHighlightItem) Updatelut();
    if (item == kSaveWindowPosItem && !SaveWindowPos) {
      Resetsyswindows();
      Movesyswindows();
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();

  if (Itemhit == 2) {
    BufferSize = bufferSize;
    ScaleConvolutions = scale;
    InvertYCoordinates = invertY;
    TextCreator = creator;
    Textcreatorost = Strtoostype(creator);
    OscillatingMovies = oscillating;
    FloatLUToolsMap = floating;
    HorizontalInfoWindow = horizontal;
    UseORVdlogs = ownDialogs;
    SuppressDiamonds = diamonds;
  } else if (HorizontalInfoWindow != horizontal && Infowindow) {
    if (HorizontalInfoWindow) SizeWindow(Infowindow, SInt16(Infocolumnwidth * 4 - 90), SInt16(Vlocspacing * 4 + 5), true);
    else SizeWindow(Infowindow, 200, 346, true);
  }
  if (BufferSize != bufferSize) {
    Putcaution("You must quit and restart Orvane before the Undo and Clipboard buffer size change will take effect.");
    Savesettings();
  }
  if (lutFriendly != LUTFriendlyMode) {
    LUTFriendlyMode = lutFriendly;
    Updatelut();
  }
}
