/*
 * Creates, draws, scrolls, edits and closes text windows, tying a window and its TextEdit handle
 * to one record. Event handlers turn a window into its record with Textinfoof and put it in
 * TextInfo, the shared current record that the editing and scrolling routines work on, so it must
 * be set before they run. The vertical bar and the TextEdit rectangles both hold the scroll
 * position: Scrolltext moves the text to the bar, Updatescrollbars sets the bar from the text. The
 * Textwindow array, the records' Index and the Windows menu items share one order, which opening
 * and closing keep in step.
 */
#include "text/textwindows.h"

#include "state/macro.h"
#include "shell/shell.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/fspecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/titles.h"
#include "platform/navigation/navigation.h"
#include "text/sessionlog.h"

namespace {

// Reference constants of text windows are keys of this table, so a window
// of another kind or a closed one never yields a record.
std::map<SInt32, Textinforec*>& records() {
  // Holds plain pointers: Makenewtextwindow adds a record and Closetextwindow erases it before
  // deleting it.
  static std::map<SInt32, Textinforec*> table;
  return table;
}
// Counts up and is not reused, so the key of a closed window does not match a later one.
SInt32 nextKey = 0x54580001;  // 'TX' in the high half, readable in dumps

// Null when the record, its handle or the block is missing, so callers need a single test.
TERec* textOf(Textinforec* t) { return (t && t->hTE && *t->hTE) ? *t->hTE : nullptr; }

// At least 1, because callers divide by it.
SInt16 lineHeightOf(const TERec& te) { return te.lineHeight > 0 ? te.lineHeight : 1; }

void setPortOf(Textinforec* t) {
  if (t && t->Wptr) SetPort(GetWindowPort(t->Wptr));
}

Rect portRectOf(WindowPtr w) {
  Rect r;
  GetWindowPortBounds(w, &r);
  return r;
}

// The view's rectangle for a window of width w and height h, cut to whole lines.
Rect viewFor(SInt16 w, SInt16 h, SInt16 lineHeight) {
  // The 15 pixels at the right and bottom belong to the scroll bars.
  Rect view = MakeRect(0, 0, std::max(0, h - 15), std::max(0, w - 15));
  // With h = 200 and lines of 12 pixels, 185 / 12 gives 15 whole lines and a bottom of 180. A line
  // height of 0 leaves the view uncut.
  if (lineHeight > 0) view.bottom = SInt16(view.top + ((view.bottom - view.top) / lineHeight) * lineHeight);
  return view;
}

// Windows smaller than this would leave no room for the bars and a line.
constexpr SInt16 kMinTextWindowSide = 64;

}  // namespace

Textinforec* Textinfoof(WindowPtr w) {
  if (!w || GetWindowKind(w) != kTextWindowKind) return nullptr;
  auto it = records().find(GetWRefCon(w));
  // The record must also point back to this window; a matching key alone is not enough.
  if (it == records().end() || it->second->Wptr != w) return nullptr;
  return it->second;
}

