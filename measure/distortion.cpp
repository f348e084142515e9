/*
 * Corrects perspective distortion by tracing each result pixel back to a source position through
 * four corner points and the two points where opposite sides meet. The corners come from clicks or
 * from a fixed-column calibration text, and are kept in Points; DistortionCalibrated tells whether
 * they and Distortionaspectratio may be used. A map is built once from the corners and then
 * evaluated for every pixel during the warp. Distort to fit works the same way but takes two fresh
 * sets of clicks, one in each of two images, and leaves Points alone. Point and click arrays are
 * 1-based, with element 0 unused.
 */
#include "measure/distortion.h"
#include "state/version.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "display/windowplacement.h"
#include "base/filetypes.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "display/toolpalette.h"
#include "display/tools.h"
#include "fileio/fileioglobals.h"
#include "platform/events/events.h"
#include "platform/navigation/navigation.h"
#include "platform/system/system.h"
#include "platform/textedit/textedit.h"
#include "platform/windows/windows.h"
#include "process/copies.h"
#include "process/processing.h"
#include "process/scalerotate.h"
#include "shell/floating.h"
#include "state/init.h"
#include "shell/prefs.h"
#include "state/settings.h"
#include "display/stackservices.h"
#include "text/textwindows.h"
#include "text/timing.h"

