/*
 * Finds lymphocytes in each frame of a video stack, links them into tracks and logs velocities and
 * an arrest-time table. Lymphflowanalysis drives the run: it tests for the blank-out box, settles
 * the flow direction on copies of the first 25 frames, then passes each frame through
 * Findcellsinframe, Cellparticles and Lfatracks. The helpers share the global Histogram, so a
 * level search refers to the last smoothHistogram call. Cell finding rewrites the stack's own
 * pixels, so everything that must see the raw video has to come before it.
 */
#include "microcirculation/lfa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/textservices.h"
#include "base/filespecs.h"
#include "cells/cellrun.h"
#include "display/displayglobals.h"
#include "display/lutwindow.h"  // DoingLFA
#include "display/picinfo.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "measure/readouts.h"
#include "platform/events/events.h"
#include "plots/histogram.h"
#include "process/background.h"
#include "process/convolve.h"
#include "process/filter.h"
#include "display/windowplacement.h"
#include "spm/hough.h"
#include "state/settings.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

std::string rightAligned(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return buf;
}

// MakeRect is used here in the order top, left, bottom, right.
Rect whole(const Pixelplane& p) { return MakeRect(0, 0, p.height, p.width); }

// The rectangle is clipped to the plane, so one that lies partly or wholly outside writes only
// what overlaps, and an empty one writes nothing.
void fillRect(const Pixelplane& p, Rect r, UInt8 v) {
  const SInt32 t = std::max<SInt32>(0, r.top), b = std::min<SInt32>(p.height, r.bottom);
  const SInt32 l = std::max<SInt32>(0, r.left), rr = std::min<SInt32>(p.width, r.right);
  for (SInt32 y = t; y < b; ++y)
    if (l < rr) std::memset(p.row(y) + l, v, size_t(rr - l));
}

// The strips of 32 pixels at the left and right and 24 at the top and bottom are cleared.
void blankBorder(const Pixelplane& p, bool blankout) {
  fillRect(p, MakeRect(0, 0, 24, p.width), 0);
  fillRect(p, MakeRect(p.height - 24, 0, p.height, p.width), 0);
  fillRect(p, MakeRect(0, 0, p.height, 32), 0);
  fillRect(p, MakeRect(0, p.width - 32, p.height, p.width), 0);
  if (blankout) fillRect(p, kBlankoutboxenlarged, 0);
}

// The smoothed histogram of rectangle r into Histogram, as the histogram tools smooth it.
void smoothHistogram(const Pixelplane& p, Rect r) {
  std::fill(std::begin(Histogram), std::end(Histogram), 0);
  for (SInt32 y = std::max<SInt32>(0, r.top); y < std::min<SInt32>(p.height, r.bottom); ++y)
    for (SInt32 x = std::max<SInt32>(0, r.left); x < std::min<SInt32>(p.width, r.right); ++x) ++Histogram[p.row(y)[x]];
  Smoothhistogram();
}

// On a tie the lowest level wins, because only a strictly larger count replaces the best. 0 means
// that the whole range was empty.
SInt32 mostPopulated(SInt32 from, SInt32 to) {
  SInt32 best = from;
  for (SInt32 i = from; i <= to; ++i)
    if (Histogram[i] > Histogram[best]) best = i;
  return Histogram[best] > 0 ? best : 0;
}

// The search runs down from 255 and stops at 8. The 0 returned when no level has more than 32
// counts makes applyRange(frame, 0, 0) leave the frame as it is.
SInt32 lastWellPopulated() {
  for (SInt32 i = 255; i >= 8; --i)
    if (Histogram[i] > 32) return i;
  return 0;
}

// The pixels mapped through a display range start..end onto 0..255.
void applyRange(const Pixelplane& p, SInt32 start, SInt32 end) {
  // An empty or reversed range changes nothing, which also keeps the division below from dividing
  // by zero.
  if (end <= start) return;
  UInt8 map[256];
  // With a range of 0..200, level 40 becomes 51 and everything from 200 up becomes 255. An end
  // above 255 dims instead: with 0..1024, level 200 becomes 50.
  for (SInt32 v = 0; v < 256; ++v) map[v] = UInt8(std::clamp(Roundaway(double(v - start) * 255.0 / (end - start)), 0, 255));
  for (SInt32 y = 0; y < p.height; ++y)
    for (SInt32 x = 0; x < p.width; ++x) p.row(y)[x] = map[p.row(y)[x]];
}

