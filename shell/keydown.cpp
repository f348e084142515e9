// The key-down dispatch: Command keys become menu commands, F1 to F4 the Edit
// commands, typing goes to text windows, arrows nudge the selection or page
// through stacks, and a few single keys act on the front image.
#include "diagnostics/dump.h"
#include "diagnostics/scrapstatus.h"
#include "stacks/video/seqgrab.h"
#include "base/dialogs.h"
#include "shell/keydown.h"
#include "plots/plot3d.h"

#include "plots/spectroscopy.h"
#include "shell/prefs.h"
#include "plots/plotkeys.h"
#include "plots/plotwindow.h"
#include "shell/tracking.h"

#include "display/closing.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/strings.h"
#include "display/windowsizing.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/colortables.h"
#include "display/drawing.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/tools.h"
#include "display/undo.h"
#include "state/macro.h"
#include "macro/run.h"
#include "diffraction/leedspots.h"
#include "process/fft.h"
#include "process/pastecontrol.h"
#include "shell/dispatch.h"
#include "shell/init.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "fileio/browse/browsecommands.h"
#include "fileio/open/stepping.h"
#include "stacks/stackcommands.h"
#include "display/stackservices.h"
#include "text/help.h"
#include "text/textfiles.h"
#include "text/textwindows.h"
#include "polarisation/kestra.h"
#include "polarisation/selreadout.h"

