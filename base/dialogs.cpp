#include "base/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/numberfields.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "helptags/helptags.h"
#include "platform/dialogs/confirm.h"
#include "platform/frontend/frontend.h"
#include "platform/resources/resources.h"
#include "platform/resources/templates.h"
#include "platform/sound/sound.h"
#include "platform/textutils.h"

namespace {

// What Displaydialog found on the active image, for Dismissdialog.
struct Savedcolours {
  PicInfo* image = nullptr;  // nil: nothing was neutralised
  SInt32 colorTableID = 0;
  SInt32 lutMode = 0;
  bool invertedColorTable = false;
  bool identityFunction = false;
};
Savedcolours gSaved;

void Getitem(DialogPtr d, SInt16 item) {
  Itemtype = 0;
  Itemhandle = nullptr;
  Itemrect = Rect{};
  if (d) GetDialogItem(d, item, &Itemtype, &Itemhandle, &Itemrect);
}

// The item's control, with the Control Manager's answer in Err.
ControlHandle Controlof(DialogPtr d, SInt16 item) {
  ControlHandle c = nullptr;
  Err = d ? OSErr(GetDialogItemAsControl(d, item, &c)) : paramErr;
  if (Err == noErr && !c) Err = paramErr;
  return Err == noErr ? c : nullptr;
}

// ---------------------------------------------------------------- number fields

struct Numberrule {
  SInt16 item;
  double lo, hi;
  bool whole;
  Str255 message;
  bool blankok = false;
  Str255 name{};  // what the entry is, for its message
  SInt16 differentfrom = 0;  // a field this one's number must differ from, with its message
  Str255 samemessage{};
};

// By dialog; a dialog not yet asked to confirm is a new one at an old
// address, whose rules are not its own.
std::map<DialogPtr, std::vector<Numberrule>>& Numberrules() {
  static std::map<DialogPtr, std::vector<Numberrule>> m;
  return m;
}

bool Confirmnumbers(DialogPtr d, SInt16 item);

std::vector<Numberrule>& Rulesof(DialogPtr d) {
  if (GetDialogConfirmProc(d) != Confirmnumbers) {
    // A new dialog: the rules of dialogs gone (whose check went with them) go too.
    std::erase_if(Numberrules(), [](const auto& e) { return GetDialogConfirmProc(e.first) != Confirmnumbers; });
    SetDialogConfirmProc(d, Confirmnumbers);
  }
  return Numberrules()[d];
}

bool Iseditfield(DialogPtr d, SInt16 item) {
  SInt16 type = 0;
  Handle h = nullptr;
  Rect box;
  GetDialogItem(d, item, &type, &h, &box);
  return item >= 1 && item <= CountDITL(d) && (type & 0x7F) == kDlogEditText;
}

// What the getters read: the typed number, or what the lenient reader makes
// of any other text (a field read while it is being typed, or one no rule
// guards), so that 808080 still stands for no number.
double Typedreal(const Str255& s) {
  double v = 0;
  return Readtypednumber(s, v) ? v : Stringtoreal(s);
}

SInt32 Typednum(const Str255& s) {
  double v = 0;
  // A real where a whole number is read is rounded, not read digit by digit.
  if (Readtypednumber(s, v)) return SInt32(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
  SInt32 n = 0;
  StringToNum(s, n);
  return n;
}

std::string Plainnumber(double v) {
  char b[64];
  if (v != 0 && std::fabs(v) < 1e-4) {
    std::snprintf(b, sizeof b, "%.12f", v);  // 0.000001, not 1e-06
    std::string t = b;
    while (t.back() == '0') t.pop_back();
    return t;
  }
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

Str255 Numbermessage(const Numberrule& r, const Str255& text, bool typed) {
  std::string t = text.str();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.size() > 40) t = t.substr(0, 40) + "...";
  std::string m = t.empty() ? std::string("The field is empty.") :
                  typed      ? "\"" + t + "\" is out of range." :
                               "\"" + t + "\" is not a" + (r.whole ? " whole number." : " number.");
  m += r.whole ? " Please enter a whole number" : " Please enter a number";
  // Bounds beyond this are the field's size, not worth saying, unless the
  // entry is beyond them.
  constexpr double kTold = 1e9;
  double v = 0;
  const bool number = typed && Readtypednumber(text, v, r.whole);
  const bool low = r.lo >= -kTold || (number && v < r.lo), high = r.hi <= kTold || (number && v > r.hi);
  if (low && high) m += " from " + Plainnumber(r.lo) + " to " + Plainnumber(r.hi);
  else if (low) m += " of at least " + Plainnumber(r.lo);
  else if (high) m += " of at most " + Plainnumber(r.hi);
  if (r.name.length() > 0) m += " for " + r.name.str();
  return Str255(m + ".");
}

// OK is answered only when every shown number field holds a number in its
// range; else the first that does not is named, and selected for typing.
bool Confirmnumbers(DialogPtr d, SInt16 item) {
  if (item != 1) return true;
  std::vector<Numberrule> rules = Numberrules()[d];
  std::sort(rules.begin(), rules.end(), [](const Numberrule& a, const Numberrule& b) { return a.item < b.item; });
  for (const Numberrule& r : rules) {
    SInt16 type = 0;
    Handle h = nullptr;
    Rect box;
    GetDialogItem(d, r.item, &type, &h, &box);
    if ((type & itemDisable) || d->items[size_t(r.item - 1)].hidden) continue;
    Str255 text;
    GetItemText(d, r.item, text);
    double v = 0;
    const bool typed = Readtypednumber(text, v, r.whole);
    if (typed && v >= r.lo && v <= r.hi) {
      double other = 0;
      Str255 othertext;
      if (r.differentfrom > 0) GetItemText(d, r.differentfrom, othertext);
      if (r.differentfrom <= 0 || !Readtypednumber(othertext, other, r.whole) || other != v) continue;
    }
    if (r.blankok && !typed && std::all_of(text.view().begin(), text.view().end(), [](char c) { return c == ' '; }))
      continue;
    // The alert takes ^0 to ^3 for its text; the dialog's own prompts
    // (drawn from them too) get theirs back and are drawn again.
    const Str255 kept[4] = {GetParamText(0), GetParamText(1), GetParamText(2), GetParamText(3)};
    const bool inrange = typed && v >= r.lo && v <= r.hi;
    Putmessage(inrange ? r.samemessage : r.message.length() > 0 ? r.message : Numbermessage(r, text, typed));
    ParamText(kept[0].pascal(), kept[1].pascal(), kept[2].pascal(), kept[3].pascal());
    InvalWindowRect(d, &d->portRect);
    SelectDialogItemText(d, r.item, 0, 32767);
    return false;
  }
  return true;
}

void Setdefaultandcancel(DialogPtr d) {
  Getitem(d, 1);
  if (Itemtype == kDlogPushButton) Err = SetDialogDefaultItem(d, 1);
  Getitem(d, 2);
  if (Itemtype == kDlogPushButton) Err = SetDialogCancelItem(d, 2);
}

void Fitlabels(DialogPtr d) {
  SetPort(GetDialogPort(d));
  TextFont(Sysfont);
  TextSize(Sysfontsize);
  TextFace(normal);
  SInt16 n = CountDITL(d);
  for (SInt16 i = 1; i <= n; ++i) {
    Getitem(d, i);
    bool label = Itemtype == kDlogDisabledStatic;
    bool check = Itemtype == kDlogCheckBox;
    if (!(label || check) || Itemrect.bottom - Itemrect.top > 20) continue;
    Str255 text;
    if (label) {
      GetDialogItemText(Itemhandle, text);
    } else {
      ControlHandle c = Controlof(d, i);
      if (!c) continue;
      GetControlTitle(c, text);
    }
    if (text == "Orvane :" || text == "All processes :") continue;
    // An empty label is a place the caller fills after opening (a measured
    // value, a unit): it keeps the width the dialog gives it.
    if (label && text.length() == 0) continue;
    Tempstr = text;
    SInt16 w = StringWidth(text);
    Rect r = Itemrect;
    // A label narrower than its own text would lose its last characters to
    // the line break, so it is fitted, never cut.
    if (label)
      r.right = SInt16(r.left + std::max<long>(w, std::lround(w * 1.01 - 1)));
    else
      r.right = SInt16(r.left + w + 15);
    SetDialogItem(d, i, Itemtype, Itemhandle, &r);
  }
}

void Hidehelpbuttons(DialogPtr d) {
  SInt16 n = CountDITL(d);
  for (SInt16 i = 3; i <= n; ++i) {
    ControlHandle c = Controlof(d, i);
    if (!c) continue;
    Str255 title;
    GetControlTitle(c, title);
    if (title == "?") HideDialogItem(d, i);
  }
}

// Tags show in dialogs on this system unless the user has hidden them.
void Showtagsasonosx() {
  HelpTagsAreOn = Macosx && !HelpTagsHidden;
  Stat = HMSetHelpTagsDisplayed(HelpTagsAreOn);
}

// Renumbers every resource of the type between its two ranges, n <-> 20000 - n.
void Renumber(ResType type) {
  SInt16 count = Count1Resources(type);
  for (SInt16 i = 1; i <= count; ++i) {
    Handle h = Get1IndResource(type, i);
    if (!h) {
      Messagestr = "An error occurred when accessing the dialog resources of this application.";
      Putmessage(Messagestr);
      return;
    }
    SInt16 id = 0;
    ResType t = 0;
    Str255 name;
    GetResInfo(h, &id, &t, name);
    SetResInfo(h, SInt16(20000 - id), name.pascal());
  }
}

}  // namespace

// ---------------------------------------------------------------- opening and closing

void Greyimagecolours() {
  gSaved = Savedcolours{};
  // With no image open there are no colours to neutralise.
  if (Info && Info != NoInfo) {
    gSaved.image = Info;
    gSaved.colorTableID = Info->ColorTableID;
    gSaved.lutMode = Info->LutMode;
    gSaved.invertedColorTable = Info->InvertedColorTable;
    gSaved.identityFunction = Info->IdentityFunction;
    Savelutinfo();
    Resetgraymap();
  }
}

void Restoreimagecolours() {
  // The image gets back exactly the colours it had, whatever its LUT mode,
  // unless it was closed while the dialog was up.
  if (gSaved.image && gSaved.image == Info) {
    Getlutinfo();
    Info->ColorTableID = gSaved.colorTableID;
    Info->InvertedColorTable = gSaved.invertedColorTable;
    Updatelut();
    Info->IdentityFunction = gSaved.identityFunction;
  }
  gSaved = Savedcolours{};
}

void Displaydialog(SInt16 id) {
  if (Macosx) InitCursor();
  Greyimagecolours();
  Dlogref = GetNewDialog(id, nullptr, Behind);
  DialogPtr d = Dlogref;
  if (!d) return;
  Setdefaultandcancel(d);
  Adjustdlogsizeforosx(d);
  Fitlabels(d);
  Dodlogshadows(d);
  Setupdloghelptags(id, d);
  Showtagsasonosx();
  if (Macosx) Hidehelpbuttons(d);
}

DialogPtr Getgreydialog(SInt16 id) {
  if (Macosx) InitCursor();
  DialogPtr d = GetNewDialog(id, nullptr, Behind);
  if (!d) return nullptr;
  Setdefaultandcancel(d);
  // Items laid over item 1 (alternative button titles) stay out of sight.
  Getitem(d, 1);
  Rect first = Itemrect;
  SInt16 n = CountDITL(d);
  for (SInt16 i = 2; i <= n; ++i) {
    Getitem(d, i);
    if (Itemrect.left + Itemrect.right == first.left + first.right &&
        Itemrect.top + Itemrect.bottom == first.top + first.bottom)
      HideDialogItem(d, i);
  }
  Adjustdlogsizeforosx(d);
  Dodlogshadows(d);
  Setupdloghelptags(id, d);
  Showtagsasonosx();
  return d;
}

void Dismissdialog() {
  if (Dlogref) DisposeDialog(Dlogref);
  Dlogref = nullptr;  // nothing may reach the disposed dialog through it
  Restoreimagecolours();
  HelpTagsAreOn = !HelpTagsHidden;
  Stat = HMSetHelpTagsDisplayed(HelpTagsAreOn);
}

void Adjustdlogsizeforosx(DialogPtr d) {
  if (!Macosx || !d) return;
  Rect r;
  Getdialogrect(d, r);
  SizeWindow(GetDialogWindow(d), SInt16(r.right - r.left), SInt16(r.bottom - r.top + 5), true);
}

void Dodlogshadows(DialogPtr d) {
  if (d) {
    SetPort(GetDialogPort(d));
    SInt16 n = CountDITL(d);
    for (SInt16 i = 1; i <= n; ++i) {
      Getitem(d, i);
      if (Itemtype == kDlogEditText && !Macosx) Doshadowrect();
      else if (Itemtype == kDlogUserItem) Doetchedrect();
    }
  }
  InitCursor();
}

void Doetchedrect() {
  if (Itemrect.bottom - Itemrect.top < 20) return;
  Rect r = Itemrect;
  if (UseORVdlogs) {
    RGBForeColor(&Whitergb);
    FrameRect(&r);
    OffsetRect(&r, -1, -1);
    RGBForeColor(&Shadowgreyrgb);
    FrameRect(&r);
    RGBForeColor(&Blackrgb);
  } else {
    PenPat(&qd.gray);
    FrameRect(&r);
    PenPat(&qd.black);
  }
}

void Doshadowrect() {
  if (!UseORVdlogs) return;
  const Rect& r = Itemrect;
  RGBForeColor(&Whitergb);
  MoveTo(SInt16(r.right + 3), SInt16(r.top - 3));
  LineTo(SInt16(r.right + 3), SInt16(r.bottom + 3));
  LineTo(SInt16(r.left - 3), SInt16(r.bottom + 3));
  RGBForeColor(&Shadowgreyrgb);
  MoveTo(SInt16(r.left - 4), SInt16(r.bottom + 3));
  LineTo(SInt16(r.left - 4), SInt16(r.top - 4));
  LineTo(SInt16(r.right + 3), SInt16(r.top - 4));
  RGBForeColor(&Blackrgb);
}

void Changedlgxids() {
  const ResType type = FOUR_CHAR("dlgx");
  Handle first = Get1IndResource(type, 1);
  if (!first) {
    Messagestr = "An error occurred when accessing the dialog resources of this application.";
    Putmessage(Messagestr);
    return;
  }
  SInt16 id = 0;
  ResType t = 0;
  Str255 name;
  GetResInfo(first, &id, &t, name);
  bool low = id < 10000;
  if (low == Macosx) return;
  Renumber(type);
}

void Changedlogids() {
  if (Macosx) return;
  Renumber(FOUR_CHAR("dctb"));
  Renumber(FOUR_CHAR("actb"));
}

bool Dummydloghook(DialogPtr, EventRecord*, SInt16*) { return false; }

// ---------------------------------------------------------------- named dialog

Str255 Getnmdlogstr(DialogPtr d, SInt16 item) {
  Getitem(d, item);
  Tbstr = Str255();
  if (Itemhandle) GetDialogItemText(Itemhandle, Tbstr);
  return Tbstr;
}

Str255 Getnmdlogstr31(DialogPtr d) { return Getnmdlogstr(d, Itemhit); }

single Getnmdlogreal(DialogPtr d) { return single(Typedreal(Getnmdlogstr(d, Itemhit))); }

SInt32 Getnmdlognum(DialogPtr d) { return Typednum(Getnmdlogstr(d, Itemhit)); }

Str255 Getnmdlogcontitle(DialogPtr d, SInt16 item) {
  Tbstr = Str255();
  if (ControlHandle c = Controlof(d, item)) GetControlTitle(c, Tbstr);
  return Tbstr;
}

void Setnmdlogtext(DialogPtr d, SInt16 item, const Str255& text) {
  Getitem(d, item);
  Tbstr = text;
  if (Itemhandle) SetDialogItemText(Itemhandle, Tbstr.pascal());
}

void Setnmdlogreal(DialogPtr d, SInt16 item, single value, SInt16 width, SInt16 decimals) {
  Setnmdlogtext(d, item, Realtostring(value, width, decimals));
  Marknumberfield(d, item, false);
}

void Setnmdlognum(DialogPtr d, SInt16 item, SInt32 value) {
  Str255 s;
  NumToString(value, s);
  Setnmdlogtext(d, item, s);
  Marknumberfield(d, item, true);
}

void Setnmdlogcontitle(DialogPtr d, SInt16 item, const Str255& title) {
  Tbstr = title;
  if (ControlHandle c = Controlof(d, item)) SetControlTitle(c, Tbstr.pascal());
}

void Setnmdlogcontrol(DialogPtr d, SInt16 item, SInt16 value) {
  if (ControlHandle c = Controlof(d, item)) SetControlValue(c, value);
}

void Enablenmdlogcon(DialogPtr d, SInt16 item) {
  if (ControlHandle c = Controlof(d, item)) ActivateControl(c);
}

void Disablenmdlogcon(DialogPtr d, SInt16 item) {
  if (ControlHandle c = Controlof(d, item)) DeactivateControl(c);
}

void Changenmdlogitemtype(DialogPtr d, SInt16 item, SInt16 type) {
  Getitem(d, item);
  if (d) SetDialogItem(d, item, type, Itemhandle, &Itemrect);
}

// ---------------------------------------------------------------- current dialog

Str255 Getdialogtext(SInt16 item) { return Getnmdlogstr(Dlogref, item); }
Str255 Getdialogstr31() { return Getnmdlogstr31(Dlogref); }
single Getdialogreal() { return Getnmdlogreal(Dlogref); }
SInt32 Getdialognum() { return Getnmdlognum(Dlogref); }
Str255 Getdialogcontroltitle(SInt16 item) { return Getnmdlogcontitle(Dlogref, item); }
void Setdialogtext(SInt16 item, const Str255& text) { Setnmdlogtext(Dlogref, item, text); }
void Setdialogreal(SInt16 item, single value, SInt16 width, SInt16 decimals) {
  Setnmdlogreal(Dlogref, item, value, width, decimals);
}
void Setdialognum(SInt16 item, SInt32 value) { Setnmdlognum(Dlogref, item, value); }
void Setdialogcontroltitle(SInt16 item, const Str255& title) { Setnmdlogcontitle(Dlogref, item, title); }
void Setdialogcontrol(SInt16 item, SInt16 value) { Setnmdlogcontrol(Dlogref, item, value); }
void Enabledialogcontrol(SInt16 item) { Enablenmdlogcon(Dlogref, item); }
void Disabledialogcontrol(SInt16 item) { Disablenmdlogcon(Dlogref, item); }
void Changedialogitemtype(SInt16 item, SInt16 type) { Changenmdlogitemtype(Dlogref, item, type); }

void Pushbuttonfor8ticks(SInt16 item) {
  ControlHandle c = Controlof(Dlogref, item);
  if (!c) return;
  HiliteControl(c, kControlButtonPart);
  UInt32 final = 0;
  Delay(8, &final);
  HiliteControl(c, kControlNoPart);
}

void Selectalldialogitemtext(SInt16 item) {
  if (Dlogref) SelectDialogItemText(Dlogref, item, 0, 200);
}

void Deselectdialogitemtext(SInt16 item) {
  if (Dlogref) SelectDialogItemText(Dlogref, item, 200, 200);
}

// ---------------------------------------------------------------- given dialog

SInt32 Getdnum(DialogPtr d, SInt16 item) { return Typednum(Getdstring(d, item)); }

Str255 Getdstring(DialogPtr d, SInt16 item) {
  Str255 s;
  if (d) GetItemText(d, item, s);
  return s;
}

double Getdreal(DialogPtr d, SInt16 item) { return Typedreal(Getdstring(d, item)); }

void Setdnum(DialogPtr d, SInt16 item, SInt32 value) {
  Str255 s;
  NumToString(value, s);
  Setdstring(d, item, s);
  Marknumberfield(d, item, true);
}

void Setdreal(DialogPtr d, SInt16 item, double value, SInt16 decimals) {
  Setdstring(d, item, Realtostring(value, 1, decimals));
  Marknumberfield(d, item, false);
}

// A field filled by a number setter holds a number of any size unless the
// caller said more.
void Marknumberfield(DialogPtr d, SInt16 item, bool whole) {
  if (!d || !Iseditfield(d, item)) return;
  std::vector<Numberrule>& rules = Rulesof(d);
  for (const Numberrule& r : rules)
    if (r.item == item) return;
  if (whole) rules.push_back({item, -2147483648.0, 2147483647.0, true, Str255()});
  else rules.push_back({item, -3.4e38, 3.4e38, false, Str255()});
}

void Numberfield(DialogPtr d, SInt16 item, double lo, double hi, bool whole, const Str255& message) {
  if (!d || !Iseditfield(d, item)) return;
  std::vector<Numberrule>& rules = Rulesof(d);
  std::erase_if(rules, [item](const Numberrule& r) { return r.item == item; });
  rules.push_back({item, lo, hi, whole, message});
}

void Optionalnumberfield(DialogPtr d, SInt16 item, double lo, double hi) {
  Numberfield(d, item, lo, hi);
  if (!d || !Iseditfield(d, item)) return;
  Rulesof(d).back().blankok = true;
}

void Namednumberfield(DialogPtr d, SInt16 item, const Str255& name, double lo, double hi, bool whole) {
  Numberfield(d, item, lo, hi, whole);
  if (!d || !Iseditfield(d, item)) return;
  Rulesof(d).back().name = name;
}

void Numberfieldsdiffer(DialogPtr d, SInt16 item, SInt16 other, const Str255& message) {
  if (!d || !Iseditfield(d, item)) return;
  Marknumberfield(d, item, false);
  for (Numberrule& r : Rulesof(d))
    if (r.item == item) {
      r.differentfrom = other;
      r.samemessage = message;
    }
}

void Freefield(DialogPtr d, SInt16 item) {
  if (!d) return;
  std::erase_if(Rulesof(d), [item](const Numberrule& r) { return r.item == item; });
}

void Setdstring(DialogPtr d, SInt16 item, const Str255& text) {
  if (d) SetItemText(d, item, text);
}

void Setdlogitem(DialogPtr d, SInt16 item, SInt16 value) {
  if (ControlHandle c = Controlof(d, item)) SetControlValue(c, value);
}

void Getditemrect(DialogPtr d, SInt16 item, Rect& r) {
  Getitem(d, item);
  r = Itemrect;
}

// ---------------------------------------------------------------- pop-ups, help, sounds

SInt16 Getpopupmenuitem(DialogPtr d, SInt16 item) {
  if (!d) return 0;
  ControlHandle c = Controlof(d, item);
  return c ? GetControlValue(c) : 1;
}

void Setpopupmenuitem(DialogPtr d, SInt16 item, SInt16 menuItem) {
  if (!d) return;
  if (ControlHandle c = Controlof(d, item)) SetControlValue(c, menuItem);
}

void Dohelpbutton() {
  HelpTagsAreOn = !HelpTagsAreOn;
  // The choice holds for every dialog and the menus until the user changes it.
  HelpTagsHidden = !HelpTagsAreOn;
  Stat = HMSetHelpTagsDisplayed(HelpTagsAreOn);
  if (!HelpTagsAreOn && Dlogref) {
    Dodlogshadows(Dlogref);
    DrawDialog(Dlogref);
  }
}

void Showhidehelp() {}

void Playsound(SInt16 id) {
  Handle h = GetResource(Sndost, id);
  if (!h) return;
  Err = SndPlay(nullptr, h, false);
  ReleaseResource(h);
}
