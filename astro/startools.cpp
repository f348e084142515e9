/*
 * Finds a star's centre from its light, draws marks and labels, places windows, and runs a listing
 * and a binning command. The star search and the binning work on the active image through the
 * global Info and read it line by line. Homeinonstar chains Findstarcentre, each step starting
 * from the point the last one gave. The listing talks to the raw file readers through globals:
 * Astroorv picks the reader, SOK carries its success, and the Exif values are read back after each
 * call. Flags set for a command must be reset at its end, since other code sees them too.
 */
#include "astro/startools.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <vector>

#include "astro/astro.h"
#include "astro/rawcorrect.h"
#include "astro/rawframe.h"
#include "astro/rawplanes.h"
#include "base/companion.h"
#include "base/filespecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "measure/distributions.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "fileio/fileioglobals.h"
#include "fileio/tiff/tifftags.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"
#include "display/closing.h"
#include "display/windowplacement.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/rename.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

bool Opennefimage();
bool Openpefimage();

namespace {

// The weighted centre of the darkest values along a line of pixels
// (a star is bright: low values), from `from` to `to` within the line.
// Adds its weight and weighted centre to the sums.
void lineCentre(const std::vector<UInt8>& line, SInt32 from, SInt32 to, SInt32 length, double& sumW, double& sumWC) {
  // A range wholly outside the line ends up with from above to and adds nothing to the sums.
  from = std::max<SInt32>(from, 0);
  to = std::min<SInt32>(to, length - 1);
  if (from > to) return;
  UInt8 m = 255;
  for (SInt32 x = from; x <= to; ++x) m = std::min(m, line[size_t(x)]);
  // The minimum surely occurs in the range, so both searches stop inside it; they find its first
  // and last place.
  SInt32 x1 = from, x2 = to;
  while (line[size_t(x1)] != m) ++x1;
  while (line[size_t(x2)] != m) --x2;
  // The darker the minimum, the more the line counts: 55 weighs 200, and a line of 255 throughout
  // weighs nothing. The centre is the whole-number middle of the outermost minima, so 10 and 13
  // give 11.
  const double w = 255 - m;
  sumW += w;
  sumWC += w * ((x1 + x2) / 2);
}

}  // namespace

// A box reaching past the image is cut to it; a box without any light
// (all weights zero) leaves the point where it was.
Point Findstarcentre(Point p, SInt16 b) {
  PicInfo* info = Info;
  const SInt32 w = info->ImageWidth, h = info->ImageHeight;
  if (w < 1 || h < 1) return p;
  std::vector<UInt8> row(static_cast<size_t>(w)), col(static_cast<size_t>(h));
  double sw = 0, swc = 0;
  // Each row of the box votes for a horizontal centre. Minima of 55 centred at 40 and 155 centred
  // at 44 weigh 200 and 100, so the mean is 12400 / 300 = 41.3 and hc becomes 41.
  for (SInt32 y = std::max<SInt32>(0, p.v - b); y <= std::min<SInt32>(h - 1, p.v + b); ++y) {
    Getline(0, y, w, row.data());
    lineCentre(row, p.h - b, p.h + b, w, sw, swc);
  }
  const SInt16 hc = sw > 0 ? SInt16(Roundaway(swc / sw)) : p.h;
  sw = swc = 0;
  // The columns are taken about the new hc, not p.h, so the vertical centre is measured on the
  // star just found; their vertical range still lies about p.v.
  for (SInt32 x = std::max<SInt32>(0, hc - b); x <= std::min<SInt32>(w - 1, hc + b); ++x) {
    Getcolumn(x, 0, h, col.data());
    lineCentre(col, p.v - b, p.v + b, h, sw, swc);
  }
  const SInt16 vc = sw > 0 ? SInt16(Roundaway(swc / sw)) : p.v;
  return Point{vc, hc};
}

// Large boxes come first to catch a star far from p; the small last ones keep neighbours from
// pulling the centre. The counts 6, 4 and 3 must match the lengths of the step tables. The longest
// table, starting at 64, serves only a wide search with Astroorv at 50 or 53.
Point Homeinonstar(Point p, bool wide) {
  static const SInt16 kRaw[] = {64, 32, 32, 16, 16, 8}, kWide[] = {32, 16, 16, 8}, kNarrow[] = {16, 16, 8};
  const bool raw = Astroorv == 50 || Astroorv == 53;
  const SInt16* steps = wide ? (raw ? kRaw : kWide) : kNarrow;
  const int n = wide ? (raw ? 6 : 4) : 3;
  for (int i = 0; i < n; ++i) p = Findstarcentre(p, steps[i]);
  return p;
}