namespace {

// Character codes with a fixed meaning here.
enum : UInt8 {
  kHome = 1, kEnd = 4, kPageUp = 11, kPageDown = 12, kFunctionKey = 16,
  kLeftArrow = 28, kRightArrow = 29, kUpArrow = 30, kDownArrow = 31
};

constexpr SInt16 kLutTool = 11;

bool isArrow(UInt8 ch) { return ch >= kLeftArrow && ch <= kDownArrow; }
bool isNavigation(UInt8 ch) {
  switch (ch) {
    case kHome: case kEnd: case kPageUp: case kPageDown: case ',': case '.': case '<': case '>': return true;
    default: return isArrow(ch);
  }
}
bool isBackKey(UInt8 ch) {
  return ch == kPageDown || ch == kLeftArrow || ch == kDownArrow || ch == ',' || ch == '<';
}

// With Option the keyboard reports another character; for these keys the
// plain letter is what the menu shortcut is looked up by.
UInt8 optionPlainLetter(UInt8 keyCode) {
  switch (keyCode) {
    case kVK_ANSI_S: return 'S';
    case kVK_ANSI_F: return 'F';
    case kVK_ANSI_H: return 'H';
    case kVK_ANSI_G: return 'G';
    case kVK_ANSI_Z: return 'Z';
    case kVK_ANSI_X: return 'X';
    case kVK_ANSI_C: return 'C';
    case kVK_ANSI_V: return 'V';
    case kVK_ANSI_W: return 'W';
    case kVK_ANSI_R: return 'R';
    case kVK_ANSI_T: return 'T';
    case kVK_ANSI_3: return '3';
    case kVK_ANSI_Equal: return '=';
    case kVK_ANSI_P: return 'P';
    case kVK_ANSI_K: return 'K';
    case kVK_ANSI_Slash: return '/';
    default: return 0;
  }
}

constexpr SInt16 kSizesItemForSectionKey = Menu::Sizes::Half;

void commandKey(UInt8 ch, UInt8 keyCode) {
  Updateallmenus();
  // Command-arrows: in a spectroscopy map, the neighbouring bias; in a
  // browse window, the sibling folder; otherwise the next or previous file
  // of the image's folder (five entries on with Shift).
  if (ch == kRightArrow || ch == kUpArrow || ch == kLeftArrow || ch == kDownArrow) {
    if (Info != NoInfo && Info->isSTSmap && !Info->SPMstack) {
      Nextstsmap(isBackKey(ch) ? -1 : 1);
      return;
    }
    if (Currentwindow() == kImageWindowKind && Isbrowseimage(Info->Title)) {
      Browsenextfolder(isBackKey(ch) ? -1 : 1);
      return;
    }
    const SInt16 step = SInt16((ShiftKeyWasDown ? 5 : 1) * (isBackKey(ch) ? -1 : 1));
    Opennextfile(step, "All");
    return;
  }
  if (keyCode == kVK_ANSI_G && Currentwindow() == kTextWindowKind) {
    OptionKeyWasDown = true;  // Find Again
    Dofind();
    OptionKeyWasDown = false;
    return;
  }
  if (Diagnosticschord(keyCode)) return;
  if (keyCode == kVK_ISO_Section && Orvsizesh) Domenuitem(Orvsizesh, kSizesItemForSectionKey);
  // Command-Option-A in a 3-D plot window switches its axes.
  if (OptionKeyWasDown && keyCode == kVK_ANSI_A && Currentwindow() == kImageWindowKind && Is3dplotwindow(Info)) {
    Do3dplotaxes();
    Resetmodifierkeys();
    return;
  }
  // Command-Option-D shows the parameters of a microscope's image.
  if (OptionKeyWasDown && keyCode == kVK_ANSI_D && Currentwindow() == kImageWindowKind && Info != NoInfo &&
      Info->ImageClass <= 6) {
    Domenuitem(Spmparamsh, Menu::SpmParams::DisplayParameters);
    Resetmodifierkeys();
    return;
  }
  if (OptionKeyWasDown) {
    if (Dofftkey(keyCode)) {
      // the filters of a spectrum; the key still names its menu item below
    } else if (const UInt8 plain = optionPlainLetter(keyCode)) {
      ch = plain;
    } else if (keyCode == kVK_ANSI_I || keyCode == kVK_ANSI_7) {
      // Commands of their own: the plain letter would be Get Info.
      if (keyCode == kVK_ANSI_7) Resizeorvwindow(7);
      else if (Info != NoInfo) Capslockkeywasdown ? Invertlut254() : Invertlut();
      Resetmodifierkeys();
      return;
    } else if (keyCode == kVK_ANSI_O) {
      // The preferences hub, not File > Open, which the plain letter names.
      Doorvprefs();
      Resetmodifierkeys();
      return;
    }
  }
  if (SInt32 r = MenuKey(char(ch))) Domenucommand(r);
  Resetmodifierkeys();
}

// Home, End and the page keys move through a text window; everything else
// is typed into it. True when the key was handled.
bool textWindowKey(UInt8 ch) {
  Textinforec* t = TextInfo;
  if (!t || !t->hTE) return false;
  switch (ch) {
    case kHome: TESetSelect(0, 0, t->hTE); return true;
    case kEnd: TESetSelect(32700, 32700, t->hTE); return true;
    case kPageUp:
    case kPageDown: {
      if (t->Vscroll) {
        const SInt16 v = GetControlValue(t->Vscroll);
        SetControlValue(t->Vscroll, SInt16(ch == kPageUp ? v - t->Vpage : v + t->Vpage));
        Scrolltext();
      }
      return true;
    }
    case kFunctionKey: return false;
    default:
      Dokeydownintext(char(ch));
      Resetmodifierkeys();
      return true;
  }
}

bool frontIsImage() { return Currentwindow() == kImageWindowKind && Info != NoInfo; }

// The window commands apply to, moved back to the screen's centre when it
// lies off the screen. True when it was moved.
bool recentreOffscreenWindow() {
  WindowPtr w = Activewindow();
  if (!w) return false;
  Rect r;
  GetWindowBounds(w, kWindowContentRgn, &r);
  if (r.left <= Screenwidth - 10 && r.left >= -1000 && r.top >= 0) return false;
  MoveWindow(w, SInt16((Screenwidth + r.left - r.right) / 2), SInt16((Screenheight + r.top - r.bottom) / 2 + 22), false);
  return true;
}

// The single-key commands by key code. False for the three that leave the
// latched modifiers alone. The Paste Control's transfer-mode keys, the
// spectroscopy marks and the diffraction spots come with their windows and
// modules.
bool singleKey(UInt8 keyCode) {
  switch (keyCode) {
    case kVK_ANSI_X:
      if (!Pastecondlog && frontIsImage() && Currenttool == kRectTool) {
        Togglecentremarks();
        return false;
      }
      return true;
    case kVK_ANSI_C:
      if (recentreOffscreenWindow() || Pastecondlog) return true;
      if (frontIsImage() && Currenttool == kLutTool) {
        Setnewcolor();
        return false;
      }
      if (frontIsImage() && Info->hasSPS && Info->SPSloaded) {
        Showspsrgn();
        return false;
      }
      return true;
    case kVK_Tab:
      if (frontIsImage()) Tabthroughcts();
      return true;
    case kVK_ANSI_L:
      if (frontIsImage() && Currenttool != kTextTool && !Macrokeyexists) {
        Doleedspots();
        return false;
      }
      return true;
    default: return true;
  }
}

}  // namespace

