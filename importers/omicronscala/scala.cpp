/*
 * Opens a scan from its data file and the parameter file with the same stem, and can join a
 * forward and a backward scan into a stack of two. Openomscalaimages decides which files to open
 * and calls Openomscalafile once or twice; that function takes its input from the global FileSpec
 * and leaves the new image in Info. The parameter text has to be read first, because the image
 * size, the calibration and the names of the spectra files come from it. Spectra load last, from
 * what Readomscalaparams left in Omspectra.
 */
#include "importers/omicronscala/scala.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "state/activity.h"
#include "base/filespecs.h"
#include "base/filetypes.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "display/displayglobals.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "fileio/import/import.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/readerframe.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kParamBytes = 262144;

// Set while a forward scan and its backward partner load as one pair.
bool Openingbothomscala = false;

Str255 quoted(const FSSpec& f) { return Str255("\"") + Natostr(f.name) + "\""; }

// Values wrap to 16 bits instead of being limited: 40000 becomes -25536. The negated comparison
// also sends NaN to 0.
SInt16 rounded16(double v) {
  if (!(std::fabs(v) < 2147483647.0)) return 0;
  const SInt32 r = Roundaway(v);
  return SInt16(UInt16(UInt32(r) & 0xFFFF));
}

bool fileLength(const FSSpec& f, const Str255& context, SInt32& length) {
  SInt16 ref = 0;
  if (Fspopenerr(f, ref, context)) return false;
  length = 0;
  GetEOF(ref, &length);
  FSClose(ref);
  return true;
}

// Opens the file directly, without a message, since a scan without a partner is an ordinary case
// and simply opens alone.
bool exists(const FSSpec& f) {
  SInt16 ref = 0;
  if (FSpOpenDF(&f, fsRdPerm, &ref) != noErr) return false;
  FSClose(ref);
  return true;
}

// The name with its next-to-last character (the direction) set to c.
FSSpec withDirection(const FSSpec& f, char c) {
  std::string n(Natostr(f.name).view());
  // With 'b', "scan.tf0" becomes "scan.tb0"; a name of one character is left as it is.
  if (n.size() >= 2) n[n.size() - 2] = c;
  return Replacename(f, Str255(n));
}

}  // namespace

bool Hasomscalasuffix(const FSSpec& spec, bool& zero, bool& forward) {
  std::string n(Natostr(spec.name).view());
  if (n.size() < 4) return false;
  std::string t = n.substr(n.size() - 4);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // The fourth character is not checked, so ".tfx" passes too, with zero false.
  if (t.rfind(".tf", 0) != 0 && t.rfind(".tb", 0) != 0) return false;
  zero = t[3] == '0';
  forward = t[2] == 'f';
  return true;
}

bool Openomscalafile() {
  Beginreader(true);
  const Str255 name = Natostr(FileSpec.name);
  Paramfspec = Replacename(FileSpec, Removesuffix(name) + ".par");
  SInt32 length = 0;
  if (!fileLength(Paramfspec, "STM parameter", length)) return false;
  // Tested against the file's length before reading, so a text that is too long is refused and
  // never parsed in part.
  if (length > kParamBytes) {
    Putmessage(Str255("The parameter file ") + quoted(Paramfspec) + " is larger than the 256 Kb buffer allocated.");
    return false;
  }
  const SInt32 count = Readheaderbytes(Paramfspec, kParamBytes, "STM parameter");
  if (count < 0) return false;
  Numbytes = count;
  Convertcharstostrs(std::min(count + 1, kCharbufferText));
  // Checked before any value is looked up, because the size lookups below would fall back to 0 in
  // a text of another kind.
  if (Notomscalapar()) {
    Putmessage(Str255("The parameter file ") + quoted(Paramfspec) + " is corrupt. The image file " + quoted(FileSpec) +
               " will not be loaded.");
    return false;
  }
  const SInt16 width = rounded16(Getrealaftercolon("Image Size in X", 0));
  const SInt16 height = rounded16(Getrealaftercolon("Image Size in Y", 0));
  if (Xypixelsoutofrange(width, height)) return false;
  SInt32 dataLength = 0;
  if (!fileLength(FileSpec, "STM image", dataLength)) return false;
  Filesize = dataLength;
  if (dataLength == 0) {
    Putmessage(Str255("The image file ") + quoted(FileSpec) + " is empty.");
    return false;
  }
  Importcontext ctx = Readercontext(0, width, height, kDepth16Signed);
  if (!Datainfile(ctx)) return false;
  if (!Importreaderimage(ctx)) return false;
  Readomscalaparams(ctx);
  // The halves of a pair are not placed one by one; Openomscalaimages places the finished stack.
  if (!Browsing && !Batch && !Stacking && !Openingbothomscala) {
    Resizetolimits();
    Movebacktohome();
  }
  ImageIsLoaded = true;
  // Omspectra was filled during Readomscalaparams, with both load flags off while browsing, batch
  // processing or stacking. A failure to load spectra does not change the result: the image is
  // open by then.
  if (AutoLoadSTS && Omspectra.loadGrid) Loadomscalasts();
  if (AutoLoadSTS && Omspectra.loadPoints) Loadomscalasps();
  return true;
}

bool Openomscalaimages() {
  Openingbothomscala = false;
  // The browser shows one file at a time, so no partner is looked for.
  if (Browsing) return Openomscalafile();
  const FSSpec opened = FileSpec;
  const std::string n(Natostr(opened.name).view());
  // Lower-cased for the decision only; the partner's name keeps the case of the opened one, so
  // "SCAN.TF0" leads to "SCAN.TB0".
  const char c = n.size() >= 2 ? char(std::tolower(static_cast<unsigned char>(n[n.size() - 2]))) : 0;
  FSSpec partner;
  bool pair = false;
  if (c == 'f' && OmFwdOpensBack) {
    partner = withDirection(opened, n[n.size() - 2] == 'F' ? 'B' : 'b');
    pair = exists(partner);
  } else if (c == 'b' && OmBackOpensFwd) {
    partner = withDirection(opened, n[n.size() - 2] == 'B' ? 'F' : 'f');
    pair = exists(partner);
  }
  if (!pair) {
    FileSpec = opened;
    return Openomscalafile();
  }
  Openingbothomscala = true;
  // The destructor clears the flag on every return below, including the failures, so later single
  // scans are placed normally.
  struct End {
    ~End() { Openingbothomscala = false; }
  } end;
  // The forward scan loads first whichever file was chosen, which makes it slice 1 of the stack.
  const FSSpec forward = c == 'f' ? opened : partner;
  const FSSpec backward = c == 'f' ? partner : opened;
  FileSpec = forward;
  if (!Openomscalafile() || !ImageIsLoaded) return false;
  PicInfo* first = Info;
  FileSpec = backward;
  if (!Openomscalafile() || !ImageIsLoaded) {
    // The forward scan stays, placed as a single image.
    if (Info != first) Info = first;
    Resizetolimits();
    Movebacktohome();
    ImageIsLoaded = true;
    // False reports the incomplete pair, while ImageIsLoaded still tells the caller that an image
    // is there.
    return false;
  }
  Orvstackinfoptr[1] = first;
  Orvstackinfoptr[2] = Info;
  Makeorvstack(0, 2);
  Resizetolimits();
  Movebacktohome();
  ImageIsLoaded = true;
  return true;
}

ORVANE_READER(kFormatOmicronscala, Openomscalaimages);