// On success the new record is left in TextInfo. At the window limit or when the window cannot be
// made it returns false, and nothing has been added to the table, the array or the menu.
bool Makenewtextwindow(const Str255& title, SInt16 width, SInt16 height) {
  if (Ntextwindows >= kMaxTextWindows) {
    Putmessage(Str255("Orvane cannot open more than ") + Numtogpcstr(kMaxTextWindows) + " text windows.");
    return false;
  }
  TextInfo = new (std::nothrow) Textinforec;
  if (!TextInfo) return false;
  Textinforec* t = TextInfo;

  width = std::max(width, kMinTextWindowSide);
  height = std::max(height, kMinTextWindowSide);
  t->Width = width;
  t->Height = height;
  t->Left = Picleft;
  t->Top = Pictop;
  // Moves the place for the next window on by one step; if a window of this size would not fit
  // there, the staggering starts again at the base position.
  Picleft = SInt16(Picleft + Hpicoffset);
  Pictop = SInt16(Pictop + Vpicoffset);
  if (Picleft + width > Screenwidth || Pictop + height > Screenheight) {
    Picleft = Picbaseleft;
    Pictop = Picbasetop;
  }
  // A window that would reach past the screen's bottom ends 4 pixels above
  // it, but never shrinks below what can show its bars and a line.
  if (t->Top + t->Height > Screenheight)
    t->Height = std::max<SInt16>(kMinTextWindowSide, SInt16(Screenheight - t->Top - 4));

  Rect frame = MakeRect(t->Top, t->Left, t->Top + t->Height, t->Left + t->Width);
  // Keeps the size but puts the window far left of the screen: a width of 500 runs from -10000 to
  // -9500.
  if (SPMparWindow) frame = MakeRect(t->Top, -10000, t->Top + t->Height, t->Width - 10000);
  // Comes last, so a title with this beginning gets a 400 by 100 frame whatever was asked for
  // above.
  if (title.view().starts_with("Orvane Calib")) frame = MakeRect(t->Top, t->Left, t->Top + 100, t->Left + 400);

  t->Key = nextKey++;
  t->Wptr = NewCWindow(nullptr, &frame, title, true, documentProc, reinterpret_cast<WindowPtr>(-1), true, t->Key);
  if (!t->Wptr) {
    delete t;
    TextInfo = nullptr;
    return false;
  }
  records()[t->Key] = t;
  WindowPtr w = t->Wptr;
  // Textinfoof needs both the kind and the key; until both are set the window is not recognised as
  // a text window.
  SetWindowKind(w, kTextWindowKind);
  SetWRefCon(w, t->Key);
  SetPort(GetWindowPort(w));

  Rect port = portRectOf(w);
  // The bars overlap the window's edge by one pixel and leave the corner to the size box. In a
  // port 300 wide and 200 high this one spans 285 to 301 across and -1 to 186 down.
  Rect vbar = MakeRect(-1, port.right - 15, port.bottom - 14, port.right + 1);
  Rect hbar = MakeRect(port.bottom - 15, -1, port.bottom + 1, port.right - 14);
  // The maximum is provisional. Both bars must exist before Inittextedit, whose call of
  // Updatescrollbars sets them from the text.
  t->Vscroll = NewControl(w, &vbar, Str255().pascal(), true, 0, 0, SInt16(std::max(0, t->Height - 14)),
                          scrollBarProc, 0);
  t->Hscroll = NewControl(w, &hbar, Str255().pascal(), true, 0, 0, SInt16(std::max(0, t->Width - 14)),
                          scrollBarProc, 0);
  Inittextedit();
  DrawControls(w);

  Whattoundo = 0;
  t->Title = title;
  t->Vrefnum = 0;
  t->Fspec = Emptyfspec;
  t->Changed = false;
  t->Partial = false;

  if (Windowsmenuh) {
    // InsertMenuItem reads characters such as / and ( as commands, while SetMenuItemText takes the
    // title literally; hence the placeholder first. The item goes in after the given position, so
    // it lands at the number the next line uses.
    InsertMenuItem(Windowsmenuh, Str255("Dummy").pascal(), SInt16(Ntextwindows + kFirstTextWindowItem - 1));
    SetMenuItemText(Windowsmenuh, SInt16(Ntextwindows + kFirstTextWindowItem), title.pascal());
  }
  ++Ntextwindows;
  // Counted from 1, after the increment; the window's menu item is therefore Index +
  // kFirstTextWindowItem - 1, as Closetextwindow computes it.
  t->Index = Ntextwindows;
  Textwindow[t->Index] = w;

  if (!Textscrollactionproc) Textscrollactionproc = Scrollaction;
  return true;
}

void Inittextedit() {
  Textinforec* t = TextInfo;
  if (!t || !t->Wptr) return;
  setPortOf(t);
  Rect port = portRectOf(t->Wptr);
  // The line height is not known until Setfontsize has measured the font, so the view is not cut
  // to whole lines here.
  Rect view = viewFor(port.right - port.left, port.bottom - port.top, 0);
  Rect dest = view;
  // The inset gives the text a margin of 4 pixels inside the view.
  InsetRect(&dest, 4, 4);
  TextFont(CurrentFontID);
  t->hTE = TENew(&dest, &view);
  if (!t->hTE) return;
  (**t->hTE).txFont = CurrentFontID;
  Setfontsize();
  TESetSelect(0, 0, t->hTE);
  Updatescrollbars();
  TEAutoView(true, t->hTE);
}

// Gives the whole text of the current window the current font and size. It leaves the scroll bars
// alone, so a caller has to follow with Updatescrollbars, as Inittextedit does.
void Setfontsize() {
  Textinforec* t = TextInfo;
  TERec* te = textOf(t);
  if (!te) return;
  setPortOf(t);
  TextFont(CurrentFontID);
  TextSize(CurrentSize);
  FontInfo fi;
  // Measures the font set in the port, so the port, font and size must be set before it.
  GetFontInfo(&fi);
  te->txFont = CurrentFontID;
  te->txSize = CurrentSize;
  te->lineHeight = SInt16(fi.ascent + fi.descent + fi.leading);
  te->fontAscent = fi.ascent;
  // Tab stops every eight spaces, so that tabbed columns line up as text editors show them.
  te->tabWidth = SInt16(8 * CharWidth(' '));
  // New character widths move the line breaks, so the line starts are computed afresh.
  TECalText(t->hTE);
}

