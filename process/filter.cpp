/*
 * Runs neighbourhood filters on the selection of the current image, as single commands or as a
 * series of passes. Filter and Filter5x5 each build a Filterrun, which checks the image, prepares
 * selection, undo and mask, and tells by ok() whether to go on; Filterplane or Filter5x5plane then
 * does the pixel work and end() finishes the run. The pass number ties a series together: only
 * pass 0 sets up undo, so Dorankfilter keeps counting when it changes from one filter to the next.
 */
#include "process/filter.h"

#include <vector>

#include "base/dialogs.h"
#include "base/numberfields.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "state/settings.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "process/processing.h"
#include "display/stackservices.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/timing.h"

// The shadow names run clockwise from north in the order of their kinds, which Doshadowfilter
// relies on too. An unknown kind gives an empty name.
Str255 Filtername(SInt32 kind) {
  static const char* const kShadows[8] = {"Shadow N", "Shadow NE", "Shadow E", "Shadow SE",
                                          "Shadow S", "Shadow SW", "Shadow W", "Shadow NW"};
  if (kind >= kShadowN && kind <= kShadowNW) return kShadows[kind - kShadowN];
  switch (kind) {
    case kSmooth: return "Smooth";
    case kSmoothMore: return "Smooth More";
    case kSharpen: return "Sharpen";
    case kSharpenMore: return "Sharpen More";
    case kEdgeDetect: return "Edge Detect";
    case kFindEdges: return "Find Edges";
    case kReduceNoise: return "Reduce Noise";
    case kDither: return "Dither";
    case kErosion: return "Erosion";
    case kDilation: return "Dilation";
    case kOutline: return "Outline Filter";
    case kSkeletonize: return "Skeletonize";
    case kMinRank: return "Min Rank Filter";
    case kMaxRank: return "Max Rank Filter";
    case kHybridMedian: return "Hybrid Median Filter";
    case kFindEdges5x5: return "Find Edges 5x5 Filter";
    case kPruneSkeleton: return "Prune Skeleton";
    case kSmoothLess: return "Smooth Less";
    default: return "";
  }
}

namespace {

bool analysisRunning() { return DoingMCA || Doingmca || DoingBMC || DoingBMA || Doinghca; }

// What both engines do around their pass: the guards, the selection made for
// the call, the undo step of pass 0, the mask, the refresh and the report.
class Filterrun {
 public:
  Filterrun(SInt32 kind, SInt16 pass, bool quiet, const Str255& undoName) : kind_(kind), pass_(pass), quiet_(quiet) {
    if (Notinbounds()) return;
    Stopdigitizing();
    if (!Info->RoiShowing) {
      // made_ marks a selection made here, which a refused or stopped run removes with Killroi;
      // the user's own selection is left alone.
      Selectall(false);
      made_ = true;
    }
    if (Toowide()) {
      if (made_) Killroi();
      return;
    }
    Showwatch();
    if (pass == 0) {
      Setuporvundo(undoName);
      if (kind != kPruneSkeleton) Showmessage(Cmdperiodtostop);
    }
    r_ = Info->RoiRect;
    hasMask_ = Selectionmask(r_, maskStore_, mask_);
    refresh_ = Rowrefresh(r_, quiet_);
    Startticks = SInt32(TickCount());
    Info->Changes = true;
    ok_ = true;
  }
  bool ok() const { return ok_; }
  Rect rect() const { return r_; }
  const Pixelplane* mask() const { return hasMask_ ? &mask_ : nullptr; }
  Rowrefresh& refresh() { return refresh_; }