Str255 Keycodestext(UInt8 ch, UInt8 keyCode) {
  constexpr char kBullet = char(0xA5);
  Str255 m = "KeyChar = ";
  m += "  ";
  m += char(ch);
  m += cr;
  m += "ChrCode = ";
  m += Realtostring(ch, 3, 0);
  m += cr;
  m += "KeyCode = ";
  m += Realtostring(keyCode, 3, 0);
  m += cr;
  m += cr;
  m += "ModKeys = C S A O C";
  m += cr;
  Tempstr = "          ";
  for (bool down : {Commandkeywasdown, ShiftKeyWasDown, Capslockkeywasdown, OptionKeyWasDown, Controlkeywasdown}) {
    Tempstr += down ? kBullet : ' ';
    Tempstr += ' ';
  }
  m += Tempstr;
  return m;
}

void Togglecentremarks() {
  PicInfo* p = Info;
  if (p == NoInfo || !p->Wptr) return;
  GrafPtr savePort;
  GetPort(&savePort);
  SetPort(GetWindowPort(p->Wptr));
  PenNormal();
  PenMode(patXor);
  Point c;
  c.h = SInt16(p->ImageWidth / 2);
  c.v = SInt16(p->ImageHeight / 2);
  Offscreentoscreen(c);
  const SInt16 x = c.h, y = c.v;
  for (SInt16 d : {0, 64, 128, 256, 512, 1024}) {
    MoveTo(SInt16(x - d), y);
    LineTo(SInt16(x - d + 10), y);
    MoveTo(SInt16(x + d - 10), y);
    LineTo(SInt16(x + d), y);
    MoveTo(x, SInt16(y - d));
    LineTo(x, SInt16(y - d + 10));
    MoveTo(x, SInt16(y + d - 10));
    LineTo(x, SInt16(y + d));
  }
  PenNormal();
  SetPort(savePort);
}

void Nudgeroi(SInt16 ch) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->RoiShowing || !p->RoiRgn) return;
  if (OpPending && Currentop != 4) {
    Killroi();
    Restoreroi();
  }
  SInt16 dx = 0, dy = 0;
  switch (ch) {
    case kLeftArrow: dx = -1; break;
    case kRightArrow: dx = 1; break;
    case kUpArrow: dy = -1; break;
    case kDownArrow: dy = 1; break;
    default: return;
  }
  Rect& r = p->RoiRect;
  // Option as it was with this key, not as it is now: a key typed ahead
  // must not change what an earlier arrow does.
  const bool option = OptionKeyWasDown;
  if (option && p->RoiType == 1) {
    r.right = SInt16(std::max<SInt32>(r.right + dx, r.left + 2));
    r.bottom = SInt16(std::max<SInt32>(r.bottom + dy, r.top + 2));
    Makeregion();
  } else if (option && !(p->RoiType == 3 && Plotwindow)) {
    Beep();
    return;
  } else {
    OffsetRgn(p->RoiRgn, dx, dy);
    if (p->RoiType == 9) Offsetgridroi(dx, dy);
    GetRegionBounds(p->RoiRgn, &r);
  }
  Str255 m;
  const struct {
    const char* label;
    SInt32 value;
  } rows[] = {{"L", r.left}, {"T", r.top}, {"R", r.right}, {"B", r.bottom}};
  for (const auto& row : rows) {
    m += row.label;
    m += Realtostring(row.value, 5, 0);
    m += cr;
  }
  m += cr;
  m += "W";
  m += Realtostring(r.right - r.left, 5, 0);
  m += cr;
  m += "H";
  m += Realtostring(r.bottom - r.top, 5, 0);
  Showmessage(m);
  RoiNudged = true;
  Roiupdatetime = 0;
  // An open profile follows the nudged line (not with Caps Lock down).
  if (p->RoiType == kRoiStraightLine && Plotwindow && !Capslockkeydown()) Followprofile();
  if (Isanykestra()) Donudgeroiinkestra();
}