void Updatescrollbars() {
  Textinforec* t = TextInfo;
  TERec* te = textOf(t);
  if (!te) return;
  const SInt16 lh = lineHeightOf(*te);
  t->Vpage = SInt16((te->viewRect.bottom - te->viewRect.top) / lh);
  t->Hpage = SInt16(te->viewRect.right - te->viewRect.left);
  if (t->Vscroll) {
    // With 100 lines and 15 in view the maximum is 85, which puts the last line at the bottom; a
    // text that fits gets 0.
    SetControlMaximum(t->Vscroll, SInt16(std::max(0, te->nLines - t->Vpage)));
    // Before any scrolling the text starts 4 pixels below the view's top, which makes the
    // difference negative; max turns that into 0.
    SetControlValue(t->Vscroll, SInt16(std::max(0, (te->viewRect.top - te->destRect.top) / lh)));
  }
  if (t->Hscroll) {
    // A range of zero leaves the horizontal bar nothing to scroll.
    SetControlMaximum(t->Hscroll, 0);
    SetControlValue(t->Hscroll, SInt16(te->viewRect.left - te->destRect.left));
  }
}

void Scrolltext() {
  Textinforec* t = TextInfo;
  TERec* te = textOf(t);
  if (!te || !t->Vscroll) return;
  setPortOf(t);
  const SInt32 dv = (te->viewRect.top - te->destRect.top) - SInt32(GetControlValue(t->Vscroll)) * lineHeightOf(*te);
  if (dv != 0) TEScroll(0, SInt16(std::clamp<SInt32>(dv, -32768, 32767)), t->hTE);
}

// TrackControl calls this repeatedly while the button is held in an arrow or page area. It works
// on TextInfo, which Domousedownintext sets before tracking.
void Scrollaction(ControlHandle control, ControlPartCode part) {
  Textinforec* t = TextInfo;
  if (!t || !control) return;
  const bool vertical = control == t->Vscroll;
  const SInt16 step = vertical ? 1 : 4;
  const SInt16 page = vertical ? t->Vpage : t->Hpage;
  SInt32 delta = 0;
  switch (part) {
    case kControlUpButtonPart: delta = -step; break;
    case kControlDownButtonPart: delta = step; break;
    case kControlPageUpPart: delta = -page; break;
    case kControlPageDownPart: delta = page; break;
    default: return;
  }
  // The control holds the value within its own range, so a step past either end stops there; the
  // clamp just keeps the sum within 16 bits.
  SetControlValue(control, SInt16(std::clamp<SInt32>(GetControlValue(control) + delta, -32768, 32767)));
  Scrolltext();
}

namespace {

// Replaces the selection. The callers check the length limit and that the current window has a
// text.
void insertAtSelection(Textinforec* t, std::string_view s) {
  setPortOf(t);
  TEDelete(t->hTE);
  TEInsert(s.data(), SInt32(s.size()), t->hTE);
  t->Changed = true;
  Updatescrollbars();
  Whattoundo = 0;
}

}  // namespace

void Inserttext(const Str255& text, bool addcr) {
  Textinforec* t = TextInfo;
  TERec* te = textOf(t);
  if (!te) return;
  Str255 s = text;
  if (addcr) s += cr;  // a full 255-character text keeps no room for it
  // A text that does not fit is refused whole and stops a running macro. The count includes
  // selected characters, although the insertion would replace them.
  if (SInt32(te->teLength) + s.length() > kMaxTextLength) {
    Abortmacro();
    return;
  }
  // Returning here keeps an empty text from deleting the selection and marking the window changed.
  if (s.empty()) return;
  insertAtSelection(t, s.view());
}

void Inserttextlines(const std::vector<Str255>& lines) {
  Textinforec* t = TextInfo;
  TERec* te = textOf(t);
  if (!te) return;
  // Collecting the lines first means one insertion and one scroll bar update for all of them.
  std::string block;
  for (const Str255& line : lines) {
    Str255 s = line;
    s += cr;
    if (SInt32(te->teLength) + SInt32(block.size()) + s.length() > kMaxTextLength) {
      Abortmacro();
      // Just this line is left out; a shorter one after it may still fit.
      continue;
    }
    block.append(s.view());
  }
  if (!block.empty()) insertAtSelection(t, block);
}

