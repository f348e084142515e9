/*
 * Acts on the thumbnails of the browse window in Info through the records that Browseorv leaves in
 * Browseorvh. A click is turned into image coordinates and matched against the records of this
 * window and the page being shown. Each record's Ignore flag goes together with the shading of its
 * pixels, so the two have to change in step. Opening goes through Doopen, which can change Info,
 * so the browse window is put back after each image. Stepping to a sibling folder runs Browseorv
 * again without its dialog.
 */
#include "fileio/browse/browsecommands.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "state/activity.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/strings.h"
#include "base/messages.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/clipboard.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/browse/browser.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "state/macro.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/sound/sound.h"
#include "platform/windows/windows.h"
#include "text/folders.h"
#include "text/logcontext.h"

namespace {

// A window that is not a stack counts as page 1.
SInt16 shownPage() { return Info->StackInfo ? Info->StackInfo->CurrentSlice : 1; }

// The record's 16-bit id, sign-extended, against the image's full id: an
// image id below -32,768 matches no record.
bool ofThisWindow(const Browserec& r) { return SInt32(r.Windowid) == Info->PicID; }

bool onThisPage(const Browserec& r) { return ofThisWindow(r) && r.Slice == shownPage(); }

// Right and bottom edges are outside, so the empty rectangle of a thumbnail that was never drawn
// contains no point.
bool contains(const Rect& r, SInt16 x, SInt16 y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The tests read Info afresh for each record, so an action that changes Info must restore it
// before it returns.
template <typename F>
void eachAt(Point local, F act) {
  const SInt16 x = Roundaway(Screentopixmaph(local.h)), y = Roundaway(Screentopixmapv(local.v));
  for (SInt32 i = 0; i < Numbrrecords; ++i) {
    Browserec& r = Browseorvh[size_t(i)];
    if (onThisPage(r) && contains(r.R, x, y)) act(r);
  }
}

// GlobalToLocal works in the current port, so the window's port is set for the call and the
// caller's put back. Without a window the point comes back unchanged.
Point toLocal(Point global) {
  if (Info->Wptr) {
    GrafPtr save;
    GetPort(&save);
    SetPort(GetWindowPort(Info->Wptr));
    GlobalToLocal(&global);
    SetPort(save);
  }
  return global;
}

}  // namespace

void Shadebrowserect(const Rect& frame, bool shade) {
  if (Info == NoInfo || !Info->PixelBase) return;
  // Clipped to the image, because a record's rectangle reaches 2 pixels beyond its thumbnail.
  const SInt16 top = std::max<SInt16>(0, frame.top), left = std::max<SInt16>(0, frame.left);
  const SInt16 bottom = std::min<SInt16>(SInt16(Info->ImageHeight), frame.bottom);
  const SInt16 right = std::min<SInt16>(SInt16(Info->ImageWidth), frame.right);
  UInt8* base = reinterpret_cast<UInt8*>(Info->PixelBase);
  for (SInt32 y = top; y < bottom; ++y)
    for (SInt32 x = left; x < right; ++x) {
      UInt8& p = base[y * Info->RowBytes + x];
      // Dividing drops the remainder, so 203 becomes 50 and returns as 200. Shading twice would
      // lose far more, hence the Ignore tests in the callers.
      p = shade ? UInt8(p / 4) : UInt8(std::min(255, p * 4));
    }
  Info->Changes = true;
  Updatepicwindow();
}

void Dodoubleclickinbrowse(Point where) {
  const Point local = toLocal(where);
  SOK = false;
  PicInfo* browse = Info;
  eachAt(local, [&](Browserec& r) {
    // Copied so that the name and file stay the same whatever Doopen does to the records.
    const FSSpec spec = r.Fspec;
    Showmessage(Str255("Opening image") + cr + "\"" + spec.name + "\"");
    SOK = Doopen(spec);
    Info = browse;
  });
  if (!SOK) Showmessage("Unable to locate image");
}

void Dooptionclickinbrowse(Point where) {
  eachAt(toLocal(where), [](Browserec& r) {
    // The flag's old value picks the direction: a thumbnail not yet ignored is darkened, an
    // ignored one brightened.
    Shadebrowserect(r.R, !r.Ignore);
    r.Ignore = !r.Ignore;
  });
}

void Selectallbrowseimages() {
  for (SInt32 i = 0; i < Numbrrecords; ++i) {
    Browserec& r = Browseorvh[size_t(i)];
    // Thumbnails already selected are passed over, since brightening them again would turn a value
    // of 100 into 255.
    if (onThisPage(r) && r.Ignore) {
      Shadebrowserect(r.R, false);
      r.Ignore = false;
    }
  }
}

void Deselectbrowseimages() {
  for (SInt32 i = 0; i < Numbrrecords; ++i) {
    Browserec& r = Browseorvh[size_t(i)];
    if (onThisPage(r) && !r.Ignore) {
      Shadebrowserect(r.R, true);
      r.Ignore = true;
    }
  }
}

void Openbrowsedimages() {
  if (Info == NoInfo || !Info->StackInfo) return;
  PicInfo* browse = Info;
  SInt16 opened = 0;
  Browsing = true;
  for (SInt32 i = 0; i < Numbrrecords; ++i) {
    const Browserec r = Browseorvh[size_t(i)];
    // Unmarked thumbnails on all pages of the window are taken, not just those on the page being
    // shown.
    if (!ofThisWindow(r) || r.Ignore) continue;
    Showmessage(Str255("Opening image") + cr + "\"" + r.Fspec.name + "\"");
    ImageIsLoaded = false;
    SOK = Doopen(r.Fspec);
    if (SOK && ImageIsLoaded && Info != browse) {
      // The stack table holds 2,048 images; the rest stay open on their own.
      if (opened < MaxOrvStack) Orvstackinfoptr[++opened] = Info;
    }
    Info = browse;
    if (opened >= MaxOrvStack) break;
  }
  Browsing = false;
  if (opened == 0) return;
  // Images of one size become a stack; a single difference from the first leaves them as separate,
  // staggered windows. One image alone counts as the same size.
  bool same = true;
  for (SInt16 k = 2; k <= opened; ++k)
    if (Orvstackinfoptr[k]->ImageWidth != Orvstackinfoptr[1]->ImageWidth ||
        Orvstackinfoptr[k]->ImageHeight != Orvstackinfoptr[1]->ImageHeight)
      same = false;
  if (same) {
    Info = Orvstackinfoptr[opened];
    Makeorvstack(0, opened);
    Resizetolimits();
    Movebacktohome();
  } else {
    for (SInt16 k = 1; k <= opened; ++k) {
      Info = Orvstackinfoptr[k];
      if (Info->Wptr) SelectWindow(Info->Wptr);
      Resizetolimits();
      Staggerimage(k);
    }
  }
}

void Browsenextfolder(SInt16 step) {
  // The list of sibling folders is rebuilt only when it is empty or belongs to another parent
  // folder.
  if (Numdirsindir == 0 || !Samefolder(BrFolderSpec, DirDirFSpec)) {
    Sortdirdirrec(BrFolderSpec);
    DirDirFSpec = BrFolderSpec;
  }
  SInt16 pos = 0;
  for (SInt16 i = 1; i <= Numdirsindir; ++i)
    if (Dirdirrec[size_t(i)].Fspec.name == BrFolderSpec.name) pos = i;
  if (pos == 0) return;
  // From the third of five folders, a step of 1 gives 4. From the first, a step of -1 gives 0,
  // which is out of range and beeps unless a macro is running.
  const SInt16 target = SInt16(pos + step);
  if (target >= 1 && target <= Numdirsindir) {
    BrFolderSpec = Dirdirrec[size_t(target)].Fspec;
    NoBrowseDlog = true;
    Browseorv();
    NoBrowseDlog = false;
  } else if (!Macro) {
    SysBeep(1);
  }
}

void Showbrowseimageinfo(SInt16 h, SInt16 v) {
  SOK = false;
  // Point takes v first, hence the swapped arguments.
  eachAt(Point{v, h}, [](Browserec& r) {
    Showmessage(Str255(r.Fspec.name));
    SOK = true;
  });
  if (!SOK) Showmessage(" ");
}
