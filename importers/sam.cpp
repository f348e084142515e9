/*
 * Reads 32-bit scans into 8-bit calibrated images and, on request, pairs a peak scan with its
 * background and computes their difference. Opensamimage parses the header and then opens the
 * chosen file alone or hands over to companions, which opens two fixed names from the same folder.
 * Both paths run through opensamfile, which loads the samples, has Scale32to8bit map them to gray
 * levels and lets samrecord stamp the header's values. The steps talk to each other through the
 * globals Info (the image being worked on) and FileSpec, so each must leave them as the next
 * expects. Samoptionsbox edits the settings that choose between the paths.
 */
#include "importers/sam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/windowplacement.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "fileio/fileioglobals.h"
#include "fileio/identify/formats.h"
#include "importers/headertext/readershared.h"
#include "importers/readerframe.h"
#include "importers/semtools.h"
#include "measure/calibration.h"
#include "fileio/import/importcalib.h"
#include "measure/units.h"
#include "platform/dialogs/dialogs.h"
#include "process/pointops.h"
#include "state/init.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/textwindows.h"

namespace {

// Offsets in the header are followed only within this many bytes; a field beyond them makes the
// header not ok.
constexpr SInt32 kHeader = 500;
// 2 to the 14th: a signed 32-bit sample reduces to -131072..131071 before the gray scaling.
constexpr SInt32 kSamDivisor = 16384;
constexpr SInt16 kSamOptionsDialog = 1760;
constexpr single kSqueeze = 0.75f;  // the scan's lines lie closer than its pixels

// What the header gives; ok false when a field lies outside it.
struct Samheader {
  bool ok = false;
  SInt32 width = 0, height = 0, offset = 0;
  SInt32 year = 0, day1 = 0, day2 = 0, hour = 0, minute = 0;
  double magnification = 0, first = 0, second = 0, timePerPoint = 0;
};

// Big-endian fields at positions that must lie inside the bytes read.
struct Fields {
  // The bytes are borrowed, and n is the count really read, which may be less than the buffer. ok
  // starts true and is only ever cleared, so a reader can fetch every field and test it once at
  // the end.
  const UInt8* b;
  SInt32 n;
  bool ok = true;
  // Signed, so FF FE gives -2; a relative offset may therefore point backwards, which is why at is
  // also tested against zero. A failed read yields 0.
  SInt32 i16(SInt32 at) {
    if (at < 0 || at + 2 > n) return ok = false, 0;
    return SInt16(UInt16(b[at] << 8 | b[at + 1]));
  }
  SInt32 u8(SInt32 at) {
    if (at < 0 || at + 1 > n) return ok = false, 0;
    return b[at];
  }
  // An IEEE single, assembled high byte first and copied bit for bit: 42 C8 00 00 gives 100.0. It
  // can be NaN or infinite, so users must test it.
  double real(SInt32 at) {
    if (at < 0 || at + 4 > n) return ok = false, 0.0;
    const UInt32 w = UInt32(b[at]) << 24 | UInt32(b[at + 1]) << 16 | UInt32(b[at + 2]) << 8 | b[at + 3];
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
};

// Follows a chain of relative offsets to the blocks that hold the fields. Each offset counts from
// the start of the block it belongs to. After a bad offset the walk goes on with zeros,
// harmlessly, as Fields checks every access and ok ends false.
Samheader readheader(const FSSpec& spec) {
  Samheader h;
  UInt8 b[kHeader] = {};
  const SInt32 got = Readfilebytes(spec, 0, b, kHeader, "SAM image");
  if (got < 0) return h;
  Fields f{b, got};
  const SInt32 P = f.i16(4);
  const SInt32 I = P + f.i16(P), A = P + f.i16(P + 8);
  h.width = f.i16(I + 4);
  h.height = f.i16(I + 8);
  h.offset = I + f.i16(I + 20);
  const SInt32 B = A + f.i16(A + 8), C = A + f.i16(A + 12), D = A + f.i16(A + 16), E = A + f.i16(A + 20);
  // Two digits even from a negative word: 1998 gives 98 and -3 gives 97.
  h.year = ((f.i16(B + 4) % 100) + 100) % 100;
  h.day1 = f.u8(B + 6);
  h.day2 = f.u8(B + 7);
  h.hour = f.u8(B + 8);
  h.minute = f.u8(B + 9);
  h.magnification = f.real(C + 10);
  h.first = f.real(D + 16);
  h.second = f.real(D + 20);
  h.timePerPoint = f.real(E + 4);
  h.ok = f.ok;
  return h;
}

Str255 quotedname(const FSSpec& spec) { return Str255("\"") + Natostr(spec.name) + Str255("\""); }

// NaN and infinity from a header field become 0 before any conversion to an integer.
SInt16 roundedint16(double v) {
  if (!std::isfinite(v)) return 0;
  return Roundaway16(v);
}

// In these modes only the chosen file is opened, and opensamfile neither moves its window nor
// switches the color table.
bool busy() { return Browsing || Batch || Stacking; }

// The folder's name, " / " and more, cut to a title.
Str255 foldertitle(const FSSpec& spec, const Str255& rest) {
  return Str255(std::string_view(std::string((Folderof(spec) + Str255(" / ") + rest).view())).substr(0, 31));
}

void placeat(SInt16 dx, SInt16 dy) {
  Picleft = Picbaseleft;
  Pictop = Picbasetop;
  Movebackonscreen(SInt16(Picbaseleft + dx), SInt16(Picbasetop + dy));
}

void enhance() {
  if (Info->LutMode != 3) Resetgraymap();
  Applyenhancecontrast();
}

// The header's values on the new image, its pixels made square.
void samrecord(const Samheader& h, const FSSpec& spec) {
  PicInfo* p = Info;
  p->OrvFormat = kFormatVgsam;
  p->ImageClass = 3;
  p->isSPM = false;
  p->ScanPoints = SInt16(h.width);
  p->ScanLines = SInt16(h.height);
  p->Instrument.Date = Str31(std::string_view(std::string((Long2str(h.day2) + Str255("/") + Long2str(h.day1) +
                                                           Str255("/") + Long2str(h.year) + Str255("  ") +
                                                           Long2str(h.hour) + Str255(":") + Long2str(h.minute))
                                                              .view()))
                                 .substr(0, 31));
  p->Instrument.Bias = single(h.first);
  p->Instrument.Current = single(h.second);
  p->Instrument.TimePerPoint = roundedint16(h.timePerPoint);
  // Seconds for the whole scan, from the rounded time per point in milliseconds: 40 at 512 by 512
  // gives 10485.76, stored as 10486.
  p->Instrument.ScanRate = roundedint16(p->Instrument.TimePerPoint / 1000.0 * h.width * h.height);
  const Str255 title = foldertitle(spec, Natostr(spec.name));
  p->Instrument.Note = Folderof(spec) + Str255(" / ") + Natostr(spec.name);
  p->XYUnit = "\xB5m";
  p->ZUnit = "";
  p->SourceFile = spec;
  const double m = h.magnification;
  // The comparison also keeps zero and negative values away from the division below. A rejected
  // magnification leaves steps and sizes at 0, and the image still opens after the message.
  if (std::isfinite(m) && m > 1 && m < 1000000) {
    Pixpermicron = single(Pixelspermicron(m, h.width));
    p->ScanStepX = single(1.0 / Pixpermicron);
    // At 10 pixels per micron the X step is 0.1 and the Y step 0.075, the same ratio by which
    // Resize squeezes the lines below.
    p->ScanStepY = single(p->ScanStepX * kSqueeze);
  } else {
    p->ScanStepX = p->ScanStepY = 0;
    Messagestr = Str255("Error reading magnification from header of SAM image file ") + quotedname(spec) +
                 Str255(".\r\rThe spatial scale cannot be determined.");
    Putmessage(Messagestr);
  }
  p->ScanSizeX = h.width * p->ScanStepX;
  p->ScanSizeY = h.height * p->ScanStepY;
  Calibrateuncompensated(Doxycalib);
  Resize(title, 1.0f, kSqueeze);
}

// One image of the geometry g from the file spec; its range is scanned
// afresh or taken from like (the peak image, on whose range the background
// is shown). False, with no window left, when it could not be made.
bool opensamfile(const FSSpec& spec, const Samheader& g, bool enhanced, SInt16 dx, SInt16 dy, const PicInfo* like) {
  // Overwrites the global FileSpec; companions, which opens other files than the chosen one, puts
  // it back afterwards.
  FileSpec = spec;
  Importcontext ctx = Readercontext(g.offset, g.width, g.height, kDepth32);
  if (!Datainfile(ctx)) return false;
  // The samples are read in full before a window exists, so a short file leaves nothing to take
  // down.
  std::vector<UInt8> data(size_t(g.width) * size_t(g.height) * 4);
  if (Readfilebytes(spec, g.offset, data.data(), SInt32(data.size()), "SAM image") != SInt32(data.size()))
    return Damagedfile();
  Showwatch();
  if (!Newreaderwindow(Natostr(spec.name), SInt16(g.width), SInt16(g.height))) return false;
  PicInfo* p = Info;
  p->RawDataOffset = g.offset;
  p->RawDataDepth = kDepth32;
  p->RawDataReal = 0;  // integers
  p->SourceFile = spec;
  p->FileNotNative = false;
  p->Revertable = false;
  Removedensitycalibration();
  // Both ends at zero mean "not yet known" to Scale32to8bit, which then finds the range itself.
  // Without this reset it would take whatever the fields held as the range.
  p->DataMin = p->DataMax = p->RawMin = p->RawMax = 0;
  if (like) {
    p->DataMin = like->DataMin;
    p->DataMax = like->DataMax;
    p->RawMin = like->RawMin;
    p->RawMax = like->RawMax;
  }
  // From here on a window exists, so a failure must remove it to keep the promise made to the
  // callers.
  if (!Scale32to8bit(data, g.width, kSamDivisor, true)) {
    Getridofwindow(p);
    return false;
  }
  Invertpic();
  if (p->ImageSize > Undobufsize) Putwarning();
  // The companions' own headers give their date and magnification.
  Samheader own = readheader(spec);
  // The geometry stays that of g, since the pixels were read with it; just the descriptive values
  // may differ between files.
  if (!own.ok) own = g;
  own.width = g.width;
  own.height = g.height;
  samrecord(own, spec);
  // Placed first: a window coming on screen may take the default table,
  // which the acoustic-microscope options then override.
  if (SAMdisplay != 2 && !busy()) placeat(dx, dy);
  if (enhanced) enhance();
  if (SAMcustomLUT && !busy()) Switchcolortables(Menu::ColorTables::RedMagBlue, false);
  Info->Changes = false;
  ImageIsLoaded = true;
  return true;
}

// The peak-minus-background image, a copy of the peak image; false when it
// could not be made.
bool difference(PicInfo* peak, PicInfo* bgnd, const FSSpec& spec) {
  // Getline and Putline work on the image in Info, hence the switching in the loop. Because the
  // background was scaled with the peak's range, equal pixel values in the two stand for equal
  // signals. On success Info is left on the difference, which companions relies on.
  Info = peak;
  Killroi();
  if (!Duplicate(foldertitle(spec, "Peak-Bgnd"), false)) return false;
  PicInfo* diff = Info;
  // F is the number of reduced counts per gray level, the inverse of the slope Scale32to8bit uses
  // for its 253 steps.
  const SInt32 L = bgnd->RawMin;
  const double F = double(bgnd->RawMax - bgnd->RawMin) / 253.0;
  // Outside the area common to both images the copy keeps the peak's pixels.
  const SInt32 w = std::min(peak->ImageWidth, bgnd->ImageWidth), h = std::min(peak->ImageHeight, bgnd->ImageHeight);
  std::vector<UInt8> pl(static_cast<size_t>(w)), bl(static_cast<size_t>(w)), dl(static_cast<size_t>(w));
  for (SInt32 y = 0; y < h; ++y) {
    Info = peak;
    Getline(0, y, w, pl.data());
    Info = bgnd;
    Getline(0, y, w, bl.data());
    for (SInt32 x = 0; x < w; ++x) {
      const SInt64 pv = pl[size_t(x)], bv = bl[size_t(x)];
      // With L 1000, F 10, pv 120 and bv 100 the divisor is 1000 + 255 - 1000 = 255, and q is
      // 20000 / 255 = 78, stored as 206. Equal pixels give 128, the middle gray.
      const SInt64 divisor = SInt64(L) + 255 - Roundaway64(bv * F);
      // Where the divisor vanishes the two signals are taken as equal.
      const SInt64 q = divisor == 0 ? 0 : ((pv - bv) * L) / divisor;
      // Beyond the 8-bit range the difference is held at its ends, not wrapped round.
      dl[size_t(x)] = UInt8(std::clamp<SInt64>(q + 128, 0, 255));
    }
    Info = diff;
    Putline(0, y, w, dl.data());
  }
  Info = diff;
  return true;
}

// The chosen file supplies the folder and the geometry g for both companions. The peak must open
// first, as its range is handed to the background. Every exit restores FileSpec. The answer is
// true once both images are open, even when no difference could be made.
bool companions(const Samheader& g) {
  const FSSpec chosen = FileSpec;
  const FSSpec peakSpec = Replacename(chosen, "PEAK.DTI"), bgndSpec = Replacename(chosen, "BGND.DTI");
  // Contrast enhancement is off for both companions; it is applied to the difference alone,
  // further down.
  if (!opensamfile(peakSpec, g, false, 0, 0, nullptr)) {
    FileSpec = chosen;
    return false;
  }
  PicInfo* peak = Info;
  Checkunits();
  // Without its background the peak image is no part of a result: it goes too.
  if (!opensamfile(bgndSpec, g, false, SInt16(peak->ImageWidth + 2), 0, peak)) {
    Getridofwindow(peak);
    FileSpec = chosen;
    return false;
  }
  PicInfo* bgnd = Info;
  Checkunits();
  const bool made = difference(peak, bgnd, chosen);
  if (made) {
    PicInfo* diff = Info;
    // Setting 2 keeps just the difference. Otherwise peak and background stand side by side with
    // the difference below the peak.
    if (SAMdisplay == 2) {
      Getridofwindow(peak);
      Getridofwindow(bgnd);
      Info = diff;
      if (!busy()) placeat(0, 0);
    } else if (!busy()) {
      placeat(0, SInt16(peak->ImageHeight + 20));
    }
    if (EnhanceSAMcontrast) enhance();
    if (SAMcustomLUT) Switchcolortables(Menu::ColorTables::RedMagBlue, true);
    Info->Changes = false;
    if (!busy() && SAMdisplay == 1 && AutoStackSAM) {
      // The slots count from 1, in the order peak, background, difference.
      Orvstackinfoptr[1] = peak;
      Orvstackinfoptr[2] = bgnd;
      Orvstackinfoptr[3] = diff;
      Makeorvstack(0, 3);
    }
  } else {
    Info->Changes = false;
  }
  FileSpec = chosen;
  return true;
}

}  // namespace

// Works on the image in Info. Samples are little-endian, unlike the header; stride is the samples
// per stored line and may exceed the image width. A range already set in the image is used as it
// stands. On false the window is left for the caller to remove.
bool Scale32to8bit(const std::vector<UInt8>& data, SInt32 stride, SInt32 divisor, bool margin) {
  PicInfo* p = Info;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  if (stride < w || SInt64(stride) * h * 4 > SInt64(data.size()) || divisor <= 0) return false;
  // Samples are signed: a negative one stays negative (divided downwards).
  auto reduced = [&](SInt32 x, SInt32 y) {
    const UInt8* b = &data[(size_t(y) * size_t(stride) + size_t(x)) * 4];
    const SInt64 v = SInt32(UInt32(b[0]) | UInt32(b[1]) << 8 | UInt32(b[2]) << 16 | UInt32(b[3]) << 24);
    // Division truncates toward zero, so a negative remainder needs one less: -1 gives -1 rather
    // than 0, and -16385 gives -2 for a divisor of 16384.
    const SInt64 q = v / divisor;
    return SInt32(q * divisor > v ? q - 1 : q);
  };
  if (p->DataMin == 0 && p->DataMax == 0) {
    // Zero samples hold no signal and are left out of the minimum.
    SInt32 lo = 999999999, hi = -999999999;
    for (SInt32 y = 0; y < h; ++y)
      for (SInt32 x = 0; x < w; ++x) {
        const SInt32 r = reduced(x, y);
        hi = std::max(hi, r);
        if (r != 0) lo = std::min(lo, r);
      }
    p->DataMin = lo;
    p->DataMax = hi;
  }
  if (p->RawMin == 0 && p->RawMax == 0) {
    // A sixteenth of the span on each side: data from 100 to 1700 gives a raw range of 0 to 1800.
    const SInt64 m = margin ? (SInt64(p->DataMax) - p->DataMin) / 16 : 0;
    p->RawMin = SInt32(std::clamp<SInt64>(p->DataMin - m, INT32_MIN, INT32_MAX));
    p->RawMax = SInt32(std::clamp<SInt64>(p->DataMax + m, INT32_MIN, INT32_MAX));
  }
  const SInt64 range = SInt64(p->RawMax) - p->RawMin;
  auto line = [](const char* label, SInt64 v) {
    Str255 n = Long2str(SInt32(std::clamp<SInt64>(v, INT32_MIN, INT32_MAX)));
    while (n.length() < 11) n = Str255(" ") + n;
    return Str255(label) + n;
  };
  Showmessage(line("32-bit min =", SInt64(divisor) * p->RawMin) + Str255("\r") +
              line("32-bit max =", SInt64(divisor) * p->RawMax) + Str255("\r") + line(" pix range =", range * divisor) +
              Str255("\r") + line(" LUT range =", range));
  // The upper limit also bounds the table to 65537 entries.
  if (range > 65536 || range < 0) {
    Putmessage("This SAM image appears to contain data that Orvane cannot handle. Sorry.");
    return false;
  }
  std::vector<UInt8> table(size_t(range) + 1);
  // Levels run from 1 to 254, leaving 0 and 255 unused. With a range of 1800, entry 100 is 1 +
  // 14.06, rounded to 15. A range of 0 makes every pixel 1.
  const double s = range > 0 ? 253.0 / double(range) : 0.0;
  for (SInt64 i = 0; i <= range; ++i) table[size_t(i)] = Roundawaybyte(1 + i * s);
  std::vector<UInt8> out(static_cast<size_t>(w));
  for (SInt32 y = 0; y < h; ++y) {
    for (SInt32 x = 0; x < w; ++x) {
      // A range taken from another image, or a zero sample left out of the minimum, can put a
      // value outside the table; the clamp keeps the index valid.
      const SInt64 r = std::clamp<SInt64>(reduced(x, y), p->RawMin, p->RawMax);
      out[size_t(x)] = table[size_t(r - p->RawMin)];
    }
    Putline(0, y, w, out.data());
  }
  if (range < 128)
    Putcaution("This SAM image has been loaded with less than 128 levels of intensity. This may affect the image quality. Sorry.");
  return true;
}

bool Opensamimage() {
  Beginreader(true);
  const Samheader h = readheader(FileSpec);
  if (!h.ok || h.width <= 0 || h.height <= 0) {
    Messagestr = Str255("Error reading parameters from file ") + quotedname(FileSpec) + Str255(".");
    Putmessage(Messagestr);
    return false;
  }
  if (Xypixelsoutofrange(h.width, h.height)) return false;
  // Setting 0 shows the chosen file itself; the other settings use it only to find the companions.
  if (SAMdisplay == 0 || busy()) return opensamfile(FileSpec, h, EnhanceSAMcontrast, 0, 0, nullptr);
  return companions(h);
}

void Samoptionsbox() {
  // The dialog changes the live settings at each click, so these copies are what item 2 restores.
  const SInt32 display = SAMdisplay;
  const bool enhanced = EnhanceSAMcontrast, lut = SAMcustomLUT, stack = AutoStackSAM;
  Displaydialog(kSamOptionsDialog);
  DialogPtr d = Dlogref;
  if (!d) return;
  bool done = false;
  do {
    for (SInt16 k = 0; k < 3; ++k) Setdlogitem(d, SInt16(6 + k), SAMdisplay == k);
    Setdlogitem(d, 9, EnhanceSAMcontrast);
    Setdlogitem(d, 10, SAMcustomLUT);
    Setdlogitem(d, 11, AutoStackSAM);
    Dlogref = d;
    // Stacking applies to setting 1 alone, the one case in which companions builds a stack.
    if (SAMdisplay == 1) Enabledialogcontrol(11);
    else Disabledialogcontrol(11);
    ModalDialog(Filterproc, &Itemhit);
    switch (Itemhit) {
      case 1: done = true; break;
      case 2:
        SAMdisplay = display;
        EnhanceSAMcontrast = enhanced;
        SAMcustomLUT = lut;
        AutoStackSAM = stack;
        done = true;
        break;
      // Items 6, 7 and 8 stand for settings 0, 1 and 2, matching the loop that draws the buttons.
      case 6: case 7: case 8: SAMdisplay = Itemhit - 6; break;
      case 9: EnhanceSAMcontrast = !EnhanceSAMcontrast; break;
      case 10: SAMcustomLUT = !SAMcustomLUT; break;
      case 11: AutoStackSAM = !AutoStackSAM; break;
      case 16: Dlogref = d; Dohelpbutton(); break;
      default: break;
    }
  } while (!done);
  Dlogref = d;
  Dismissdialog();
}

// Uses the same format constant that samrecord stores in OrvFormat, so the two must change
// together.
ORVANE_READER(kFormatVgsam, Opensamimage);