// Takes image coordinates. They are converted before the 10 is added, so the circle stays 20
// screen pixels across at any magnification.
void Circlestar(Point p) {
  Offscreentoscreen(p);
  PmForeColor(0);
  Rect r{SInt16(p.v - 10), SInt16(p.h - 10), SInt16(p.v + 10), SInt16(p.h + 10)};
  FrameOval(&r);
}

// Unlike Circlestar it converts nothing: p must already be in the coordinates of the port being
// drawn in.
void Drawcrossatstar(Point p) {
  PmForeColor(0);
  MoveTo(SInt16(p.h - 15), p.v);
  LineTo(SInt16(p.h + 15), p.v);
  MoveTo(p.h, SInt16(p.v - 15));
  LineTo(p.h, SInt16(p.v + 15));
}

void Drawrectlabel(const Rect& r, const Str255& label) {
  PmForeColor(127);
  FrameRect(&r);
  const SInt16 tw = StringWidth(label);
  // With sides at 10 and 110 and a text 40 wide, the pen starts at 40. The baseline lies half the
  // text size below the box's middle, so CurrentSize must fit the font in use.
  MoveTo(SInt16((r.left + r.right - tw) / 2), SInt16((r.top + r.bottom + CurrentSize) / 2));
  DrawString(label);
  PmForeColor(0);
}

void Openastroprogressbox() {
  Openprogressbox("", true);
  if (Progdialog) MoveWindow(GetDialogWindow(Progdialog), SInt16(Fullscreenwidth - 300), Picbasetop, false);
}

void Staggerastroimage(SInt16 n) {
  PicInfo* p = Info;
  const double mag = p->Magnification > 0 ? p->Magnification : 1.0;
  // Counts the steps of 22 pixels that fit into the free room. Room for 100 across and 70 down
  // gives 4 and 3, so m is 3: images 1 to 4 move on by 0, 22, 44 and 66, and the fifth starts
  // again at 0. An image larger than the screen gives a negative count, clamped to 0.
  const SInt32 kh = Roundaway((Screenwidth - Picbaseleft) - p->ImageWidth * mag) / 22;
  const SInt32 kv = Roundaway((Screenheight - Picbasetop) - p->ImageHeight * mag) / 22;
  const SInt32 m = std::min(std::clamp<SInt32>(kh, 0, 20), std::clamp<SInt32>(kv, 0, 20));
  // Adding m + 1 before the second remainder keeps k from going negative when n is 0 or less.
  const SInt32 k = ((n - 1) % (m + 1) + (m + 1)) % (m + 1);
  Movebackonscreen(SInt16(Picbaseleft + k * 22), SInt16(Picbasetop + k * 22));
}

