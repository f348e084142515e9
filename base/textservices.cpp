#include "base/textservices.h"

#include <cstdio>
#include <string>

#include "base/filetypes.h"
#include "base/fspecs.h"
#include "base/messages.h"
#include "base/ports.h"
#include "display/titles.h"
#include "platform/navigation/navigation.h"
#include "platform/system/system.h"
#include "base/textwindowindex.h"
#include "display/undo.h"

#include <algorithm>

namespace {
const char* const kTwoSpaceMarkers[] = {"  am", "  pm"};
const char* const kOneSpaceMarkers[] = {" am", " pm"};
const char* const kBareMarkers[] = {"am", "pm"};
}  // namespace

void Getdatestring(UInt32 secs, UInt8 form, Str255& s) {
  DateString(secs, form == 2 ? abbrevDate : form == 1 ? longDate : shortDate, s);
}

void Gettimestring(UInt32 secs, bool withSeconds, Str255& s) { TimeString(secs, withSeconds, s); }

Str255 Cleantimestring(const Str255& raw) {
  Str255 t = raw;
  // The morning/afternoon marker goes, in whatever case and spacing the system writes it.
  for (const char* const* forms : {kTwoSpaceMarkers, kOneSpaceMarkers, kBareMarkers}) {
    for (int i = 0; i < 2; ++i) {
      const Str255 m(forms[i]);
      if (Hassuffix(t, m)) {
        t.setLength(t.length() - m.length());
        break;
      }
    }
  }
  std::string s(t.view());
  // Characters, not one-letter strings: g++ 12 warns falsely (-Wrestrict) on those.
  if (s.size() >= 2 && s[1] == ':' && s.size() <= 7) s.insert(s.begin(), ' ');
  if (s.size() == 7 && s[5] == ':') s.insert(s.begin() + 6, '0');
  return Str255(s);
}

void Datetimestrsat(UInt32 secs, Str255& shortText, Str255& longText, Str255& time) {
  Getdatestring(secs, 0, shortText);
  Getdatestring(secs, 2, longText);
  Str255 t;
  Gettimestring(secs, true, t);
  time = Cleantimestring(t);
}

void Getdatetimestrs(Str255& shortDate, Str255& longDate, Str255& time) {
  UInt32 secs = 0;
  GetDateTime(&secs);
  Datetimestrsat(secs, shortDate, longDate, time);
}

Str255 Datetimesuffixat(UInt32 secs) {
  DateTimeRec d;
  SecondsToDate(secs, &d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d-%02d%02d", d.year % 100, d.month % 100, d.day % 100, d.hour % 100,
                d.minute % 100);
  return Str255(buf);
}

Str255 Makedatetimesuffix() {
  UInt32 secs = 0;
  GetDateTime(&secs);
  return Datetimesuffixat(secs);
}

Str255 Mondaytimesuffixat(UInt32 secs) { return Str255(Datetimesuffixat(secs).view().substr(2)); }

Str255 Makemondaytimesuffix() {
  UInt32 secs = 0;
  GetDateTime(&secs);
  return Mondaytimesuffixat(secs);
}

Str255 Getfiledate() {
  CInfoPBRec pb{};
  Str255 name(FileSpec.name.view());
  pb.hFileInfo.ioNamePtr = name.pascal();
  pb.hFileInfo.ioVRefNum = FileSpec.vRefNum;
  pb.hFileInfo.ioDirID = FileSpec.parID;
  pb.hFileInfo.ioFDirIndex = 0;
  Err = PBGetCatInfoSync(&pb);
  // Dates before September 1935 are taken as never set.
  if (Err != noErr || pb.hFileInfo.ioFlCrDat <= 1000000000u) return Str255("unknown");
  Str255 d, t;
  Getdatestring(pb.hFileInfo.ioFlCrDat, 0, d);
  Gettimestring(pb.hFileInfo.ioFlCrDat, false, t);
  std::string ts(t.view());
  if (ts.size() >= 3 && (ts.compare(ts.size() - 3, 3, " am") == 0 || ts.compare(ts.size() - 3, 3, " pm") == 0))
    ts.erase(ts.size() - 3);
  return d + "  " + Str255(ts);
}

void Typemismatch(const Str255& name) {
  Putmessage(Str255("The file \"") + name + "\" is a different type, and therefore cannot be replaced.");
}

