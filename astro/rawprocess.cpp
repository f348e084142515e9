/*
 * Adds the camera frames of each chosen folder into one colour image. Procastrodslr takes the
 * options and the folder, then processGroup opens the middle frame as reference and loads, aligns,
 * adds and closes the others one by one. The sums hold 255 minus the pixel, so they grow as pixel
 * values fall, and Astrosumpixel turns them back when they are written into the reference window.
 * Info names the image that the drawing and slice calls act on, so it is set again after steps
 * that may move it.
 */
#include "astro/rawprocess.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/astro.h"
#include "astro/astrofolder.h"
#include "astro/astrooptions.h"
#include "astro/coadd.h"
#include "astro/framealign.h"
#include "astro/procrecord.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "astro/refstars.h"
#include "astro/skygradient.h"
#include "astro/starshift.h"
#include "astro/startools.h"
#include "astro/transpose.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/painting.h"
#include "display/pixels.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/zoom.h"
#include "fileio/fileioglobals.h"
#include "fileio/save/save.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// The sums of one group, one plane a colour, 32 bits an element: a 16-bit
// sum of full brightness overflows past 128 frames.
struct Sums {
  SInt32 width = 0, height = 0;
  std::vector<SInt32> plane[3];
  PicInfo* target = nullptr;
};

void showAstroLog() {
  if (!SessionLogInfo) Makesessionlog();
  if (!SessionLogInfo) return;
  TextInfo = SessionLogInfo;
  // Height in the high word, width in the low. The width of 420 matches the offset used below,
  // which puts the window against the right edge of the screen.
  Growtextwindow((SInt32(640) << 16) | 420);
  if (SessionLogInfo->Wptr) {
    MoveWindow(SessionLogInfo->Wptr, SInt16(Fullscreenwidth - 420), SInt16(Picbasetop + 88), false);
    Updatetextwindow(SessionLogInfo->Wptr);
  }
  Refreshsessionlog();
}

// Adds the image in Info to the sums, or replaces them when start is set. Only the area common to
// both is walked, so a frame of another size cannot write outside the planes.
void walkFrame(Sums& s, bool start) {
  PicInfo* p = Info;
  const SInt32 w = std::min<SInt32>(p->ImageWidth, s.width), h = std::min<SInt32>(p->ImageHeight, s.height);
  std::vector<UInt8> line(static_cast<size_t>(std::max<SInt32>(p->ImageWidth, 1)));
  for (SInt16 c = 1; c <= 3; ++c) {
    Resettocolourblind(c);
    std::vector<SInt32>& pl = s.plane[c - 1];
    for (SInt32 y = 0; y < h; ++y) {
      // Getline is asked for the full image width even where w is smaller, so the buffer is sized
      // by the image and not by the sums.
      Getline(0, y, p->ImageWidth, line.data());
      SInt32* row = pl.data() + size_t(y) * size_t(s.width);
      for (SInt32 x = 0; x < w; ++x) row[x] = (start ? 0 : row[x]) + (255 - line[size_t(x)]);
    }
  }
}

// The first frame fixes the size of the sums and is the window that writeSums later overwrites.
void startSums(Sums& s) {
  PicInfo* p = Info;
  s.width = p->ImageWidth;
  s.height = p->ImageHeight;
  for (auto& pl : s.plane) pl.assign(size_t(s.width) * size_t(s.height), 0);
  s.target = p;
  walkFrame(s, true);
}

// Works on the target whatever image is current, and leaves it current with colour 2 selected. d
// is the number of frames in the sums.
void writeSums(const Sums& s, SInt32 d) {
  Info = s.target;
  PicInfo* p = Info;
  std::vector<UInt8> line(static_cast<size_t>(std::max<SInt32>(p->ImageWidth, 1)));
  for (SInt16 c = 1; c <= 3; ++c) {
    Resettocolourblind(c);
    for (SInt32 y = 0; y < s.height; ++y) {
      const SInt32* row = s.plane[c - 1].data() + size_t(y) * size_t(s.width);
      for (SInt32 x = 0; x < s.width; ++x) line[size_t(x)] = Astrosumpixel(row[x], d, AstroCoAddMode);
      Putline(0, y, s.width, line.data());
    }
  }
  Resettocolour(2);
}

