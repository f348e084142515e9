/*
 * Writes rows of the results table as tab-separated text into one growing buffer, and shows that
 * text in a window with two scroll bars. Copyresultstobuffer empties the buffer and fills it
 * through Putchar and the writers built on it, with one Column per chosen quantity. The window
 * code then hands the buffer to a TextEdit record, so rows must be copied before the text is set
 * or inserted. The scroll bars hold lines vertically and pixels horizontally:
 * Updateresultsscrollbars sets them from the text's position, and Scrollresultstext moves the text
 * to match them. Buffer, window handles and page sizes are globals, so any copy replaces the text
 * of the one before.
 */
#include "measure/resultstext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/fspecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "measure/readouts.h"
#include "fileio/exportresults.h"
#include "platform/navigation/navigation.h"
#include "display/records.h"
#include "display/selections.h"
#include "measure/results.h"
#include "measure/units.h"
#include "platform/memory/memory.h"
#include "platform/windows/windows.h"
#include "state/init.h"
#include "shell/shell.h"
#include "text/textwindows.h"

namespace {

// Makes room for at least `extra` more characters; false when memory ran out
// (the writers then drop characters as a full buffer does).
bool reserve(SInt32 extra) {
  // The sum is taken in 64 bits so that a large size plus `extra` cannot wrap around and pass the
  // test.
  if (Textbufp && SInt64(Textbufsize) + extra <= Textbufcapacity) return true;
  // Doubling keeps the number of copies small as rows are added: a capacity of c that is too small
  // becomes 2c, then 4c, until the text and `extra` both fit.
  SInt64 want = std::max<SInt64>(Textbufcapacity, kTextbufStart);
  while (want < SInt64(Textbufsize) + extra) want *= 2;
  // The limit of 2^30 keeps the capacity within SInt32. On this return and the next the old buffer
  // is still in place with its text, because it is disposed of only after the copy.
  if (want > 0x40000000) return false;
  Ptr bigger = NewPtr(Size(want));
  if (!bigger) return false;
  if (Textbufp && Textbufsize > 0) std::memcpy(bigger, Textbufp, size_t(Textbufsize));
  if (Textbufp) DisposePtr(Textbufp);
  Textbufp = bigger;
  Textbufcapacity = SInt32(want);
  return true;
}

// The user columns may hold lengths or heights, so they get the larger of the two precisions.
SInt16 userPrecision() { return std::max(Precx, Precz); }

// The centre, length and angle columns also appear when they were not chosen but points, lengths
// or angles have been counted.
bool showsCentre() { return Measured(3) || Npoints > 0; }
bool showsLength() { return Measured(5) || Nlengths > 0; }
bool showsAngle() { return Measured(8) || Nangles > 0; }

// One field of each chosen kind, in the table's order; `field` gets the
// heading, the value writer and the width.
enum class Unit { None, Length, Area, Height, Angle };
// The same width goes to the heading, the unit and the value writer, which keeps the three lined
// up. `write` is a plain function pointer, so the writers capture nothing and read the table's
// arrays and globals directly.
struct Column {
  Str11 heading;
  SInt16 width;
  void (*write)(SInt32 row, SInt16 width);
  Unit unit = Unit::None;
};

// The unit a column's values are in, empty where the table does not know one.
Str255 unitText(Unit u) {
  // An area gets the "sq " prefix only when there is a length unit to follow it; otherwise the
  // prefix would stand alone and count as a known unit.
  switch (u) {
    case Unit::Length: return Str255(Resultsxyunit.view());
    case Unit::Area: return Resultsxyunit.empty() ? Str255() : Str255("sq ") + Str255(Resultsxyunit.view());
    case Unit::Height: return Str255(Resultszunit.view());
    case Unit::Angle: return Str255("deg");
    default: return Str255();
  }
}

// The unit code of the User5 column. It is kept here because that column's writer cannot capture
// it; Copyresultstobuffer sets it before any row is written.
SInt16 unitCode = 0;

// Builds the list afresh for each copy, so the current choice, labels, field width and precisions
// apply. Labels are copied into the columns here, and a label changed afterwards does not reach
// the heading.
std::vector<Column> columns() {
  const SInt16 w = FieldWidth;
  std::vector<Column> c;
  if (Measured(0)) c.push_back({"Area", w, [](SInt32 i, SInt16 fw) { Putreal(Marea[size_t(i)], fw, Precx); }, Unit::Area});
  if (Measured(1)) c.push_back({"Mean", w, [](SInt32 i, SInt16 fw) { Putreal(Mean[size_t(i)], fw, Precz); }, Unit::Height});
  if (Measured(2)) c.push_back({"StDv", w, [](SInt32 i, SInt16 fw) { Putreal(Sd[size_t(i)], fw, Precz); }, Unit::Height});
  if (showsCentre()) {
    c.push_back({"X", w, [](SInt32 i, SInt16 fw) { Putreal(Xcenter[size_t(i)], fw, Precx); }, Unit::Length});
    c.push_back({"Y", w, [](SInt32 i, SInt16 fw) { Putreal(Ycenter[size_t(i)], fw, Precx); }, Unit::Length});
  }
  if (Measured(4)) c.push_back({"Mode", w, [](SInt32 i, SInt16 fw) { Putreal(Mode[size_t(i)], fw, Precz); }, Unit::Height});
  if (showsLength()) c.push_back({"Len", w, [](SInt32 i, SInt16 fw) { Putreal(Perimlen[size_t(i)], fw, Precx); }, Unit::Length});
  if (Measured(6))
    c.push_back({Majorlabel, w, [](SInt32 i, SInt16 fw) { Putreal(Majoraxis[size_t(i)], fw, Precx); }, Unit::Length});
  if (Measured(7))
    c.push_back({Minorlabel, w, [](SInt32 i, SInt16 fw) { Putreal(Minoraxis[size_t(i)], fw, Precx); }, Unit::Length});
  if (showsAngle()) c.push_back({"Angle", w, [](SInt32 i, SInt16 fw) { Putreal(Orientation[size_t(i)], fw, 1); }, Unit::Angle});
  if (Measured(9)) {
    c.push_back({"IntDen", SInt16(w + 2),
                 [](SInt32 i, SInt16 fw) { Putreal(Integrateddensity[size_t(i)], fw, Precz); }});
    c.push_back({"Back", w, [](SInt32 i, SInt16 fw) { Putreal(Idbackground[size_t(i)], fw, Precz); }});
  }
  if (Measured(10)) {
    c.push_back({"Min", w, [](SInt32 i, SInt16 fw) { Putreal(Mmin[size_t(i)], fw, Precz); }, Unit::Height});
    c.push_back({"Max", w, [](SInt32 i, SInt16 fw) { Putreal(Mmax[size_t(i)], fw, Precz); }, Unit::Height});
  }
  if (Measured(11)) {
    c.push_back({"xBB", w, [](SInt32 i, SInt16 fw) { Putreal(Xbboxloc[size_t(i)], fw, 0); }});
    c.push_back({"yBB", w, [](SInt32 i, SInt16 fw) { Putreal(Ybboxloc[size_t(i)], fw, 0); }});
    c.push_back({"wBB", w, [](SInt32 i, SInt16 fw) { Putreal(Xbboxsiz[size_t(i)], fw, 0); }});
    c.push_back({"hBB", w, [](SInt32 i, SInt16 fw) { Putreal(Ybboxsiz[size_t(i)], fw, 0); }});
  }
  if (Measured(12)) c.push_back({User1label, w, [](SInt32 i, SInt16 fw) { Putreal(User1[size_t(i)], fw, userPrecision()); }});
  if (Measured(13)) c.push_back({User2label, w, [](SInt32 i, SInt16 fw) { Putreal(User2[size_t(i)], fw, userPrecision()); }});
  // A user column counts as heights only while its label still equals the recorded height label.
  // Once the column is renamed, its unit falls back to none.
  auto heights = [](const Str11& label, const Str11& heightLabel) {
    return !heightLabel.empty() && label.view() == heightLabel.view() ? Unit::Height : Unit::None;
  };
  if (Measured(14))
    c.push_back({User3label, w, [](SInt32 i, SInt16 fw) { Putreal(User3[size_t(i)], fw, userPrecision()); },
                 heights(User3label, User3heightlabel)});
  if (Measured(15))
    c.push_back({User4label, w, [](SInt32 i, SInt16 fw) {
                   // Under this label the values are whole numbers, so they are rounded and
                   // written without decimals.
                   if (User4label.view() == "Label#") Putlong(Roundaway(User4[size_t(i)]), fw);
                   else Putreal(User4[size_t(i)], fw, userPrecision());
                 }, heights(User4label, User4heightlabel)});
  if (Measured(16))
    c.push_back({User5label, w, [](SInt32 i, SInt16 fw) {
                   if (User5isunit) Putstring(Padded(Str255("[ ") + Unitabbreviation(unitCode) + " ]", fw));
                   else Putreal(User5[size_t(i)], fw, userPrecision());
                 }});
  // This column holds text. The heading is padded to its own length plus three, so a 5-letter
  // label gets width 8 and three leading spaces, and starts just where the row's text does. The
  // text itself is neither padded nor cut.
  if (Measured(17))
    c.push_back({User6label, SInt16(User6label.length() + 3), [](SInt32 i, SInt16) {
                   Putstring("   ");
                   Putstring(User6[size_t(i)]);
                 }});
  if (Measured(18)) c.push_back({User7label, w, [](SInt32 i, SInt16 fw) { Putreal(User7[size_t(i)], fw, userPrecision()); }});
  if (Measured(19)) c.push_back({User8label, w, [](SInt32 i, SInt16 fw) { Putreal(User8[size_t(i)], fw, userPrecision()); }});
  if (Measured(20)) c.push_back({User9label, w, [](SInt32 i, SInt16 fw) { Putreal(User9[size_t(i)], fw, userPrecision()); }});
  return c;
}

ControlActionProcPtr scrollAction = nullptr;

// Moves a bar by one step and the text with it. A vertical step is one line and a horizontal one
// is 4 pixels; a page is the size found by computePageSize. Parts that are not arrows or page
// areas do nothing.
void scrollBy(ControlHandle c, SInt16 part) {
  const bool vertical = c == Vscrollbar;
  SInt16 delta = 0;
  switch (part) {
    case inUpButton: delta = SInt16(vertical ? -1 : -4); break;
    case inDownButton: delta = SInt16(vertical ? 1 : 4); break;
    case inPageUp: delta = SInt16(-(vertical ? Vlistpagesize : Hlistpagesize)); break;
    case inPageDown: delta = vertical ? Vlistpagesize : Hlistpagesize; break;
    default: return;
  }
  // The sum is held in 32 bits and clamped before it is narrowed, so a page step near the end
  // stops at the bar's limit.
  const SInt32 v = std::clamp<SInt32>(GetControlValue(c) + delta, GetControlMinimum(c), GetControlMaximum(c));
  SetControlValue(c, SInt16(v));
  Scrollresultstext();
}

void actionProc(ControlHandle c, ControlPartCode part) { scrollBy(c, part); }

// The buffer as the window may hold it: whole lines up to the window's limit.
SInt32 windowTextLength(SInt32 from, SInt32 room) {
  // When the text does not fit, the length backs up to just after the last return. With "ab\rcd\r"
  // and room for 5, n goes from 5 to 3 and only the first line is kept. The result is 0 when not
  // even one whole line fits.
  SInt32 n = std::min(Textbufsize - from, std::max<SInt32>(room, 0));
  if (n < Textbufsize - from) {
    while (n > 0 && Textbufp[from + n - 1] != '\r') --n;
  }
  return n;
}

void computePageSize() {
  if (!Listte) return;
  const TERec& te = **Listte;
  // A line height of at least 1 keeps the division below from dividing by zero.
  const SInt16 lh = std::max<SInt16>(te.lineHeight, 1);
  Vlistpagesize = SInt16((te.viewRect.bottom - te.viewRect.top) / lh);
  Hlistpagesize = SInt16(te.viewRect.right - te.viewRect.left);
}

}  // namespace

