/*
 * Carries a raw frame from the file on disk to a titled window. Readrawfile and Checkrawsize vet
 * the input, and Setdarkandflat decides once per frame which corrections apply. Storerawvalue then
 * applies them to each decoded value and fills the mosaic, from which Makerawstack makes the
 * colour image. The steps communicate through global flags, planes and Info, so their order
 * matters: the exposure must be known before Setdarkandflat, and the mosaic filled before
 * Makerawstack.
 */
#include "astro/rawframe.h"

#include <algorithm>

#include "astro/astro.h"
#include "astro/demosaic.h"
#include "astro/rawcorrect.h"
#include "astro/rawplanes.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "display/zoom.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "platform/files/files.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "stacks/stackcommands.h"
#include "state/activity.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

bool Readrawfile(std::vector<UInt8>& bytes) {
  bytes.clear();
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "raw image")) return false;
  SInt32 size = 0;
  GetEOF(ref, &size);
  Filesize = size;
  // The limit of 512 MB also keeps the size well inside 32 bits. Filesize is set before this test,
  // so it holds the size of a refused file too.
  if (size <= 0 || size > (512 << 20)) {
    FSClose(ref);
    return Damagedfile();
  }
  try {
    bytes.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    FSClose(ref);
    Putmessage("Not enough memory to read the raw image file.");
    return false;
  }
  SInt32 count = size;
  SetFPos(ref, fsFromStart, 0);
  const OSErr err = FSRead(ref, &count, bytes.data());
  FSClose(ref);
  // FSRead puts the number of bytes read back into count, so a short read is caught even without
  // an error code.
  if (err != noErr || count != size) {
    bytes.clear();
    return Damagedfile();
  }
  return true;
}

bool Checkrawsize(const char* kind, SInt32 width, SInt32 height, bool wordsOnly) {
  if (width < 1 || height < 1) {
    Putmessage(Str255("Error reading data from ") + kind + " file header.\r\r" + kind + " width = " + Long2str(width) +
               "\r" + kind + " height = " + Long2str(height));
    return false;
  }
  if (width > kMaxRawWidth) {
    Str255 m = Str255(kind) + " image width (" + Long2str(width) + (wordsOnly ? ")" : " pixels)");
    m += Str255(" exceeds maximum (") + Long2str(kMaxRawWidth) + (wordsOnly ? ")." : " pixels).");
    Putmessage(m);
    return false;
  }
  if (height > kMaxRawHeight) {
    Putmessage(Str255(kind) + " image height (" + Long2str(height) + " pixels) exceeds maximum (" +
               Long2str(kMaxRawHeight) + " pixels).");
    return false;
  }
  return true;
}

// The order is part of the result. The dark and flat sums take the value as decoded, before any
// correction; then the dark comes off, and the division by the flat works on what is left. The
// histogram counts the limited value that the mosaic stores.
void Storerawvalue(SInt32 v, SInt32 row, SInt32 col, SInt32 limit, bool histo) {
  if (StoreDarkFrame && Dark32.exists()) Dark32.at(row, col) += v;
  if (StoreFlatFrame && Flat32.exists()) Flat32.at(row, col) += v;
  if (Doingdarksub && Dark.exists()) {
    const SInt32 d = Dark.at(row, col);
    // A dark of another exposure is scaled first: with an image of 60 s and a dark of 30 s the
    // factor is 2, so a dark value of 100 takes 200 off.
    v -= Darkexpok ? d : Roundaway(d * Darkfactor);
  }
  if (Doingflatdiv) v = Dividebyflat(v, row, col);
  // Subtracting the dark can give a value below 0 and dividing by the flat one above limit; both
  // ends are cut before the value goes into 16 bits.
  const SInt16 m = SInt16(std::clamp<SInt32>(v, 0, limit));
  Mosaic.at(row, col) = m;
  if (histo) Addtohistorgb(m, row, col);
}

void Endrawframe(const Str31& datestamp) {
  if (StoreDarkFrame || StoreFlatFrame) {
    ++Storedrawframes;
    Noimagetoload = true;  // a frame added into the sums makes no window by design
  }
  if (StoreDarkFrame) {
    Darkexpt = Exifexpt;
    DarkIsLoaded = true;
  }
  if (StoreFlatFrame) {
    Flatexpt = Exifexpt;
    Flatexpdate = datestamp;
    FlatIsLoaded = true;
  }
}

void Showrawprogress(const char* what, SInt32 row, SInt32 height) {
  if (row % 200 != 0) return;
  Str255 r = Long2str(row);
  while (r.length() < 4) r = Str255(" ") + r;
  Showmessage(Str255("\r") + what + r + "/" + Long2str(height));
}

void Setdarkandflat() {
  // Without a dark exposure time the factor is 0, which avoids the division by zero and makes
  // Storerawvalue subtract nothing.
  Darkfactor = Avgdarkexpt != 0 ? Exifexpt / Avgdarkexpt : 0;
  // Within 2 percent the dark is used unscaled: 60 s against 59.5 s is 1.008 and passes, 60 s
  // against 58 s is 1.034 and does not.
  Darkexpok = Darkfactor > 0.98 && Darkfactor < 1.02;
  Doingdarksub = OpeningAstroDSLR && SubDarkFrame && DarkIsLoaded;
  if (Doingdarksub) Checkdarkexp(Exifexpt, Avgdarkexpt);
  Doingflatdiv = OpeningAstroDSLR && DivFlatFrame && FlatIsLoaded;
}

