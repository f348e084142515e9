#include "astro/headerdump.h"
#include "astro/sidereal.h"

#include <cstdio>
#include <string>

#include "base/keys.h"
#include "fileio/identify/formattable.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "fileio/fileioglobals.h"
#include "importers/fits.h"
#include "importers/planetary.h"
#include "importers/sbig.h"
#include "spm/dumpwindow.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

Str255 number(SInt32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d", int(v));
  return Str255(b);
}

void refuse() {
  Putmessage(Str255("Error reading parameters from file \"") + Natostr(FileSpec.name) + Str255("\"."));
}

// Lines 1 .. n of Strbuffer, inserted every group lines as one text of at
// most 255 characters (what goes beyond is cut off); false when stopped.
bool listLines(SInt32 n, int group) {
  Str255 pending;
  for (SInt32 i = 1; i <= n && i <= kMaxStrbuffer; ++i) {
    pending += Strbuffer[size_t(i)];
    pending += "\r";
    if (i % group == 0) {
      Inserttext(pending, false);
      pending = "";
    }
    if (Dumpstopped()) return false;
  }
  Inserttext(pending, false);
  return true;
}

// The listing of the header just read: the file's name, the lines, the closing lines.
void listing(SInt32 n, int group, const Str255& closing) {
  Dumpfont font;
  if (!Opendumpwindow(Str255(Natostr(FileSpec.name)) + Str255(" parameters"), 500, Dumpheight())) {
    SOK = false;
    return;
  }
  SOK = true;
  Inserttext(Str255(Natostr(FileSpec.name)), true);
  Inserttext("", true);
  if (!listLines(n, group)) return;
  Inserttext("", true);
  Inserttext(closing, false);
  Inserttext("", true);
  Enddump(false);
  // The time at the telescope beside the header: Greenwich and sidereal.
  Displaylst();
}

}  // namespace

void Dofitsparamdump() {
  if (!Info || Info == NoInfo) return;
  FileSpec = Info->SourceFile;
  Readfitsheader();
  if (Fitsheadersize == 0 || Err != noErr) {
    refuse();
    ImageIsLoaded = SOK = false;
    return;
  }
  listing(Fitsheaderlines, 3,
          Str255("End of params : ") + number(SInt32(Fitsheaderlines) * 80) + Str255(" bytes\r") +
              Str255("End of header : ") + number(Fitsheadersize) + Str255(" bytes\r"));
}

void Dosbigparamdump() {
  if (!Info || Info == NoInfo) return;
  FileSpec = Info->SourceFile;
  Readsbigheader();
  Sbigcompressed = false;  // the flag belongs to an open alone
  if (Err != noErr) {
    refuse();
    ImageIsLoaded = SOK = false;
    return;
  }
  listing(Numstrings, 5, Str255("End of params : ") + number(SInt32(Numstrings) * 80) + Str255(" bytes\r"));
}

void Dopdsparamdump() {
  if (!Info || Info == NoInfo) return;
  FileSpec = Info->SourceFile;
  const bool vicar = Info->OrvFormat == kFormatPds;
  SInt32 size;
  if (vicar) {
    Readvicarlabel();
    size = Vicarlabelsize;
  } else {
    Readpdslabel();
    size = Pdsdataoffset;
  }
  if (size < 1) {
    refuse();
    return;
  }
  listing(Numstrings, 4,
          Str255("Param lines : ") + number(Numstrings) + Str255(" lines\r") + Str255("Header size : ") +
              number(size) + Str255(" bytes\r"));
}