namespace {

// The text of the current window: its bytes, bounded by the text block.
std::string currentText() {
  if (!TextInfo || !TextInfo->hTE || !*TextInfo->hTE) return {};
  const TERec& te = **TextInfo->hTE;
  if (!te.hText || !*te.hText || te.teLength <= 0) return {};
  const SInt32 n = std::min<SInt32>(te.teLength, GetHandleSize(te.hText));
  return std::string(*te.hText, size_t(std::max<SInt32>(n, 0)));
}

}  // namespace

// The old contents survive any failure on the way, and the file keeps its
// Finder comment and permissions.
OSErr Writereplacing(const FSSpec& target, const std::string& bytes, OSType creator, OSType type) {
  const OSErr e = FSpReplaceFile(target, bytes.data(), bytes.size(), creator, type);
  if (e == noErr) FlushVol(nullptr, target.vRefNum);
  return e;
}

OSErr Dosavetext() {
  Textinforec* t = TextInfo;
  if (!t) return paramErr;
  const std::string text = currentText();
  if (text.empty()) {
    Showmessage("No data in text window");
    Beep();
    return paramErr;
  }
  FInfo info;
  Err = FSpGetFInfo(&t->Fspec, &info);
  if (Err == noErr) {
    if (Getfiletype(t->Fspec) != Textost) {
      Typemismatch(t->Fspec.name);
      return dupFNErr;
    }
  } else if (Err != fnfErr) {
    Checkio(Err);
    return Err;
  }
  // A text that holds line feeds (a file from elsewhere, or line ends
  // converted on request) keeps its line ends as they are; the program's own
  // texts (CR only) get the desktop's.
  const std::string onDisk = text.find('\n') != std::string::npos ? MacRomanToUtf8(text) : TextToDisk(text);
  Err = FSpReplaceFile(t->Fspec, onDisk.data(), onDisk.size(), Vireziz, Textost);
  if (Err != noErr) {
    Checkio(Err);
    return Err;
  }
  t->Changed = false;
  return noErr;
}

void Savetextas() {
  Textinforec* t = TextInfo;
  if (!t || !t->Wptr) return;
  FSSpec spec;
  if (!Asktextfile(t->Title, "Save text as:", spec)) return;
  // The window takes the new name only once its text is in the new file: a
  // failed write leaves it as it was. An empty window has nothing to write
  // and is renamed all the same.
  const FSSpec keepSpec = t->Fspec;
  const SInt16 keepVref = t->Vrefnum;
  const bool keepPartial = t->Partial;
  t->Fspec = spec;
  t->Vrefnum = spec.vRefNum;
  t->Partial = false;
  const OSErr written = Dosavetext();
  if (written != noErr && !currentText().empty()) {
    t->Fspec = keepSpec;
    t->Vrefnum = keepVref;
    t->Partial = keepPartial;
    return;
  }
  t->Title = spec.name;
  SetWTitle(t->Wptr, t->Title);
  if (Windowsmenuh && t->Index >= 1)
    SetMenuItemText(Windowsmenuh, SInt16(t->Index + kFirstTextWindowItem - 1), t->Title.pascal());
}

void Savetext() {
  Textinforec* t = TextInfo;
  if (!t) return;
  if (t->Fspec.vRefNum != 0 && !t->Fspec.name.empty() && !t->Partial)
    Dosavetext();
  else
    Savetextas();
}

OSErr Saveastext(const FSSpec& spec) {
  const SInt32 n = (Textbufp && Textbufsize > 0) ? std::min<SInt32>(Textbufsize, kTextBufCapacity) : 0;
  const std::string text(n > 0 ? Textbufp : "", size_t(n));
  FInfo info;
  Err = FSpGetFInfo(&spec, &info);
  if (Err == noErr) {
    if (Getfiletype(spec) != Textost) {
      Typemismatch(spec.name);
      return dupFNErr;
    }
  } else if (Err != fnfErr) {
    Checkio(Err);
    return Err;
  }
  Err = Writereplacing(spec, text, Textcreatorost, Textost);
  if (Err != noErr) {
    Checkio(Err);
    return Err;
  }
  // The buffer no longer holds the system clipboard's text.
  if (Whatsonclip == 6) Whatsonclip = 0;
  return noErr;
}

bool Asktextfile(const Str255& name, const Str255& message, FSSpec& spec) {
  NavDialogOptions options;
  NavGetDefaultDialogOptions(&options);
  options.savedFileName = name;
  options.message = message;
  NavReplyRecord reply;
  if (NavPutFile(nullptr, &reply, &options, nullptr, Textost, Vireziz, nullptr) != noErr || !reply.validRecord) {
    NavDisposeReply(&reply);
    return false;
  }
  const OSErr e = NavReplyItem(reply, 1, &spec);
  NavDisposeReply(&reply);
  return e == noErr;
}
