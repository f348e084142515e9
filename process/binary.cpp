/*
 * Drives neighbourhood operations by calling Filter once per pass with a kind and a pass number.
 * Settings travel through globals, so the variants that take arguments store them first and then
 * run the plain command, and the stored values stay in force afterwards. Thinning and pruning
 * repeat until their removal counter stays at 0. Cleaning collects its branch points first, then
 * outlines and clears the object at each.
 */
#include "process/binary.h"

#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/drawing.h"
#include "display/picinfo.h"
#include "display/selection.h"
#include "platform/events/events.h"
#include "process/filter.h"
#include "text/timing.h"
#include "text/textwindows.h"
#include "display/clipboard.h"
#include "display/pixels.h"
#include "measure/outlines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Passes of kinds, numbered from 0 across the command so that one undo step
// covers it; Command-period between passes ends it.
void passes(std::initializer_list<SInt32> kinds) {
  const SInt16 n = BinaryIterations;
  // The variants that take an iteration count store it unchecked, so 0 or less can arrive here and
  // runs nothing.
  if (n < 1) return;
  SInt16 pass = 0;
  for (SInt32 kind : kinds) {
    for (SInt16 i = 0; i < n; ++i) {
      // Returning leaves both loops: an opening stopped among its erosions never dilates. With 3
      // iterations it numbers its erosions 0 to 2 and its dilations 3 to 5.
      if (!Filter(kind, pass++) || Commandperiod()) return;
    }
  }
}

// Both globals must change together: the second is the sum that this many black neighbours (255
// each) make, so 4 gives 1020.
void setcount(SInt16 count) {
  BinaryCount = count;
  Binarythreshold = SInt16(count * 255);
}

}  // namespace

void Doerosion() { passes({kErosion}); }
void Dodilation() { passes({kDilation}); }
void Doopening() { passes({kErosion, kDilation}); }
void Doclosing() { passes({kDilation, kErosion}); }

void Doerosionwithcount(SInt16 count) { Doerosionwithcountiter(count, 1); }
void Dodilationwithcount(SInt16 count) { Dodilationwithcountiter(count, 1); }
void Doopeningwithcount(SInt16 count) { Doopeningwithcountiter(count, 1); }
void Doclosingwithcount(SInt16 count) { Doclosingwithcountiter(count, 1); }
void Doerosionwithcountiter(SInt16 count, SInt16 iterations) {
  setcount(count);
  BinaryIterations = iterations;
  Doerosion();
}
void Dodilationwithcountiter(SInt16 count, SInt16 iterations) {
  setcount(count);
  BinaryIterations = iterations;
  Dodilation();
}
void Doopeningwithcountiter(SInt16 count, SInt16 iterations) {
  setcount(count);
  BinaryIterations = iterations;
  Doopening();
}
void Doclosingwithcountiter(SInt16 count, SInt16 iterations) {
  setcount(count);
  BinaryIterations = iterations;
  Doclosing();
}

void Setbinarycount() {
  bool cancelled = false;
  SInt16 v = Getint("Neighborhood Pixel Count (1-8):", BinaryCount, cancelled);
  if (cancelled) return;
  if (v < 1 || v > 8) Beep();
  else setcount(v);
}

void Setiterations() {
  bool cancelled = false;
  SInt16 v = Getint("Number of Iterations:", BinaryIterations, cancelled);
  if (cancelled) return;
  if (v < 1 || v > 99) Beep();
  else BinaryIterations = v;
}

const SInt16* Skeletontable() {
  // Entries 0..254 as digits; 1 removes on even passes, 2 on odd, 3 on both.
  static constexpr char kDigits[] =
      "0001001300311013"
      "0000000020203033"
      "0000000030000000"
      "2000000020003022"
      "0000000000000000"
      "0000000000000000"
      "2000000020002000"
      "3000000030003020"
      "0131001300000001"
      "0000000000000001"
      "3100000000000000"
      "2000000000000000"
      "2313001300000001"
      "0000000000000000"
      "2301000100000000"
      "330100002200200";
  static SInt16 table[256] = {};
  static bool built = false;
  if (!built) {
    // Stops at 254 because index 255 of the string is its terminating null, which would give -48.
    for (int i = 0; i < 255; ++i) table[i] = SInt16(kDigits[i] - '0');
    table[255] = 0;
    built = true;
  }
  return table;
}

