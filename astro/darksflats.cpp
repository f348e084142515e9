/*
 * Turns a set of dark or flat raw frames into one averaged calibration plane held in globals, or
 * reads such a plane back from a data file. loadCalibration drives both kinds: it sets the open
 * flags, lets openFrames add frame after frame to a 32-bit sum through Doopen, then averages,
 * measures and has Makecalibimage save a picture and a data file. Dark and Flat hold the averages;
 * Dark32 and Flat32 hold the sums, and Flat32 is later overwritten with the grey flat. The order
 * is therefore fixed: average, grey flat, statistics, image.
 */
#include "astro/darksflats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "astro/astro.h"
#include "astro/calibfiles.h"
#include "astro/procrecord.h"
#include "astro/rawcorrect.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "base/filespecs.h"
#include "cells/folderbatch.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "display/zoom.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "fileio/save/save.h"
#include "fileio/tiff/tifftags.h"
#include "polarisation/prestack.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// The last frame added: the calibration image is saved beside it.
FSSpec lastframe;

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  // Without this test the unsigned subtraction below would wrap for a name shorter than the tail.
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(UInt8(s[s.size() - tail.size() + i])) != std::tolower(UInt8(tail[i]))) return false;
  return true;
}

// The open flags back at rest, whatever way the command ends.
struct Restflags {
  // Runs on each return of loadCalibration, the cancelled and failed ones too. The two correction
  // flags go back to the user's settings, not to false.
  ~Restflags() {
    ORVwindow = OpeningAstroDSLR = StoreDarkFrame = StoreFlatFrame = false;
    SuppressLog = false;
    Astrodiagnostics = false;
    SubDarkFrame = AstroSubDark;
    DivFlatFrame = AstroDivFlat;
  }
};

// A frame-sized plane into the camera-sized block of the data file, and back.
std::vector<SInt16> toBlock(const Rawplane<SInt16>& p) {
  // Rows start kMosaicCols apart whatever the frame's width, so the frame must fit the camera
  // block; what lies beyond it stays zero.
  std::vector<SInt16> block(size_t(kMosaicElements), 0);
  for (SInt32 r = 0; r < p.height; ++r)
    std::copy_n(p.v.begin() + SInt64(r) * p.width, p.width, block.begin() + SInt64(r) * kMosaicCols);
  return block;
}
void fromBlock(const std::vector<SInt16>& block, Rawplane<SInt16>& p) {
  // The plane must already have its size, which is why loadDataFile calls Setupmosaicarrays first.
  for (SInt32 r = 0; r < p.height; ++r)
    std::copy_n(block.begin() + SInt64(r) * kMosaicCols, p.width, p.v.begin() + SInt64(r) * p.width);
}

}  // namespace

bool Iscalibfilename(std::string_view name) {
  // The data endings have no hyphen but the TIFF endings do: a bare "darks.data" matches,
  // "MyDarks.tiff" does not.
  for (const char* end : {"Darks.data", "Flats.data", "-Darks.tiff", "-Flats.tiff"})
    if (endsWithNoCase(name, end)) return true;
  return false;
}

