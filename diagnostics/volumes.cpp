/*
 * Scans the mounted volumes into a 1-based table of rounded megabyte sizes and presents that table
 * as text lines or as bars in a dialog. Getvolsizeinfo fills the table, and the lookup and text
 * functions read whatever the last scan left. Drawdisks scans again, derives one scale from the
 * largest shown volume, and then draws icon, ticks and bar per volume and a labelled scale below
 * the last one. The drawing helpers take scale, steps and colours from file-level variables, so
 * Drawdisks must set these before calling them.
 */
#include "diagnostics/volumes.h"

#include <algorithm>
#include <cmath>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/prompts.h"
#include "diagnostics/format.h"
#include "display/displayglobals.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/quickdraw/quickdraw.h"
#include "text/textwindows.h"

namespace {

// The dialog's drawing state, set afresh each time the group is drawn.
SInt32 Diskstep = 100;
SInt32 Disktick = 20;
bool Diskgb = false;
// Megabytes per pixel, shared by all bars; 0 means there is no scale, and the helpers test for it
// before dividing.
double Mbperpixel = 0;
RGBColor barColour, barBackground, shadowGrey;

}  // namespace

// Shifts to whole megabytes, then rounds: 500107862016 bytes are 476940 MB, stored as 476900. A
// volume under 50 MB becomes 0.
SInt32 Bytestomb(UInt64 bytes) {
  // 64 bits through the rounding: a disk of 2 PB and more would not fit 32.
  const SInt64 mb = SInt64(bytes >> 20);
  const SInt64 r = Roundaway64(double(mb) / 100.0) * 100;
  return SInt32(std::min<SInt64>(r, 0x7FFFFFFF));
}

SInt32 Blockstomb(UInt16 blocks, SInt32 blocksize) {
  // Dividing the blocks by 1024 first makes the product kilobytes: 40000 blocks of 32768 bytes
  // give 39 * 32768 = 1277952 KB, then 1248 MB, rounded to 1250.
  const SInt64 kb = SInt64(blocks / 1024) * blocksize;
  const SInt64 mb = kb / 1024;
  return SInt32(SInt16(Roundaway64(double(mb) / 50.0) * 50));
}

SInt32 Getvolsizeinfo() {
  Str255 defName;
  SInt16 defVol = 0;
  SInt32 defDir = 0;
  // The default volume and directory are remembered here and set again once the scan is done.
  Err = HGetVol(defName.data, &defVol, &defDir);
  // Every Linux volume answers the extended query with 64-bit byte counts.
  Hfsplus = true;
  Nvols = 0;
  Nvolsleftout = 0;
  Totaldisksize = 0;
  Numgbvols = 0;
  const int count = Registermountedvolumes();
  for (int index = 1; index <= count; ++index) {
    XVolumeParam pb;
    Str255 name;
    pb.ioNamePtr = name.data;
    pb.ioVolIndex = SInt16(index);
    // A volume that fails to answer is skipped and does not count as left out.
    if (PBXGetVolInfoSync(&pb) != noErr) continue;
    // The call writes through a raw pointer to a Pascal string, whose byte 0 holds the length.
    name.setLength(name.data[0]);
    if (Nvols >= kVoltableSlots) {
      ++Nvolsleftout;  // the table is full: the volume is not entered
      continue;
    }
    // The increment comes before the indexing, so entries start at 1 and slot 0 stays unused.
    Volrec& v = Voltable[++Nvols];
    v.name = name;
    v.vrefnum = pb.ioVRefNum;
    v.total = Bytestomb(pb.ioVTotalBytes);
    v.free = Bytestomb(pb.ioVFreeBytes);
    // Taken from the rounded figures, so used and free always add up to total in the bars and
    // lines.
    v.used = v.total - v.free;
    Totaldisksize = SInt32(std::min<SInt64>(SInt64(Totaldisksize) + v.total, 0x7FFFFFFF));
    if (v.total > 900) ++Numgbvols;
  }
  // A slot the scan did not fill names no mounted volume any more.
  for (int k = Nvols + 1; k <= kVoltableSlots; ++k) Voltable[k] = Volrec{};
  Nshownvols = SInt16(std::min<int>(Nvols, kShownVolumes));
  Err = HSetVol(defName.pascal(), defVol, defDir);
  return SInt32(Roundaway64(double(Totaldisksize) / 100.0) * 100);
}