void Listexifinfo() {
  Navservwintitle = "Select Folder of Raw Images";
  if (!Navservchoosefolder(FolderSpec)) return;
  if (!SessionLogInfo) Makesessionlog();
  const FSSpec top = FolderSpec.name.empty() ? Getfolderspec(FolderSpec) : FolderSpec;
  Sortdiralphanum(top);
  Numastroimages = SInt16(std::min<SInt32>(Numfilesinsortdir, 32767));
  Sessionlog("+ ");
  Sessionlog(Str255("+EXIF info from '") + Str255(top.name.view()) + "'\r");
  ORVwindow = true;
  OpeningAstroDSLR = true;
  Extractingexif = true;
  NeedProgress = Numfilesinsortdir > 5;
  Openprogressbox("Extracting EXIF info...", NeedProgress);
  SOK = true;
  for (SInt16 i = 1; i <= Numfilesinsortdir; ++i) {
    FileSpec = Sortdirrec[size_t(i)].Fspec;
    const std::string name = FileSpec.name.str();
    // Only the file name is lowered, so the suffix passed in must be in lower case.
    auto ends = [&](const char* s) {
      const std::string t(s);
      if (name.size() < t.size()) return false;
      for (size_t k = 0; k < t.size(); ++k)
        if (std::tolower(UInt8(name[name.size() - t.size() + k])) != t[k]) return false;
      return true;
    };
    Astroorv = ends(".nef") ? 50 : ends(".pef") ? 53 : 0;
    Updateprogressbar(i, Numfilesinsortdir);
    if (Astroorv != 0 && !Sortdirrec[size_t(i)].Isfolder) {
      Showmessage(Str255("\rLoading ") + Str255(FileSpec.name.view()));
      // Tells afterwards whether the reader opened a window that has to be closed again.
      const SInt16 before = Npics;
      // Cleared first, so that what a damaged file's header gave can be told
      // from the last file's values.
      Exifdatestamp = Str31();
      Exifexpt = 0;
      Exifiso = Nefiso = 0;
      SOK = Astroorv == 50 ? Opennefimage() : Openpefimage();
      if (Exifiso == 0 && Nefiso > 0) Exifiso = Nefiso;
      // A file whose frame failed is still listed if at least one tag was read.
      const bool tags = !Exifdatestamp.empty() || Exifexpt > 0 || Exifiso > 0;
      if (SOK || tags) {
        Str255 line = "+";
        line += Padwithspaces(Str255(name.substr(0, 14)), 14);
        line += " ";
        line += Str255(Exifdatestamp.view());
        line += Str255(Fixedhalfaway(Exifexpt, 8, 3));
        line += "s";
        line += Str255(Fixedhalfaway(Exifiso, 5, 0));
        // The tags were read; the frame itself was not.
        if (!SOK) line += "  image data damaged";
        Sessionlog(line);
      }
      Refreshsessionlog();
      // Without this reset one damaged file would end the whole listing at the SOK test below.
      SOK = true;
      Domembox();
      // A window the reader made for the file goes without a prompt.
      if (Npics > before && Info && Info != NoInfo) Getridofwindow(Info);
    }
    if (Commandperiod() || !SOK) break;
  }
  Closeprogressbox();
  Showmessage("  ");
  ORVwindow = false;
  OpeningAstroDSLR = false;
  Extractingexif = false;
  // The listing's frames are gone: later images are no camera frames.
  Astroorv = 0;
}

void Binpixels() {
  PicInfo* p = Info;
  const SInt16 n = AstroBins;
  if ((n != 2 && n != 3) || !p || p == NoInfo || !p->StackInfo || p->StackInfo->StackType != 1) return;
  Showmessage(Str255("\rBin Pixels ") + Long2str(n) + "x" + Long2str(n) + "...");
  SuppressLog = true;
  const SInt32 w = p->ImageWidth, h = p->ImageHeight;
  const SInt16 slices = std::min<SInt16>(3, p->StackInfo->nSlices);
  // The image is overwritten in place, so these buffers hold the only unfiltered copy of the rows
  // still needed. The image keeps its size.
  std::vector<UInt8> above(size_t(std::max<SInt32>(w, 1))), at(above.size()), below(above.size()), out(above.size());
  for (SInt16 s = 1; s <= slices; ++s) {
    Resettoslice(s);
    if (h < 3 || w < 3) continue;
    Getline(0, 0, w, above.data());
    Getline(0, 1, w, at.data());
    for (SInt32 y = 1; y <= h - 2; ++y) {
      Getline(0, y + 1, w, below.data());
      // Starting from a copy leaves the first and last pixel of the row as they were; the top and
      // bottom rows are never written.
      out = at;
      for (SInt32 x = 1; x <= w - 2; ++x) {
        SInt32 sum = 0, mean = 0;
        if (n == 2) {
          // The mean is taken over light, 255 minus the level, of this row and the one above, at x
          // and x + 1. Levels 200, 200, 100 and 101 give 419 / 4 = 104.75, rounded to 105, and so
          // level 150.
          sum = (255 - above[size_t(x)]) + (255 - above[size_t(x) + 1]) + (255 - at[size_t(x)]) + (255 - at[size_t(x) + 1]);
          mean = Roundaway(sum * 0.25);
        } else {
          for (const auto* line : {&above, &at, &below})
            for (SInt32 dx = -1; dx <= 1; ++dx) sum += 255 - (*line)[size_t(x + dx)];
          mean = Roundaway(sum / 9.0);
        }
        out[size_t(x)] = UInt8(std::clamp<SInt32>(255 - mean, 0, 255));
      }
      Putline(0, y, w, out.data());
      // The unfiltered row moves up, not the one just written; otherwise each mean would feed into
      // the next row's.
      above = at;
      at = below;
    }
  }
  Resettoslice(1);
  SuppressLog = false;
  // In a batch the title stays as it is.
  if (!AstroBatchProc) {
    Addbeforefilesuffix(Str255("B") + Long2str(n));
    Updatetitlebar();
    Updatewindowsmenuitem();
  }
  Updatepicwindow();
}
