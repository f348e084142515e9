/*
 * Keeps track of a polarisation set: which slice holds which image, the name prefix, and the links
 * between the set's windows. Slice numbers come from the settings or, for a prestack, from the
 * counts and tilt comment kept with the image, and land in the globals Rawslicerec and
 * Preslicerec. Setkestrakind ties the current image to its parent and stack through KestraLinks,
 * and Kestrawindowclosing clears the parent's link again.
 */
#include "polarisation/datamodel.h"

#include <string>

#include "base/infowindow.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "polarisation/kestrasettings.h"
#include "display/closing.h"
#include "shell/keydown.h"
#include "state/settings.h"
#include "text/sessionlog.h"

namespace {

bool noImage() { return !Info || Info == NoInfo; }

// The direction slots from the tilt groups: the first up direction in the
// order north, east, south, west takes the first group, clockwise on.
void assignDirections(Kestraslicerec& r, SInt16 t1, SInt16 t2, SInt16 t3, SInt16 t4) {
  // With east and south up and two groups at slices 22 and 23, Eup is 22, Sup is 23, and Wup and
  // Nup take the 0 passed as t3 and t4. If no neighbouring pair is up, the slots keep their
  // defaults.
  if (NorthUp && EastUp) r.Nup = t1, r.Eup = t2, r.Sup = t3, r.Wup = t4;
  if (EastUp && SouthUp) r.Eup = t1, r.Sup = t2, r.Wup = t3, r.Nup = t4;
  if (SouthUp && WestUp) r.Sup = t1, r.Wup = t2, r.Nup = t3, r.Eup = t4;
  if (WestUp && NorthUp) r.Wup = t1, r.Nup = t2, r.Eup = t3, r.Sup = t4;
}

void diagnose(const Kestraslicerec& r) {
  if (!Diagnosticson) return;
  Diagnosticlog("+Slice numbers...");
  const std::pair<const char*, SInt16> lines[] = {{"+CircP = ", r.CircP}, {"+NoPol = ", r.NoPol}, {"+FlatF = ", r.FlatF},
                                                  {"+Rot F = ", r.RotF},  {"+Rot L = ", r.RotL},  {"+N up  = ", r.Nup},
                                                  {"+E up  = ", r.Eup},   {"+S up  = ", r.Sup},   {"+W up  = ", r.Wup}};
  for (const auto& [label, v] : lines) Diagnosticlog(Str255(std::string(label) + std::to_string(v)));
}

constexpr std::string_view kTiltsTag = "Dovrel Tilts = ";

}  // namespace

// A direction counts as present when its slice number is above 0. Letters within a pair follow the
// order of the tilt groups: Wup 22 and Nup 23 give WN, which Setpreslicerec finds by the same tag
// and reads back into the same slots.
Str255 Tiltcomment(const Kestraslicerec& r) {
  std::string s(kTiltsTag);
  if (r.Nup > 0 && r.Eup > 0) s += "NE  ";
  if (r.Eup > 0 && r.Sup > 0) s += "ES  ";
  if (r.Sup > 0 && r.Wup > 0) s += "SW  ";
  if (r.Wup > 0 && r.Nup > 0) s += "WN  ";
  return Str255(s);
}

void Setrawslicerec() {
  Kestraslicerec r;
  // The next free slice, counted from 1. Codes 1 to 5 in order with 18 rotations, 4 tilt images
  // and NumEachTilt 1 give RotF 4, RotL 21, Tilt1 to Tilt4 at 22 to 25, and Numrawimages 25.
  SInt16 at = 1;
  for (const SInt16 code : Kestrainputseq) {
    switch (code) {
      case 1: r.CircP = at++; break;
      case 2: r.NoPol = at++; break;
      case 3: r.FlatF = at++; break;
      case 4: r.RotF = at, at = SInt16(at + Numrotimages); break;
      case 5: r.Tilt1 = at, at = SInt16(at + NumTiltImages); break;
      default: break;
    }
  }
  r.RotL = SInt16(r.RotF + Numrotimages - 1);
  r.Tilt2 = SInt16(r.Tilt1 + NumEachTilt);
  if (NumTiltImages != 2) {
    r.Tilt3 = SInt16(r.Tilt1 + 2 * NumEachTilt);
    r.Tilt4 = SInt16(r.Tilt1 + 3 * NumEachTilt);
  }
  assignDirections(r, r.Tilt1, r.Tilt2, r.Tilt3, r.Tilt4);
  Rawslicerec = r;
  if (!noImage()) {
    Info->KestraRotations = Numrotimages;
    Info->KestraTilts = NumTiltImages;
    Info->FileComment = Tiltcomment(r);
  }
  Numrawimages = SInt16(at - 1);
  diagnose(r);
}