// Does nothing once a buffer exists, so it can be called again without losing text.
void Inittextbuffer() {
  if (Textbufp) return;
  Textbufsize = 0;
  Textbufcapacity = 0;
  reserve(kTextbufStart);
  // The default window position is used only when the bounds are empty or reversed; bounds already
  // set are kept.
  if (ResultsRight <= ResultsLeft) {
    ResultsLeft = SInt16(Rleft + 200 + Hgrout);
    ResultsTop = Rtop;
    ResultsRight = SInt16(Screenwidth - 100);
    ResultsBot = SInt16(Rtop + 346);
  }
}

// With no buffer or a full one the character is dropped, so callers reserve room first. Only a
// return written through here resets the column and counts as a line.
void Putchar(char c) {
  if (!Textbufp || Textbufsize >= Textbufcapacity) return;
  Textbufp[Textbufsize++] = c;
  if (c == '\r') {
    Textbufcolumn = 0;
    ++Textbuflinecount;
  } else {
    ++Textbufcolumn;
  }
}

// Printed text gets no tabs; its columns are lined up by the padding alone.
void Puttab() {
  if (!Isprinting) Putchar('\t');
}

// Characters are numbered from 1. A string that does not fit is cut where the buffer ends.
void Putstring(const Str255& s) {
  for (SInt32 i = 1; i <= s.length(); ++i) {
    if (!Textbufp || Textbufsize >= Textbufcapacity) return;
    Textbufp[Textbufsize++] = char(s[i]);
    ++Textbufcolumn;
  }
}