namespace {

// These two constants belong together: the far point of parallel lines has to lie so far out that
// a line drawn to it from a pixel keeps practically their slope.
constexpr double kFarpoint = 1e10;
constexpr double kVerticalslope = 1e9;

// The corners of the current calibration, in image coordinates, filled by Takedistcalib or
// Calibdistortion.
Dpoint Points[5];
// The correction centre that Reorderclicks last set.
SInt32 Centreh = 0, Centrev = 0;

Dpoint operator+(Dpoint a, Dpoint b) { return {a.x + b.x, a.y + b.y}; }
Dpoint operator-(Dpoint a, Dpoint b) { return {a.x - b.x, a.y - b.y}; }
Dpoint operator*(double t, Dpoint a) { return {t * a.x, t * a.y}; }
double length(Dpoint a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Rounded half away from zero; values a damaged file may hold are held to a
// range whose sums cannot overflow.
SInt64 roundaway(double v) { return Roundaway64(std::clamp(v, -1e15, 1e15)); }

// x right-aligned in exactly w places: with fewer decimals where d would not
// fit, so that the fields keep their columns.
std::string fixedfield(double x, SInt16 w, SInt16 d) {
  // In 6 places with 1 decimal, 12345.6 needs 7 characters, so the second try writes it as 12346.
  // A number too wide even without decimals becomes all nines, which keeps the later fields at
  // their offsets.
  for (SInt16 k = d; k >= 0; --k) {
    const Str255 t = Realtostring(x, w, k);
    if (t.length() <= w) return std::string(t.view());
  }
  return std::string(size_t(w), '9');
}

// A NaN fails both comparisons and so counts as out of range.
bool inrange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// The caller must have checked that at + n lies within the bytes.
Str255 fieldtext(const UInt8* bytes, size_t at, size_t n) {
  return Str255(std::string_view(reinterpret_cast<const char*>(bytes + at), n));
}

// Drops the first four characters, which in the English format are the weekday and its comma. A
// date of four characters or fewer gives an empty string.
Str255 abbreviateddate(UInt32 secs) {
  Str255 d;
  DateString(secs, abbrevDate, d);
  return d.length() > 4 ? Str255(d.view().substr(4)) : Str255();
}

Str255 quoted(const Str255& name) { return Str255("\"") + name + "\""; }

// The title line as this program writes it; its length is where the date starts.
std::string titleline() {
  // The writer and the parser both subtract this length from the 62-byte header, so it must not
  // exceed 60. Everything but the version text takes 32 characters; a 4-character version would
  // leave 62 - 36 - 2 = 24 for the date.
  return "Orvane v" + Orvaneversiontext() + " Distortion Calib File\r\r";
}

// The part of the image window where a click counts, in window coordinates.
bool inimage(const PicInfo* p, Point pt) { return PtInRect(pt, &p->wRect); }

// The cross is drawn in whatever pen mode is set, in window coordinates.
void drawcross(Point pt) {
  MoveTo(SInt16(pt.h - 5), pt.v);
  LineTo(SInt16(pt.h + 5), pt.v);
  MoveTo(pt.h, SInt16(pt.v - 5));
  LineTo(pt.h, SInt16(pt.v + 5));
}

// The planes of a stack's slices, or of the image itself.
Pixelplane sliceplane(const PicInfo* p, SInt32 slice) {
  // Row layout and size come from the image, and only the base changes per slice. A slice number
  // out of range or an empty handle falls back to the image's own plane. The base is a
  // dereferenced handle, so it holds only until that block moves.
  Pixelplane pl = Planeof(p);
  if (p->StackInfo && slice >= 1 && slice <= p->StackInfo->nSlices && p->StackInfo->PicBaseH[slice])
    pl.base = reinterpret_cast<UInt8*>(*p->StackInfo->PicBaseH[slice]);
  return pl;
}

// Clamped before narrowing, since 256 would otherwise wrap to 0.
UInt8 backgroundvalue() { return UInt8(std::clamp<SInt32>(BackgroundIndex, 0, 255)); }

// Rows done: the progress bar and Command-period, looked at every 6 ticks.
Rowdone progressrows(SInt32 height, bool shown) {
  // The time is shared through a pointer so that copies of the callback keep one clock, and so
  // that the non-mutable lambda can update it.
  auto last = std::make_shared<UInt32>(TickCount());
  return [height, shown, last](SInt32 y) {
    // The unsigned difference stays right when the tick count wraps round to zero.
    if (TickCount() - *last < 6) return true;
    *last = TickCount();
    // The bar takes 16-bit values, so row and height are capped at 32767. Command-period is still
    // looked at when no bar is shown.
    if (shown) Updateprogressbar(SInt16(std::min<SInt32>(y, 32767)), SInt16(std::min<SInt32>(height, 32767)));
    return !Commandperiod();
  };
}

// The result beside its source, not calibrated, titled again.
void placeresult(PicInfo* result, const PicInfo* source) {
  // The source's scale no longer fits pixels that the warp moved by differing amounts. Info is
  // switched before the title and window updates, as those are passed no image.
  result->SpatiallyCalibrated = false;
  Info = result;
  Updatetitlebar();
  Moveinfowintorightof(result, source);
  if (result->Wptr) ShowWindow(result->Wptr);
  Updatepicwindow();
}

// spec is written only when a file was chosen, so it keeps its old value on Cancel or an error.
// The chosen item is read before the reply is disposed of.
bool Navservsavetextfile(const Str255& title, const Str255& name, FSSpec& spec) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.dialogOptionFlags = kNavAllowPreviews | kNavAllowStationery | kNavDontAddTranslateItems;
  options.windowTitle = title;
  options.savedFileName = name;
  NavReplyRecord reply;
  Err = NavPutFile(nullptr, &reply, &options, nullptr, Textost, TextCreator, nullptr);
  if (Err != noErr || !reply.validRecord || NavReplyCount(reply) < 1) return false;
  FSSpec chosen;
  const bool ok = NavReplyItem(reply, 1, &chosen) == noErr;
  NavDisposeReply(&reply);
  if (ok) spec = chosen;
  return ok;
}

// The text is built from the current Points and aspect ratio, so callers check
// DistortionCalibrated first. The date in it is the moment of writing.
bool writecalibfile(const FSSpec& spec) {
  UInt32 now = 0;
  GetDateTime(&now);
  const std::string text = Distcalibtext(now);
  if (FSpReplaceFile(spec, text.data(), text.size(), TextCreator, Textost) != noErr) {
    Putmessage(Str255("Error writing distortion calibration data to file ") + quoted(Str255(spec.name)) + ".\r" +
               "No idea why. Sorry.");
    return false;
  }
  return true;
}

// The crossing of line a-b with line c-d by their slopes (vertical: 1e9);
// lines of one slope meet at the far point. Every pixel of a correction
// asks for one, so the common divisor is taken once.
inline Dpoint crossing(Dpoint a, Dpoint b, Dpoint c, Dpoint d) {
  const double m1 = b.x != a.x ? (b.y - a.y) / (b.x - a.x) : kVerticalslope;
  const double m2 = d.x != c.x ? (d.y - c.y) / (d.x - c.x) : kVerticalslope;
  // This test must precede the division, which equal slopes would make infinite. Lines of slope 2
  // meet at (1e10, 2e10), and from (100, 50) that point is still seen at a slope of almost exactly
  // 2.
  if (m1 == m2) return {kFarpoint, m1 * kFarpoint};
  // For (0,0)-(10,10) and (0,10)-(10,0) the slopes are 1 and -1, so r = 0.5 and both coordinates
  // come to 10 * 0.5 = 5.
  const double r = 1 / (m1 - m2);
  return {(c.y - a.y + a.x * m1 - c.x * m2) * r, (c.y * m1 + m2 * (a.x - c.x) * m1 - a.y * m2) * r};
}

}  // namespace