void Growtextwindow(SInt32 size) {
  Textinforec* t = TextInfo;
  if (!t || !t->Wptr) return;
  // The width is in the low word and the height in the high word: 0x00C8012C means 300 wide and
  // 200 high.
  const SInt16 width = std::max<SInt16>(kMinTextWindowSide, SInt16(size & 0xFFFF));
  const SInt16 height = std::max<SInt16>(kMinTextWindowSide, SInt16((size >> 16) & 0xFFFF));
  t->Width = width;
  t->Height = height;
  WindowPtr w = t->Wptr;
  SizeWindow(w, width, height, true);
  SetPort(GetWindowPort(w));
  Rect port = portRectOf(w);
  EraseRect(&port);
  if (t->Hscroll) {
    MoveControl(t->Hscroll, -1, SInt16(height - 15));
    SizeControl(t->Hscroll, SInt16(width - 13), kScrollBarWidth);
  }
  if (t->Vscroll) {
    MoveControl(t->Vscroll, SInt16(width - 15), -1);
    SizeControl(t->Vscroll, kScrollBarWidth, SInt16(height - 13));
  }
  InvalWindowRect(w, &port);
  TERec* te = textOf(t);
  if (!te) return;
  te->viewRect = viewFor(width, height, te->lineHeight);
  // Resetting the rectangle drops the scroll offset; from here until Scrolltext the bar alone
  // remembers the position.
  te->destRect = te->viewRect;
  InsetRect(&te->destRect, 4, 4);
  TECalText(t->hTE);
  // The first line shown stays the one the bar names, as far as the new
  // layout still allows it.
  if (t->Vscroll) {
    const SInt16 lh = lineHeightOf(*te);
    const SInt16 lines = SInt16((te->viewRect.bottom - te->viewRect.top) / lh);
    SetControlMaximum(t->Vscroll, SInt16(std::max(0, te->nLines - lines)));
  }
  // This order matters: Updatescrollbars first would read the reset rectangle and send the bar
  // back to 0.
  Scrolltext();
  Updatescrollbars();
}

void Updatetextwindow(WindowPtr w) {
  Textinforec* t = Textinfoof(w);
  if (t) {
    // Updatescrollbars works on TextInfo, so the window being drawn becomes current for the
    // moment, even when it lies behind another.
    TextInfo = t;
    SetPort(GetWindowPort(w));
    DrawControls(w);
    DrawGrowIcon(w);  // the size box between the scroll bars
    if (TERec* te = textOf(t)) {
      Rect view = te->viewRect;
      EraseRect(&view);
      TEUpdate(&view, t->hTE);
    }
    Updatescrollbars();
  }
  Currentwindow();
  // The front window's record is the current one again.
  if (Textinforec* front = Textinfoof(ActiveNonFloatingWindow())) TextInfo = front;
}

void Activatetextwindow(WindowPtr w, bool activate) {
  if (activate) Updatetextwindow(w);
  Textinforec* t = Textinfoof(w);
  if (t) {
    // Set again because Updatetextwindow may have left the front window's record here.
    TextInfo = t;
    SetPort(GetWindowPort(w));
    if (activate) {
      if (t->hTE) TEActivate(t->hTE);
      if (t->Vscroll) ShowControl(t->Vscroll);
      if (t->Hscroll) ShowControl(t->Hscroll);
      Whattoundo = 0;
    } else {
      if (t->hTE) TEDeactivate(t->hTE);
      if (t->Vscroll) HideControl(t->Vscroll);
      if (t->Hscroll) HideControl(t->Hscroll);
      DrawGrowIcon(w);  // empty while inactive
    }
  }
  Currentwindow();
  if (Textinforec* front = Textinfoof(ActiveNonFloatingWindow())) TextInfo = front;
}

void Domousedownintext(WindowPtr w, Point where) {
  Textinforec* t = Textinfoof(w);
  // Becomes null for a window that is not a text window.
  TextInfo = t;
  if (!t) return;
  SelectWindow(w);
  SetPort(GetWindowPort(w));
  Point pt = where;
  // Converts to the coordinates of the current port, so SetPort must come first.
  GlobalToLocal(&pt);
  TERec* te = textOf(t);
  if (te && PtInRect(pt, &te->viewRect)) {
    TEClick(pt, Extendkeymodifier, t->hTE);
    Updatescrollbars();
  } else {
    ControlHandle c = nullptr;
    const ControlPartCode part = FindControl(pt, w, &c);
    // The codes of the arrows and page areas are consecutive, so this range takes in all four.
    if (c && part >= kControlUpButtonPart && part <= kControlPageDownPart) {
      if (!Textscrollactionproc) Textscrollactionproc = Scrollaction;
      TrackControl(c, pt, Textscrollactionproc);
    } else if (c && part == kControlIndicatorPart) {
      const SInt16 before = GetControlValue(c);
      // Without an action procedure the text stays put during the drag and is scrolled once, on
      // release, if the value changed.
      TrackControl(c, pt, nullptr);
      if (GetControlValue(c) != before) Scrolltext();
    }
  }
  Showtextlinecol();
}