namespace {

// Opens the chosen raw frames one by one into the sums; false when nothing
// was chosen. dataFile is set when the choice is one data file of the kind.
bool openFrames(bool darks, bool& dataFile) {
  dataFile = false;
  SInt32 count = 0;
  Navservwintitle = darks ? "Open Dark Image(s)" : "Open Flat Image(s)";
  if (!Navservopenfiles(count)) return false;
  // Only a single choice of the matching kind is read as a data file. A flats file picked while
  // loading darks falls through to the loop, is passed over there and ends as no frames loaded.
  if (count == 1 && endsWithNoCase(Fspecarray[0].name.view(), darks ? "Darks.data" : "Flats.data")) {
    FileSpec = Fspecarray[0];
    dataFile = true;
    return true;
  }
  // The order matters beyond the display: the first and last stored frames give the calibration
  // image its name.
  if (count > 1 && SortNavServFiles) Sortfspecarray(count);
  const bool box = count > 1;
  if (box) Openprogressbox(darks ? "Loading dark frames..." : "Loading flat frames...", true);
  const SInt32 start = SInt32(TickCount());
  for (SInt32 i = 0; i < count; ++i) {
    if (box) {
      Updateprogressbar(SInt16(i), SInt16(count));
      if (i > 0) Changeprogresstext(Str255(darks ? "Loading dark frames... " : "Loading flat frames... ") +
                                    Remainingtimetext(i, count, UInt32(SInt32(TickCount()) - start)));
    }
    // Stopping keeps what was summed so far; the caller averages over Storedrawframes, not over
    // the number chosen.
    if (Commandperiod()) break;
    // The calibration images and data files made from earlier frames lie
    // among them (Makecalibimage): no frames, passed over without a word.
    if (Iscalibfilename(Fspecarray[i].name.view())) continue;
    // Doopen's outcome is judged by this counter alone: if it has not moved, the file added
    // nothing to the sum.
    const SInt32 before = Storedrawframes;
    FileSpec = Fspecarray[i];
    Doopen(Fspecarray[i]);
    if (Storedrawframes == before) {
      Putmessage(Str255("\"") + Str255(Fspecarray[i].name.view()) + "\" was not read as a raw frame: left out.");
      continue;
    }
    // Set only for frames that were stored, so the result is never placed beside a rejected file.
    lastframe = Fspecarray[i];
    const Str255 num = Getastrofilenum(Str255(Fspecarray[i].name.view()));
    if (Storedrawframes == 1) Astrofirstnumstr = num;
    Astrolastnumstr = num;
    // The record lists 128 frames; the frames beyond are averaged all the same.
    if (Storedrawframes <= kAstroListMax) {
      // The lists count from 1, like Storedrawframes after its first frame. The text is cut to the
      // 31 characters a Str31 holds.
      const std::string id = num.str() + " " + Exptstr(Exifexpt).str() + " " + Exifdatestamp.str();
      Astroidstr[Storedrawframes] = Str31(std::string_view(id).substr(0, 31));
      Astroexplist[Storedrawframes] = Exifexpt;
    }
  }
  if (box) Closeprogressbox();
  return true;
}

// The calibration image of the loaded darks (kind 0) or flats (kind 1),
// saved as an own TIFF with its record, and the data file beside it.
void Makecalibimage(SInt32 kind) {
  if (!SessionLogInfo) Makesessionlog();
  const Rawplane<SInt16>& plane = kind == 0 ? Dark : Flat;
  const SInt32 w = plane.width, h = plane.height;
  // Raised only around the creation of the window and lowered before the result is tested, so a
  // failure does not leave it set.
  ORVwindow = true;
  const bool made = Newpicwindow("", SInt16(w), SInt16(h));
  ORVwindow = false;
  if (!made) return;
  // Frames 0001 to 0016 give "0001-0016-Darks". The window title is cut to 31 characters, while
  // the file names are built from the whole text.
  const Str255 t = Astrofirstnumstr + "-" + Astrolastnumstr + (kind == 0 ? "-Darks" : "-Flats");
  PicInfo* p = Info;
  p->Title = Str31(t.view().substr(0, 31));
  SInt32 s;
  if (kind == 0) {
    // Needs Darkmean, so Darkstatistics must have run.
    s = Darkimagescale(Roundaway(Darkmean));
    for (SInt32 r = 0; r < h; ++r)
      for (SInt32 c = 0; c < w; ++c)
        p->PixelBase[SInt64(r) * p->RowBytes + c] = UInt8(std::clamp<SInt32>(255 - Dark.at(r, c) / s, 0, 255));
    Calibratezscale(p, -s, -255.0 * s, "ADC");
  } else {
    // The picture shows the grey flat in Flat32, although the data file written below receives the
    // colour-mosaic plane Flat.
    s = Flatimagescale(Flatgreymin, Flatgreymax);
    for (SInt32 r = 0; r < h; ++r)
      for (SInt32 c = 0; c < w; ++c)
        p->PixelBase[SInt64(r) * p->RowBytes + c] =
            UInt8(std::clamp<SInt64>(255 - (SInt64(Flat32.at(r, c)) - Flatgreymin) / s, 0, 255));
    // The flat's levels start at its minimum: with Flatgreymin 1000 and s = 20, a value of 3000 is
    // drawn as 155, which stands for 1000 + 100 x 20.
    Calibratezscale(p, -s, -(Flatgreymin + 255.0 * s), "ADC");
  }
  Updatetitlebar();
  Updatewindowsmenuitem();
  Fillastroprocdata(kind + 1);
  const Str255 name = t + ".tiff";
  // A save folder that was never chosen leaves the image beside its frames.
  const bool folder = AstroSaveSpecify && AstroSaveFolder.parID != 0;
  const FSSpec spec = folder ? Makefspecinfolder(name, AstroSaveFolder) : Replacename(lastframe, name);
  // Derived from the image's own spec, so both files land in the same folder whichever was picked.
  const FSSpec data = Replacename(spec, t + ".data");
  // Saving asks before it replaces an earlier image; the data file asks here.
  DoingAstroProc = true;
  Saveaswhat = 0;
  Saveas(spec);
  DoingAstroProc = false;
  Resizeorvwindow(4);
  Movebacktohome();
  // Any answer but 1 keeps the earlier data file; the image has been through its own save by then.
  if (Fileexists(data) &&
      Putmessagewithcancel(Str255("Replace the earlier data file \"") + Str255(data.name.view()) + "\"?") != 1)
    return;
  // The temporary block lives until the call returns, so the pointer into it stays valid for the
  // write.
  Writecalibfile(data, kind == 0 ? "-Darks" : "-Flats", kind == 0 ? FOUR_CHAR("Dark") : FOUR_CHAR("Flat"),
                 toBlock(plane).data(), plane.height, Packastroprocdata(p));
}

// Loads a data file named by FileSpec into the dark (kind 0) or flat plane.
bool loadDataFile(SInt32 kind) {
  std::vector<SInt16> block;
  try {
    // Allocated inside the try so that a lack of memory ends in an alert and a false result, with
    // the planes still untouched.
    block.assign(size_t(kMosaicElements), 0);
  } catch (const std::bad_alloc&) {
    Putmemoryalert();
    return false;
  }
  Calibrecord rec;
  if (!Readcalibfile(FileSpec, kind, block.data(), rec)) return false;
  // Checked before the arrays are set up, since the frame size comes from the file.
  if (rec.width < 1 || rec.height < 1) {
    Putmessage("Error reading CCD pixel values from data file.");
    return false;
  }
  if (!Setupmosaicarrays(rec.width, rec.height)) return false;
  Dslrwidth = rec.width;
  Dslrheight = rec.height;
  if (kind == 0) {
    fromBlock(block, Dark);
    // The file holds an average and no sums, so sums of earlier frames must not linger. The flat
    // branch needs no such step: Makegreyflat refills Flat32.
    std::fill(Dark32.v.begin(), Dark32.v.end(), 0);
    Numdarksloaded = rec.count;
    Avgdarkexpt = rec.exposure;
    // The record's ids count from 0, the global lists from 1. The record carries one exposure,
    // which is entered for each frame.
    for (SInt32 i = 1; i <= rec.count; ++i) {
      Darkidstr[i] = rec.ids[size_t(i - 1)];
      Darkexplist[i] = rec.exposure;
    }
  } else {
    fromBlock(block, Flat);
    Numflatsloaded = rec.count;
    Avgflatexpt = rec.exposure;
    for (SInt32 i = 1; i <= rec.count; ++i) {
      Flatidstr[i] = rec.ids[size_t(i - 1)];
      Flatexplist[i] = rec.exposure;
    }
    Flatexpdate = rec.expdate;
  }
  return true;
}

void loadCalibration(bool darks) {
  Restflags rest;
  // The key state is used up here, so a later command does not see it again.
  if (OptionKeyWasDown) Astrodiagnostics = true;
  OptionKeyWasDown = false;
  OpeningAstroDSLR = true;
  ORVwindow = true;
  StoreDarkFrame = darks;
  StoreFlatFrame = !darks;
  // Both corrections are held off while frames are summed; the user's settings return once the
  // opening is done.
  SubDarkFrame = DivFlatFrame = false;
  Rawplane<SInt32>& sum = darks ? Dark32 : Flat32;
  std::fill(sum.v.begin(), sum.v.end(), 0);
  Storedrawframes = 0;
  if (darks) Givendarkswarning = false;
  bool dataFile = false;
  const bool chosen = openFrames(darks, dataFile);
  const SInt32 stored = Storedrawframes;
  // Lowered here and not left to Restflags, which acts only on return: Makecalibimage still has to
  // open and save a window before that.
  ORVwindow = OpeningAstroDSLR = StoreDarkFrame = StoreFlatFrame = false;
  SuppressLog = false;
  SubDarkFrame = AstroSubDark;
  DivFlatFrame = AstroDivFlat;
  SOK = chosen;
  if (!chosen) return;
  if (dataFile) {
    // The planes are made for the file's frame: that is an astro open too.
    OpeningAstroDSLR = true;
    const bool ok = loadDataFile(darks ? 0 : 1);
    OpeningAstroDSLR = false;
    if (darks) {
      // A failed read also marks the earlier darks as not loaded.
      DarkIsLoaded = ok;
      if (ok) Darkstatistics();
    } else {
      FlatIsLoaded = ok;
      if (ok) {
        // Flatstatistics reads Flat32, so the grey flat has to be built first.
        Makegreyflat();
        Flatstatistics();
      }
    }
    return;
  }
  if (stored == 0) {
    // Nothing went into the sums: the earlier calibration is of no use now.
    (darks ? DarkIsLoaded : FlatIsLoaded) = false;
    Putmessage(darks ? "No dark frames were loaded." : "No flat frames were loaded.");
    return;
  }
  // With 200 frames the average divides by all 200, but ids and mean exposure cover the first
  // kAstroListMax.
  const SInt32 listed = std::min(stored, kAstroListMax);
  if (darks) {
    Numdarksloaded = stored;
    // Darkmean from Darkstatistics sets the scale of the image made further down.
    Averagedarks(stored);
    Darkstatistics();
    for (SInt32 i = 1; i <= listed; ++i) {
      Darkidstr[i] = Astroidstr[i];
      Darkexplist[i] = Astroexplist[i];
    }
    Avgdarkexpt = Averageexposure(Darkexplist, listed);
    DarkIsLoaded = true;
    Makecalibimage(0);
    Sessionlog("Load Darks");
  } else {
    Numflatsloaded = stored;
    Averageflats(stored);
    Makegreyflat();
    Flatstatistics();
    for (SInt32 i = 1; i <= listed; ++i) {
      Flatidstr[i] = Astroidstr[i];
      Flatexplist[i] = Astroexplist[i];
    }
    Avgflatexpt = Averageexposure(Flatexplist, listed);
    FlatIsLoaded = true;
    Makecalibimage(1);
    Sessionlog("Load Flats");
  }
}

}  // namespace