void Putreal(double x, SInt16 width, SInt16 decimals) { Putstring(Realtostring(x, width, decimals)); }

// Right-justifies with at most 12 spaces: 42 in width 4 gets two. A number longer than the width
// is written whole.
void Putlong(SInt32 n, SInt16 width) {
  const Str255 digits = Numtogpcstr(n);
  const SInt32 pad = std::min<SInt32>(std::max<SInt32>(width - digits.length(), 0), 12);
  for (SInt32 i = 0; i < pad; ++i) Putchar(' ');
  Putstring(digits);
}

// Pads on the left by at most 12 spaces and never cuts. Padded("# ", 5) gives three spaces and "#
// ", the same 5 characters as a row number in width 4 with its dot.
Str255 Padded(const Str255& s, SInt16 width) {
  const SInt32 pad = std::min<SInt32>(std::max<SInt32>(width - s.length(), 0), 12);
  Str255 r;
  for (SInt32 i = 0; i < pad; ++i) r += ' ';
  r += s;
  return r;
}

// Replaces the buffer with rows `first` to `last`, clamped to the table. The comment, notes and
// headings go in only when the copy starts at row 1. It also sets Nlistcolumns, which the
// horizontal scroll range uses, and the state of the User5 column.
void Copyresultstobuffer(SInt32 first, SInt32 last, bool headings) {
  if (Mcount < 1 || Mean.empty()) {
    Textbufsize = 0;
    Textbuflinecount = 0;
    return;
  }
  first = std::max<SInt32>(first, 1);
  last = std::min<SInt32>(last, Mcount);
  Showwatch();
  // Holding Option turns the headings and row numbers on for callers that asked for none.
  if (!headings) headings = OptionKeyWasDown;
  Textbufsize = 0;
  Textbufcolumn = 0;
  Textbuflinecount = 0;
  // The comment and its blank line take two lines, which Deletelines counts when it looks for a
  // row.
  if (first == 1 && !Commentstr.empty()) {
    reserve(300);
    Putstring(Commentstr);
    Putchar('\r');
    Putchar('\r');
  }
  if (first == 1 && Rowsleftout > 0) {
    // Said where the rows are read, not only in a beep.
    reserve(300);
    Putstring(Long2str(Rowsleftout) + " particles of the last analysis have no row: the table holds " +
              Long2str(MaxMeasLong) + " (Measurement Options sets more, from the next start).");
    Putchar('\r');
  }
  if (first == 1 && !Resultsnote.empty()) {
    reserve(300);
    Putstring(Resultsnote);
    Putchar('\r');
  }
  // User5 may hold unit codes stored as the code minus 1000000. A value of -999995 gives code 5,
  // and the range accepts codes 0 to 99. The first copied row decides for the whole column, and
  // this must come before columns(), which copies the label set here.
  if (first >= 1 && size_t(first) < User5.size()) {
    const double v = User5[size_t(first)];
    const double r = std::round(v);
    User5isunit = std::fabs(v - r) < 0.0001 && r > -1000001.0 && r < -999900.0;
    if (User5isunit) {
      User5label = "Unit";
      unitCode = Roundaway16(v + 1000000.0);
    }
  }
  const std::vector<Column> cols = columns();
  Nlistcolumns = SInt16(cols.size());
  if (headings && first == 1) {
    reserve(SInt32(cols.size()) * 40 + 16);
    Putstring(Padded("# ", 5));
    Puttab();
    for (size_t k = 0; k < cols.size(); ++k) {
      Putstring(Padded(cols[k].heading, cols[k].width));
      if (k + 1 < cols.size()) Puttab();
    }
    Putchar('\r');
    // The line under the headings names the units of the calibrated columns
    // (the angle's only beside another), and stays empty when none is known.
    bool anyUnit = false;
    for (const Column& c : cols)
      if (c.unit != Unit::Angle && !unitText(c.unit).empty()) anyUnit = true;
    if (anyUnit) {
      reserve(SInt32(cols.size()) * 40 + 16);
      Putstring(Padded("", 5));
      Puttab();
      for (size_t k = 0; k < cols.size(); ++k) {
        Putstring(Padded(unitText(cols[k].unit), cols[k].width));
        if (k + 1 < cols.size()) Puttab();
      }
    }
    // This return is written even when no unit is known, so the headings always take two lines.
    // Deletelines relies on that.
    Putchar('\r');
  }
  // Each row gets the room it needs; a row that cannot get it ends the text
  // with the last whole row.
  const SInt32 rowRoom = SInt32(cols.size()) * (std::max<SInt16>(FieldWidth, 0) + 40) + 64;
  for (SInt32 i = first; i <= last; ++i) {
    if (!reserve(rowRoom)) break;
    if (headings) {
      Putlong(i, 4);
      Putchar('.');
      Puttab();
    }
    for (size_t k = 0; k < cols.size(); ++k) {
      cols[k].write(i, cols[k].width);
      if (k + 1 < cols.size()) Puttab();
    }
    Putchar('\r');
  }
}

