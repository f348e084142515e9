// The Preferences dialog.
#include <utility>
#include <vector>

#include "base/dialogs.h"
#include "base/filetypes.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/lutoptions.h"
#include "spm/spmservices.h"
#include "base/navservices.h"
#include "measure/options.h"
#include "measure/particles.h"
#include "measure/profiles.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "display/records.h"
#include "measure/calibration.h"
#include "measure/densitycal.h"
#include "measure/outlines.h"
#include "platform/sound/sound.h"
#include "plots/spectroscopy.h"
#include "shell/floating.h"
#include "shell/init.h"
#include "importers/sam.h"
#include "importers/semtools.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "text/batch.h"
#include "text/comments.h"
#include "text/print.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kPreferencesDialog = 6000;
// BufferSize is held in bytes while the dialog shows whole megabytes, so this factor is applied in
// both directions.
constexpr SInt32 kMegabyte = 1048576;
enum : SInt16 {
  kBufferItem = 7, kCreatorItem = 8, kInvertPixelsItem = 10, kHighlightItem = 13, kLutFriendlyItem = 15,
  kHorizontalInfoItem = 16, kSaveWindowPosItem = 17, kHistoMagItem = 19, kFloatItem = 28
};

// Invert Pixel Values switched on gives every uncalibrated image the
// inverting calibration; switched off, the images that have only that
// calibration lose it. The active image stays active.
void recalibrateForInversion(bool invert) {
  // The calibration calls take no image argument, so Info is pointed at each image in turn and has
  // to be put back after the loop.
  PicInfo* active = Info;
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p) continue;
    Info = p;
    if (invert && p->DensityFunction == 10) Invertgraylevels();
    else if (!invert && Isinvertingfunction()) Removedensitycalibration();
  }
  Info = active;
}

}  // namespace