Dpoint Intersectlines(Dpoint a, Dpoint b, Dpoint c, Dpoint d) { return crossing(a, b, c, d); }

const Dpoint* Distortionpoints() { return Points; }

// ---------------------------------------------------------------- the file

Distcalib Parsedistcalib(const UInt8* bytes, size_t size) {
  // Fields are found by offset, not by separators: after the 62-byte header come four 24-byte
  // lines with x in the first 6 bytes and y in the next 6, then the aspect ratio at 62 + 96 = 158.
  // The third point therefore has x at 110 and y at 116.
  Distcalib c;
  const size_t title = titleline().size();
  // The date line: the rest of the 62-byte header, less its two line ends.
  if (size >= 62) {
    c.date = fieldtext(bytes, title, 62 - title - 2);
    if (c.date.view().substr(0, 8) != "Saved:  ") c.date = "Saved:  ??";
  } else {
    c.date = "Saved:  ??";
  }
  c.complete = size >= size_t(kDistcalibneeded);
  // A field that would run past the end gives kNoNumber instead of reading beyond the buffer.
  auto number = [&](size_t at) { return at + 6 <= size ? Stringtoreal(fieldtext(bytes, at, 6)) : kNoNumber; };
  bool ok = c.complete;
  for (int i = 1; i <= 4; ++i) {
    c.p[i].x = number(62 + 24 * size_t(i - 1));
    c.p[i].y = number(68 + 24 * size_t(i - 1));
    ok = ok && inrange(c.p[i].x, 0, kMaxdistcoordinate) && inrange(c.p[i].y, 0, kMaxdistcoordinate);
  }
  c.aspect = number(158);
  c.valid = ok && inrange(c.aspect, kMinaspectratio, kMaxaspectratio);
  return c;
}

// Each point line must stay 24 bytes, 6 + 6 for the numbers and 12 for the label and return,
// because the parser counts on it. One decimal loses nothing for clicked corners, which are whole
// pixels.
std::string Distcalibtext(UInt32 secs) {
  std::string t = titleline();
  const size_t title = t.size();
  std::string date = "Saved:  " + std::string(abbreviateddate(secs).view());
  // resize pads a short date and cuts a long one, so the header always ends at byte 62.
  date.resize(62 - title - 2, ' ');
  t += date + "\r\r";
  for (int i = 1; i <= 4; ++i)
    t += fixedfield(Points[i].x, 6, 1) + fixedfield(Points[i].y, 6, 1) + "  click " + char('0' + i) + "  \r";
  t += fixedfield(Distortionaspectratio, 6, 4) + "        aspect ratio \r";
  t += "\rComments can be written here\r";
  return t;
}

// An empty origin means the data came from a text window. Refused data still replaces the
// calibration held before and clears DistortionCalibrated, so corrections are turned down until a
// good one is loaded or clicked.
bool Takedistcalib(const Distcalib& c, const Str255& origin) {
  for (int i = 1; i <= 4; ++i) Points[i] = c.p[i];
  Distortionaspectratio = c.aspect;
  DistortionCalibrated = c.valid;
  if (!c.valid) {
    if (origin.empty())
      Putmessage("Error reading distortion calibration data from text window. Perhaps the data has been edited "
                 "incorrectly.");
    else
      Putmessage(Str255("Error reading distortion calibration data from file ") + quoted(origin) +
                 ". Perhaps the file has been edited incorrectly.");
    return false;
  }
  Str255 s;
  for (int i = 1; i <= 4; ++i)
    s += Str255("click ") + char('0' + i) + " = " + Realtostring(c.p[i].x, 6, 1) + Realtostring(c.p[i].y, 6, 1) + "\r";
  s += Str255("aspect  = ") + Realtostring(c.aspect, 6, 4) + "\r\r";
  s += origin.empty() ? Str255("Loaded from window") : c.date;
  Showmessage(s);
  return true;
}