// ---------------------------------------------------------------- the window

void Showresults() {
  Mcount2 = Mcount;
  if (Resultswindow) {
    SelectWindow(Resultswindow);
    return;
  }
  // The text must be in the buffer before Initresultstextedit below copies it into the window.
  Copyresultstobuffer(1, Mcount, true);
  Clearinfowindow();
  Resultswidth = SInt16(ResultsRight - ResultsLeft);
  Resultsheight = SInt16(ResultsBot - ResultsTop);
  const Rect bounds{ResultsTop, ResultsLeft, ResultsBot, ResultsRight};
  Resultswindow = NewCWindow(nullptr, &bounds, Str255("Results"), true, documentProc,
                             reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!Resultswindow) return;
  SetWindowKind(Resultswindow, kResultsWindowKind);
  SetPort(GetWindowPort(Resultswindow));
  // The bars are 16 pixels wide and reach one pixel past the window's edge: in a window 400 wide
  // the vertical bar runs from 385 to 401. Resizeresultswindow uses the same measures, so change
  // both together.
  const Rect vr{-1, SInt16(Resultswidth - 15), SInt16(Resultsheight - 14), SInt16(Resultswidth + 1)};
  const Rect hr{SInt16(Resultsheight - 15), -1, SInt16(Resultsheight + 1), SInt16(Resultswidth - 14)};
  Vscrollbar = NewControl(Resultswindow, &vr, Str255().pascal(), true, 0, 0, SInt16(Resultsheight - 14),
                          scrollBarProc, 0);
  Hscrollbar = NewControl(Resultswindow, &hr, Str255().pascal(), true, 0, 0, SInt16(Resultswidth - 14),
                          scrollBarProc, 0);
  Initresultstextedit(monaco, 9);
  DrawControls(Resultswindow);
  Whattoundo = 0;
}

