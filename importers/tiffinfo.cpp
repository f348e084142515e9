/*
 * Opens four kinds of micrograph TIFF and completes their picture records. An opener lets the
 * general TIFF open load the pixels into Info, then runs one setter, which goes back to the same
 * file for its text or, for the JEOL 7001F, measures the scale bar in the picture itself. Much of
 * the data passes through globals: FileSpec names the file, the Leica and Leo offsets must be set
 * before their setters run, and header text is split into Strbuffer through Charbuffer. Setters
 * that get as far as the scale finish with Doxycalib when they have one and Donocalib when they
 * don't.
 */
#include "importers/tiffinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "importers/headertext/headertext.h"
#include "importers/headertext/lookups.h"
#include "importers/readerframe.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"
#include "text/logcontext.h"
#include "measure/profiles.h"
#include "measure/resultstext.h"
#include "plots/plotwindow.h"
#include "state/settings.h"
#include "text/afterload.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

constexpr SInt32 kLeicaBlock = 10240;
constexpr SInt32 kLeoBlock = 256;
constexpr SInt32 kCommentBytes = 64;

// The bytes into Charbuffer from index 1 and split into header lines.
void splitLines(const std::vector<UInt8>& bytes) {
  // Text longer than the buffer is cut. Five bytes fill indexes 1 to 5, and the n + 2 cleared
  // bytes also cover index 0 and a closing zero at 6, which the count n + 1 takes in.
  const SInt32 n = std::min<SInt32>(SInt32(bytes.size()), kCharbufferText);
  std::memset(Charbuffer, 0, size_t(n) + 2);
  if (n > 0) std::memcpy(Charbuffer + 1, bytes.data(), size_t(n));
  Numbytes = n;
  Convertcharstostrs(n + 1);
}

// Lines count from 1. A missing line or a value that is not finite reads as 0, so a short header
// gives zero fields and no failure.
double lineValue(SInt32 line) {
  if (line < 1 || line > Numstrings) return 0;
  const double v = Stringtoreal(Strbuffer[size_t(line)]);
  return std::isfinite(v) ? v : 0;
}

SInt32 rounded(double v) {
  // The clamp keeps huge or infinite values within SInt32 before rounding.
  v = std::clamp(v, -2e9, 2e9);
  return Roundaway(v);
}

// The picture's greys from its look-up table, as Apply LUT makes them, but
// from every entry of a colour palette the file brought: applying a
// pseudo-colour table keeps its ends 0 and 255 as white and black, which
// would show the palette's black (a micrograph's darkest index) as white.
void applyPalette() {
  PicInfo* p = Info;
  if (p->LutMode != 4) {
    Applylookuptable();
    return;
  }
  Lookuptable table;
  for (int v = 0; v < 256; ++v) {
    // Colour components are 16 bits wide, so the shift takes their high byte. Pixel value 0 is
    // white here, hence the inversion: a grey entry of level 100 has y = 100 and maps to 155.
    const RGBColor& c = p->CTable[v].rgb;
    const double y = 0.3 * (c.red >> 8) + 0.59 * (c.green >> 8) + 0.11 * (c.blue >> 8);
    table[v] = UInt8(std::clamp(255 - Roundaway(y), 0, 255));  // a grey entry keeps its level
  }
  Killroi();
  Resetgraymap();
  Applytable(table);
  Whattoundo = 0;
}

}  // namespace

bool Openinstrumenttiff() {
  Whattoopen = 2;
  // Cleared first, so that a true left by an earlier open can't pass for success of this one.
  ImageIsLoaded = false;
  return Openfile(FileSpec) && ImageIsLoaded && Info != NoInfo;
}

void Setinstrumentbase(PicInfo* p, SInt16 imageClass, SInt16 formatCode, bool heightData) {
  p->ImageClass = imageClass;
  p->OrvFormat = formatCode;
  p->isSPM = heightData;
  p->ScanPoints = SInt16(p->ImageWidth);
  p->ScanLines = SInt16(p->ImageHeight);
  Startreaderrecord(p);
  Instrumentinfo& in = p->Instrument;
  in.Rotation = 0;
  // Getfiledate takes no argument, so FileSpec is pointed at the picture's own source file for the
  // call and then put back.
  const FSSpec saved = FileSpec;
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  in.Date = Str31(Getfiledate().view().substr(0, 31));
  FileSpec = saved;
}