// Divides each sum by way of Averagesum and leaves Dark32 as it was. n must be above zero;
// loadCalibration returns earlier when nothing was stored.
void Averagedarks(SInt32 n) {
  for (size_t i = 0; i < Dark.v.size() && i < Dark32.v.size(); ++i) Dark.v[i] = Averagesum(Dark32.v[i], n);
}

void Darkstatistics() {
  const SInt32 w = Dark.width, h = Dark.height;
  // The 10-pixel margin is left out; a frame with nothing inside it is measured whole.
  const SInt32 m = w > 20 && h > 20 ? 10 : 0;
  Darkmin = 9999;
  Darkmax = 0;
  SInt64 sum = 0;
  for (SInt32 r = m; r < h - m; ++r)
    for (SInt32 c = m; c < w - m; ++c) {
      const SInt32 v = Dark.at(r, c);
      Darkmin = std::min(Darkmin, v);
      Darkmax = std::max(Darkmax, v);
      sum += v / 10;
    }
  // A 21 x 21 plane leaves one pixel inside the margin, one of 20 x 20 is taken whole, and an
  // empty plane gives a mean of 0 instead of a division by zero.
  const SInt64 n = SInt64(h - 2 * m) * (w - 2 * m);
  Darkmean = n > 0 ? Roundaway(double(sum) / double(n) * 10) : 0;
}