// Rebuilds the TextEdit record in the given font from whatever the buffer holds. The font and size
// are set on the port first because TENew takes them from there. The margins leave room for the
// scroll bars.
void Initresultstextedit(SInt16 font, SInt16 size) {
  if (!scrollAction) scrollAction = actionProc;
  if (!Resultswindow) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  Rect r;
  GetWindowPortBounds(Resultswindow, &r);
  r.left = SInt16(r.left + 4);
  r.right = SInt16(r.right - 18);
  r.bottom = SInt16(r.bottom - 24);
  TextFont(font);
  TextSize(size);
  if (Listte) TEDispose(Listte);
  Listte = TENew(&r, &r);
  // A negative crOnly breaks lines only at returns, so a wide row stays one line; line counts in
  // scrolling and Deletelines depend on it. With a field width of 9 and digits 6 pixels wide, the
  // tab stops are 60 pixels apart.
  if (Listte) {
    (**Listte).crOnly = -1;
    // The columns are tab-separated: a stop after every field and its space.
    (**Listte).tabWidth = SInt16(CharWidth('0') * (std::max<SInt16>(FieldWidth, 5) + 1));
    if (Textbufsize > 0) TESetText(Textbufp, windowTextLength(0, kResultsWindowText), Listte);
    TECalText(Listte);
  }
  Updateresultsscrollbars();
  SetPort(saved);
}

