/*
 * Turns a list of RGB stacks into one stack per colour, whose slice j is that colour's plane of
 * listed frame j. The menu command fills the list from the open windows and sets Astroorv before
 * it starts the transposition, because both the title and the window size depend on that value.
 * The work runs through the global Info, the current window, which has to be pointed at the right
 * image before each step. All lists here count from 1.
 */
#include "astro/transpose.h"

#include <cstring>
#include <string>

#include "astro/astro.h"
#include "astro/rawframe.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "text/textwindows.h"

namespace {

// The four characters before the first dash (at position 5 or later) and
// the title from that dash on.
void framenumberof(const std::string& t, std::string& number, std::string& tail) {
  // These stand when the first dash is missing or comes before index 4; a later dash is not tried.
  // "IMG_1234-R" gives "1234" and "-R".
  number = "****";
  tail = "-****";
  const size_t p = t.find('-');
  if (p != std::string::npos && p >= 4) {
    number = t.substr(p - 4, 4);
    tail = t.substr(p);
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Israwframeset() {
  if (Astroorv == 50 || Astroorv == 53 || Astroorv == 75) return true;
  // The list entry may be null, since a transposition clears the entries of the stacks it closes.
  const PicInfo* p = Astroimagestack[1];
  return p && Infoexists(p) && p->OrvFormat == 50 && p->ImageWidth > 1024;
}

Str255 Maketransposetitle(const Str255& firstTitle, const Str255& lastTitle) {
  const std::string t = firstTitle.str();
  std::string base;
  if (Astroorv == 50 || Astroorv == 53) {
    std::string n1, tail, n2;
    framenumberof(t, n1, tail);
    // This second call overwrites tail, so the tail comes from the last title: "IMG_1234-a" and
    // "IMG_1240-b" give "1234-40-b".
    framenumberof(lastTitle.str(), n2, tail);
    base = n1 + "-" + (n2.size() > 2 ? n2.substr(2) : std::string()) + tail;
  } else {
    std::string prefix = "??", tail;
    if (!t.empty() && (t[0] == 'C' || t[0] == 'M')) {
      for (size_t i = 9; i >= 3; --i)
        if (i > t.size() || !isDigit(t[i - 1])) prefix = t.substr(0, std::min(i - 1, t.size()));
    } else {
      const size_t p = t.find('-');
      if (p != std::string::npos && p > 0) prefix = t.substr(0, p);
    }
    // The text after the last dash at positions 2 to length - 1 (none: empty).
    for (size_t i = t.size() >= 2 ? t.size() - 2 : 0; i >= 1 && i + 1 < t.size(); --i)
      if (t[i] == '-') {
        tail = t.substr(i + 1);
        break;
      }
    base = prefix + "-" + tail;
  }
  return Str255(base.substr(0, 255));
}

bool Transposergbstacks() {
  const SInt16 n = Numastroimages;
  if (n < 2) return false;
  // Everything is checked before the first window is made, so a refused list leaves the sources
  // and the flags untouched.
  for (SInt16 j = 1; j <= n; ++j)
    if (!Infoexists(Astroimagestack[j]) || !Astroimagestack[j]->StackInfo || Astroimagestack[j]->StackInfo->nSlices < 3) {
      Putmessage("Error transposing set of RGB images into separate R, G, B stacks");
      return false;
    }
  // Every frame must have the first one's geometry: its slices are copied
  // byte for byte.
  const PicInfo* first = Astroimagestack[1];
  for (SInt16 j = 2; j <= n; ++j) {
    const PicInfo* p = Astroimagestack[j];
    if (p->ImageWidth != first->ImageWidth || p->ImageHeight != first->ImageHeight || p->ImageSize != first->ImageSize) {
      Putmessage("Error transposing set of RGB images into separate R, G, B stacks: the images differ in size.");
      return false;
    }
  }
  // Both flags stay set while windows are made, so each return below has to clear them first.
  ORVwindow = true;
  SuppressLog = true;
  Transposetitle = Maketransposetitle(Astroimagestack[1]->Title, Astroimagestack[n]->Title);
  for (SInt16 c = 1; c <= 3; ++c) {
    Info = Astroimagestack[1];
    if (Info->Wptr) SelectWindow(Info->Wptr);
    Resettocolour(c);
    const Str255 name = Transposetitle + "-" + Rgbchar(c);
    // Cleared first so that a colour that fails does not keep the pointer of an earlier run; the
    // choice of the final window tests it.
    Astrorgbstack[c] = nullptr;
    // The duplicate of frame 1 in colour c becomes slice 1 of the new stack, which is why the
    // copying starts at frame 2.
    const bool made = Duplicate(name, false);
    if (made) Astrorgbstack[c] = Info;
    if (!made || !Makestackfromwindow()) {
      Putmessage(Str255("Error transposing images into stack ") + Rgbchar(c) + ".");
      continue;
    }
    PicInfo* out = Info;
    for (SInt16 j = 2; j <= n; ++j) {
      Info = out;
      if (!Addslice(false)) {
        ORVwindow = false;
        SuppressLog = false;
        return false;
      }
      const PicInfo* src = Astroimagestack[j];
      // Source slices 1 to 3 are red, green and blue, so colour c is slice c. The length is the
      // output's; the geometry check above is what makes it fit the source too.
      std::memcpy(out->PixelBase, *src->StackInfo->PicBaseH[c], size_t(out->ImageSize));
      if (out->StackInfo->CurrentSlice != j) Putmessage(Str255("Error transposing images into stack ") + Rgbchar(c) + ".");
      if (Commandperiod()) break;
    }
    Info = out;
    if (Israwframeset()) Resizeorvwindow(4);
    // Each colour's window is set 22 pixels further right and down: 0, 22, 44.
    Movebackonscreen(SInt16(Picbaseleft + 22 * (c - 1)), SInt16(Picbasetop + 22 * (c - 1)));
  }
  if (!Coaddingtiffs)
    for (SInt16 j = 1; j <= n; ++j) {
      Getridofwindow(Astroimagestack[j]);
      // Nulled so that the list keeps no pointer to a closed window; Numastroimages keeps its
      // count.
      Astroimagestack[j] = nullptr;
    }
  if (Astrorgbstack[2]) Info = Astrorgbstack[2];
  ORVwindow = false;
  SuppressLog = false;
  Sessionlog("Transpose RGB Stacks");
  return true;
}

// The list is made of the open RGB stacks in window order, as the co-adding
// makes it: from the menu no run has listed its frames.
void Transposecommand() {
  Numastroimages = 0;
  for (SInt16 i = 1; i <= Npics && Numastroimages < kMaxAstroImages; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (p && p->StackInfo && p->StackInfo->StackType == 1) Astroimagestack[++Numastroimages] = p;
  }
  // The frames' own format decides, never one left by an earlier command.
  Astroorv = 0;
  if (Numastroimages >= 1 && (Astroimagestack[1]->OrvFormat == 50 || Astroimagestack[1]->OrvFormat == 53))
    Astroorv = Astroimagestack[1]->OrvFormat;
  // Astroorv has to be set by now, and is reset afterwards so that it does not outlive the
  // command.
  SOK = Transposergbstacks();
  Astroorv = 0;
}