// Reads from the start of an already open file, which the caller closes. FSRead puts the count
// actually read into n and reports eofErr for a short file; after any other error no bytes are
// used.
bool Loaddistcalibdata(const FSSpec& spec, SInt16 refNum) {
  UInt8 bytes[kDistcalibneeded] = {};
  SInt32 n = kDistcalibneeded;
  SetFPos(refNum, fsFromStart, 0);
  const OSErr e = FSRead(refNum, &n, bytes);
  // A short read leaves the fields it did not reach unread, and the parser
  // refuses the calibration.
  const size_t got = e == noErr || e == eofErr ? size_t(std::clamp<SInt32>(n, 0, kDistcalibneeded)) : 0;
  return Takedistcalib(Parsedistcalib(bytes, got), Str255(spec.name));
}

// A file not found still counts as success, because the spec is then good for creating it.
bool Distcalibfspec(FSSpec& spec, bool createFolder) {
  if (Makeprefsfspec(createFolder) != noErr) return false;
  const OSErr e = FSMakeFSSpec(PrefsFSpec.vRefNum, PrefsFSpec.parID, Str255(kDistcalibfilename), &spec);
  return e == noErr || e == fnfErr;
}

// A missing folder or file is passed over in silence, but a file with unusable contents brings up
// the message of Takedistcalib.
void Getdefaultdistcalib() {
  FSSpec spec;
  if (!Distcalibfspec(spec, false)) return;
  SInt16 ref = 0;
  if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return;
  Loaddistcalibdata(spec, ref);
  FSClose(ref);
}

void Getdistcalibfromfile() {
  FSSpec spec;
  if (!Navservopentextfile(spec)) return;
  SInt16 ref = 0;
  if (Checkio(FSpOpenDF(&spec, fsRdPerm, &ref)) != noErr) return;
  SInt32 size = 0;
  GetEOF(ref, &size);
  // Checked before loading, so that a file too short leaves the present calibration untouched.
  if (size < kDistcalibneeded) {
    FSClose(ref);
    Putmessage(Str255("Text file ") + quoted(Str255(spec.name)) +
               " does not contain sufficient data to extract distortion calibration parameters.");
    return;
  }
  Loaddistcalibdata(spec, ref);
  FSClose(ref);
}

void Getdistcalibfromwindow() {
  Textinforec* t = TextInfo;
  if (!t || !t->hTE) return;
  CharsHandle h = TEGetText(t->hTE);
  const SInt32 n = (**t->hTE).teLength;
  if (!h || n < kDistcalibneeded) {
    Putmessage("Text window does not contain sufficient data to extract distortion calibration parameters.");
    return;
  }
  // Parsing works on a copy, so the text block behind the handle may move without harm.
  std::vector<UInt8> bytes(static_cast<size_t>(n));
  std::memcpy(bytes.data(), *h, size_t(n));
  Takedistcalib(Parsedistcalib(bytes.data(), bytes.size()), Str255());
}

void Savedefaultdistcalib() {
  if (!DistortionCalibrated) return;
  FSSpec spec;
  if (!Distcalibfspec(spec, true)) {
    Putmessage(Str255("Error creating distortion calibration file in Preferences folder.\r") + "No idea why. Sorry.");
    return;
  }
  writecalibfile(spec);
}

void Savedistcalibtofile() {
  if (!DistortionCalibrated) return;
  UInt32 now = 0;
  GetDateTime(&now);
  FSSpec spec;
  if (!Navservsavetextfile("Save Calibration File", Str255("Dist Calib ") + abbreviateddate(now), spec)) return;
  FInfo info;
  // An existing file may be replaced only if it is a text file. File not found means a new name
  // and goes on to the write; other errors are reported and end the save.
  const OSErr e = FSpGetFInfo(&spec, &info);
  if (e == noErr) {
    if (Getfiletype(spec) != Textost) {
      Putmessage(Str255("You cannot overwrite file ") + quoted(Str255(spec.name)) + " as it is not a text file.");
      return;
    }
  } else if (e != fnfErr) {
    Checkio(e);
    return;
  }
  writecalibfile(spec);
}

// ---------------------------------------------------------------- clicks