  // After the pass: the window redrawn, Command-period's beep, the report.
  void end(bool stopped) {
    if (stopped) {
      Updatepicwindow();
      Beep();
      // Filter adds the removals of a pass before it calls end(), so this also discards the count
      // of the stopped pass.
      Skeletonremovals = 0;
      if (made_) Killroi();
      return;
    }
    Rect shown = r_;
    InsetRect(&shown, 1, 1);
    const bool report = kind_ != kPruneSkeleton && !(kind_ == kSkeletonize && pass_ != 0) &&
                        Info->Title.view().substr(0, 7) != "Inverse";
    if (report) Showtime(Startticks, Filtername(kind_), shown);
    if (!quiet_) {
      const bool redrawn = refresh_.finish();
      if (made_) {
        Endmadeselection(redrawn ? r_ : Rect{});
      } else {
        Setuproirect();
      }
    } else {
      // The selection stays hidden, but its copy must hold the new pixels
      // for when the outline is drawn again.
      const SInt32 keep = Whattoundo;
      // Whattoundo is put back so that, whatever Setupundoroi leaves in it, Undo still refers to
      // the step that was in force before.
      Setupundoroi();
      Whattoundo = keep;
    }
  }

 private:
  SInt32 kind_;
  SInt16 pass_;
  bool quiet_;
  bool ok_ = false;
  bool made_ = false;
  Rect r_{};
  std::vector<UInt8> maskStore_;
  Pixelplane mask_;
  bool hasMask_ = false;
  Rowrefresh refresh_{Rect{}, true};
};

// Keeps BackgroundIndex at the pad value for the call.
struct Padvalue {
  // Member initialisers run before the constructor's body, so saved takes the old value before
  // BackgroundIndex is overwritten; the destructor puts it back on every return.
  SInt16 saved = BackgroundIndex;
  explicit Padvalue(UInt8 pad) { BackgroundIndex = pad; }
  ~Padvalue() { BackgroundIndex = saved; }
};

}  // namespace

bool Filter(SInt32 kind, SInt16 pass, const SInt16* table) {
  const bool quiet = kind == kPruneSkeleton || analysisRunning();
  Filterrun run(kind, pass, quiet, Filtername(kind));
  if (!run.ok()) return false;
  Filterparams p;
  p.kind = kind;
  p.pass = pass;
  p.option = OptionKeyWasDown;
  p.binarythreshold = Binarythreshold;
  p.table = table;
  // 255 cannot lower a minimum, just as 0 cannot raise a maximum, so the padding does not decide
  // the result of either rank filter.
  p.pad = kind == kMinRank ? 255 : 0;
  // This object needs its name: an unnamed Padvalue would restore BackgroundIndex at once, before
  // the filter runs.
  Padvalue pad(p.pad);
  bool stopped = false;
  const SInt32 removed =
      Filterplane(Planeof(Info), run.rect(), p, run.mask(), [&](SInt32 y) { return run.refresh()(y); }, &stopped);
  if (kind == kSkeletonize) Skeletonremovals += removed;
  if (kind == kPruneSkeleton) Pruneremovals += removed;
  run.end(stopped);
  return !stopped;
}

// Undo gets the common name Filter 5x5, while the time report uses the name of the kind. Unlike
// Filter, this one is not quiet during an analysis.
bool Filter5x5(SInt32 kind, SInt16 pass) {
  Filterrun run(kind, pass, false, "Filter 5x5");
  if (!run.ok()) return false;
  Padvalue pad(0);
  Logstr = Filtername(kind);
  bool stopped = false;
  Filter5x5plane(Planeof(Info), run.rect(), kind, run.mask(), [&](SInt32 y) { return run.refresh()(y); }, &stopped);
  run.end(stopped);
  return !stopped;
}

void Smooth() { Filter(kSmooth, 0); }
void Smoothmore() { Filter(kSmoothMore, 0); }
void Smoothless() { Filter(kSmoothLess, 0); }
void Sharpen() { Filter(kSharpen, 0); }
void Dofindedges() { Filter(kFindEdges, 0); }
void Medianfilter() { Filter(kReduceNoise, 0); }
void Hybridmedianfilter() { Filter5x5(kHybridMedian, 0); }
void Dofindedges5x5() { Filter5x5(kFindEdges5x5, 0); }