// The diagnostics chord, Command-Control-Shift: the dump (the preferences
// first with Option), or with V the clipboard's status.
bool Diagnosticschord(UInt8 keyCode) {
  if (!(Commandkeywasdown || Commandkeyevent) || !Controlkeywasdown || !ShiftKeyWasDown) return false;
  if (keyCode == kVK_ANSI_V) Showscrapstatus();
  else Dodiagnostics();
  Resetmodifierkeys();
  return true;
}

void Dokeydown(UInt8 ch, UInt8 keyCode) {
  if (Diagnosticson) Showkeysdown();
  if (keyCode == kVK_Help) {
    Displayhelp(1);
    return;
  }
  if (keyCode == kVK_F1 || keyCode == kVK_F2 || keyCode == kVK_F3 || keyCode == kVK_F4) {
    if (!F1F4macros) {
      Updateeditmenu();
      switch (keyCode) {
        case kVK_F1: Doundo(); break;
        case kVK_F2: Docut(); break;
        case kVK_F3: Docopy(); break;
        default: Dopaste(); break;
      }
      return;
    }
  }
  // A digit over a grid handle sets the grid's cells, and goes on.
  if (Overgridhandle && ch >= '0' && ch <= '9' && Info != NoInfo) {
    const SInt16 n = ch == '0' ? 10 : SInt16(ch - '0');
    if (Roimode == 2) Info->GridCellsY = n;
    else if (Roimode == 3) Info->GridCellsX = n;
    Roiupdatetime = 0;
  }
  if (Animating()) {
    // Command-period ends a playing animation; its keys set the speed or step.
    if ((Commandkeyevent || Commandkeywasdown) && ch == '.') {
      Stopanimation();
      return;
    }
    if (!(Commandkeyevent || Commandkeywasdown) && Animatekey(ch)) return;
  }
  if (Commandkeyevent || Commandkeywasdown) {
    commandKey(ch, keyCode);
    return;
  }
  // The preview's keys: g grabs a frame to a file, w closes the preview.
  if (!OptionKeyWasDown && Currentwindow() != kTextWindowKind && Seqgrabwindow) {
    if (ch == 'g' && !NoVideoSignal) {
      Grabframe(0);
      if (SeqGrabShutterClick) Playsound(100);
      return;
    }
    if (ch == 'w' && Activewindow() == Seqgrabwindow) {
      Closeawindow(Seqgrabwindow);
      return;
    }
  }
  // A 3-D plot window turns with modifier + arrow keys, before their usual work.
  if (frontIsImage() && Is3dplotwindow(Info) && keyCode >= 123 && keyCode <= 126 &&
      (Optionkeydown() || Controlkeydown() || Shiftkeydown())) {
    Change3dplot(keyCode);
    return;
  }
  // The plot window's own keys come first while it is in front.
  if (Plotwindow && Activewindow() == Plotwindow && Doplotkeydown(char(ch))) return;
  if (Currentwindow() == kTextWindowKind && textWindowKey(ch)) return;
  if (Currenttool == kTextTool && Isinsertionpoint && ch != kFunctionKey) {
    Drawcharacter(char(ch));  // typing into the image
  } else if (ch == Backspace) {
    Doclear();
  } else if (Info != NoInfo && Info->RoiShowing && isArrow(ch)) {
    Nudgeroi(ch);
  } else if (Info != NoInfo && Info->StackInfo && isNavigation(ch)) {
    if (ch == kHome || ch == kEnd) Showfirstorlastslice(ch);
    else Shownextslice(isBackKey(ch) ? 6 : 5);
  } else if (Info != NoInfo && Info->Title.view() == "Orvane Help" && isNavigation(ch)) {
    if (ch == kHome || ch == kEnd) Showfirstorlasthelp(ch);
    else Shownexthelp(isBackKey(ch) ? 6 : 5);
  } else if (Info != NoInfo && Info->Title.view() == "Orvane Macros" && isNavigation(ch)) {
    if (ch == kHome || ch == kEnd) Showfirstorlastmacro(ch);
    else Shownextmacro(isBackKey(ch) ? 6 : 5);
  } else if (Nmacros > 0) {
    Runkeymacro(ch, keyCode);
  } else if (Npics == 0 && Ntextwindows == 0) {
    Showmessage(Keycodestext(ch, keyCode));
  }
  if (!Macrokeyexists && keyCode <= kVK_Tab && !singleKey(keyCode)) return;
  Resetmodifierkeys();
}