void Setpreslicerec(bool fromsettings) {
  Kestraslicerec r;
  const auto place = [&r] {
    r.CircP = 1, r.NoPol = 2, r.FlatF = 3, r.RotF = 4;
    r.RotL = SInt16(Numrotimages + 3);
    r.Tilt1 = SInt16(Numrotimages + 4);
    r.Tilt2 = SInt16(Numrotimages + 5);
    if (NumTiltImages != 2) r.Tilt3 = SInt16(Numrotimages + 6), r.Tilt4 = SInt16(Numrotimages + 7);
  };
  if (fromsettings) {
    place();
    if (!noImage()) {
      Info->KestraRotations = Numrotimages;
      Info->KestraTilts = NumTiltImages;
    }
    assignDirections(r, r.Tilt1, r.Tilt2, 0, 0);
    if (!noImage()) Info->FileComment = Tiltcomment(r);
  } else if (!noImage()) {
    // A damaged count read from a file falls back to the settings.
    if (Info->KestraRotations >= 5 && Info->KestraRotations <= 40) Numrotimages = Info->KestraRotations;
    if (Info->KestraTilts == 2 || Info->KestraTilts == 4) NumTiltImages = Info->KestraTilts;
    // place reads Numrotimages and NumTiltImages, so it must run after the image's counts have
    // been taken over.
    place();
    const std::string_view c = Info->FileComment.view();
    const size_t at = c.find(kTiltsTag);
    if (at != std::string_view::npos) {
      const SInt16 tilts[4] = {r.Tilt1, r.Tilt2, r.Tilt3, r.Tilt4};
      // Letter k names the direction of tilt group k: ES puts Tilt1 in Eup and Tilt2 in Sup.
      // Spaces are passed over, and a comment that ends early stops the loop.
      for (size_t k = 0; k < 4 && at + kTiltsTag.size() + k < c.size(); ++k) {
        switch (c[at + kTiltsTag.size() + k]) {
          case 'N': r.Nup = tilts[k]; break;
          case 'E': r.Eup = tilts[k]; break;
          case 'S': r.Sup = tilts[k]; break;
          case 'W': r.Wup = tilts[k]; break;
          default: break;
        }
      }
    }
  }
  Preslicerec = r;
  diagnose(r);
}

Str255 Getprefixfromname(const Str255& name) {
  std::string s(name.view());
  // The added dot makes the search succeed for a name without one: abc and abc.tif both give the
  // prefix "abc.".
  s += '.';
  return Str255(s.substr(0, s.find('.') + 1));
}

void Setkestraprefix() {
  if (noImage()) return;
  const Str255 name = Info->SourceFile.name.empty() ? Str255(Info->Title) : Str255(Info->SourceFile.name);
  Kestraprefix = Getprefixfromname(name);
}