// ISO 400 gives 4, while 1600 would give 16 and is held at 8. Values near 0 give 1, so the factor
// can be divided by.
SInt32 Isofactorof(SInt32 iso) { return std::clamp<SInt32>(Roundaway(iso / 100.0), 1, 8); }

bool Makerawstack(SInt32 width, SInt32 height, bool halfSize, SInt32 format, const Str31& model, SInt16 reduction) {
  // Hot photosites are mended in the mosaic, before the demosaicing can spread them into the
  // neighbouring pixels.
  if (OpeningAstroDSLR && AstroFixHotPix) Fixhotpixels(width, height);
  if (halfSize) {
    if (!Demosaicathalfsize(width, height)) return false;
    width = Nefwidth;
    height = Nefheight;
  } else {
    if (!Demosaicfull(width, height)) return false;
  }
  Info = Rgbinfo;
  PicInfo* p = Info;
  Startreaderrecord(p);
  p->ImageClass = 99;
  p->OrvFormat = format;
  p->Instrument.VersionText = Str255(model.view());
  p->Instrument.Date = Dslrdate;
  p->Instrument.Value = single(Exifexpt);
  // For format 50 the compensation is switched off around Donocalib alone and put back straight
  // after; an early return between the two calls would leave it off.
  if (format == 50) Suppresscompensation();
  Donocalib();
  if (format == 50) Restorecompensation();
  // Windows are resized and moved just for single opens, not while browsing, in a batch or when
  // stacking.
  if (!Browsing && !Batch && !Stacking) {
    Resizeorvwindow(reduction);
    if (!DoingAstroProc) Movebacktohome();
  }
  p->SourceFile = FileSpec;
  return true;
}

void Setdslrtitle(const Str255& fileName) {
  Str255 title = fileName;
  if (OpeningAstroDSLR) {
    Str255 s = StoreDarkFrame ? "-Dark-" : StoreFlatFrame ? "-Flat-" : "-";
    if (SubDarkFrame && DarkIsLoaded) s += "D";
    if (AstroFixHotPix) s += "H";
    if (DivFlatFrame && FlatIsLoaded) s += "F";
    if (AstroGreyFlat) s += "g";
    if (AstroSkyGlow) s += "S";
    if (AstroOpenHalfSize) s += "50";
    if (AstroScale && AstroGamma == 1) s += "L";
    else if (AstroScale && AstroGamma >= 2 && AstroGamma <= 32) s += Str255("g") + Long2str(AstroGamma);
    AstroProcSuffix = s;
    const std::string n = fileName.str();
    // Drops four characters at each end, so DSC_1234.NEF leaves 1234. A name of eight characters
    // or fewer leaves nothing, and the title is the suffix alone.
    title = Str255(n.size() > 8 ? n.substr(4, n.size() - 8) : std::string()) + s;
  }
  if (Info && Info != NoInfo) {
    // Cut to the 31 characters a Str31 holds, so a long name can lose the end of its processing
    // letters; AstroProcSuffix keeps them whole.
    Info->Title = Str31(Str255(title.view().substr(0, 31)));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Saveaswhat = 0;
}

namespace {

// Entries 1 to 3 are red, green and blue, and entry 0 is skipped. Padding to three places gives "
// 49/199/  7" for 49, 199 and 7.
Str255 three(const SInt16 v[4]) {
  Str255 s;
  for (SInt16 c = 1; c <= 3; ++c) {
    Str255 n = Long2str(v[c]);
    while (n.length() < 3) n = Str255(" ") + n;
    if (c > 1) s += "/";
    s += n;
  }
  return s;
}

}  // namespace

void Astrosessionlog() {
  // When levels are worked out for a batch, one line per file is logged whether or not
  // Astrodiagnostics is on, and nothing else.
  if (CalcLevelsForBatch) {
    Sessionlog(Str255("+Sky glow = ") + three(Skyglow) + "  " + Str255(FileSpec.name.view()));
    return;
  }
  if (!Astrodiagnostics) return;
  if (StoreDarkFrame) Sessionlog("+Dark image stored");
  else if (StoreFlatFrame) Sessionlog("+Flat image stored");
  if (SubDarkFrame && DarkIsLoaded) Sessionlog("+Dark image subtracted");
  if (DivFlatFrame && FlatIsLoaded) Sessionlog("+Divided by flat image");
  if (AstroSkyGlow) {
    Sessionlog(Str255("+Medn bin = ") + three(Histomedianbin));
    Sessionlog(Str255("+Sky glow = ") + three(Skyglow));
  }
  // The en dash of the application's character set.
  const char* arrow = " \xD0> 256";
  if (AstroScale && AstroGamma == 1) Sessionlog(Str255("+Linear ") + Long2str(Maxrange) + arrow);
  else if (AstroScale && AstroGamma >= 2 && AstroGamma <= 64)
    Sessionlog(Str255("+Log g=") + Long2str(AstroGamma) + " " + Long2str(Maxrange) + arrow);
  else if (!AstroScale) Sessionlog("+Linear 12-bit \xD0> 8-bit");
}