void threshold(const Pixelplane& p, SInt32 level) {
  for (SInt32 y = 0; y < p.height; ++y)
    for (SInt32 x = 0; x < p.width; ++x) p.row(y)[x] = p.row(y)[x] >= level ? 255 : 0;
}

void filter3x3(const Pixelplane& p, SInt32 kind, SInt32 passes = 1, SInt32 binarythreshold = 1020) {
  Filterparams fp;
  fp.kind = kind;
  fp.binarythreshold = binarythreshold;
  for (SInt32 i = 0; i < passes; ++i) {
    fp.pass = SInt16(i);
    Filterplane(p, whole(p), fp, nullptr, nullptr);
  }
}

void rollingBall(const Pixelplane& p, SInt32 radius) {
  Rollingball2d(p, whole(p), Rollingparamsfor(3, radius, true), false);
}

void supportMessage(const Str255& text) {
  Str255 m = text;
  if (!Lfasupportaddress.empty()) m = m + "\r\rEmail " + Lfasupportaddress + ".";
  Putmessage(m);
}

// These flags are switched as a set. Every way out of Lymphflowanalysis after preamble(true) has
// to reach preamble(false), or they stay on after the run.
void preamble(bool on) { DoingBRISCA = DoingLFA = ORVwindow = SuppressLog = Suppressmessages = on; }

}  // namespace

bool Testblankoutbox(const Pixelplane& frame) {
  smoothHistogram(frame, kBlankoutbox);
  // Low levels are the light ones, since 255 is black in these images. Level 255 itself is not
  // counted, and both sums are taken from the smoothed histogram.
  SInt32 light = 0, dark = 0;
  for (SInt32 i = 0; i <= 19; ++i) light += Histogram[i];
  for (SInt32 i = 235; i <= 254; ++i) dark += Histogram[i];
  return light > 20 && dark > 20;
}

// Works in the caller's pixels: the frame is consumed step by step and ends up as the dimmed
// picture with the cells in it. Only the returned mask is fresh memory.
std::vector<UInt8> Findcellsinframe(const Pixelplane& frame, bool blankout) {
  const SInt32 W = frame.width, H = frame.height;
  if (blankout) fillRect(frame, kBlankoutbox, 0);
  rollingBall(frame, 7);
  blankBorder(frame, blankout);
  smoothHistogram(frame, whole(frame));
  applyRange(frame, 0, lastWellPopulated());
  // The mean of the frame on the circle of radius 8 round every pixel.
  HoughRadius = 8;
  // The width of a circle of radius 8 with its centre pixel: 2 * 8 + 1. The two have to change
  // together, as does the radius passed to Houghrows.
  HoughSize = 17;
  std::vector<UInt8> hough(size_t(W) * size_t(H), 0);
  const Pixelplane hp{hough.data(), W, W, H};
  if (Makehoughtemplate() > 0)
    Houghrows(frame.base, frame.rowBytes * H, W, H, frame.rowBytes, hough.data(), W, 8, InvertHough, 0, H - 1);
  filter3x3(hp, kReduceNoise);
  blankBorder(hp, blankout);
  // The border was set to 0 just before, so this turns it to 255; the border of the mask is
  // cleared separately below.
  for (UInt8& v : hough) v = UInt8(255 - v);
  std::vector<UInt8> cells(hough.size(), 0);
  const Pixelplane cp{cells.data(), W, W, H};
  // Clipped, not stretched: a stretch would take its range from the edge of
  // the blanked border and lift the whole background above the highest
  // threshold (192), making every frame one black blob.
  Convolveplane(hp, cp, whole(cp), Unsharpkernel(7), false);
  filter3x3(cp, kReduceNoise);
  filter3x3(cp, kSmooth);
  blankBorder(cp, blankout);
  smoothHistogram(cp, whole(cp));
  // The mode stands for the background, and the search starts at 4 to pass over the zeros of the
  // blanked border. The cut lies 72 above it within 96..192: a mode of 50 gives 122, a mode of 10
  // gives 96 and a mode of 130 gives 192.
  threshold(cp, std::clamp(mostPopulated(4, 252) + 72, 96, 192));
  blankBorder(cp, blankout);
  BinaryCount = 2;
  Binarythreshold = 510;
  BinaryIterations = 2;
  // Two passes thicken the cells, so the limits of 16 and 64 pixels in Cellparticles apply to the
  // thickened blobs. Changing the passes shifts which cells survive there.
  filter3x3(cp, kDilation, 2, 510);
  // The frame dimmed to a quarter, the cells black in it.
  applyRange(frame, 0, 1024);
  // The mask holds only 0 or 255, so the OR leaves the dimmed pixel alone or forces it to 255.
  // Dimmed pixels reach 64 at most, which keeps the cells distinct.
  for (SInt32 y = 0; y < H; ++y)
    for (SInt32 x = 0; x < W; ++x) frame.row(y)[x] |= cp.row(y)[x];
  return cells;
}