void Setkestrakind(SInt32 kind, PicInfo* parent) {
  if (noImage()) return;
  PicInfo* p = Info;
  p->KestraKind = kind;
  p->ImageClass = kModuleImageClass;
  p->OrvFormat = 0;
  int own = -1;
  switch (kind) {
    case kKindCOI: own = kCOIinfo; break;
    case kKindMOI: own = kMOIinfo; break;
    case kKindPoleFig: own = kPoleFigInfo; break;
    case kKindWheel: own = kcLUTinfo; break;
    case kKindRectKey: own = krLUTinfo; break;
    default: break;
  }
  if (own >= 0) p->KestraLinks[own] = p;
  if (kind == kKindPoleFig) p->KestraLinks[kcLUTinfo] = nullptr;
  p->KestraLinks[kParInfo] = parent;
  // The parent pointer is stored above even if that window is gone, so its users test it with
  // Infoexists. Only an open parent gets a link back and passes on its stack.
  const bool parentOpen = parent && Infoexists(parent);
  if (own >= 0 && parentOpen) parent->KestraLinks[own] = p;
  PicInfo* stack = parentOpen ? parent->KestraLinks[kAzIncStack] : nullptr;
  p->KestraLinks[kAzIncStack] = stack;
  if (own >= 0 && kind != kKindRectKey && stack && Infoexists(stack)) stack->KestraLinks[own] = p;
}

void Kestrawindowclosing(PicInfo* p) {
  if (!p || p == NoInfo) return;
  int own = -1;
  switch (p->KestraKind) {
    case kKindCOI: own = kCOIinfo; break;
    case kKindPoleFig: own = kPoleFigInfo; break;
    case kKindWheel: own = kcLUTinfo; break;
    default: return;
  }
  if (p->KestraKind == kKindCOI)
    for (const int k : {kPoleFigInfo, kcLUTinfo}) {
      PicInfo* w = p->KestraLinks[k];
      if (w && w != p && Infoexists(w)) Getridofwindow(w);
    }
  PicInfo* parent = p->KestraLinks[kParInfo];
  // A newer window of the same kind may have taken the slot, and its link must survive this
  // closing.
  if (parent && Infoexists(parent) && parent->KestraLinks[own] == p) parent->KestraLinks[own] = nullptr;
}

void Setkestrastacksliceparams() {
  if (noImage() || !Info->StackInfo) return;
  PicInfo* p = Info;
  StackInfo* s = p->StackInfo;
  if (s->nSlices <= 2 || s->StackType == 1) return;
  Kestraprefix = Getprefixfromname(Str255(FileSpec.name));
  const SInt32 n = std::min<SInt32>(s->nSlices, MaxSliceRecs);
  for (SInt32 k = 1; k <= n; ++k) Setslicerec(p, p, k);
  struct Layout {
    double factor;
    const char* unit;
    const Str255* suffix;
  };
  const Layout layout[5] = {{1.0, "\xA1", &AzimSuffix},
                            {1.0, "\xA1", &Inclinsuffix},
                            {0.03125, "gv", &Chi2Suffix},
                            {1.0, "", &DMaskSuffix},
                            {1.0, "", &Amasksuffix}};
  // Slice records count from 1, layout from 0. Slice 3 has the factor 0.03125, so a pixel of 64
  // reads as 2; slice 6 is the first extra one and is titled user1 after the prefix.
  for (SInt32 k = 1; k <= n; ++k) {
    Slicerec& r = s->SliceRecs[k];
    r.Coefficient0 = 0.0f;
    if (k <= 5) {
      r.Coefficient1 = single(layout[k - 1].factor);
      r.ZUnit = layout[k - 1].unit;
      r.Title = Str31(Str255(Kestraprefix) + *layout[k - 1].suffix);
    } else {
      r.Coefficient1 = 1.0f;
      r.ZUnit = "";
      r.Title = Str31(Str255(Kestraprefix) + Str255("user" + std::to_string(k - 5)));
    }
    r.Valid = true;
  }
  Getsliceparams();
  // The stack links to itself because Setkestrakind looks for the stack in the parent's links, and
  // the parent may be the stack.
  p->KestraLinks[kAzIncStack] = p;
  ShowCount = false;
}

Str63 Kestrafilename(const Str255& prefix, const Str255& suffix) {
  std::string s(prefix.view());
  s += suffix.view();
  if (s.size() > 63) s.resize(63);
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\0') c = '-';
  // The underscore goes only to names of at most two characters, so the limit of 63 still holds.
  if (s.empty() || s == "." || s == "..") s = "_" + s;
  return Str63(s);
}