// Sets the bars from the text without moving it. The vertical maximum is the lines beyond one
// page: 120 lines with a page of 30 give 90. Each maximum is set before its value, because a
// control limits its value to its range.
void Updateresultsscrollbars() {
  if (!Listte || !Vscrollbar || !Hscrollbar) return;
  computePageSize();
  const TERec& te = **Listte;
  const SInt16 lh = std::max<SInt16>(te.lineHeight, 1);
  SetControlMaximum(Vscrollbar, SInt16(std::max<SInt32>(0, te.nLines - Vlistpagesize)));
  SetControlValue(Vscrollbar, SInt16(std::max<SInt32>(0, (te.viewRect.top - te.destRect.top) / lh)));
  // The text's width is estimated at 6 pixels a character, with one extra column for the row
  // numbers. Width 9 and 8 columns give 6 * 10 * 9 = 540 pixels, less the visible page.
  SetControlMaximum(Hscrollbar,
                    SInt16(std::clamp<SInt32>(6 * (FieldWidth + 1) * (Nlistcolumns + 1) - Hlistpagesize, 0, 32767)));
  SetControlValue(Hscrollbar, SInt16(te.viewRect.left - te.destRect.left));
}

// Scrolls by the difference between where the text is and where the bars say it should be. With
// lines of 11 pixels, text scrolled 3 lines and a bar at 5, dv is 33 - 55 = -22, which moves the
// text up two lines.
void Scrollresultstext() {
  if (!Listte || !Vscrollbar || !Hscrollbar) return;
  const TERec& te = **Listte;
  const SInt16 lh = std::max<SInt16>(te.lineHeight, 1);
  const SInt32 dh = (te.viewRect.left - te.destRect.left) - GetControlValue(Hscrollbar);
  const SInt32 dv = (te.viewRect.top - te.destRect.top) - GetControlValue(Vscrollbar) * lh;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  TEScroll(SInt16(dh), SInt16(dv), Listte);
  SetPort(saved);
}