// True means only that the file opened. An offset outside the file, n of 0 or a failed read also
// returns true, with out empty, so callers must cope with no bytes.
bool Readinstrumentbytes(const FSSpec& spec, SInt64 offset, SInt32 n, const char* context, std::vector<UInt8>& out) {
  out.clear();
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, context)) return false;
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  if (offset >= 0 && offset < eof && n > 0) {
    // Near the end of the file the count shrinks: with 10100 bytes, offset 10000 and n = 10240,
    // 100 are read.
    SInt32 count = SInt32(std::min<SInt64>(n, eof - offset));
    out.resize(size_t(count));
    if (SetFPos(ref, fsFromStart, SInt32(offset)) != noErr || FSRead(ref, &count, out.data()) != noErr) count = 0;
    out.resize(size_t(std::max<SInt32>(count, 0)));
  }
  FSClose(ref);
  return true;
}

std::string Firsttextline(const std::vector<UInt8>& bytes) {
  std::string s;
  for (UInt8 c : bytes) {
    // Bytes are unsigned here, so characters from 128 up are kept; a NUL, tab or line end stops
    // the text.
    if (c < 32 || s.size() >= 255) break;
    s.push_back(char(c));
  }
  return s;
}

// A probe: it opens the file with FSpOpenDF instead of Fspopenerr, so a failure just answers
// false. Both keys must lie within the first kLeicaBlock bytes of the text.
bool Isleicatcstiff(const FSSpec& spec) {
  if (Leicaparamoffset <= 0) return false;
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
  SInt32 eof = 0;
  GetEOF(ref, &eof);
  std::vector<char> b;
  if (Leicaparamoffset < eof) {
    SInt32 count = std::min<SInt32>(kLeicaBlock, eof - Leicaparamoffset);
    b.resize(size_t(count));
    if (SetFPos(ref, fsFromStart, Leicaparamoffset) != noErr || FSRead(ref, &count, b.data()) != noErr) count = 0;
    b.resize(size_t(std::max<SInt32>(count, 0)));
  }
  FSClose(ref);
  const std::string_view t(b.data(), b.size());
  return t.find("ScanSizeX") != std::string_view::npos && t.find("ScanSizeY") != std::string_view::npos;
}

void Setleicainfo() {
  PicInfo* p = Info;
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  std::vector<UInt8> block;
  if (!Readinstrumentbytes(FileSpec, Leicaparamoffset, kLeicaBlock, "TCS image", block)) return;
  Paramfspec = FileSpec;
  splitLines(block);
  // Without any lines the setter stops before Setinstrumentbase, so the picture doesn't get the
  // Leica class and format.
  if (Numstrings == 0) {
    Doaftereachimageloaded();
    return;
  }
  Setinstrumentbase(p, 7, kFormatLeicatcs, false);
  const double sx = Getrealafterequals("ScanSizeX"), sy = Getrealafterequals("ScanSizeY");
  const double sz = Getrealafterequals("ScanSizeZ");
  p->ScanSizeX = single(sx);
  p->ScanSizeY = single(sy);
  // The text gives the whole scan's size: 6 µm over 12 pixels makes a step of 0.5 µm.
  p->ScanStepX = single(sx / p->ImageWidth);
  p->ScanStepY = single(sy / p->ImageHeight);
  p->Instrument.Note = Str255();
  Commentstr = Str255();
  p->XYUnit = "\xB5m";
  p->ZUnit = Str15();
  // A stack of sections has its depth as well; its XY scale holds all the same.
  if (sz != 0) p->ZUnit = "\xB5m";
  Doxycalib();
}