// Answers from the last scan without starting a new one. Cleared slots have reference number 0, so
// a request for 0 must not match them.
SInt32 Freediskspace(SInt16 vrefnum) {
  SInt32 free = 0;
  for (int k = 1; k <= kVoltableSlots; ++k)
    if (Voltable[k].vrefnum == vrefnum && vrefnum != 0) free = Voltable[k].free;
  return free;
}

void Dodiskdiagnostics() {
  for (int k = 1; k <= Nshownvols; ++k) {
    const Volrec& v = Voltable[k];
    const std::string line =
        diag::Pad(diag::Str(v.name), 14) + diag::Rj(v.vrefnum, 4) + diag::Rj(v.total, 8) + diag::Rj(v.used, 8) + diag::Rj(v.free, 8);
    Inserttext(Str255(line), true);
  }
}

// Picks the first row whose limit holds the value, so the rows must stay in ascending order. For
// example, 476900 passes 300000 and gets a step of 100000. Limit divided by step is 6 in each row
// but the last, where it is 12.
SInt32 Diskstepfor(SInt32 b) {
  if (b < 0) return 10000;
  const struct {
    SInt32 upto, step;
  } steps[] = {{600, 100},     {1200, 200},     {3000, 500},      {6000, 1000},      {12000, 2000}, {30000, 5000},
               {60000, 10000}, {120000, 20000}, {300000, 50000}, {1200000, 100000}};
  for (const auto& s : steps)
    if (b <= s.upto) return s.step;
  return 200000;
}

namespace {

Rect itemRect(SInt16 item) {
  Rect r{};
  if (Dlogref) Getditemrect(Dlogref, item, r);
  return r;
}

// The volume's icon: a CD for a small volume named as one, else a disk.
void showVolumeIcon(int i) {
  const Volrec& v = Voltable[i];
  const std::string name = diag::Str(v.name);
  // Totals are multiples of 100, so the size test in effect accepts 200 to 700 MB.
  const bool cd = (name.find(" CD") != std::string::npos || name.rfind("PCD", 0) == 0) && v.total >= 121 && v.total <= 700;
  // Volumes 1 to 5 use items 33 to 37 for a disk and 48 to 52 for a CD.
  const SInt16 item = SInt16(cd ? i + 47 : i + 32);
  ShowDialogItem(Dlogref, item);
  Rect r = itemRect(item);
  RGBForeColor(&Blackrgb);
  if (cd) {
    FrameOval(&r);
    Rect hole{SInt16((r.top + r.bottom) / 2 - 2), SInt16((r.left + r.right) / 2 - 2), SInt16((r.top + r.bottom) / 2 + 2),
              SInt16((r.left + r.right) / 2 + 2)};
    FrameOval(&hole);
  } else {
    FrameRect(&r);
    MoveTo(SInt16(r.left + 2), SInt16(r.bottom - 4));
    LineTo(SInt16(r.right - 3), SInt16(r.bottom - 4));
  }
}

void drawDiskTicks(int i) {
  if (Mbperpixel <= 0 || Disktick <= 0) return;
  const Rect r = itemRect(SInt16(i + 27));
  for (SInt32 k = 0; k <= Biggestdisk / Disktick; ++k) {
    const SInt16 x = SInt16(Roundaway64(r.left + double(k) * Disktick / Mbperpixel));
    MoveTo(x, SInt16(r.bottom + 5));
    // Disktick is a fifth of Diskstep, so every fifth tick falls on a labelled value and gets a
    // longer, coloured mark.
    if (k % 5 == 0) {
      RGBForeColor(&barColour);
      LineTo(x, SInt16(r.bottom + 7));
    } else {
      RGBForeColor(&shadowGrey);
      LineTo(x, SInt16(r.bottom + 5));
    }
  }
}

Str255 diskLabel(SInt32 value) {
  if (!Diskgb) return Str255(std::to_string(value));
  // One decimal is kept below 8000 MB: 5000 gives 4.9, while 476900 gives 466.
  return Str255(diag::Rjr(value / 1024.0, 0, value < 8000 ? 1 : 0));
}

void drawDiskLabel(const Rect& bar, SInt32 value, SInt16 nameWidth) {
  const Str255 text = diskLabel(value);
  const SInt16 w = StringWidth(text);
  // Centres the label over the bar's right end if it clears the volume name, else puts it just
  // after the name. With a name of 60 pixels and a label of 20, the bar must be longer than 72.
  if (bar.right > bar.left + nameWidth + w / 2 + 2) MoveTo(SInt16(bar.right - w / 2), SInt16(bar.top - 3));
  else MoveTo(SInt16(bar.left + nameWidth + 2), SInt16(bar.top - 3));
  DrawString(text);
}

void drawDiskBar(int i) {
  const Volrec& v = Voltable[i];
  Rect r = itemRect(SInt16(i + 27));
  RGBForeColor(&Blackrgb);
  MoveTo(r.left, SInt16(r.top - 3));
  const Str255 name = v.name;
  DrawString(name);
  const SInt16 nameWidth = StringWidth(name);
  // With no scale (every volume empty or tiny) the names stand alone.
  if (Mbperpixel <= 0) return;
  const int e = v.total > 1000 ? 25 : v.total > 100 ? 20 : 15;
  // Converts the gap of e pixels into megabytes, to compare with the free space below.
  const SInt64 u = Roundaway64(e * Mbperpixel);
  // The extra pixel keeps a bar visible even for a volume of 0 MB.
  r.right = SInt16(Roundaway64(r.left + v.total / Mbperpixel + 1));
  // The shadow is painted first, so that the bar covers all but its offset edge.
  Rect shadow = r;
  OffsetRect(&shadow, 2, 2);
  RGBForeColor(&shadowGrey);
  PaintRect(&shadow);
  RGBForeColor(&barBackground);
  PaintRect(&r);
  RGBForeColor(&Blackrgb);
  FrameRect(&r);
  RGBForeColor(&barColour);
  drawDiskLabel(r, v.total, nameWidth);
  Rect used = r;
  used.right = SInt16(Roundaway64(r.left + v.used / Mbperpixel + 1));
  RGBForeColor(&barColour);
  PaintRect(&used);
  // The used figure appears only if its bar reaches well past the name and the free part is wide
  // enough to keep it apart from the total's label.
  if (Roundaway64(v.used / Mbperpixel) > nameWidth + 10 && v.free > u) drawDiskLabel(used, v.used, nameWidth);
  RGBForeColor(&Blackrgb);
  FrameRect(&used);
}

void drawDiskScale() {
  if (Nshownvols < 1 || Mbperpixel <= 0 || Diskstep <= 0) return;
  const Rect r = itemRect(SInt16(Nshownvols + 27));
  RGBForeColor(&barColour);
  for (SInt32 j = 0; j <= Biggestdisk / Diskstep; ++j) {
    const double x = r.left + double(j) * Diskstep / Mbperpixel;
    const Str255 text = Diskgb ? Str255(std::to_string(SInt64(j) * Diskstep / 1000)) : Str255(std::to_string(SInt64(j) * Diskstep));
    MoveTo(SInt16(Roundaway64(x - StringWidth(text) / 2 + 1)), SInt16(r.bottom + 20));
    DrawString(text);
  }
  // The pen still stands after the last number, so the unit follows it directly.
  DrawString(Str255(Diskgb ? " Gb" : " Mb"));
}

}  // namespace