// Flood-fills each blob with an explicit stack, joining diagonal neighbours too, and returns the
// mean position of its pixels. Blobs come out in the order in which a row-by-row scan first meets
// them. A mask shorter than w * h gives an empty list.
std::vector<Cellcentre> Cellparticles(const std::vector<UInt8>& cells, SInt32 w, SInt32 h) {
  std::vector<Cellcentre> out;
  if (w <= 0 || h <= 0 || cells.size() < size_t(w) * size_t(h)) return out;
  std::vector<bool> seen(cells.size(), false);
  std::vector<SInt32> stack;
  for (SInt32 start = 0; start < w * h; ++start) {
    if (cells[size_t(start)] < 128 || seen[size_t(start)]) continue;
    SInt64 n = 0, sx = 0, sy = 0;
    bool edge = false;
    seen[size_t(start)] = true;
    stack.assign(1, start);
    while (!stack.empty()) {
      const SInt32 at = stack.back();
      stack.pop_back();
      const SInt32 y = at / w, x = at % w;
      ++n;
      sx += x;
      sy += y;
      edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
      for (SInt32 dy = -1; dy <= 1; ++dy)
        for (SInt32 dx = -1; dx <= 1; ++dx) {
          const SInt32 ny = y + dy, nx = x + dx;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const SInt32 k = ny * w + nx;
          if (cells[size_t(k)] < 128 || seen[size_t(k)]) continue;
          // Marked when pushed, not when popped, so that a pixel with several neighbours in the
          // blob is stacked and counted once.
          seen[size_t(k)] = true;
          stack.push_back(k);
        }
    }
    // Judged only after the whole blob has been visited; stopping early would leave unseen pixels
    // that a later start would take for a new, smaller blob.
    if (edge || n < 16 || n > 64) continue;
    out.push_back({single(double(sx) / n), single(double(sy) / n)});
    if (out.size() >= size_t(kMaxlfaparticles)) break;
  }
  return out;
}

