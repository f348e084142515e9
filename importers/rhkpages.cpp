/*
 * Turns an image just imported from an RHK page into a calibrated, titled one, and settles titles
 * and placement once the file is read. The reader calls Rhkfinishimage after each page's import,
 * while Info is still that image; it converts the page's scales through Rhkxstep and Rhkzfactor.
 * Rhkfinaltitles runs after the last page, since it needs the final Numimagesloaded and the titles
 * set before. Rhkplaceunstacked then goes through the same Orvstackinfoptr slots. The last two
 * leave Info on the last image they handled.
 */
#include "importers/rhkpages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/logcontext.h"
#include "base/keys.h"
#include "state/activity.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/flips.h"
#include "display/picinfo.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/channels.h"
#include "importers/headertext/readershared.h"
#include "importers/pagelist.h"
#include "importers/readerframe.h"
#include "fileio/import/importcalib.h"

namespace {

// The negated test also catches NaN, and 2e9 stays below the SInt32 limit, so neither can reach
// the conversion; both give 0.
SInt32 rounded(double v) {
  if (!(std::fabs(v) < 2e9)) return 0;
  return Roundaway(v);
}

// The tail is lost first: a long file name costs the title its page number or direction mark.
Str31 cut31(const Str255& s) { return Str31(s.view().substr(0, 31)); }

}  // namespace

double Rhkxstep(double xscale, const Str11& unit, Str11& outUnit, bool& fft) {
  double x = std::fabs(xscale);
  outUnit = unit;
  fft = false;
  if (unit.view() == "m") {
    x *= 1e9;
    outUnit = "nm";
  } else if (unit.view() == "m-1") {
    fft = true;
    outUnit = "m";
    // For example 5e6 becomes 0.005 with unit nm, while 5e5 stays as it is with unit m.
    if (x > 1e6) {
      x /= 1e9;
      outUnit = "nm";
    }
  }
  return x;
}

double Rhkzfactor(const Str11& unit, Str11& outUnit) {
  outUnit = unit;
  if (unit.view() == "m") {
    outUnit = "nm";
    return 1e9;
  }
  if (unit.view() == "A") {
    outUnit = "nA";
    return 1e9;
  }
  return 1.0;
}

void Rhkfinishimage(const Rhkimagepage& pg, const Importcontext& ctx, const Str255& maker) {
  PicInfo* p = Info;
  p->ImageClass = 2;
  p->OrvFormat = pg.format;
  p->isSPM = true;
  p->SourceFile = FileSpec;
  p->Instrument.VersionNumber = pg.version;
  char v[32];
  std::snprintf(v, sizeof v, "%4.2f", pg.version / 100.0);
  p->Instrument.VersionText = v;
  p->Title = cut31(Str255(Natostr(FileSpec.name)) + Str255(" #") + Long2str(pg.page));
  p->ScanPoints = SInt16(pg.width);
  p->ScanLines = SInt16(pg.height);
  bool fft = false;
  const double step = Rhkxstep(pg.xscale, pg.xunit, p->XYUnit, fft);
  p->isFFT = fft;
  // The lines lie as far apart as the points: the y scale only says which
  // way up the lines were stored.
  p->ScanStepX = p->ScanStepY = single(step);
  p->ScanSizeX = single(pg.width * step);
  p->ScanSizeY = single(pg.height * step);
  // A zero step keeps the plain product above, avoiding a division by zero.
  if (fft && step > 0) p->ScanSizeX = single(1.0 / step);
  p->Instrument.Current = single(pg.current * 1e9);
  p->Instrument.Bias = single(pg.bias);
  p->Instrument.Rotation = single(rounded(pg.angle));
  // Seconds become microseconds, held to 16 bits so the cast cannot wrap: 0.05 s gives 50000,
  // stored as 32767.
  p->Instrument.TimePerPoint = SInt16(std::clamp<SInt32>(rounded(pg.timeperpoint * 1e6), -32768, 32767));
  p->Instrument.ScanRate = 0;
  p->Instrument.Value = 0;
  p->Instrument.Date = pg.date;
  p->Instrument.Note = pg.comment;
  p->FileComment = pg.comment;
  Str11 zunit;
  const double zf = Rhkzfactor(pg.zunit, zunit);
  const double perRaw = Setreaderzscale(std::fabs(pg.zscale) * zf, Str255(zunit.view()), ctx);
  // The height of the lowest raw value: the file's offset is the height of
  // raw value 0.
  p->ZOffset = single(pg.zoffset * zf + perRaw * p->RawMin);
  // RawMin must be final before the offset above: with 0.1 nm a count, offset 0.5 nm and RawMin
  // 100, ZOffset is 10.5.
  Doxyzcalib();
  p->SPSloaded = p->SPSdIdVloaded = false;
  // The signs come from the page, as the step and z scale have lost theirs; a zero scale turns
  // nothing.
  if (pg.xscale < 0) Flipimagehoriz();
  if (pg.yscale > 0) Flipimagevert();
  Pageloaded(pg.page, maker);
}

void Rhkfinaltitles(const std::vector<SInt16>& directions) {
  if (Numimagesloaded == 1) {
    Info = Orvstackinfoptr[1];
    Info->Title = cut31(Str255(Natostr(FileSpec.name)));
    Updatetitlebar();
    Updatewindowsmenuitem();
    return;
  }
  // An empty list also leaves this true, and front() is never reached.
  bool same = true;
  for (SInt16 d : directions) same = same && d == directions.front();
  if (same) return;
  static const char* const kMarks[] = {" <<<", " >>>", " Up", " Dn"};
  for (SInt16 k = 1; k <= Numimagesloaded && size_t(k) <= directions.size(); ++k) {
    PicInfo* p = Orvstackinfoptr[k];
    if (!p || p == NoInfo) continue;
    const SInt16 d = directions[size_t(k - 1)];
    // The direction indexes kMarks, so a value outside 0 to 3 leaves the title unmarked.
    if (d < 0 || d > 3) continue;
    Info = p;
    p->Title = cut31(Str255(p->Title) + Str255(kMarks[d]));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
}

void Rhkplaceunstacked() {
  const bool autoStack = AutoStackSPM;
  AutoStackSPM = false;
  for (SInt16 k = 1; k <= Numimagesloaded; ++k) {
    if (!Orvstackinfoptr[k] || Orvstackinfoptr[k] == NoInfo) continue;
    Info = Orvstackinfoptr[k];
    Staggerspmimage(k);
  }
  // The user's stacking choice is put back for later opens.
  AutoStackSPM = autoStack;
}