// Averages into Flat, then smooths it with Flat32 as scratch space. The sums are lost in doing so,
// so it can run only once per load, and Flat32 is no grey flat until Makegreyflat has run.
void Averageflats(SInt32 n) {
  const SInt32 w = Flat.width, h = Flat.height;
  if (Flat32.width != w || Flat32.height != h) return;
  for (size_t i = 0; i < Flat.v.size(); ++i) Flat.v[i] = Averagesum(Flat32.v[i], n);
  // Two passes of a cross of same-colour neighbours (two pixels away).
  for (SInt32 r = 0; r < h; ++r)
    for (SInt32 c = 0; c < w; ++c)
      Flat32.at(r, c) = r < 2 || r > h - 3 || c < 2 || c > w - 3
                            ? Flat.at(r, c)
                            : SInt32(Flat.at(r, c - 2)) + Flat.at(r - 2, c) + Flat.at(r, c + 2) + Flat.at(r + 2, c);
  // The outer two rows and columns are not visited and keep their plain average.
  for (SInt32 r = 2; r <= h - 3; ++r)
    for (SInt32 c = 2; c <= w - 3; ++c) {
      double v;
      // Here a neighbour two pixels away would lie in the border, where Flat32 holds single values
      // and not sums of four, so the first pass alone is used. A level of 1000 gives 4000 x 0.25
      // here and 16000 x 0.0625 further in: 1000 both times.
      if (r < 4 || r > h - 5 || c < 4 || c > w - 5)
        v = Flat32.at(r, c) * 0.25;
      else
        v = double(SInt64(Flat32.at(r, c - 2)) + Flat32.at(r - 2, c) + Flat32.at(r, c + 2) + Flat32.at(r + 2, c)) *
            0.0625;
      // Writing into Flat in place is harmless because this pass reads only Flat32.
      Flat.at(r, c) = Roundaway16(v);
    }
}