// Tells the direction from which rows, odd or even, show more interlace combing, pooled over at
// most 25 frames. Each frame is inverted into a private buffer, so the input stays unchanged. No
// frames, or no combing, gives 2.
SInt32 Flowdirectionof(const std::vector<const UInt8*>& frames, SInt32 W, SInt32 H, SInt32 rowBytes) {
  SInt64 odd = 0, even = 0;
  std::vector<UInt8> buf(size_t(W) * size_t(H));
  const Pixelplane p{buf.data(), W, W, H};
  for (size_t s = 0; s < std::min<size_t>(25, frames.size()); ++s) {
    for (SInt32 y = 0; y < H; ++y)
      for (SInt32 x = 0; x < W; ++x) buf[size_t(y) * size_t(W) + size_t(x)] = UInt8(255 - frames[s][ptrdiff_t(y) * rowBytes + x]);
    rollingBall(p, 7);
    smoothHistogram(p, MakeRect(64, 64, H - 64, W - 64));
    const SInt32 m = mostPopulated(4, 255);
    // One hundredth of the peak's count: the grey levels above it still well populated.
    const SInt32 t = Histogram[m] / 100;
    SInt32 hi = m;
    for (SInt32 b = m; b <= 250; ++b)
      if (Histogram[b] > t) hi = b;
    // The cut is halfway between the background mode and the highest level still well populated: a
    // mode of 20 and a top of 100 give 60.
    threshold(p, (m + hi) / 2);
    // Rows two apart against the same rows 32 columns on: a field-interlaced
    // cell moving sideways lights up every other row.
    std::vector<UInt8> L[5];
    for (SInt32 y = 8; y <= H - 8; ++y) {
      // Row y is L[2]; the rows are copies, clamped at the plane's edges.
      for (SInt32 k = 0; k < 5; ++k) L[k].assign(p.row(std::clamp(y - 2 + k, 0, H - 1)), p.row(std::clamp(y - 2 + k, 0, H - 1)) + W);
      for (SInt32 x = 8; x <= W - 72; ++x) {
        // Pixels are 0 or 255 here, so the sum counts matches with the comb pattern: all four give
        // 255, three give 191 and two give 127. The count below asks for 129 or more, hence at
        // least three net matches.
        const SInt32 v = (L[0][size_t(x)] - L[1][size_t(x)] + L[2][size_t(x)] - L[3][size_t(x)] + L[1][size_t(x + 32)] -
                          L[2][size_t(x + 32)] + L[3][size_t(x + 32)] - L[4][size_t(x + 32)]) / 4;
        // Overwriting L[2] while reading it works because x rises: column x + 32 has not been
        // written yet.
        L[2][size_t(x)] = UInt8(std::clamp(v, 0, 255));
      }
      // The result for row y goes to y - 2, a row that the next pass no longer reads. The shift of
      // two keeps odd rows odd and even rows even, on which the counts below depend.
      std::memcpy(p.row(y - 2), L[2].data(), size_t(W));
    }
    for (SInt32 y = 99; y <= H - 99; ++y) {
      SInt32 count = 0;
      for (SInt32 x = 99; x <= W - 99; ++x) count += p.row(y)[x] >= 129;
      (y % 2 ? odd : even) += count;
    }
  }
  // One parity needs more than twice the count of the other: even 40 and odd 100 give 0, while
  // even 40 and odd 70 give 2.
  if (2 * even < odd) return 0;
  if (2 * odd < even) return 1;
  return 2;
}

