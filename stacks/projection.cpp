/*
 * Turns the voxels of a stack's selection about one axis, angle by angle, and projects each view
 * onto a byte image in which 255 is empty and smaller values are brighter. Project checks for a
 * stack, the dialog writes the shared settings, and Doprojection reads them to size the image,
 * allocate the working buffers and call Projectonce for each view. Projectonce fills one plain
 * buffer, which is then copied into a new slice or into a window that is saved and closed. The
 * buffers in Work fit only the method, opacity and cueing they were allocated for, so these
 * settings must not change during a run.
 */
#include "stacks/projection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "base/progress.h"
#include "display/closing.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "fileio/save/save.h"
#include "state/macro.h"
#include "platform/events/events.h"
#include "display/stackservices.h"

namespace {

// The working buffers of a run, allocated once and refilled for every angle.
struct Buffers {
  // Depth of the nearest voxel so far at each projection pixel; a smaller depth is nearer.
  std::vector<SInt16> zbuf;
  // The nearest-surface image, kept apart from the projection so that the two can be blended at
  // the end.
  std::vector<UInt8> opacity;
  // Uncued value of the brightest voxel so far. The projection itself holds the cued value, which
  // can't be compared with raw voxels.
  std::vector<UInt8> bright;
  std::vector<SInt16> brightz;
  std::vector<SInt32> sum;
  std::vector<SInt16> count;
};
Buffers Work;

// These four conditions decide which buffers get a size, and Projectonce tests the same settings
// again before indexing them. Change both places together, or an empty vector will be indexed.
bool useZ() { return Projectionmethod == 0 || Opacity > 0; }
bool useOpacity() { return Opacity > 0 && Projectionmethod != 0; }
bool useBright() { return Projectionmethod == 1 && Depthcueint <= 99; }
bool useMean() { return Projectionmethod == 2; }

bool allocate(size_t n) {
  try {
    Work.zbuf.assign(useZ() ? n : 0, 32767);
    Work.opacity.assign(useOpacity() ? n : 0, 255);
    Work.bright.assign(useBright() ? n : 0, 255);
    Work.brightz.assign(useBright() ? n : 0, 255);
    Work.sum.assign(useMean() ? n : 0, 0);
    Work.count.assign(useMean() ? n : 0, 0);
  } catch (const std::bad_alloc&) {
    // Gives back the buffers that were already allocated before the failure.
    Work = Buffers();
    return false;
  }
  return true;
}

void release() { Work = Buffers(); }

void abortRun(bool memory) {
  release();
  // The message appears only while more than 20000 bytes are free; the macro is stopped in either
  // case.
  if (memory && Getfreemem() > 20000) Puterror("Insufficient Memory.");
  Abortmacro();
}

}  // namespace

SInt32 Projectioncount(SInt16 total, SInt16& inc) {
  // The default of 5 is written back through inc, because Doprojection later steps the angle by
  // the same variable. Thus 90 with 0 gives steps of 5 and 19 views, while 0 with 0 leaves inc
  // alone and gives one view.
  if (inc == 0 && total != 0) inc = 5;
  if (inc <= 0) return 1;
  SInt32 n = total / inc + 1;
  // The first multiple beyond the total past a full turn: the last view would repeat the first.
  if (SInt32(n) * inc > 360) --n;
  return std::max<SInt32>(n, 1);
}