void Reorderclicks(Clickpoint clicks[5]) {
  // Sums in 32 bits: four coordinates of an image up to 32,767 pixels wide.
  SInt32 sh = 0, sv = 0;
  // Orders the corners anticlockwise from the lower left. Clicks at (100,100), (300,100),
  // (300,200) and (100,200) have their centre at (200,150) and come out as lower left, lower
  // right, upper right, upper left, whatever order they were made in.
  for (int i = 1; i <= 4; ++i) {
    sh += clicks[i].h;
    sv += clicks[i].v;
  }
  Centreh = sh / 4;
  Centrev = sv / 4;
  // The vertical difference is reversed because v grows downwards, which makes the angles run
  // anticlockwise as seen on the screen.
  for (int i = 1; i <= 4; ++i) clicks[i].angle = Getangle(clicks[i].h - Centreh, Centrev - clicks[i].v);
  int first = 0;
  // The first corner is the one below and to the left of the centre, about 206.6 degrees in the
  // example. If several qualify, the last one found is taken.
  for (int i = 1; i <= 4; ++i)
    if (clicks[i].angle > 180 && clicks[i].angle < 270) first = i;
  // A strongly turned feature may have no corner in that quadrant, so the 45 degrees on either
  // side are tried too. The limits themselves are excluded: a diamond with corners at exactly 0,
  // 90, 180 and 270 degrees matches neither test.
  if (first == 0)
    for (int i = 1; i <= 4; ++i) {
      const double a = clicks[i].angle;
      if ((a > 135 && a < 180) || (a > 270 && a < 315)) first = i;
    }
  if (first == 0) {
    Putmessage("Error putting points into anticlockwise order.");
    return;
  }
  const double a0 = clicks[first].angle;
  for (int i = 1; i <= 4; ++i) {
    // Angles become relative to the first corner, which gets 0 and so sorts to the front. In the
    // example the upper left goes from 153.4 to -53.2, then to 306.8.
    clicks[i].angle -= a0;
    if (clicks[i].angle < 0) clicks[i].angle += 360;
  }
  // Three passes of neighbour swaps are enough to sort four entries.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 1; i < 4; ++i)
      if (clicks[i].angle > clicks[i + 1].angle) std::swap(clicks[i], clicks[i + 1]);
}

// The caller puts the prompt in Messagestr beforehand. A click outside the image aborts; both
// exits after that point restore the port and flush events, so leftover clicks do not act later.
bool Get4clicks(Clickpoint clicks[5]) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return false;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[kRectTool]);
  Centreh = Centrev = 0;
  const Str255 prompt = Messagestr;
  for (int i = 1; i <= 4; ++i) {
    Showmessage(prompt + "Waiting for click " + char('0' + i) + "...");
    Waitformouse();
    Point pt{0, 0};
    GetMouse(&pt);
    if (!inimage(p, pt)) {
      FlushEvents(everyEvent, 0);
      SetPort(savePort);
      return false;
    }
    // The cross needs window coordinates, so it is drawn before the point is converted to image
    // coordinates for storing.
    drawcross(pt);
    Flushportbuffer();
    Screentooffscreen(pt);
    clicks[i].h = pt.h;
    clicks[i].v = pt.v;
  }
  SetPort(savePort);
  Reorderclicks(clicks);
  FlushEvents(everyEvent, 0);
  return true;
}

// ---------------------------------------------------------------- correction

Dpoint Distortionmap::at(double x, double y) const {
  // Turns the offset from the centre into fractions of the ideal rectangle: u along side 1-2 and v
  // along side 1-4, with the centre at 0.5. With no turn and s1 = 200, a pixel 50 to the right of
  // the centre has u = 50 / 200 + 0.5 = 0.75.
  const double dx = x - cx, d = cy - y;
  const double u = (dx * cosine + d * sine) * inv1 + 0.5;
  const double v = (d * cosine - dx * sine) * inv2 + 0.5;
  // The fractions are marked off on the two real sides from corner 1. The line from a to v2 and
  // the line from b to v1 stand for the rectangle's grid lines through the pixel, and they cross
  // at its source position.
  const Dpoint a = p[1] + u * e12;
  const Dpoint b = p[1] + v * e14;
  return crossing(a, v2, b, v1);
}