void Dopreferences() {
  Showmessage(" ");
  // An active image that already has the inverting calibration turns the setting on first, so the
  // check box and invertedOnEntry both start from what the image shows.
  if (Info != NoInfo && Isinvertingfunction()) InvertPixelValues = true;
  const bool invertedOnEntry = InvertPixelValues;
  // Noted for Cancel.
  const SInt32 bufferSize = BufferSize;
  const bool scale = ScaleConvolutions, invertY = InvertYCoordinates, oscillating = OscillatingMovies,
             floating = FloatLUToolsMap, horizontal = HorizontalInfoWindow, diamonds = SuppressDiamonds,
             ownDialogs = UseORVdlogs;
  const OSType creator = TextCreator;
  // The box flips this copy, not LUTFriendlyMode, so the comparison at the end can tell whether it
  // changed and Updatelut runs once instead of at every click.
  bool lutFriendly = LUTFriendlyMode;

  Displaydialog(kPreferencesDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  // Each row ties a dialog item to the bool it flips. Apart from lutFriendly these are the live
  // settings, so a click takes effect at once and Cancel has to write old values back. Drawing and
  // clicking both go through this table, so a plain check box needs just one row here.
  const std::vector<std::pair<SInt16, bool*>> boxes = {
      {9, &ScaleConvolutions},   {kInvertPixelsItem, &InvertPixelValues}, {11, &InvertYCoordinates},
      {12, &SwitchLUTonSuspend}, {kHighlightItem, &HighlightMode},        {14, &OscillatingMovies},
      {kLutFriendlyItem, &lutFriendly}, {kHorizontalInfoItem, &HorizontalInfoWindow},
      {kSaveWindowPosItem, &SaveWindowPos}, {18, &UseGreyScaleHist},     {20, &UpdateSliceTitle},
      {26, &SuppressDiamonds},   {27, &ShowProxyIcons},                  {kFloatItem, &FloatLUToolsMap}};
  // Redraws the boxes from the settings after every hit; the controls themselves are never read
  // back.
  auto show = [&] {
    for (const auto& [item, setting] : boxes) Setdlogitem(d, item, *setting ? 1 : 0);
    Setdlogitem(d, kHistoMagItem, HistoMag > 1 ? 1 : 0);
  };
  Setdnum(d, kBufferItem, BufferSize / kMegabyte);
  Setdstring(d, kCreatorItem, Ostypetostr(TextCreator));
  show();
  // Comes after show() because it overrides what was just drawn for this box. The earlier value
  // was noted before this point, so Cancel still brings it back.
  if (!Macosx) {
    FloatLUToolsMap = false;
    Setdlogitem(d, kFloatItem, 0);
    Disabledialogcontrol(kFloatItem);
  }
  do {
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    // An empty field is passed over, so the user can clear it before typing a new number;
    // BufferSize keeps its last value meanwhile.
    if (item == kBufferItem && !Getdstring(d, item).empty()) {
      const SInt32 mb = Getdnum(d, item);
      // Accepts 1 to 2047. 2047 * 1048576 is 2146435072, which fits an SInt32, while 2048 *
      // 1048576 would be 2147483648, one more than it can hold. Typing 0 or 4096 beeps and falls
      // back to 1 MB, in the field as well.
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
      // An OSType is four characters, so shorter or longer text met while typing leaves the last
      // complete creator in force. Both variables are set together here and on Cancel.
      if (t.length() == 4) TextCreator = Textcreatorost = Strtoostype(t);
    }
    for (const auto& [box, setting] : boxes)
      if (item == box) *setting = !*setting;
    // Swaps 1 and 2: 3 - 1 gives 2 and 3 - 2 gives 1. This relies on HistoMag being one of those
    // two.
    if (item == kHistoMagItem) HistoMag = SInt16(3 - HistoMag);
    // Has to follow the toggle loop, so that HighlightMode already has its new value.
    if (item == kHighlightItem) Updatelut();
    // Tested after the toggle, so this branch runs when the box has just been switched off.
    if (item == kSaveWindowPosItem && !SaveWindowPos) {
      Resetsyswindows();
      Movesyswindows();
    }
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();

  if (Itemhit == 2) {
    // With the old size back, the comparison below finds no change and the restart caution stays
    // away.
    BufferSize = bufferSize;
    ScaleConvolutions = scale;
    InvertYCoordinates = invertY;
    TextCreator = Textcreatorost = creator;
    OscillatingMovies = oscillating;
    FloatLUToolsMap = floating;
    HorizontalInfoWindow = horizontal;
    UseORVdlogs = ownDialogs;
    SuppressDiamonds = diamonds;
  } else {
    if (HorizontalInfoWindow != horizontal && Infowindow) {
      if (HorizontalInfoWindow)
        SizeWindow(Infowindow, SInt16(Infocolumnwidth * 4 - 90), SInt16(Vlocspacing * 4 + 5), true);
      else
        SizeWindow(Infowindow, 200, 346, true);
    }
    // Off before and off now leaves the images alone. On to off removes the calibration, and on at
    // the end applies it to the images that still lack one.
    if (InvertPixelValues || invertedOnEntry) recalibrateForInversion(InvertPixelValues);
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

// ---------------------------------------------------------------- the hub
namespace {

constexpr SInt16 kHubDialog = 7000;
enum : SInt16 {
  kHubReread = 6, kHubBatch = 8, kHubComments = 9, kHubExport = 10, kHubPreferences = 11, kHubImport = 12, kHubLut = 13, kHubMeasurements = 14,
  kHubParticles = 15, kHubPrinting = 16, kHubProfilePlot = 17, kHubAcoustic = 18, kHubElectron = 19, kHubScanningProbe = 20, kHubLoadingSaving = 22, kHubSave = 23,
  kHubHelpTags = 24, kHubSpectroscopy = 21
};
// The areas whose options dialogs are part of the program so far.
constexpr SInt16 kHubConnected[] = {kHubReread,    kHubBatch,    kHubComments, kHubExport, kHubPreferences,  kHubImport,
                                    kHubLut,       kHubMeasurements, kHubParticles, kHubPrinting,
                                    kHubProfilePlot, kHubAcoustic, kHubElectron, kHubScanningProbe, kHubLoadingSaving, kHubSave,
                                    kHubSpectroscopy};

// Items not listed in kHubConnected come back false and are dimmed when the hub opens.
bool hubItemConnected(SInt16 item) {
  for (SInt16 i : kHubConnected)
    if (i == item) return true;
  return false;
}

// The enable and disable calls are given just an item number and work through Dlogref, which a
// dialog opened from the hub may have changed; hence it is set first.
void enableItem(DialogPtr d, SInt16 item, bool on) {
  Dlogref = d;
  if (on) Enabledialogcontrol(item);
  else Disabledialogcontrol(item);
}

}  // namespace

void Doorvprefs() {
  OptionKeyWasDown = false;
  // Noted on entry and written back just before Savesettings, so Save sees the values the image
  // had when the hub opened.
  const SInt32 table = Info ? Info->ColorTableID : 0, mode = Info ? Info->LutMode : 3;
  Displaydialog(kHubDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  if (Macosx) HideDialogItem(d, kHubHelpTags);
  // Of items 7 to 22 only 7 is absent from kHubConnected, so it alone is dimmed.
  for (SInt16 item = 7; item <= 22; ++item) enableItem(d, item, hubItemConnected(item));
  Prefsdlog = d;
  // The dialogs the hub opens use Itemhit too.
  SInt16 item = 0;
  do {
    ModalDialog(Filterproc, &Itemhit);
    // The hit is copied before anything is dispatched. Cancelling Dopreferences leaves Itemhit at
    // 2, which would close the hub too if the loop tested Itemhit.
    item = Itemhit;
    switch (item) {
      case kHubReread: Getsettings(); break;
      case kHubComments: {
        // The layout is shown on the spare record, for no file.
        PicInfo* kept = Info;
        const FSSpec keptSpec = ComFSpec;
        if (DummyInfo) Info = DummyInfo;
        ComFSpec = FSSpec{};
        Setfindercomdlog();
        ComFSpec = keptSpec;
        // Info and ComFSpec are both put back, so the active image and the file spec come through
        // unchanged.
        Info = kept;
        break;
      }
      case kHubExport: Exportoptions(); break;
      case kHubPreferences: Dopreferences(); break;
      case kHubImport: Importoptions(); break;
      case kHubLut:
        Dolutoptions();
        // Brings the hub to the front again once the LUT options return.
        SelectWindow(GetDialogWindow(d));
        break;
      case kHubMeasurements: Domeasurementoptions(); break;
      case kHubParticles: SOK = Doapdialog(); break;
      case kHubProfilePlot: Doprofileplotoptions(); break;
      case kHubLoadingSaving: Orvoptionsbox(); break;
      case kHubScanningProbe: Spmoptionsbox(); break;
      case kHubSpectroscopy: Stsoptionsbox(); break;
      case kHubAcoustic: Samoptionsbox(); break;
      case kHubElectron: Semoptionsbox(); break;
      case kHubBatch: Batchconvoptionsbox(); break;
      case kHubPrinting: Sethalftone(); break;
      case kHubSave:
        if (Info) {
          Info->ColorTableID = table;
          Info->LutMode = mode;
        }
        Savesettings();
        Sessionlog("Save Prefs");
        break;
      case kHubHelpTags: Dohelpbutton(); break;
      default: break;
    }
    if (item != 1 && item != 2) {
      // After Reread, Reread is dimmed and Save enabled; after Save, both are dimmed; after other
      // items, both are enabled.
      enableItem(d, kHubReread, item != kHubReread && item != kHubSave);
      enableItem(d, kHubSave, item != kHubSave);
    }
    // Dismissdialog takes no argument, so Dlogref must name the hub when the loop ends.
    Dlogref = d;
  } while (item != 1 && item != 2);
  Dismissdialog();
  Prefsdlog = nullptr;
}