bool Projectonce(const Projectionjob& j, SInt32 angle, UInt8* proj, bool progress) {
  const SInt32 pw = j.pw, ph = j.ph;
  const SInt64 projsize = SInt64(pw) * ph;
  const double rad = angle * 3.1415926535898 / 180.0;
  // Sine and cosine are scaled by 8192 so that the voxel loops run on integers: at 90 degrees C is
  // 0 and S is 8192. Every rotated coordinate must therefore be divided by 8192 before use.
  const SInt32 C = Roundaway(8192.0 * std::cos(rad)), S = Roundaway(8192.0 * std::sin(rad));
  // The buffers serve every angle, so each call starts from empty: 255 for pixels, and for zbuf
  // the greatest SInt16 depth, which any nearer voxel replaces.
  std::fill(proj, proj + projsize, UInt8(255));
  std::fill(Work.zbuf.begin(), Work.zbuf.end(), SInt16(32767));
  std::fill(Work.opacity.begin(), Work.opacity.end(), UInt8(255));
  std::fill(Work.bright.begin(), Work.bright.end(), UInt8(255));
  std::fill(Work.brightz.begin(), Work.brightz.end(), SInt16(255));
  std::fill(Work.sum.begin(), Work.sum.end(), 0);
  std::fill(Work.count.begin(), Work.count.end(), SInt16(0));
  if (progress) Updateprogresspercent(10);
  const SInt32 left = j.left, top = j.top, w = j.w, h = j.h;
  const SInt32 xcentre = left + w / 2, ycentre = top + h / 2;
  const SInt32 zcentre = Roundaway(j.spacing * j.nslices * 0.5);
  const SInt32 e = Axisofrotation == 0 ? ph : pw;
  const SInt32 zmax = zcentre + e / 2, zmin = zcentre - e / 2;
  const SInt32 zrange = std::max<SInt32>(zmax - zmin, 1);  // a 1-pixel projection has no depth to cue by
  const SInt32 lower = Transparencylower, upper = Transparencyupper;
  const bool nearest = Projectionmethod == 0, bright = Projectionmethod == 1, mean = Projectionmethod == 2;
  const bool opac = Opacity > 0 && !nearest;
  const bool zb = nearest || Opacity > 0;
  UInt8* target = opac ? Work.opacity.data() : proj;
  const bool fastBright = bright && Depthcueint >= 100 && !opac && !zb;
  // D percent of a voxel's distance from 255 is kept at any depth, and the rest fades towards
  // zmax. With D = 50 and p = 55 the distance is 200: at zmin the result is 255 - (100 + 100) =
  // 55, at zmax 255 - (100 + 0) = 155. D = 100 means no cueing.
  auto cue = [&](SInt32 D, SInt32 p, SInt32 zp) {
    return UInt8((255 - (D * (255 - p) / 100 + ((100 - D) * (255 - p) * (zmax - zp)) / (zrange * 100))) & 255);
  };
  const SInt32 colbase = (pw - w) / 2, rowbase = (ph - h) / 2;
  for (SInt32 k = 1; k <= j.nslices; ++k) {
    const SInt32 z = Roundaway((k - 1) * j.spacing) - zcentre;
    const UInt8* slice = j.slices[k - 1];
    for (SInt32 y = top; y < top + h; ++y) {
      const UInt8* row = slice + ptrdiff_t(y) * j.rb + left;
      const SInt32 yr = y - ycentre;
      // Per-row parts of the rotation; the per-pixel parts grow by C or S.
      SInt64 offBase = 0;
      SInt32 zp = 0;
      SInt32 numx = 0, numy = 0;  // numerators before the division by 8192
      SInt32 dnumx = 0, dnumy = 0;
      SInt32 zpnum = 0, dzpnum = 0;
      switch (Axisofrotation) {
        case 0: {
          // About x a whole row keeps its columns and shares one new row and one depth, so both
          // are worked out once here. At 90 degrees yp is -z and the depth is zcentre + yr.
          const SInt32 yp = (yr * C - z * S) / 8192;
          zp = zcentre + (yr * S + z * C) / 8192;
          offBase = SInt64(rowbase + (ycentre - top) + yp) * pw + colbase;
          break;
        }
        case 1:
          // About y the row stays and the column and depth change along it. The numerators start
          // at the left edge and grow by C and -S per pixel, which saves two multiplications for
          // each voxel. They are measured from the centre, so offBase includes xcentre - left.
          numx = (left - xcentre) * C + z * S, dnumx = C;
          zpnum = z * C - (left - xcentre) * S, dzpnum = -S;
          offBase = SInt64(rowbase + (y - top)) * pw + colbase + (xcentre - left);
          break;
        default:
          // About z both row and column change along the source row, while the depth is the same
          // for the whole slice.
          numx = (left - xcentre) * C - yr * S, dnumx = C;
          numy = (left - xcentre) * S + yr * C, dnumy = S;
          zp = z;
          offBase = SInt64(rowbase + (ycentre - top)) * pw + colbase + (xcentre - left);
          break;
      }
      // A maximum projection whose row lands on one run of the projection
      // (always about x; at 0 degrees about y and z) keeps the smaller value
      // pixel by pixel, in a loop the compiler can vectorise.
      if (fastBright) {
        // -1 means that the row has no single run in the projection. Such a row, or a run that
        // would pass the end of the buffer, goes through the general loop below, which tests each
        // offset.
        SInt64 o0 = -1;
        if (Axisofrotation == 0) o0 = offBase;
        else if (S == 0 && C == 8192)
          o0 = Axisofrotation == 1 ? offBase + numx / 8192 : offBase + SInt64(numy / 8192) * pw + numx / 8192;
        if (o0 >= 0 && o0 + w <= projsize) {
          UInt8* q = proj + o0;
          const UInt8 lo = UInt8(std::clamp<SInt32>(lower, 0, 255)), hi = UInt8(std::clamp<SInt32>(upper, 0, 255));
          const bool all = lower <= 0 && upper >= 255;
          if (all) {
            for (SInt32 i = 0; i < w; ++i) q[i] = std::min(q[i], row[i]);
          } else {
            for (SInt32 i = 0; i < w; ++i) {
              const UInt8 v = row[i];
              // A voxel outside the bounds becomes 255, which can never win the minimum, so it has
              // the same effect as being skipped.
              const UInt8 t = (v >= lo && v <= hi) ? v : UInt8(255);
              q[i] = std::min(q[i], t);
            }
          }
          continue;
        }
      }
      for (SInt32 i = 0; i < w; ++i) {
        const SInt32 p = row[i];
        SInt64 off;
        SInt32 zz = zp;
        if (Axisofrotation == 0) {
          off = offBase + i;
        } else if (Axisofrotation == 1) {
          off = offBase + numx / 8192;
          zz = zcentre + zpnum / 8192;
          numx += dnumx, zpnum += dzpnum;
        } else {
          off = offBase + SInt64(numy / 8192) * pw + numx / 8192;
          numx += dnumx, numy += dnumy;
        }
        // Keeps every index below within the buffers: an offset outside the projection is replaced
        // by 0.
        if (off < 0 || off >= projsize) off = 0;
        // The skip must come after the numerators have been advanced; otherwise the voxels after a
        // transparent one would land in the wrong place.
        if (p < lower || p > upper) continue;
        if (zb && (nearest || opac)) {
          // Only a strictly nearer voxel replaces the stored one, so at equal depth the first one
          // met stays. The value goes to the opacity buffer when blending and straight to the
          // projection for the nearest-point method, which needs nothing more.
          if (zz < Work.zbuf[size_t(off)]) {
            Work.zbuf[size_t(off)] = SInt16(std::clamp<SInt32>(zz, -32768, 32767));
            target[off] = Depthcuesurf < 100 ? cue(Depthcuesurf, p, zz) : UInt8(p);
          }
          if (nearest) continue;
        }
        if (mean) {
          Work.sum[size_t(off)] += p;
          Work.count[size_t(off)] = SInt16(Work.count[size_t(off)] + 1);
        } else if (bright) {
          if (Depthcueint < 100) {
            UInt8& bv = Work.bright[size_t(off)];
            SInt16& bz = Work.brightz[size_t(off)];
            // Among equally bright voxels the nearer one wins, as its depth decides how far the
            // value is cued.
            if (p < bv || (p == bv && zz < bz)) {
              bv = UInt8(p);
              bz = SInt16(std::clamp<SInt32>(zz, -32768, 32767));
              proj[off] = cue(Depthcueint, p, zz);
            }
          } else if (p < proj[off]) {
            proj[off] = UInt8(p);
          }
        }
      }
    }
    if (progress) {
      Updateprogresspercent(SInt16(90 * k / j.nslices + 10));
      // Asked once per slice. The return skips the division and blending below, so the projection
      // is unfinished and the caller must not keep it as a view.
      if (Commandperiod()) {
        Beep();
        return false;
      }
    }
  }
  // Pixels that no voxel reached have a count of 0 and keep 255. This must precede the blend,
  // which reads the finished mean from proj.
  if (mean)
    for (SInt64 o = 0; o < projsize; ++o)
      if (Work.count[size_t(o)] > 0) proj[o] = UInt8(Work.sum[size_t(o)] / Work.count[size_t(o)]);
  // Weighted mean of surface and interior: opacity 25 with surface 100 and interior 180 gives
  // (2500 + 13500) / 100 = 160.
  if (opac)
    for (SInt64 o = 0; o < projsize; ++o)
      proj[o] = UInt8((Opacity * Work.opacity[size_t(o)] + (100 - Opacity) * proj[o]) / 100);
  if (Axisofrotation == 2) {
    // Isolated holes left by the rotation are filled from their four neighbours.
    for (SInt32 y = 1; y + 1 < ph; ++y)
      for (SInt32 x = 1; x + 1 < pw; ++x) {
        // Filling in place does not depend on the scan order: of two adjoining holes neither has
        // four filled neighbours, so both stay. Edge pixels lack a neighbour and are left out.
        UInt8* q = proj + SInt64(y) * pw + x;
        if (*q == 255 && q[-1] != 255 && q[1] != 255 && q[-pw] != 255 && q[pw] != 255)
          *q = UInt8((q[-1] + q[1] + q[-pw] + q[pw]) / 4);
      }
  }
  return true;
}