Distortionmap Makedistortionmap(const Dpoint p[5], double aspect, bool keep) {
  Distortionmap m;
  for (int i = 1; i <= 4; ++i) m.p[i] = p[i];
  SInt64 sx = 0, sy = 0;
  for (int i = 1; i <= 4; ++i) {
    sx += roundaway(p[i].x);
    sy += roundaway(p[i].y);
  }
  m.cx = double(sx / 4);
  m.cy = double(sy / 4);
  // Lengths are rounded to whole pixels and summed in 64 bits.
  const SInt64 d12 = roundaway(length(p[2] - p[1])), d23 = roundaway(length(p[3] - p[2]));
  const SInt64 d34 = roundaway(length(p[4] - p[3])), d41 = roundaway(length(p[1] - p[4]));
  const SInt64 side = (d12 + d23 + d34 + d41) / 4;
  // The feature's anticlockwise turn, from its four sides' directions.
  auto direction = [](Dpoint a, Dpoint b) {
    // Angles above 180 become negative, so directions just either side of zero average properly
    // instead of mixing 1 with 359.
    double g = Getangle(b.x - a.x, -(b.y - a.y));
    if (g > 180) g -= 360;
    return single(g);
  };
  // An upright rectangle gives 0 + 90 + 0 + 90, hence the 180 taken off below. Turned by 20
  // degrees it gives 20 + 110 + 20 + 110 = 260, and (260 - 180) / 4 = 20.
  single sum = direction(p[1], p[2]);
  sum += direction(p[2], p[3]);
  sum += direction(p[4], p[3]);
  sum += direction(p[1], p[4]);
  const double u = (double(sum) - 180) * 0.25;
  // A turn of more than 10 degrees anticlockwise is kept in the result; a smaller or clockwise one
  // is levelled out.
  const double theta = u > 10 ? u : 0;
  m.sine = std::sin(theta * M_PI / 180);
  m.cosine = std::cos(theta * M_PI / 180);
  m.v1 = Intersectlines(p[1], p[2], p[3], p[4]);
  m.v2 = Intersectlines(p[1], p[4], p[2], p[3]);
  // Either each side length is the mean of a measured pair of opposite sides, or both follow from
  // the mean side and the aspect ratio. The latter keeps s1 / s2 equal to the ratio and s1 * s2
  // equal to the mean side squared.
  if (keep) {
    m.s1 = double((d12 + d34) / 2);
    m.s2 = double((d23 + d41) / 2);
  } else {
    const double r = std::sqrt(std::clamp(aspect, kMinaspectratio, kMaxaspectratio));
    m.s1 = double(side) * r;
    m.s2 = double(side) / r;
  }
  // Coinciding corners can make a side 0 and its inverse infinite, so the sides must be checked
  // before the map is used, as Applycorrection does.
  m.inv1 = 1 / m.s1;
  m.inv2 = 1 / m.s2;
  m.e12 = p[2] - p[1];
  m.e14 = p[4] - p[1];
  return m;
}

void Correctdistortionplane(const Pixelplane& src, const Pixelplane& dst, const Distortionmap& m, UInt8 background,
                            const Rowdone& done) {
  // The mapping runs from destination to source, so a stretched area is sampled more densely and
  // no holes appear in the result.
  Warpplane(src, dst, MakeRect(0, 0, SInt16(dst.height), SInt16(dst.width)),
            [&m](double x, double y, double& sx, double& sy) {
              const Dpoint s = m.at(x, y);
              sx = s.x;
              sy = s.y;
            },
            background, done);
}

void Calibdistortion() {
  if (Info == NoInfo || Isnotimage()) return;
  // Read before the clicks, during which the key state may change, and put back before
  // Applycorrection, which reads the global to choose between measured proportions and the aspect
  // ratio.
  const bool option = OptionKeyWasDown;
  PicInfo* p = Info;
  if (p->Wptr) {
    SetPort(GetWindowPort(p->Wptr));
    PenNormal();
    ForeColor(blackColor);
    // Inverting the pixels keeps the crosses visible on dark and light areas alike.
    PenMode(patXor);
  }
  if (Currenttool != kRectTool) {
    Previoustool = Currenttool;
    Currenttool = kRectTool;
    Drawtools();
  }
  Messagestr = option ? Str255("Click on the 4 corners of a\rrectangle\r\r")
                      : Str255("Click on the 4 corners of a\rrectangle of known aspect ratio\r\r");
  Clickpoint clicks[5];
  const bool got = Get4clicks(clicks);
  PenNormal();
  if (!got) {
    Showmessage("Distortion correction aborted");
    return;
  }
  // The calibration changes only once all four clicks are in, so an aborted attempt leaves the
  // earlier one in force.
  for (int i = 1; i <= 4; ++i) {
    Click[i] = clicks[i];
    Points[i] = Dpoint{double(clicks[i].h), double(clicks[i].v)};
  }
  DistortionCalibrated = true;
  Showmessage(Messagestr + "Applying correction...");
  // The correction keeps the proportions the calibration was asked for.
  OptionKeyWasDown = option;
  Applycorrection();
}