// The sky gradient is measured on the 16-bit planes of the gradient
// correction: the sums go there saturated and come back corrected.
void correctGradient(Sums& s, SInt32 n) {
  std::vector<SInt16> sixteen[3];
  Skyplane planes[3];
  for (int c = 0; c < 3; ++c) {
    sixteen[c].resize(s.plane[c].size());
    for (size_t k = 0; k < s.plane[c].size(); ++k) sixteen[c][k] = SInt16(std::min<SInt32>(s.plane[c][k], 32767));
    // The plane points into the vector, so sixteen[c] must not be resized after this.
    planes[c] = Skyplane{sixteen[c].data(), s.width};
  }
  // On false the 32-bit sums stay as they were, because the correction worked on the copies.
  if (!Correctskygradient(planes, s.width, s.height, n)) return;
  // A sum above 32767 was cut in the copy, so it keeps its own value: 40000 stays 40000, while
  // 20000 takes the corrected one.
  for (int c = 0; c < 3; ++c)
    for (size_t k = 0; k < s.plane[c].size(); ++k)
      if (s.plane[c][k] <= 32767) s.plane[c][k] = sixteen[c][k];
}

// Cross-correlation of the green slices: the frame's shift against the
// reference, as Align and Co-Add measures it. A frame whose transforms
// cannot be made is vetoed, never taken as unshifted.
void measureByCorrelation(PicInfo* ref, PicInfo* f, SInt16 i) {
  // The box is halved until it fits: for a 300 x 200 image 512 becomes 256, then 128. It does not
  // go below 16.
  SInt16 box = Israwframeset() ? 512 : 256;
  while (box > 16 && (box > f->ImageWidth || box > f->ImageHeight)) box = SInt16(box / 2);
  SInt16 x = 0, y = 0;
  if (!Findframeshift(ref, f, 2, box, x, y)) {
    Frameveto[i] = true;
    Showmessage(Str255("Error calculating the shift of image ") + Long2str(i) + ".");
    Beep();
    Logveto(i, Str255(f->Title), "no shift found by cross-correlation");
  }
  // The signs are turned because Shiftframe moves the frame back by the shift that was found.
  Framedx[i] = SInt16(-x);
  Framedy[i] = SInt16(-y);
  Framerotation[i] = 0;
  Info = f;
}

// False when the frame is left out of the sums.
bool alignFrame(SInt16 i) {
  if (Numastroimages == 0) return true;
  Refreshsessionlog();
  ORVwindow = true;
  SuppressLog = true;
  const SInt16 background = BackgroundIndex;
  // Pixels uncovered by a shift or rotation should add nothing to the sums: walkFrame adds 255 -
  // 255 = 0 for them. The user's background colour is put back at the end.
  Setbackgroundcolor(255);
  Moveoffscreen();
  PicInfo* p = Info;
  bool used = true;
  for (SInt16 c = 1; c <= 3; ++c) {
    Showmessage(Str255("Aligning ") + Rgbchar(c));
    Resettoslice(c);
    Updatetitlebar();
    if (Israwframeset()) Resizeorvwindow(4);
    if (p->Wptr) {
      MoveWindow(p->Wptr, SInt16(Picbaseleft + 22 * c), SInt16(Picbasetop + 22 * c), true);
      SelectWindow(p->Wptr);
    }
    // Without an alignment method the slices are only shown in turn, and used stays true.
    if (!(AstroAlignOnStars || AstroAlignUsingCC)) continue;
    // Caps Lock is read anew for each slice; holding it during any one of them is enough to leave
    // out the whole frame.
    if (!Frameveto[i] && !Capslockkeydown()) {
      Shiftframe(Framedx[i], Framedy[i]);
      Rotateframe(Framerotation[i]);
      if (Commandperiod()) break;
    } else {
      used = false;
    }
  }
  Info = p;
  Resettoslice(2);
  Setbackgroundcolor(background);
  ORVwindow = false;
  return used;
}