// Adds only the last row to the window's text, which avoids rebuilding it for each measurement.
// Afterwards the buffer holds that row alone, with the headings too when it is row 1.
void Appendresults() {
  if (!Resultswindow || !Listte) return;
  if (Resultsunitschanged) {  // the headings above no longer hold for every row
    Resultsunitschanged = false;
    Updatelist();
    return;
  }
  const SInt32 have = (**Listte).teLength;
  // Once the window's text has reached its limit, later rows stay in the table but are not shown.
  if (have > kResultsWindowText) return;
  Copyresultstobuffer(Mcount, Mcount, true);
  const SInt32 n = windowTextLength(0, kResultsWindowText - have);
  if (n <= 0) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  // An empty selection at the end makes TEInsert append.
  TESetSelect(have, have, Listte);
  TEInsert(Textbufp, n, Listte);
  computePageSize();
  const SInt16 max = SInt16(std::max<SInt32>(0, (**Listte).nLines - Vlistpagesize));
  SetControlMaximum(Vscrollbar, max);
  SetControlValue(Vscrollbar, max);
  // During particle analysis the bar's value moves but the text is not scrolled for each row.
  if (!Analyzingparticles) Scrollresultstext();
  SetPort(saved);
}

// Rebuilds the whole text from the table. TESetText does not draw, so the view is erased and
// updated here.
void Updatelist() {
  if (!Resultswindow || !Listte || Mcount <= 0) return;
  Copyresultstobuffer(1, Mcount, true);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  TESetText(Textbufp, windowTextLength(0, kResultsWindowText), Listte);
  TECalText(Listte);
  Rect r = (**Listte).viewRect;
  EraseRect(&r);
  TEUpdate(&r, Listte);
  Updateresultsscrollbars();
  SetPort(saved);
}

// Empties only the window; the table and the text buffer keep their contents.
void Clearresultswindow() {
  if (!Resultswindow || !Listte) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  TESetText("", 0, Listte);
  TECalText(Listte);
  Rect r = (**Listte).viewRect;
  EraseRect(&r);
  Updateresultsscrollbars();
  SetPort(saved);
}

// Redraws from the table, so it also replaces what the buffer held. The scroll bars are shown only
// while this window is the active one.
void Updateresultswindow() {
  if (!Resultswindow) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  DrawControls(Resultswindow);
  if (Mcount > 0) Updatelist();
  else if (Listte) {
    Rect r = (**Listte).viewRect;
    EraseRect(&r);
    TEUpdate(&r, Listte);
  }
  const bool front = Activewindow() == Resultswindow;
  for (ControlHandle c : {Vscrollbar, Hscrollbar})
    if (c) {
      if (front) ShowControl(c);
      else HideControl(c);
    }
  SetPort(saved);
}

