/*
 * Stamps the files chosen in a dialog with the program's creator and a type picked from the name's
 * suffix and the present type. The folder test looks at the first chosen file alone, before
 * anything is written. The per-file step counts into a shared counter that its progress message
 * and the closing summary read, so the counter is zeroed before the loop.
 */
#include "text/filetypes.h"

#include "base/filetypes.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/textservices.h"
#include "fileio/fileioglobals.h"
#include "text/logcontext.h"

namespace {

SInt16 Changedcount = 0;

// Refuses, after telling the user, a file whose path names a system or
// applications folder (or whose own name does).
bool Typefolderallowed(const FSSpec& spec) {
  Str255 path = Fullpathname(spec, true);
  const std::string_view v = path.view();
  const size_t colon = v.find(':');
  // The part up to the first colon is cut off before the search, so a match there does not refuse
  // the file.
  if (colon != std::string_view::npos) path = Str255(v.substr(colon + 1));
  const std::string_view p = path.view();
  if (p.find("System") == std::string_view::npos && p.find("Applications") == std::string_view::npos) return true;
  Str255 line = "Change FileTypes in Folder\r";
  line += path;
  Showmessage(line);
  Putmessage("Changing the file types of any file in the System Folder or Applications folder is not permitted.");
  return false;
}

void Setfiletypeandcreator(const FSSpec& spec) {
  FInfo info;
  if (FSpGetFInfo(&spec, &info) != noErr) return;  // unreadable: left alone
  // Tested before the suffix, so an application named x.txt keeps both its type and its creator.
  if (info.fdCreator == FOUR_CHAR("MACS") || info.fdType == FOUR_CHAR("APPL")) return;
  if (Filespechassuffix(spec, ".par") || Filespechassuffix(spec, ".cur") || Filespechassuffix(spec, ".hdr") ||
      Filespechassuffix(spec, ".txt")) {
    info.fdType = Textost;
  } else if (std::string_view("PICT TIFF PICS").find(Ostypetostr(info.fdType).view()) == std::string_view::npos) {
    info.fdType = Iorvost;
  }
  info.fdCreator = Vireziz;
  ++Changedcount;
  Str255 line = "File #";
  line += Realtostring(Changedcount, 3, 0);
  line += "\r";
  line += Str255(spec.name);
  Showmessage(line);
  Err = FSpSetFInfo(&spec, &info);
}

}  // namespace

void Changefiletypes() {
  Navservwintitle = "Change File Types";
  SInt32 count = 0;
  if (!Navservchoosefiles(count)) return;
  FileSpec = Fspecarray[0];
  if (!Typefolderallowed(FileSpec)) return;
  Changedcount = 0;
  for (SInt32 i = 0; i < Numfilesselected; ++i) Setfiletypeandcreator(Fspecarray[i]);
  // For a single file the message from the loop stays as the result.
  if (Numfilesselected > 1) {
    Str255 line = "Changed types of ";
    line += Long2str(Changedcount);
    line += " files in\r";
    line += Fullpathname(FileSpec, true);
    Showmessage(line);
  }
}