void Makeskeleton() {
  const SInt16* table = Skeletontable();
  for (SInt16 i = 0;; i = SInt16(i + 2)) {
    // Cleared per pair, not per pass: the two passes use different table entries, so an even pass
    // that removes nothing does not end the thinning. Pairs removing 40, 5 and 0 pixels make six
    // passes.
    Skeletonremovals = 0;
    if (!Filter(kSkeletonize, i, table)) break;
    if (Commandperiod()) break;
    if (!Filter(kSkeletonize, SInt16(i + 1), table)) break;
    if (Skeletonremovals == 0 || Commandperiod()) break;
  }
  Updatepicwindow();
}

void Pruneskeleton() {
  const SInt32 start = SInt32(TickCount());
  for (SInt32 round = 1;; ++round) {
    // Counted afresh each round, so the message shows one round's removals and a 0 ends the loop.
    Pruneremovals = 0;
    // One undo step for the whole command: only the first round records it.
    if (!Filter(kPruneSkeleton, round == 1 ? 0 : 1)) break;
    if (round % 8 == 0) Updatepicwindow();
    Showmessage(Str255("NumPixelsPruned = ") + Str255(std::to_string(Pruneremovals)));
    if (Pruneremovals == 0 || Commandperiod()) break;
  }
  Updatepicwindow();
  Killroi();
  Showtime(start, "Prune", Info->PicRect);
}

void Cleanskeleton() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->PixelBase) return;
  Startticks = SInt32(TickCount());
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  // Branch points: more than two steps from white (0) to black (255) round the eight neighbours.
  constexpr size_t kMaxBranchPoints = 1024;
  std::vector<Point> branches;
  std::vector<UInt8> l1(size_t(std::max<SInt32>(w, 1))), l2(l1.size()), l3(l1.size());
  for (SInt32 y = 1; y < h - 1 && branches.size() < kMaxBranchPoints; ++y) {
    Getline(0, y - 1, w, l1.data());
    Getline(0, y, w, l2.data());
    Getline(0, y + 1, w, l3.data());
    for (SInt32 x = 1; x < w - 1 && branches.size() < kMaxBranchPoints; ++x) {
      if (l2[size_t(x)] <= 128) continue;
      // Clockwise from the upper left, with that corner repeated at the end so that the eighth
      // comparison closes the circle.
      const UInt8 ring[9] = {l1[size_t(x - 1)], l1[size_t(x)], l1[size_t(x + 1)], l2[size_t(x + 1)], l3[size_t(x + 1)],
                             l3[size_t(x)],     l3[size_t(x - 1)], l2[size_t(x - 1)], l1[size_t(x - 1)]};
      int steps = 0;
      // A plain line has two arms and makes 2 steps; a ring of 0,255,0,255,0,255,0,0,0 makes 3 and
      // marks a branch.
      for (int k = 0; k < 8; ++k)
        if (ring[k] == 0 && ring[k + 1] == 255) ++steps;
      if (steps > 2) branches.push_back(Point{SInt16(y), SInt16(x)});
    }
  }
  SInt32 removed = 0;
  for (const Point& b : branches) {
    // Clearing an object also blanks its other branch points, which are then passed over here, so
    // the total counts objects and not points.
    if (Mygetpixel(b.h, b.v) <= 128) continue;
    Autooutline(b);
    if (Info->RoiShowing) {
      Doclear();
      Killroi();
      ++removed;
    }
  }
  Killroi();
  Showtime(Startticks, "Clean Skeleton", p->PicRect);
  Sessionlog(Str255(std::to_string(removed) + " objects removed"));
}