void Setleoinfo() {
  PicInfo* p = Info;
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  std::vector<UInt8> bytes;
  if (!Readinstrumentbytes(FileSpec, Leocommentpos, kCommentBytes, "SEM image", bytes)) return;
  // Copied out now, because the next read reuses bytes.
  std::string comment = Firsttextline(bytes);
  p->Instrument.Note = Str255(comment);
  if (!Readinstrumentbytes(FileSpec, Leoparamoffset, kLeoBlock, "SEM image", bytes)) return;
  Paramfspec = FileSpec;
  splitLines(bytes);
  if (Numstrings == 0) {
    Doaftereachimageloaded();
    return;
  }
  Setinstrumentbase(p, 1, kFormatLeosem, false);
  const double px = lineValue(4) * 1e6;
  p->ScanStepX = p->ScanStepY = single(px);
  p->ScanSizeX = single(p->ImageWidth * px);
  p->ScanSizeY = single(p->ImageHeight * px);
  // Volts, amperes and metres: 20000, 2.37 and 0.0092 end up in the note as "EHT=20kV / Fil=2.4A /
  // WD=9mm".
  const double volts = lineValue(7), filament = lineValue(8), wd = lineValue(10);
  // Each addition is cut at 255 characters, the most a Str255 holds.
  auto add = [&](const std::string& s) {
    comment += s;
    if (comment.size() > 255) comment.resize(255);
  };
  if (!comment.empty()) add(" / ");
  add("EHT=" + std::to_string(rounded(volts / 1000)) + "kV");
  char fil[64];
  // The clamp bounds the printed length to 13 characters, well inside fil, even for an absurd
  // header value.
  std::snprintf(fil, sizeof fil, "%3.1f", std::clamp(filament, -1e9, 1e9));
  add(std::string(" / Fil=") + fil + "A");
  add(" / WD=" + std::to_string(rounded(wd * 1000)) + "mm");
  p->Instrument.Note = Str255(comment);
  Commentstr = p->Instrument.Note;
  p->XYUnit = "\xB5m";
  p->ZUnit = Str15();
  Doxycalib();
  SuppressLog = true;
  applyPalette();
  SuppressLog = false;
}

void Setnorantiffinfo() {
  PicInfo* p = Info;
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  std::vector<UInt8> bytes;
  // Byte 8 is the first one after the fixed TIFF header.
  if (!Readinstrumentbytes(FileSpec, 8, kCommentBytes, "image", bytes)) return;
  Setinstrumentbase(p, 1, kFormatNorantiff, false);
  p->Instrument.Note = Str255(Firsttextline(bytes));
  Commentstr = p->Instrument.Note;
  // With no scale known, a step of 1 makes the scan size equal the size in pixels.
  p->ScanStepX = p->ScanStepY = 1;
  p->ScanSizeX = single(p->ImageWidth);
  p->ScanSizeY = single(p->ImageHeight);
  p->XYUnit = Str11();
  p->ZUnit = Str15();
  Donocalib();
  SuppressLog = true;
  applyPalette();
  SuppressLog = false;
}

// Finds the bar's two end marks and the marks of its label by their grey levels. On failure pixels
// and bar are left untouched, but micrometres has already been written.
bool Measurej7001fbar(const single* d, SInt32 count, SInt32& pixels, SInt32& bar, bool& micrometres) {
  SInt32 left = 0, right = 0, zeros = 0, m2 = 0, m4 = 0, m5 = 0;
  micrometres = false;
  // A mark is a dip of a known grey between brighter neighbours.
  auto mark = [&](SInt32 i, double lo, double hi, double edge) {
    return d[i] > lo && d[i] < hi && d[i - 1] > edge && d[i + 1] > edge;
  };
  // Stopping at 446 keeps d[i + 1] within the 448 columns, and count guards shorter profiles.
  for (SInt32 i = 1; i + 1 < count && i <= 446; ++i) {
    // The last end mark up to column 199 is the left one, the last from 200 on the right one:
    // marks at 10 and 410 give 400 pixels. If there is no right mark, right stays 0 and the length
    // test below fails.
    if (mark(i, 178, 181, 181)) (i > 199 ? right : left) = i;
    if (mark(i, 101, 103, 103)) ++zeros;
    if (mark(i, 144, 145, 145)) ++m2;
    if (mark(i, 162, 164, 164)) ++m4;
    if (mark(i, 152, 154, 154)) ++m5;
    // A single column this dark is enough to choose micrometres over nanometres.
    if (d[i] < 90) micrometres = true;
  }
  if (zeros == 1 || zeros == 3 || zeros > 4 || m2 > 1 || m4 > 1 || m5 > 1 || right - left <= 0) return false;
  // A label without a 2, 4 or 5 mark counts as 1. Two zero marks stand for one zero, so a 5 with
  // two is 50 and a 1 with four is 100.
  bar = 1;
  if (m2 == 1) bar = 2;
  if (m4 == 1) bar = 4;
  if (m5 == 1) bar = 5;
  if (zeros == 2) bar *= 10;
  if (zeros == 4) bar *= 100;
  pixels = right - left;
  return true;
}