// Adds 16 pixels at offsets -2, -1, 1 and 2 in both directions. Two offsets fall on even and two
// on odd distances, so each site of a 2 x 2 colour mosaic counts four times wherever the centre
// lies. The result stays a sum: an even flat of 1000 becomes 16000.
void Makegreyflat() {
  const SInt32 w = Flat.width, h = Flat.height;
  if (Flat32.width != w || Flat32.height != h || w < 1 || h < 1) return;
  Showmessage(Str255("\rFlats taken ") + Str255(Flatexpdate.view().substr(0, 16)) + "\r\rCreating grey flat...");
  if (w < 5 || h < 5) {
    // No room for the 4 x 4 neighbourhood: the flat is its own grey flat.
    for (size_t i = 0; i < Flat.v.size(); ++i) Flat32.v[i] = Flat.v[i];
  } else {
    // Sums of four columns first, then of four rows of them.
    std::vector<SInt32> rs(size_t(w) * h, 0);
    // Runs over all rows, the outermost included, because the column step reaches two rows up and
    // down.
    for (SInt32 r = 0; r < h; ++r)
      for (SInt32 c = 2; c <= w - 3; ++c)
        rs[size_t(r) * w + c] = SInt32(Flat.at(r, c - 2)) + Flat.at(r, c - 1) + Flat.at(r, c + 1) + Flat.at(r, c + 2);
    const auto at = [&](SInt32 r, SInt32 c) { return rs[size_t(r) * w + c]; };
    for (SInt32 r = 2; r <= h - 3; ++r)
      for (SInt32 c = 2; c <= w - 3; ++c) Flat32.at(r, c) = at(r - 2, c) + at(r - 1, c) + at(r + 1, c) + at(r + 2, c);
    // Rows are extended before columns, so the corners below copy cells that are already filled.
    for (SInt32 c = 2; c <= w - 3; ++c) {
      Flat32.at(0, c) = Flat32.at(1, c) = Flat32.at(2, c);
      Flat32.at(h - 1, c) = Flat32.at(h - 2, c) = Flat32.at(h - 3, c);
    }
    for (SInt32 r = 0; r < h; ++r) {
      Flat32.at(r, 0) = Flat32.at(r, 1) = Flat32.at(r, 2);
      Flat32.at(r, w - 1) = Flat32.at(r, w - 2) = Flat32.at(r, w - 3);
    }
  }
  const SInt32 centre = Flat32.at(h / 2, w / 2);
  // The fall-off in percent from the centre to pixel (64, 64): 12000 against 16000 gives 25.
  // Frames too small to have that pixel, or with a zero centre, give 0.
  Flatvigratio = h > 64 && w > 64 && centre != 0 ? (1 - double(Flat32.at(64, 64)) / centre) * 100 : 0;
  Showmessage(Str255("\rFlats taken ") + Str255(Flatexpdate.view().substr(0, 16)) + "\r\rVignetting = " +
              Realtostring(Flatvigratio, 2, 0) + "%");
}

// Takes the colour-mosaic limits from Flat and the grey limits from Flat32 over one area, inside
// the same margin as Darkstatistics. Makecalibimage scales the flat's picture by the grey pair.
void Flatstatistics() {
  const SInt32 w = Flat.width, h = Flat.height;
  const SInt32 m = w > 20 && h > 20 ? 10 : 0;
  Flatbayermin = Flatgreymin = 99999;
  Flatbayermax = Flatgreymax = 0;
  for (SInt32 r = m; r < h - m; ++r)
    for (SInt32 c = m; c < w - m; ++c) {
      Flatbayermin = std::min<SInt32>(Flatbayermin, Flat.at(r, c));
      Flatbayermax = std::max<SInt32>(Flatbayermax, Flat.at(r, c));
      Flatgreymin = std::min(Flatgreymin, Flat32.at(r, c));
      Flatgreymax = std::max(Flatgreymax, Flat32.at(r, c));
    }
}

// Both commands share one path, and each sets only its own loaded flag there.
void Loaddarks() { loadCalibration(true); }
void Loadflats() { loadCalibration(false); }