bool Showprojectdialogbox() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->StackInfo) return false;
  StackInfo* st = p->StackInfo;
  const SInt32 axis0 = Axisofrotation, method0 = Projectionmethod;
  const SInt16 init0 = Initangle, total0 = Totalangle, inc0 = Angleinc, op0 = Opacity, ds0 = Depthcuesurf,
               di0 = Depthcueint;
  const bool save0 = Saveprojections, min0 = MinProjSize;
  // Done before the opening values are noted below, so Cancel returns to the density slice's
  // bounds and not to the earlier ones.
  if (DensitySlicing) {
    Transparencylower = Slicestart;
    Transparencyupper = Sliceend;
  }
  const SInt16 lo0 = Transparencylower, hi0 = Transparencyupper;
  DialogPtr d = Getgreydialog(kProjectDialog);
  if (!d) return false;
  const double spacing0 = st->SliceSpacing > 0 ? st->SliceSpacing : 1.0;
  Setdreal(d, 3, spacing0, 1);
  Setdnum(d, 4, Initangle);
  Setdnum(d, 5, Totalangle);
  Setdnum(d, 6, Angleinc);
  Setdnum(d, 7, Transparencylower);
  Setdnum(d, 8, Transparencyupper);
  Setdnum(d, 9, Opacity);
  // The dialog shows the strength of the cueing, the setting holds the share free of it: a setting
  // of 0 appears as 100. Lines that read these two fields must turn them round again.
  Setdnum(d, 10, 100 - Depthcuesurf);
  Setdnum(d, 11, 100 - Depthcueint);
  auto marks = [&]() {
    for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(12 + i), Axisofrotation == i);
    for (SInt16 i = 0; i < 3; ++i) Setdlogitem(d, SInt16(28 + i), Projectionmethod == i);
    Setdlogitem(d, 15, Saveprojections);
    Setdlogitem(d, 16, MinProjSize);
  };
  marks();
  SelectDialogItemText(d, 3, 0, 32767);
  Outlinebutton(d, 1, 16);
  bool ok = false;
  for (;;) {
    ModalDialog(Filterproc, &Itemhit);
    const SInt16 item = Itemhit;
    // Clicks change the settings at once, so that marks can redraw from them; the copies taken at
    // the start undo this on Cancel.
    if (item >= 12 && item <= 14) Axisofrotation = item - 12;
    else if (item >= 28 && item <= 30) Projectionmethod = item - 28;
    else if (item == 15) Saveprojections = !Saveprojections;
    else if (item == 16) MinProjSize = !MinProjSize;
    marks();
    if (item == 2) break;
    if (item != 1) continue;
    // Every field checked; one out of range goes back to its opening value.
    bool valid = true;
    // For the real field the lower limit itself is refused, so a spacing of 0 fails; whole numbers
    // may equal either limit. All fields are checked before the dialog goes on, so one OK resets
    // every bad one.
    auto check = [&](SInt16 it, double lo, double hi, double back, bool real) {
      const double v = real ? Getdreal(d, it) : double(Getdnum(d, it));
      const bool in = real ? (v > lo && v <= hi) : (v >= lo && v <= hi);
      if (!in) {
        valid = false;
        if (real) Setdreal(d, it, back, 1);
        else Setdnum(d, it, SInt32(back));
        Beep();
      }
    };
    check(3, 0, 1023, spacing0, true);
    check(4, 0, 360, init0, false);
    check(5, 0, 360, total0, false);
    check(6, 0, 360, inc0, false);
    check(7, 0, 255, lo0, false);
    check(8, 0, 255, hi0, false);
    check(9, 0, 100, op0, false);
    check(10, 0, 100, 100 - ds0, false);
    check(11, 0, 100, 100 - di0, false);
    // Field 3 holds an accepted or restored spacing by now, so it can be stored even when another
    // field failed. The other fields are stored only if all are valid.
    st->SliceSpacing = single(Getdreal(d, 3));
    if (!valid) continue;
    Initangle = SInt16(Getdnum(d, 4));
    Totalangle = SInt16(Getdnum(d, 5));
    Angleinc = SInt16(Getdnum(d, 6));
    Transparencylower = SInt16(Getdnum(d, 7));
    Transparencyupper = SInt16(Getdnum(d, 8));
    Opacity = SInt16(Getdnum(d, 9));
    Depthcuesurf = SInt16(100 - Getdnum(d, 10));
    Depthcueint = SInt16(100 - Getdnum(d, 11));
    ok = true;
    break;
  }
  DisposeDialog(d);
  Restoreimagecolours();
  if (!ok) {
    Axisofrotation = axis0, Projectionmethod = method0, Initangle = init0, Totalangle = total0, Angleinc = inc0;
    Opacity = op0, Depthcuesurf = ds0, Depthcueint = di0, Saveprojections = save0, MinProjSize = min0;
    Transparencylower = lo0, Transparencyupper = hi0;
  }
  return ok;
}