void processGroup(SInt16 g) {
  const SInt16 n = Astrofilecount[size_t(g)];
  Openastroprogressbox();
  Astroframesloaded = 0;
  Numastroimages = 0;
  Numvetoes = 0;
  // The middle frame, the earlier of two: 5 frames give 3, 4 give 2, 1 gives 1.
  Refframe = SInt16((n + 1) / 2);
  if (!Loadastroframe(g, Refframe)) {
    // Without its reference frame a group has no place for its result.
    Putmessage(Str255("The reference frame of ") + Str255(Astrofolderspec[size_t(g)].name.view()) +
               " did not open: the folder is skipped.");
    Closeprogressbox();
    return;
  }
  PicInfo* ref = Info;
  Astroalignok = true;
  Resettocolour(2);
  if (AstroAlignOnStars) {
    // The loop over the frames clears each flag again but skips the reference, whose flag is
    // cleared only here.
    for (SInt16 i = 1; i <= n; ++i) Frameveto[i] = false;
    if (AutoSelectStars) Autoselectrefstars();
    else Pickrefstars();
    Info = ref;
    if (Numrefstars == 0) {
      if (Israwframeset()) Resizeorvwindow(4);
      Updatepicwindow();
      Putmessage("No stars found. Processing aborted.");
      Astroalignok = false;
      Closeprogressbox();
      return;
    }
  }
  Sums sums;
  Info = ref;
  startSums(sums);
  // The reference is already in the sums. This count becomes the divisor, so only frames really
  // added may raise it.
  SInt32 added = 1;
  for (SInt16 i = 1; i <= n; ++i) {
    if (i == Refframe) continue;
    if (!Loadastroframe(g, i)) continue;  // reported there; it adds nothing and is not counted
    PicInfo* f = Info;
    // Veto and shifts are cleared before the measurement, which may set them; with no alignment
    // method they stay at zero.
    Frameveto[i] = false;
    Framedx[i] = Framedy[i] = 0;
    Framerotation[i] = 0;
    // Stars, else cross-correlation; with neither the frame is added as recorded.
    if (AstroAlignOnStars) Measurestarshifts(i);
    else if (AstroAlignUsingCC) measureByCorrelation(ref, f, i);
    Info = f;
    if (alignFrame(i)) {
      Info = f;
      walkFrame(sums, false);
      ++added;
    } else {
      ++Numvetoes;
      if (!Frameveto[i]) Logveto(i, Str255(f->Title), "left unaligned, Caps Lock held");
    }
    // Closing each frame before the next is loaded keeps only the reference and one other frame
    // open, however long the list.
    Getridofwindow(f);
    // The list never keeps a closed frame.
    for (SInt16 k = 1; k <= Astroframesloaded; ++k)
      if (Astroimagestack[k] == f) Astroimagestack[k] = nullptr;
    Info = ref;
  }
  Info = ref;
  // Done on the sums, before writeSums reduces them to 8 bits.
  if (Astrogradient) correctGradient(sums, added);
  writeSums(sums, added);
  Numlightsloaded = added;
  Fillastroprocdata(0);
  Str255 t = Astrofirsttitle + "-" + Strfrom(Astrolasttitle, 3) + Astrocurrenttitle + Makealignsuffix();
  // Title is a Str31, so the text is cut to 31 characters before and after the extension is added.
  t = Str255(t.view().substr(0, 31));
  t = Str255((t + ".tiff").view().substr(0, 31));
  ref->Title = Str31(t.view());
  Updatetitlebar();
  Updatewindowsmenuitem();
  Saveaswhat = 0;
  if (AstroSaveTIFF) {
    FSSpec folder = Astrofolderspec[size_t(g)];
    if (AstroSaveSpecify) {
      // Results of several folders can land in the one chosen folder, so the start of the source
      // folder's name goes in front of the title.
      ref->Title = Str31(Prefixfoldername(Str255(folder.name.view()), Str255(ref->Title.view())).view());
      Updatetitlebar();
      folder = AstroSaveFolder;
    }
    // The title never names a place outside the folder.
    std::string name = ref->Title.str();
    for (char& ch : name)
      if (ch == '/' || ch == ':') ch = '-';
    // These two names contain neither replaced character, so the loop above lets them through.
    if (name == "." || name == "..") name = "frames.tiff";
    const FSSpec spec = Makefspecinfolder(Str255(name), folder);
    Changeprogresstext(Str255("Saving ") + Str255(name) + "...");
    Showmessage(Str255("\rSaving ") + Str255(name));
    Saveas(spec);
  }
  Closeprogressbox();
  if (ref->Wptr) SelectWindow(ref->Wptr);
  Zoomfrominfo = ref;
  Zoombox();
  Info = ref;
}

}  // namespace