void Setj7001finfo() {
  PicInfo* p = Info;
  if (p->StackInfo) {
    // An RGB file: its first image alone.
    Selectslice(1);
    StackInfo* s = p->StackInfo;
    // The handle the picture itself uses is skipped, so its pixels survive. The others are freed
    // while the stack record is still there to reach them, before Disposestack.
    for (SInt32 i = 2; i <= s->nSlices; ++i)
      if (s->PicBaseH[i] && s->PicBaseH[i] != p->PixelHandle) {
        DisposeHandle(s->PicBaseH[i]);
        s->PicBaseH[i] = nullptr;
      }
    Disposestack(p);
    OpeningRGB = false;
    Updatetitlebar();
  }
  FileSpec = p->SourceFile.name.empty() ? FileSpec : p->SourceFile;
  std::vector<UInt8> none;
  // Asks for no bytes: the call only checks that the file opens and reports it if not.
  if (!Readinstrumentbytes(FileSpec, 0, 0, "image", none)) return;
  Setinstrumentbase(p, 1, kFormatJeol7001f, false);
  p->ScanStepX = p->ScanStepY = 1;
  p->ScanSizeX = single(p->ImageWidth);
  p->ScanSizeY = single(p->ImageHeight);
  p->Instrument.Note = Str255();
  Commentstr = Str255();
  p->XYUnit = Str11();
  p->ZUnit = Str15();
  // The measuring rectangle below has fixed coordinates, which fit only this image size.
  if (p->ImageWidth != 1536 || p->ImageHeight != 1103) {
    Donocalib();
    return;
  }
  p->RoiType = kRoiRectangle;
  // Columns 1084 to 1532 make the 448 means that Measurej7001fbar expects.
  p->RoiRect = MakeRect(1030, 1084, 1060, 1532);
  Makeregion();
  p->RoiShowing = true;
  SuppressLog = true;
  const bool show = ShowPlot;
  // The profile is wanted only for its numbers in Plotdata, so ShowPlot is off for the call and
  // then gets its former value back.
  ShowPlot = false;
  Plotdensityprofile();
  ShowPlot = show;
  Killroi();
  SInt32 pixels = 0, bar = 0;
  bool um = false;
  // The count is tested first, so a short profile is never measured.
  const bool ok = Plotcount >= 448 && Measurej7001fbar(Plotdata.data(), Plotcount, pixels, bar, um);
  SuppressLog = false;
  if (!ok) {
    Donocalib();
    return;
  }
  // A bar of 50 µm over 400 pixels gives 0.125 µm a pixel; the cast avoids integer division.
  p->ScanStepX = p->ScanStepY = single(double(bar) / pixels);
  p->ScanSizeX = single(p->ImageWidth * p->ScanStepX);
  p->ScanSizeY = single(p->ImageHeight * p->ScanStepY);
  p->XYUnit = um ? "\xB5m" : "nm";
  Doxycalib();
  Sessionlog(Str255(std::to_string(pixels) + " pix = " + std::to_string(bar) + " " + std::string(p->XYUnit.view())));
}

namespace {

// The pixels, then the setter. Micrographs are no height data: the
// load-time levelling of scans is kept off them.
bool openThen(void (*setter)()) {
  // Must come before the open, since levelling happens during loading, and is undone whether or
  // not the open succeeds. Setters return nothing, so one that stops early still leaves an opened
  // image to finish.
  Suppresscompensation();
  const bool ok = Openinstrumenttiff();
  if (ok) setter();
  Restorecompensation();
  return ok && Finishoneimage();
}

}  // namespace

bool Openleicatcsimage() { return openThen(Setleicainfo); }
bool Openleosemimage() { return openThen(Setleoinfo); }
bool Opennorantiffimage() { return openThen(Setnorantiffinfo); }
bool Openj7001fimage() { return openThen(Setj7001finfo); }

ORVANE_READER(kFormatLeicatcs, Openleicatcsimage);
ORVANE_READER(kFormatLeosem, Openleosemimage);
ORVANE_READER(kFormatNorantiff, Opennorantiffimage);
ORVANE_READER(kFormatJeol7001f, Openj7001fimage);