void Dokeydownintext(char ch) {
  Textinforec* t = TextInfo;
  // 27 is Escape, which is not typed into the text.
  if (t && t->hTE && ch != 27) {
    setPortOf(t);
    TEKey(ch, t->hTE);
    t->Changed = true;
    Updatescrollbars();
    Whattoundo = 0;
  }
  Showtextlinecol();
}

void Selectalltext() {
  Textinforec* t = TextInfo;
  if (!t || !t->hTE) return;
  setPortOf(t);
  // TextEdit cuts the end back to the length of the text.
  TESetSelect(0, kMaxTextLength, t->hTE);
}

Str255 Textlinecoltext(const char* text, SInt32 length, SInt32 offset) {
  offset = std::clamp<SInt32>(offset, 0, text ? length : 0);
  SInt32 line = 1, lineStart = 0;
  for (SInt32 i = 0; i < offset; ++i)
    if (text[i] == cr) {
      ++line;
      lineStart = i + 1;
    }
  auto right3 = [](SInt32 n) {
    // Pads to three places; longer numbers stay whole.
    Str255 s = Numtogpcstr(n);
    while (s.length() < 3) s = Str255(" ") + s;
    return s;
  };
  return Str255("L = ") + right3(line) + cr + "C = " + right3(offset - lineStart);
}

void Showtextlinecol() {
  TERec* te = textOf(TextInfo);
  if (!te) return;
  const char* text = (te->hText && *te->hText) ? *te->hText : nullptr;
  // Takes the smaller of the two lengths so that the count does not read past the end of the
  // block.
  const SInt32 length = text ? std::min<SInt32>(te->teLength, GetHandleSize(te->hText)) : 0;
  Showmessage(Textlinecoltext(text, length, te->selStart));
}

// Returns 0 when the window is not a text window, 1 when it was closed and 2 when it stays open
// because of Cancel or an incomplete save.
SInt16 Closetextwindow(WindowPtr w) {
  Textinforec* t = Textinfoof(w);
  if (!t) return 0;
  // The macro command "dispose" closes without asking ("disposeall" asks).
  const bool macroDispose = Macro && Macrocommand == kMacroDisposeCommand;
  // Changes to a partial text are dropped without a question, as they are with Shift held down.
  if (t->Changed && !t->Partial && !Shiftkeydown() && !macroDispose) {
    NavDialogOptions options;
    NavGetDefaultDialogOptions(&options);
    options.savedFileName = t->Title;
    NavAskSaveChangesResult answer = kNavAskSaveChangesCancel;
    NavAskSaveChanges(&options, Finished ? kNavSaveChangesQuittingApplication : kNavSaveChangesClosingDocument, &answer,
                      nullptr, nullptr);
    if (answer == kNavAskSaveChangesCancel) return 2;
    if (answer == kNavAskSaveChangesSave) {
      Textinforec* saved = TextInfo;
      // Savetext works on the current record, so this window's record takes its place during the
      // save.
      TextInfo = t;
      Savetext();
      TextInfo = (saved == t) ? t : saved;
      // A save that did not complete keeps the window and its text.
      if (t->Changed) return 2;
    }
  }
  const SInt16 index = t->Index;
  if (t->hTE) TEDispose(t->hTE);
  t->hTE = nullptr;
  KillControls(w);
  DisposeWindow(w);
  records().erase(t->Key);
  if (Windowsmenuh && index >= 1) DeleteMenuItem(Windowsmenuh, SInt16(index + kFirstTextWindowItem - 1));
  if (index >= 1 && index <= Ntextwindows) {
    // Closes the gap: when window 2 of 4 goes, 3 and 4 become 2 and 3, in the array and in their
    // records, and slot 4 is cleared.
    for (SInt16 i = index; i < Ntextwindows; ++i) {
      Textwindow[i] = Textwindow[i + 1];
      if (Textinforec* later = Textinfoof(Textwindow[i])) later->Index = i;
    }
    Textwindow[Ntextwindows] = nullptr;
    --Ntextwindows;
  }
  // Both shared pointers must let go of the record before it is deleted. TextInfo passes to the
  // front window, or to null if that is not a text window.
  if (SessionLogInfo == t) SessionLogInfo = nullptr;
  if (TextInfo == t) TextInfo = Textinfoof(ActiveNonFloatingWindow());
  delete t;
  return 1;
}
