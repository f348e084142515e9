#include "morphology/morphshared.h"

#include <algorithm>
#include <cmath>

#include "base/filespecs.h"
#include "base/keys.h"
#include "base/navservices.h"
#include "base/pathnames.h"
#include "base/strings.h"
#include "cells/cellrun.h"
#include "cells/folderbatch.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "platform/files/files.h"
#include "display/closing.h"
#include "state/settings.h"
#include "text/folders.h"
#include "text/rename.h"
#include "text/sessionlog.h"

bool Openforrun(const FSSpec& spec) {
  PicInfo* before = Info;
  const SInt16 npics = Npics;
  SOK = Doopen(spec) && Info != NoInfo && (Info != before || Npics > npics);
  return SOK;
}

bool Chooserunfolder(bool saveinparent) {
  FSSpec chosen = FolderSpec;
  if (!Navservchoosefolder(chosen)) return false;
  CellsLoadFolder = chosen.name.empty() ? Getfolderspec(chosen) : chosen;
  CellsSaveFolder = saveinparent ? Getfolderspec(CellsLoadFolder) : CellsLoadFolder;
  return Getallcellsfspecs();
}

bool Openrunimage(const Str255& title) {
  Navservwintitle = title;
  SOK = Doopennavserv();
  if (!SOK || Info == NoInfo) return false;
  Cellstotalnumimages = 1;
  CellsLoadFolder = Getfolderspec(FileSpec);
  CellsSaveFolder = CellsLoadFolder;
  return true;
}

void Writerunhead(const Str255& nameandversion) {
  Diagnosticlog(nameandversion);
  Diagnosticlog("+");
  Diagnosticlog(Str255("+Load: ") + Abbrevpathname(CellsLoadFolder, true, 50));
  Diagnosticlog(Str255("+Save: ") + Abbrevpathname(CellsSaveFolder, true, 50));
  Diagnosticlog("+");
  Diagnosticlog("+");
}

Str255 Runimagecount() {
  return Numtogpcstr(Fileindexinthisfolder + Filesdoneinprevfolders) + " of " + Numtogpcstr(Numfilesinbatch);
}

void Releaserunimage(PicInfo* image, bool batch) {
  if (batch) {
    Getridofwindow(image);
  } else {
    Info = image;
    Resetgraymap();
  }
}

Str63 Safefilename(const Str255& name) {
  std::string s = name.str();
  for (char& c : s)
    if (c == '/' || c == ':' || c == '\0') c = '-';
  if (s.find_first_not_of('.') == std::string::npos) s.insert(0, 1, '_');
  if (s.size() > 63) s.resize(63);
  return Str63(s);
}

void Runmorphfolders(const std::function<void()>& folderStart, const std::function<void(const FSSpec&)>& beforeOpen,
                     const std::function<void()>& analyse) {
  for (SInt16 i = 0; i <= Cellsnumfolders; ++i) {
    Filesdoneinprevfolders = Cellsnumfilesinprev[size_t(i)];
    folderStart();
    if (Cellsnumfilesinfolder[size_t(i)] > 0 && !Abortanalysis) {
      for (SInt16 j = 1; j <= Cellsnumfilesinfolder[size_t(i)]; ++j) {
        Fileindexinthisfolder = j;
        const Dirrec& d = Cellssortdirrec[size_t(i)][size_t(j)];
        beforeOpen(d.Fspec);
        FileSpec = d.Fspec;
        if (Openforrun(FileSpec)) analyse();
        else Diagnosticlog(Str255("+Could not open ") + Str255(d.Fspec.name) + ": skipped.");
        if (Abortbrisca()) break;
      }
    }
    if (Abortbrisca()) break;
  }
}

double Skeletonlength(const std::vector<std::pair<SInt32, SInt32>>& pixels) {
  if (pixels.empty()) return 0;
  SInt32 x0 = pixels[0].first, x1 = x0, y0 = pixels[0].second, y1 = y0;
  for (const auto& [x, y] : pixels) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  // A frame of one pixel round the box, so that every neighbour is inside.
  const SInt64 w = SInt64(x1) - x0 + 3, h = SInt64(y1) - y0 + 3;
  std::vector<UInt8> on(size_t(w * h), 0);
  auto at = [&](SInt32 x, SInt32 y) { return size_t((SInt64(y) - y0 + 1) * w + (SInt64(x) - x0 + 1)); };
  for (const auto& [x, y] : pixels) on[at(x, y)] = 1;
  // The ring of neighbours in order round the centre.
  static const SInt32 rx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, ry[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  auto ring = [&](size_t i, int k) { return on[size_t(SInt64(i) + ry[k] * w + rx[k])] != 0; };
  // A corner pixel whose neighbours form one connected group round it is a
  // step of a staircase or part of a lump: taken out, its neighbours stay
  // joined. Repeated until none is left.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [x, y] : pixels) {
      const size_t i = at(x, y);
      if (!on[i]) continue;
      // Only the corner of an L (two side neighbours at a right angle) is
      // passed over: a line's end keeps its pixel.
      bool corner = false;
      for (int k = 0; k < 8; k += 2) corner |= ring(i, k) && ring(i, (k + 2) % 8);
      if (!corner) continue;
      int groups = 0;
      // Groups of neighbours, 8-connected along the ring: a side neighbour
      // joins both its corner neighbours, a corner only its side ones.
      bool seen[8] = {};
      for (int k = 0; k < 8; ++k) {
        if (!ring(i, k) || seen[k]) continue;
        ++groups;
        std::vector<int> todo{k};
        seen[k] = true;
        while (!todo.empty()) {
          const int c = todo.back();
          todo.pop_back();
          for (int d : {-1, 1, -2, 2}) {
            // Two steps along the ring join only through a side pixel.
            if ((d == -2 || d == 2) && c % 2 == 1) continue;
            const int m = (c + d + 8) % 8;
            if (ring(i, m) && !seen[m]) seen[m] = true, todo.push_back(m);
          }
        }
      }
      if (groups == 1) {
        on[i] = 0;
        changed = true;
      }
    }
  }
  double length = 0;
  SInt64 ends = 0;
  for (const auto& [x, y] : pixels) {
    const size_t i = at(x, y);
    if (!on[i]) continue;
    int n = 0;
    for (int k = 0; k < 8; ++k) {
      if (!ring(i, k)) continue;
      ++n;
      // Each step once (from the pixel before it in the ring's first half);
      // a diagonal step bridged by a side pixel is walked through that pixel.
      if (k >= 4) continue;
      if (k % 2 == 0) length += 1;
      else if (!ring(i, k - 1) && !ring(i, (k + 1) % 8)) length += std::sqrt(2.0);
    }
    // A lone pixel is both ends of its line.
    ends += n == 0 ? 2 : n == 1 ? 1 : 0;
  }
  // Each line end reaches half a pixel beyond its centre.
  return length + 0.5 * double(ends);
}
