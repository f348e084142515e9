/*
 * Fills a Fiducialdata for a stack of n slices, either from the numbers in a text file or from
 * mouse clicks. On the file path, Readfiducialfile collects the lines of numbers and leaves their
 * checking to Parsefiducialdata; on the click path, Clickfiducialpoints shows slice after slice
 * and takes each point from readclick. Both call reset before they store anything, and a false
 * result can leave the data partly filled.
 */
#include "process/fiducials.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/ports.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/import/textimport.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/floating.h"

namespace {

constexpr const char* kEdit = ".  Please edit fiducial data file and try again.";

// Halves round away from zero and the result is held in range: 2.5 gives 3 and 40000 gives 32767.
// NaN and infinities have no integer to convert to and become 0.
SInt16 nearest16(double v) {
  const double r = std::round(v);
  return SInt16(std::isfinite(r) ? std::clamp(r, -32768.0, 32767.0) : 0.0);
}

single tosingle(double v) {
  // Beyond the single range a coordinate is as missing as 10000.
  return std::isfinite(v) && std::abs(v) < 1e30 ? single(v) : kMissingFiducial;
}

void fail(const std::string& text) { Puterror(Str255(text)); }

// One click in the active image window, as image coordinates with y counting
// up from the bottom row; false after Command-period.
struct Click {
  Fiducialpoint at;
  bool option = false;
  bool twice = false;
};

bool readclick(PicInfo* p, Click& c) {
  c = Click();
  if (p->Wptr) SetPort(GetWindowPort(p->Wptr));
  SetCursor(&Toolcursor[1]);
  EventRecord e;
  Endmenuchoice();
  // The press is taken as its event, so that one press is never read twice.
  while (!GetNextEvent(mDownMask, &e)) {
    Point at;
    GetMouse(&at);
    Screentooffscreen(at);
    if (at.h >= 0 && at.v >= 0 && at.h < p->ImageWidth && at.v < p->ImageHeight)
      Show3values(at.h, at.v, UInt8(p->PixelBase[SInt64(at.v) * p->RowBytes + at.h]));
    if (Commandperiod()) {
      Showmessage("Fiducial input cancelled.");
      return false;
    }
  }
  // The space bar is read before the wait for the release, so that it counts as held at the press;
  // the Option key comes with the event itself.
  const bool space = Spacebardown();
  const bool option = (e.modifiers & optionKey) != 0;
  Point local = e.where;
  GlobalToLocal(&local);
  while (StillDown()) {
  }
  // A second press at the same place within the double-click time makes a
  // double click; a press elsewhere stays queued for the next point.
  const UInt32 released = TickCount();
  EventRecord next;
  // The unsigned difference stays right when the tick count wraps. EventAvail only looks at the
  // next press; GetNextEvent removes it once it has proved to belong to a double click.
  while (TickCount() - released < GetDblTime()) {
    if (EventAvail(mDownMask, &next)) {
      if (next.where.h == e.where.h && next.where.v == e.where.v) {
        GetNextEvent(mDownMask, &next);
        c.twice = true;
        while (StillDown()) {
        }
      }
      break;
    }
  }
  // The releases were this command's: they act no second time.
  while (GetNextEvent(mUpMask, &next)) {
  }
  // A press with the space bar skips the point: the result is true with c.at still missing and
  // c.option false, so the caller goes on to the next point.
  if (space) return true;
  if (option) {
    c.option = true;
    return true;
  }
  Point at = local;
  Screentooffscreen(at);
  c.at.x = single(at.h);
  // In an image 100 rows high, row 0 gives y = 99 and row 99 gives y = 0.
  c.at.y = single(p->ImageHeight - 1 - at.v);
  return true;
}

}  // namespace

bool Fiducialpoint::present() const { return std::isfinite(x) && std::isfinite(y) && x < 9999 && y < 9999; }

void Fiducialdata::reset(SInt32 n) {
  *this = Fiducialdata();
  // Slices count from 1, so n + 1 entries are made and entry 0 goes unused; a negative n is taken
  // as 0.
  centre.assign(size_t(std::max<SInt32>(n, 0) + 1), Fiducialpoint{100, 100});
  point.assign(size_t(std::max<SInt32>(n, 0) + 1), {});
}