void Applycorrection() {
  if (Info == NoInfo || Isnotimage()) return;
  if (!DistortionCalibrated) {
    Putmessage("Distortion correction cannot be applied to this image as the distortion has not yet been "
               "calibrated.");
    return;
  }
  const bool keep = OptionKeyWasDown;
  const Distortionmap m = Makedistortionmap(Points, Distortionaspectratio, keep);
  // Written as a negation so that a NaN side is refused as well.
  if (!(m.s1 >= 1 && m.s2 >= 1)) {
    Putmessage("Distortion correction cannot be applied as the calibration points lie too close together.");
    return;
  }
  // Duplicating makes the copy current, so the source and its title are held first. The source
  // must stay intact while it is sampled, which is why the result goes to a separate image.
  PicInfo* source = Info;
  const Str255 title = source->Title;
  Selectall(false);
  if (!Duplicateoffscreen(title + " DistCorr")) return;
  PicInfo* copy = Info;
  const SInt32 start = SInt32(TickCount());
  const bool shown = Selectionbiggerthan(100);
  if (shown) Openprogressbox("Correcting Distortion...", true);
  Correctdistortionplane(Planeof(source), Planeof(copy), m, backgroundvalue(),
                         progressrows(copy->ImageHeight, shown));
  if (shown) Closeprogressbox();
  placeresult(copy, source);
  Showtime(start, "Distortion correction", copy->PicRect);
  for (int i = 1; i <= 4; ++i)
    Sessionlog(Str255("+Point ") + char('0' + i) + " =" + Realtostring(Points[i].x, 5, 0) +
               Realtostring(Points[i].y, 5, 0));
}

// ---------------------------------------------------------------- distort to fit

double Sideposition(Dpoint e, Dpoint a, Dpoint b) {
  // Gives the signed position of e along a-b as a fraction: for a = (0,0) and b = (10,0), e =
  // (15,0) gives 1.5 and (-5,0) gives -0.5. The sign of the dot product tells which side of a it
  // lies on. A side of no length gives 0 instead of dividing by zero.
  const double d = length(e - a), h = length(b - a);
  if (h == 0) return 0;
  const Dpoint u = e - a, v = b - a;
  return u.x * v.x + u.y * v.y > 0 ? d / h : -d / h;
}

Dpoint Fitmap::at(double x, double y) const {
  const Dpoint X{x, y};
  // Finds the pixel's fractions along sides q1-q2 and q1-q4 and marks off the same fractions on
  // the source's sides. At q3 the two lines are sides 2-3 and 3-4, so u and v are both 1, the
  // points are p2 and p4, and the lines through them cross at p3.
  const Dpoint e1 = crossing(X, vb2, q[1], q[2]);
  const Dpoint e2 = crossing(X, vb1, q[1], q[4]);
  const double u = Sideposition(e1, q[1], q[2]), v = Sideposition(e2, q[1], q[4]);
  const Dpoint a = p[1] + u * (p[2] - p[1]);
  const Dpoint b = p[1] + v * (p[4] - p[1]);
  return crossing(a, va2, b, va1);
}

Fitmap Makefitmap(const Dpoint p[5], const Dpoint q[5]) {
  Fitmap f;
  for (int i = 1; i <= 4; ++i) {
    f.p[i] = p[i];
    f.q[i] = q[i];
  }
  // The meeting points depend on the corners alone, so they are worked out once here and not for
  // every pixel.
  f.va1 = Intersectlines(p[1], p[2], p[3], p[4]);
  f.va2 = Intersectlines(p[1], p[4], p[2], p[3]);
  f.vb1 = Intersectlines(q[1], q[2], q[3], q[4]);
  f.vb2 = Intersectlines(q[1], q[4], q[2], q[3]);
  return f;
}