// With s = 300 and d = 4 the default mode gives 255 - 302 / 4 = 180, the rounded mean. Mode 2
// divides by the square root of d: 255 - 150 = 105. Mode 1 takes the plain sum, and 255 - 300 is
// clamped to 0. A d below 1 counts as 1, which avoids a division by zero.
UInt8 Astrosumpixel(SInt64 s, SInt32 d, SInt16 mode) {
  if (d < 1) d = 1;
  SInt64 v;
  switch (mode) {
    case 1: v = 255 - s; break;
    case 2: v = 255 - Roundaway64(double(s) / std::sqrt(double(d))); break;
    default: v = 255 - (s + d / 2) / d; break;
  }
  return UInt8(std::clamp<SInt64>(v, 0, 255));
}

// Stars win over cross-correlation when both are set, the same choice processGroup makes.
Str255 Alignletters() {
  Str255 s;
  if (AstroAlignOnStars) {
    s += "A";
    if (AutoSelectStars) s += "a";
    if (AstroSelectFirst) s += "m";
  } else if (AstroAlignUsingCC) {
    s += "Ac";
  }
  return s;
}

// Automatic stars, co-adding in mode 2 and the gradient correction give "AaCqG" when
// AstroSelectFirst is off. The result is also stored in AstroProcSuffix.
Str255 Makealignsuffix() {
  Str255 s = Alignletters();
  if (AstroCoAdd) s += AstroCoAddMode == 1 ? "Cs" : AstroCoAddMode == 2 ? "Cq" : "C";
  if (Astrogradient) s += "G";
  AstroProcSuffix = s;
  return s;
}

Str255 Prefixfoldername(const Str255& folder, const Str255& title) {
  // The added space guarantees that find succeeds, even for a folder name of one word.
  const std::string s = folder.str() + " ";
  const size_t p = s.find(' ') + 1;  // 1-based position of the first space
  const size_t tl = title.str().size();
  std::string out;
  // "M31 lights" and "a-b.tiff" give "M31 a-b.tiff": the first word, its space and the title. If
  // that would pass 31 characters, the folder name is cut instead: a title of 26 leaves 4 for it,
  // plus the space.
  if (p + tl < 32) out = s.substr(0, p) + title.str();
  else out = s.substr(0, size_t(std::max<SInt64>(0, 30 - SInt64(tl)))) + " " + title.str();
  return Str255(out.substr(0, 31));
}

void Procastrodslr() {
  // The Option state is taken over and cleared at once, before the dialog runs. Both early returns
  // below switch the diagnostics off again.
  Astrodiagnostics = OptionKeyWasDown;
  OptionKeyWasDown = false;
  if (Astrooptionsdialog(1) == 2) {
    Astrodiagnostics = false;
    return;
  }
  showAstroLog();
  if (!Selectastrofolder()) {
    Astrodiagnostics = false;
    return;
  }
  const UInt32 start = TickCount();
  Numvetoes = 0;
  SuppressLog = true;
  AstroBatchProc = true;
  Numastrobatchimages = 0;
  if (AstroBatchLevels) Checkallhistograms();
  Coaddingtiffs = false;
  DoingAstroProc = true;
  // The raw opens of the run read these flags, so they are set from the options before the first
  // group is loaded.
  SubDarkFrame = AstroSubDark;
  DivFlatFrame = AstroDivFlat;
  // Index 0 counts as well, so Numastrosubfolders + 1 entries are visited; those without files are
  // passed over.
  for (SInt16 g = 0; g <= Numastrosubfolders; ++g)
    if (Astrofilecount[size_t(g)] > 0) processGroup(g);
  SuppressLog = false;
  Sessionlog("+");
  // When no image is left, Info is NoInfo and an empty rectangle is logged.
  Showtime(SInt32(start), "Process Raw Images End", Info != NoInfo ? Info->PicRect : Rect{0, 0, 0, 0});
  Sessionlog("+");
  DoingAstroProc = Astrodiagnostics = AstroBatchProc = false;
  // The run's frames are gone: later images are no camera frames.
  Astroorv = 0;
}