void Lymphflowanalysis() {
  Abortanalysis = false;
  Clearinfowindow();
  const UInt32 start = TickCount();
  Slogarrayonreset();
  if (!SessionLogInfo) Makesessionlog();
  PicInfo* video = Info;
  if (video == NoInfo || !video->PixelBase) return;
  Sessionlog("Lymphocyte Flow v" + std::to_string(kLfaversion));
  Sessionlog("+");
  Moveoffscreen();
  if (!video->StackInfo || video->StackInfo->nSlices < 2) {
    Movebacktohome();
    return;
  }
  SInt32 frames = video->StackInfo->nSlices;
  if (frames > kMaxlfaframes) {
    Putmessage("Number of frames in video exceeds maximum of " + std::to_string(kMaxlfaframes) + ".");
    frames = kMaxlfaframes;
  }
  Lfanumframes = frames;
  Sessionlog("Num frames = " + rightAligned(frames, 3) + " = " + rightAligned(Roundaway(frames / 25.0), 2) + "s");
  Sessionlog("+");
  // The direction search below reads slices 1 to 25 without a further check, so 25 frames is the
  // least that can go on.
  if (frames <= 24) {
    Movebacktohome();
    Putmessage("Not enough frames in video for lymphocyte flow analysis.");
    return;
  }
  const SInt32 W = video->ImageWidth, H = video->ImageHeight, rb = video->RowBytes;
  preamble(true);
  Openprogressbox("Lymphocyte flow analysis...", true);
  // Initialisation: the tables, the log file on the desktop, the box test and the direction.
  Lfainitok = true;
  Lfatracks.reset(0);
  BinaryCount = 2;
  Binarythreshold = 510;
  BinaryIterations = 2;
  SLogArrayFSpec = Makefspecinfolder("LFA-" + Makedatetimesuffix() + ".txt", DesktopFSpec);
  // The plane points into the video's own buffer, so writing to it changes the slice, and it is to
  // be used before the next slice is selected.
  const auto slice = [&](SInt32 f) {
    Resettosliceblind(f);
    return Pixelplane{reinterpret_cast<UInt8*>(video->PixelBase), rb, W, H};
  };
  const SInt32 shown = video->StackInfo->CurrentSlice;
  // Tested once, on the slice the user had in view, and the answer is applied to every frame.
  Blankoutboxon = Testblankoutbox(slice(shown));
  Changeprogresstext("Finding Flow Direction...");
  std::vector<std::vector<UInt8>> first;
  std::vector<const UInt8*> firstptrs;
  for (SInt32 s = 1; s <= 25; ++s) {
    const Pixelplane p = slice(s);
    Updateprogressbar(SInt16(s), 25);
    // Copies outlast the change of slice and are packed to W bytes a row, which is why W is passed
    // as the row length to Flowdirectionof.
    std::vector<UInt8> copy(size_t(W) * size_t(H));
    for (SInt32 y = 0; y < H; ++y) std::memcpy(&copy[size_t(y) * size_t(W)], p.row(y), size_t(W));
    first.push_back(std::move(copy));
  }
  for (const auto& f : first) firstptrs.push_back(f.data());
  Flowdirection = Flowdirectionof(firstptrs, W, H, W);
  Diagnosticlog(Flowdirection == 0 ? "Flow = L \xD0> R" : Flowdirection == 1 ? "Flow = R \xD0> L" : "Flow Direction Unknown");
  Lfatracks.reset(Flowdirection);
  // Leaves before Findcellsinframe has touched any slice, so the stack is still as it was and the
  // user's slice is shown again.
  if (Flowdirection == 2) {
    Closeprogressbox();
    Info = video;
    Resettoslice(shown);
    Movebacktohome();
    supportMessage("Direction of flow not clear.");
    preamble(false);
    return;
  }
  for (SInt32 f = 1; f <= frames; ++f) {
    Changeprogresstext("Finding Cell Coordinates...  (" + std::to_string(f) + "/" + std::to_string(frames) + ")");
    Updateprogressbar(SInt16(std::min<SInt32>(f, 32767)), SInt16(std::min<SInt32>(frames, 32767)));
    Info = video;
    const Pixelplane p = slice(f);
    const std::vector<UInt8> cells = Findcellsinframe(p, Blankoutboxon);
    // Frames go in ascending order, and a frame's cells are tracked before its velocities are
    // asked for.
    Lfatracks.trackframe(f, Cellparticles(cells, W, H));
    const std::string line = Lfatracks.velocities(f);
    // Picks frames 1, 1001, 2001 and so on, with SuppressLog lowered just for that line.
    if (f % 1000 == 1 && !line.empty()) {
      SuppressLog = false;
      Diagnosticlog(line);
      SuppressLog = true;
    }
    // Stopping early ends only this loop; the flags are still restored and the table and log are
    // still written from the tracks gathered so far.
    if (Commandperiod()) break;
  }
  Info = video;
  Resettoslice(1);
  // The slices now hold the dimmed frames with the cells painted in, so the video counts as
  // changed.
  video->Changes = true;
  preamble(false);
  for (const std::string& l : Arresttimetable(Lfatracks, frames, [](SInt32 m) {
         Changeprogresstext("Calculating Arrest Times...  (" + std::to_string(m) + "/50)");
         Updateprogressbar(SInt16(m), 50);
       }))
    Sessionlog(l);
  Closeprogressbox();
  Sessionlog("+");
  // TickCount runs at about 60 ticks a second, so 1830 ticks are logged as 30 s.
  Sessionlog("Elapsed time = " + std::to_string((TickCount() - start) / 60) + " s");
  Sessionlog("+");
  Sessionlog("End of Log\r");
  Saveslogtoarray = false;
  Saveslogarray();
  Info = video;
  Movebacktohome();
}