void Doprojection() {
  PicInfo* src = Info;
  if (src == NoInfo || !src->StackInfo) {
    Putmessage("Stack required");
    return;
  }
  Showwatch();
  // Remembered so that finish removes only a selection made here and leaves the user's own in
  // place.
  const bool madeSelection = !src->RoiShowing;
  if (madeSelection) Selectall(false);
  if (Notinbounds()) {
    if (madeSelection) Killroi();
    return;
  }
  StackInfo* st = src->StackInfo;
  const Rect r = src->RoiRect;
  const SInt32 left = r.left, top = r.top, w = r.right - r.left, h = r.bottom - r.top;
  const SInt32 n = Projectioncount(Totalangle, Angleinc);
  const SInt32 nslices = st->nSlices;
  const double spacing = st->SliceSpacing > 0 ? st->SliceSpacing : 1.0;
  const double depth = nslices * spacing;
  SInt32 pw, ph;
  // A box turned about an axis reaches at most its diagonal: height 30 and depth 40 need 50 rows.
  // The minimal size keeps the dimension along the x or y axis unchanged; in the other cases both
  // dimensions get a diagonal with the depth.
  if (MinProjSize && Axisofrotation == 0) {
    pw = w, ph = Roundaway(std::sqrt(depth * depth + double(h) * h));
  } else if (MinProjSize && Axisofrotation == 1) {
    pw = Roundaway(std::sqrt(depth * depth + double(w) * w)), ph = h;
  } else {
    pw = Roundaway(std::sqrt(depth * depth + double(w) * w));
    ph = Roundaway(std::sqrt(double(h) * h + depth * depth));
  }
  if (pw & 1) ++pw;
  const SInt16 startSlice = st->CurrentSlice;
  // Every exit from here on must pass through this, to free the buffers and put the source back on
  // its slice. Windows may have been closed meanwhile, so each record is checked before Info is
  // set to it.
  auto finish = [&]() {
    release();
    if (Infoexists(src)) {
      PicInfo* now = Info;
      Info = src;
      Selectslice(startSlice);
      if (madeSelection) Killroi();
      if (now != src && Infoexists(now)) Info = now;
    }
  };
  if (pw < 1 || ph < 1 || pw > MaxPicWidth || ph > MaxPicHeight) {
    Putmessage("The projection would be too large.");
    finish();
    return;
  }
  const size_t projsize = size_t(pw) * size_t(ph);
  if (!allocate(projsize)) {
    abortRun(true);
    finish();
    return;
  }
  std::vector<UInt8> proj;
  try {
    proj.assign(projsize, 255);
  } catch (const std::bad_alloc&) {
    abortRun(true);
    finish();
    return;
  }
  bool forcedSave = false;
  // The estimate is made in double, since views times pixels can exceed 32 bits. If the user
  // agrees to save instead, forcedSave makes sure the setting is switched back after the run.
  if (!Saveprojections && double(Getfreemem()) < double(n) * double(projsize) + 512424.0) {
    if (Putmessagewithcancel("Insufficient memory to create entire stack of projections.  Projection images will be "
                             "saved to disk.") != 1) {
      abortRun(false);
      finish();
      return;
    }
    Saveprojections = forcedSave = true;
  }
  std::vector<const UInt8*> slices(static_cast<size_t>(nslices));
  // Slices are numbered from 1, the vector from 0. The bare addresses are used for every angle, so
  // the pixel blocks must neither move nor be freed before the loop ends.
  for (SInt32 k = 1; k <= nslices; ++k) slices[size_t(k - 1)] = reinterpret_cast<const UInt8*>(*st->PicBaseH[k]);
  Projectionjob job;
  job.slices = slices.data();
  job.rb = src->RowBytes;
  job.nslices = nslices;
  job.left = left, job.top = top, job.w = w, job.h = h;
  job.spacing = spacing;
  job.pw = pw, job.ph = ph;
  SInt32 angle = Initangle;
  std::string timeText = "?";
  SInt32 firstTicks = 0;
  PicInfo* out = nullptr;
  static const char* const kAxisNames[3] = {"Projection X ", "Projection Y ", "Projection Z "};
  for (SInt32 i = 1; i <= n; ++i) {
    const UInt32 t0 = TickCount();
    bool made = false;
    if (Saveprojections) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%s%3d", kAxisNames[std::clamp<SInt32>(Axisofrotation, 0, 2)], int(angle));
      Info = src;
      made = Newpicwindow(Str255(buf), SInt16(pw), SInt16(ph));
      out = made ? Info : nullptr;
    } else if (i == 1) {
      Info = src;
      made = Newpicwindow("Projections", SInt16(pw), SInt16(ph));
      out = made ? Info : nullptr;
    } else {
      // Addslice works on the current picture, so the projections stack must be made current
      // first; the user may also have lost that window, hence the check.
      Info = out;
      made = Infoexists(out) && Addslice(false);
    }
    if (!made) {
      abortRun(false);
      break;
    }
    char buf[120];
    std::snprintf(buf, sizeof buf, "Projecting: %d/%d (%d\xA1, %s)", int(i), int(n), int(angle), timeText.c_str());
    Openprogressbox(Str255(buf), true);
    // Slice pixels are read through their blocks, so the source stack need not be current.
    const bool done = Projectonce(job, angle, proj.data(), true);
    // Copied row by row because a window's RowBytes can differ from pw, whereas proj has no gap
    // between rows.
    for (SInt32 y = 0; y < ph; ++y)
      std::memcpy(out->PixelBase + ptrdiff_t(y) * out->RowBytes, proj.data() + size_t(y) * size_t(pw), size_t(pw));
    Closeprogressbox();
    if (!done) {
      // After a stop, the slice added for a later view is deleted, or the window meant for saving
      // is closed. Views completed earlier stay.
      if (i > 1 && !Saveprojections) {
        Info = out;
        Deleteslice();
      } else if (Saveprojections) {
        Getridofwindow(out);
        out = nullptr;
      }
      break;
    }
    Info = out;
    if (Saveprojections) {
      Saveas(Emptyfspec);
      Getridofwindow(out);
      out = nullptr;
    } else if (i == 1) {
      // The first view is an ordinary window until here; it has to become a stack before the next
      // round can add a slice.
      if (!Makestackfromwindow()) {
        abortRun(false);
        break;
      }
      out->StackInfo->SliceSpacing = 1.0f;
    }
    if (i == 1) firstTicks = SInt32(TickCount() - t0);
    // Time left, judged by the first view at 60 ticks a second: 300 ticks with 10 views to go are
    // 3000 ticks, shown as 0:50 in the next progress text.
    const SInt32 remain = firstTicks * (n - i);
    std::snprintf(buf, sizeof buf, "%d:%02d", int(remain / 3600), int((remain / 60) % 60));
    timeText = buf;
    // Keeps the angle within 0 to 359: 350 plus 20 becomes 10.
    angle = ((angle + Angleinc) % 360 + 360) % 360;
    if (out) {
      Info = out;
      Updatepicwindow();
    }
  }
  if (forcedSave) Saveprojections = false;
  finish();
  // Runs after finish, which may leave the source current. In the saving mode out is null after a
  // completed run, and nothing is brought forward.
  if (out && Infoexists(out)) {
    Info = out;
    if (out->Wptr) SelectWindow(out->Wptr);
    Updatepicwindow();
  }
}

void Project() {
  // Tested here as well because the dialog returns false without a message when there is no stack.
  if (Info == NoInfo || !Info->StackInfo) {
    Putmessage("Stack required");
    return;
  }
  if (Showprojectdialogbox()) Doprojection();
}