void Drawdisks() {
  if (!Dlogref) return;
  SetPort(GetDialogPort(Dlogref));
  barColour = Membarcol;
  barBackground = Membarbkgrnd;
  shadowGrey = Shadowgreyrgb;
  Totaldisksize = Getvolsizeinfo();
  Biggestdisk = 0;
  // Only shown volumes set the scale; a larger one further down the table has no influence.
  for (int k = 1; k <= Nshownvols; ++k) Biggestdisk = std::max(Biggestdisk, Voltable[k].total);
  Diskstep = Diskstepfor(Biggestdisk);
  Diskgb = Biggestdisk > 3000;
  Disktick = Diskstep / 5;
  // The first bar's item gives the full width for the scale. At 300 pixels and 476900 MB, one
  // pixel stands for about 1590 MB.
  const Rect first = itemRect(28);
  const SInt16 width = SInt16(first.right - first.left);
  // A largest volume of 0 MB leaves no scale: the bars are not drawn.
  Mbperpixel = width > 0 && Biggestdisk > 0 ? double(Biggestdisk) / width : 0;
  // Font and size must be set before the helpers run, because they place labels by StringWidth.
  TextFont(Geneva);
  TextSize(9);
  // Hides both sets of icon items, so that a volume changing kind or disappearing since the last
  // drawing leaves no old icon showing.
  for (SInt16 item = 33; item <= 52; ++item) HideDialogItem(Dlogref, item);
  for (int i = 1; i <= Nshownvols; ++i) {
    showVolumeIcon(i);
    drawDiskTicks(i);
    drawDiskBar(i);
  }
  drawDiskScale();
  RGBForeColor(&Blackrgb);
}