void Resizeresultswindow() {
  if (!Resultswindow) return;
  Rect port;
  GetWindowPortBounds(Resultswindow, &port);
  Resultswidth = SInt16(port.right - port.left);
  Resultsheight = SInt16(port.bottom - port.top);
  if (Vscrollbar) {
    MoveControl(Vscrollbar, SInt16(Resultswidth - 15), -1);
    SizeControl(Vscrollbar, 16, SInt16(Resultsheight - 13));
  }
  if (Hscrollbar) {
    MoveControl(Hscrollbar, -1, SInt16(Resultsheight - 15));
    SizeControl(Hscrollbar, SInt16(Resultswidth - 13), 16);
  }
  if (Listte) {
    TERec& te = **Listte;
    // The distance between the two rectangles is how far the text is scrolled. It is applied again
    // to the new rectangle, so resizing keeps the place.
    const SInt16 dh = SInt16(te.destRect.left - te.viewRect.left), dv = SInt16(te.destRect.top - te.viewRect.top);
    te.viewRect = Rect{port.top, SInt16(port.left + 4), SInt16(port.bottom - 24), SInt16(port.right - 18)};
    te.destRect = te.viewRect;
    OffsetRect(&te.destRect, dh, dv);
    TECalText(Listte);
  }
  // The order matters: a taller window lowers the maximum, say from 90 to 70, and limits a value
  // of 85 to 70; the scroll that follows then brings the text to that line.
  Updateresultsscrollbars();
  Scrollresultstext();
  InvalWindowRect(Resultswindow, &port);
}

// Takes the point in global coordinates and converts it once the window's port is set.
void Domousedowninresults(Point where) {
  if (!Resultswindow) return;
  SelectWindow(Resultswindow);
  SetPort(GetWindowPort(Resultswindow));
  GlobalToLocal(&where);
  ControlHandle c = nullptr;
  const ControlPartCode part = FindControl(where, Resultswindow, &c);
  if (!c || (c != Vscrollbar && c != Hscrollbar)) return;
  // A dragged thumb scrolls the text once, on release and only if the value changed. The arrows
  // and page areas scroll through scrollAction while the button is held.
  if (part == inThumb) {
    const SInt16 before = GetControlValue(c);
    TrackControl(c, where, nullptr);
    if (GetControlValue(c) != before) Scrollresultstext();
  } else if (part != 0) {
    TrackControl(c, where, scrollAction);
  }
}

// DisposeWindow would dispose of the window's controls too, so the bars are released and cleared
// first. Clearing the handles makes the other functions here return early. The text buffer is
// kept.
void Closeresultswindow() {
  if (!Resultswindow) return;
  if (Listte) TEDispose(Listte);
  Listte = nullptr;
  for (ControlHandle c : {Vscrollbar, Hscrollbar})
    if (c) DisposeControl(c);
  Vscrollbar = Hscrollbar = nullptr;
  WindowPtr w = Resultswindow;
  Resultswindow = nullptr;
  DisposeWindow(w);
}

void Deletelines(SInt32 first, SInt32 last) {
  if (!Resultswindow || !Listte) return;
  const TERec& te = **Listte;
  const SInt32 o = Commentstr.empty() ? 2 : 4;
  const SInt32 start = (first == 1 && last == 1) ? 1 : first + o;
  const SInt32 end = last + o;
  const SInt32 lines = te.nLines;
  // Rows whose lines are not in the window, as when its text was cut at the limit, are left alone.
  if (!(start > 0 && start <= lines && end > 0 && end <= lines)) return;
  const SInt32 from = te.lineStarts[size_t(start - 1)];
  // When the last line removed is also the last of the text, there may be no following line start,
  // and the end of the text is used.
  const SInt32 to = size_t(end) < te.lineStarts.size() ? te.lineStarts[size_t(end)] : te.teLength;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Resultswindow));
  TESetSelect(from, to, Listte);
  TEDelete(Listte);
  Rect r = (**Listte).viewRect;
  EraseRect(&r);
  TEUpdate(&r, Listte);
  Updateresultsscrollbars();
  SetPort(saved);
}

// The export runs only when the file dialog returns true; an empty table gives a message before
// any dialog.
void Saveresultsas() {
  if (Mcount < 1) {
    Puterror("Sorry, but no measurements are available to export.");
    return;
  }
  FSSpec spec;
  if (Asktextfile("Results", "Save measurements as:", spec)) Exportmeasurements(spec);
}