bool Parsefiducialdata(const std::vector<std::vector<double>>& lines, SInt32 n, Fiducialdata& d) {
  d.reset(n);
  // An index past the end gives an empty line, so the size tests below also catch a file with
  // fewer than three lines.
  auto line = [&](size_t i) -> const std::vector<double>& {
    static const std::vector<double> none;
    return i < lines.size() ? lines[i] : none;
  };
  if (line(0).size() != 2) {
    fail(std::string("Expecting screen coordinates of Image Center point in line 1") + kEdit);
    return false;
  }
  if (line(1).size() != 4) {
    fail(std::string("Expecting screen coordinates of two points in line 2") + kEdit);
    return false;
  }
  if (line(2).size() != 4) {
    fail(std::string("Expecting stage coordinates of two points in line 3") + kEdit);
    return false;
  }
  d.cx = nearest16(line(0)[0]);
  d.cy = nearest16(line(0)[1]);
  d.x1 = nearest16(line(1)[0]);
  d.y1 = nearest16(line(1)[1]);
  d.x2 = nearest16(line(1)[2]);
  d.y2 = nearest16(line(1)[3]);
  d.X1 = line(2)[0];
  d.Y1 = line(2)[1];
  d.X2 = line(2)[2];
  d.Y2 = line(2)[3];
  SInt32 s = 0;
  for (size_t i = 3; i < lines.size() && !lines[i].empty(); ++i) {
    const std::vector<double>& v = lines[i];
    if (v.size() < 6) {
      fail("Expecting coordinates of image center and at least two fiducial points in line " + std::to_string(i + 1) +
           kEdit);
      return false;
    }
    if (++s > n) {
      fail("Too much fiducial data.  Please edit fiducial data file, then try again. ");
      return false;
    }
    d.centre[size_t(s)] = Fiducialpoint{tosingle(v[0]), tosingle(v[1])};
    // Further pairs beyond the twelfth are left out.
    const size_t pairs = std::min<size_t>((v.size() - 2) / 2, kFiducialPoints);
    // v[0] and v[1] are the centre, so point 1 is v[2] and v[3]. A line of 7 numbers gives (7 - 2)
    // / 2 = 2 points and drops its last number; points 3 to 12 stay missing from reset.
    for (size_t k = 1; k <= pairs; ++k) d.point[size_t(s)][k] = Fiducialpoint{tosingle(v[2 * k]), tosingle(v[2 * k + 1])};
  }
  if (s < n) {
    const SInt32 missing = n - s;
    fail((missing == 1 ? std::string("Expecting fiducial data for one more image. ")
                       : "Expecting fiducial data for " + std::to_string(missing) + " more slices. ") +
         "Please edit fiducial data file, then try again. ");
    return false;
  }
  return true;
}

bool Readfiducialfile(const FSSpec& spec, SInt32 n, Fiducialdata& d) {
  Textnumberreader r;
  if (!Inittextinput(r, spec)) {
    Putfileerrmessage("fiducial data", spec);
    return false;
  }
  // Lines up to the first without numbers: three heading lines, the slices
  // and one more to tell too much data.
  std::vector<std::vector<double>> lines;
  std::vector<double> v;
  // For 10 slices at most 14 lines are read; the last is enough for Parsefiducialdata to count an
  // eleventh slice and refuse the file.
  while (!r.eof && lines.size() < size_t(n) + 4) {
    Getlinefromtext(r, v);
    lines.push_back(v);
    if (v.empty() && lines.size() > 3) break;
  }
  Closetextinput(r);
  return Parsefiducialdata(lines, n, d);
}

bool Getfiducialfile(SInt32 n, Fiducialdata& d) {
  Showmessage("Please open a fiducial data file.");
  FSSpec spec;
  if (!Navservopentextfile(spec)) return false;
  return Readfiducialfile(spec, n, d);
}

bool Clickfiducialpoints(Fiducialdata& d) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return false;
  const SInt32 n = p->StackInfo->nSlices, c = p->StackInfo->CurrentSlice;
  d.reset(n);
  Drawlabels("X: ", "Y: ", "Value: ");
  // With slice 3 of 5 current, the order becomes 3, 1, 2, 4, 5.
  std::vector<SInt32> order{c};
  for (SInt32 s = 1; s <= n; ++s)
    if (s != c) order.push_back(s);
  for (size_t i = 0; i < order.size(); ++i) {
    const SInt32 s = order[i];
    Selectslice(s);
    p->StackInfo->CurrentSlice = SInt16(s);
    Updatetitlebar();
    Updatepicwindow();
    bool twice = false, option = false;
    for (SInt32 k = 1; k <= kFiducialPoints; ++k) {
      Fiducialpoint& at = d.point[size_t(s)][size_t(k)];
      at = Fiducialpoint();
      // After a double click or an Option click the loop runs on without reading, so that points
      // left from an earlier try at this slice are cleared too.
      if (twice || option) continue;
      Showmessage(Str255("Click on fiducial point  " + std::to_string(k)));
      Click click;
      for (;;) {
        if (!readclick(p, click)) return false;
        if (!ConfirmFidClicks || click.option) break;
        const std::string text = "Fiducial point " + std::to_string(k) + ":  x = " + std::to_string(SInt32(click.at.x)) +
                                 "  y = " + std::to_string(SInt32(click.at.y));
        const SInt16 answer = Putmessagewithcancel(Str255(text));
        Updatepicwindow();
        if (answer != 2) break;
      }
      option = click.option;
      // A double click on the first point would leave the slice with a single point, so it is
      // handled like an Option click and the slice starts again.
      if (click.twice && k == 1) {
        Puterror("You must select at least two fiducial points in each slice for registration.");
        option = true;
      }
      if (!option) at = click.at;
      twice = click.twice;
    }
    d.centre[size_t(s)] = Fiducialpoint{100, 100};
    if (option) {
      Puterror("Input cancelled.  Please reselect fiducial points for this slice.");
      // At i = 0 the unsigned index wraps, and ++i brings it back to 0.
      --i;  // the same slice again
    }
  }
  return true;
}
