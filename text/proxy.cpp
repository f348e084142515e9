/*
 * Keeps the title bars of image and text windows in step with their records, and formats the
 * fields of an FSSpec for display. Updateproxyicons walks both window lists and hands a window's
 * file, type and changed flag to updateone, which makes the Window Manager calls. Nextproxytime
 * spaces the passes out, so the function can be called freely from idle work.
 */
#include "text/proxy.h"

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/textservices.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "state/init.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "text/textwindows.h"

namespace {

UInt32 Nextproxytime = 0;

bool samefile(const FSSpec& a, const FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name == b.name;
}

void updateone(WindowPtr w, const FSSpec& file, OSType type, bool changed) {
  FSSpec proxy;
  Stat = GetWindowProxyFSSpec(w, &proxy);
  if (Stat == errWindowDoesNotHaveProxy) {
    OSType icon = 0;
    // The icon is set only while the window has none, so later passes leave it as it is.
    if (GetWindowProxyIcon(w, &icon) == errWindowPropertyNotFound)
      Stat = SetWindowProxyCreatorAndType(w, Vireziz, type, kOnSystemDisk);
  }
  // A proxy is replaced only when it is missing or names another file, as after Save As. A spec
  // that fails Validfspec leaves the icon alone.
  if ((Stat != noErr || !samefile(proxy, file)) && Validfspec(file)) Stat = SetWindowProxyFSSpec(w, &file);
  Stat = SetWindowModified(w, changed);
}

}  // namespace

void Updateproxyicons() {
  if (Npics == 0 && Ntextwindows == 0) return;
  if (TickCount() < Nextproxytime) return;
  GrafPtr saved;
  GetPort(&saved);
  for (SInt16 i = 1; i <= Npics; ++i) {
    PicInfo* p = Getinfoforwin(Picwindow[i]);
    if (!p || !p->Wptr) continue;
    const std::string_view t = p->Title.view();
    if (t == "Orvane Help" || t == "Orvane Macros" || t.substr(0, 11) == "Info About ") continue;
    updateone(p->Wptr, p->SourceFile, Noneost, p->Changes);
  }
  for (SInt16 i = 1; i <= Ntextwindows; ++i) {
    Textinforec* t = Textinfoof(Textwindow[i]);
    if (!t || !t->Wptr || t->Title.view() == "Image Caption") continue;
    updateone(t->Wptr, t->Fspec, Nullost, t->Changed);
  }
  SetPort(saved);
  // Counted from the end of the pass: one that ends at tick 1000 holds the next back until tick
  // 1030.
  Nextproxytime = TickCount() + 30;
}

void Putmessagefspec(const FSSpec& spec) {
  Messagestr = "Name = ";
  Messagestr += Str255(spec.name);
  Messagestr += "\rvRef = ";
  Messagestr += Long2str(spec.vRefNum);
  Messagestr += "  dirID = ";
  Messagestr += Long2str(Getdirid(spec));
  Messagestr += "  parID = ";
  Messagestr += Long2str(spec.parID);
  Messagestr += "\rFolder = ";
  Messagestr += Folderof(spec);
  Putmessage(Messagestr);
}

void Showmessagefspec(const FSSpec& spec) {
  Str255 m = "Name   = ";
  m += Str255(spec.name);
  m += "\rvRef   = ";
  m += Long2str(spec.vRefNum);
  m += "\rdirID  = ";
  m += Long2str(Getdirid(spec));
  m += "\rparID  = ";
  m += Long2str(spec.parID);
  m += "\rFolder = ";
  m += Folderof(spec);
  Showmessage(m);
}