namespace {

bool Getfiducials(PicInfo*& a, PicInfo*& b, Dpoint p[5], Dpoint q[5]) {
  if (Npics < 2 || Info == NoInfo) return false;
  a = Info;
  Clickpoint clicks[5];
  Messagestr = Str255("Click on 4  features in\rimage to be distorted\r\r");
  if (!Get4clicks(clicks)) {
    Showmessage("Distort To Fit aborted");
    return false;
  }
  for (int i = 1; i <= 4; ++i) p[i] = Dpoint{double(clicks[i].h), double(clicks[i].v)};
  // The next image comes forward.
  WindowPtr w = a->Wptr;
  b = nullptr;
  // Sends the front window to the back until one of another image comes forward, passing over
  // windows that hold no image. The limit on tries ends the loop if none turns up.
  for (int tries = 0; tries < 2000 && w; ++tries) {
    SendBehind(w, nullptr);
    w = FrontNonFloatingWindow();
    PicInfo* k = w ? Getinfoforwin(w) : nullptr;
    if (k && k != NoInfo && k != a) {
      b = k;
      break;
    }
  }
  if (!b) return false;
  SelectWindow(b->Wptr);
  // Get4clicks works on Info, so the second image has to be current before it is called.
  Info = b;
  Updatepicwindow();
  Messagestr = Str255("Click on 4  features in\rimage to distort to\r\r");
  if (!Get4clicks(clicks)) {
    Showmessage("Distort To Fit aborted");
    return false;
  }
  for (int i = 1; i <= 4; ++i) q[i] = Dpoint{double(clicks[i].h), double(clicks[i].v)};
  // Click receives the second image's corners, and only after both sets are complete.
  for (int i = 1; i <= 4; ++i) Click[i] = clicks[i];
  return true;
}

void Warptofit(const Pixelplane& src, const Pixelplane& dst, SInt32 width, SInt32 height, const Fitmap& f,
               const Rowdone& done) {
  // The rectangle has 16-bit coordinates, so larger sizes are capped before the cast.
  Warpplane(src, dst, MakeRect(0, 0, SInt16(std::min<SInt32>(height, 32767)), SInt16(std::min<SInt32>(width, 32767))),
            [&f](double x, double y, double& sx, double& sy) {
              const Dpoint s = f.at(x, y);
              sx = s.x;
              sy = s.y;
            },
            backgroundvalue(), done);
}

}  // namespace

void Distorttofit() {
  PicInfo *a = nullptr, *b = nullptr;
  Dpoint p[5], q[5];
  if (!Getfiducials(a, b, p, q)) return;
  const SInt32 start = SInt32(TickCount());
  const Fitmap f = Makefitmap(p, q);
  const bool rgb = a->StackInfo && a->StackInfo->StackType == 1 && a->StackInfo->nSlices >= 3;
  PicInfo* c = nullptr;
  // ORVwindow is forced on while the result is created and put back on each way out, including the
  // failures.
  const bool keep = ORVwindow;
  ORVwindow = true;
  if (rgb) {
    Info = a;
    Duplicatestack();
    c = Info;
    // Duplicatestack reports nothing here, so failure shows as Info still being the source or
    // having no stack.
    if (c == a || !c->StackInfo) {
      ORVwindow = keep;
      return;
    }
  } else {
    // The single-plane result is a duplicate of the second image, the one being fitted to; its
    // pixels are then replaced by the warped first image.
    Info = b;
    if (!Duplicate(b->Title + " DistCorr", false)) {
      ORVwindow = keep;
      return;
    }
    c = Info;
  }
  ORVwindow = keep;
  // The selection test is passed no image, so the source is made current again first.
  Info = a;
  const bool shown = Selectionbiggerthan(100);
  if (shown) Openprogressbox("Correcting Distortion...", true);
  const Rowdone done = progressrows(a->ImageHeight, shown);
  if (rgb) {
    // Each colour plane is warped with the same map, which keeps the three in register. The copy
    // is made current each time so that the colour switch and the clearing act on it and not on
    // the source.
    for (SInt32 colour = 1; colour <= 3; ++colour) {
      Info = c;
      Resettocolour(colour);
      Clearwindow();
      Warptofit(sliceplane(a, colour), sliceplane(c, colour), a->ImageWidth, a->ImageHeight, f, done);
    }
    Info = c;
    Resettocolour(1);
  } else {
    Warptofit(Planeof(a), Planeof(c), a->ImageWidth, a->ImageHeight, f, done);
  }
  if (shown) Closeprogressbox();
  placeresult(c, a);
  Showtime(start, "Distort To Fit", a->PicRect);
}
