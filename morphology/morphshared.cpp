#include "morphology/morphshared.h"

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