namespace {

// Dialog 260: radio items 5..9 choose filters 0..4, 12 and 13 choose 5 and 6.
constexpr SInt16 kRankRadio[7] = {5, 6, 7, 8, 9, 12, 13};
constexpr SInt16 kRankIterationsItem = 11;

bool rankdialog() {
  DialogPtr d = Getgreydialog(kRankFilterDialog);
  if (!d) return false;
  SInt32 choice = Rankfilter;
  auto show = [&] {
    for (SInt32 k = 0; k < 7; ++k) Setnmdlogcontrol(d, kRankRadio[k], k == choice ? 1 : 0);
  };
  show();
  // 255 makes a control inactive, so items 14 and 15 are shown but cannot be chosen.
  for (SInt16 item : {SInt16(14), SInt16(15)}) {
    ControlHandle c = nullptr;
    if (GetDialogItemAsControl(d, item, &c) == noErr && c) HiliteControl(c, 255);
  }
  Setdnum(d, kRankIterationsItem, Rankiterations);
  Numberfield(d, kRankIterationsItem, 1, 32767, true);
  SelectDialogItemText(d, kRankIterationsItem, 0, 32767);
  Outlinebutton(d, 1, 16);
  do {
    ModalDialog(Filterproc, &Itemhit);
    for (SInt32 k = 0; k < 7; ++k)
      if (Itemhit == kRankRadio[k]) choice = k;
    show();
  } while (Itemhit != 1 && Itemhit != 2);
  const bool ok = Itemhit == 1;
  // The choice and the number reach the settings only on OK, so Cancel leaves both as they were.
  // The number is clamped before it is narrowed: 0 becomes 1 and 40000 becomes 32767.
  if (ok) {
    Rankfilter = choice;
    SInt32 n = Getdnum(d, kRankIterationsItem);
    Rankiterations = SInt16(n < 1 ? 1 : (n > 32767 ? 32767 : n));
  }
  DisposeDialog(d);
  return ok;
}

}  // namespace

void Dorankfilter() {
  if (!Macro && !rankdialog()) return;
  // A macro skips the dialog and its clamp, so the count is held to at least 1 here as well.
  const SInt16 n = Rankiterations < 1 ? 1 : Rankiterations;
  struct Step {
    SInt32 kind;
    bool big;
  };
  std::vector<Step> steps;
  auto add = [&](SInt32 kind, bool big) {
    for (SInt16 i = 0; i < n; ++i) steps.push_back({kind, big});
  };
  switch (Rankfilter) {
    case 0: add(kReduceNoise, false); break;
    case 1: add(kMinRank, false); break;
    case 2: add(kMaxRank, false); break;
    // The passes of the first kind all come before those of the second: n = 2 gives min, min, max,
    // max, run as passes 0 to 3 under one undo step named Min Rank Filter.
    case 3: add(kMinRank, false); add(kMaxRank, false); break;
    case 4: add(kMaxRank, false); add(kMinRank, false); break;
    case 5: add(kHybridMedian, true); break;
    case 6: add(kFindEdges5x5, true); break;
    default: return;
  }
  SInt16 pass = 0;
  for (const Step& s : steps) {
    const bool done = s.big ? Filter5x5(s.kind, pass) : Filter(s.kind, pass);
    ++pass;
    // A refused or stopped pass ends the series, and Command-period is also asked for between
    // passes. Passes already done stay in the image.
    if (!done || Commandperiod()) break;
  }
}

void Doshadowfilter() {
  DialogPtr d = Getgreydialog(kShadowDialog);
  if (!d) return;
  // Item 2 is a direction here; only item 9 cancels.
  SetDialogCancelItem(d, 9);
  do ModalDialog(Filterproc, &Itemhit);
  while (Itemhit < 1 || Itemhit > 9);
  DisposeDialog(d);
  // Item 1 is north and each further item turns one step clockwise: item 3 gives kShadowN + 2,
  // Shadow E. Item 9 falls through without filtering.
  if (Itemhit <= 8) Filter(kShadowN + Itemhit - 1, 0);
}
