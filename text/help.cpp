/*
 * Shows two books of picture pages, help and macros, each in an image window found again by its
 * title, and puts the macro list and the history into text windows. A record for each book ties
 * its constants to the globals for its current page and contents table, so the same routines serve
 * both and the public functions just choose the record. Opening a book loads the contents tables
 * before its window is made; clicks then look up a target page there and pass it to showpage,
 * which draws it.
 */
#include "text/help.h"

#include <cstring>

#include "display/closing.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "display/windowplacement.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/stacks.h"
#include "display/titles.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resources.h"
#include "platform/textedit/textedit.h"
#include "text/textwindows.h"
#include "text/textfiles.h"
#include "base/fspecs.h"
#include "base/filespecs.h"
#include "state/init.h"
#include "platform/memory/memory.h"
#include "base/filetypes.h"
#include "base/textservices.h"
#include "platform/files/files.h"

#include <string>

namespace {
constexpr SInt16 kHistoryStrings = 1003;
}  // namespace

namespace {

// Top, left, bottom, right: 530 wide and 400 high, the size at which display makes the window. The
// two buttons lie in the bottom 20 rows.
const Rect kPageRect = MakeRect(0, 0, 400, 530);
const Rect kPreviousButton = MakeRect(380, 0, 400, 100);
const Rect kNextButton = MakeRect(380, 430, 400, 530);

// The page and the table are references to globals, so turning a page through a record changes
// what the rest of the program sees.
struct Book {
  const char* title;
  SInt16& page;
  SInt16 last;
  SInt16 firstPict;  // the resource of page p is firstPict + p - 1
  SInt16 contents1, contents2;
  SInt16 (&contents)[6][41];
  const char* missing;
};

Book help{"Orvane Help", Helppage, kHelpLastPage, 1, 4, 5, Helpcontents,
          "Error reading Help page from PICT resource. This application may be damaged."};
Book macros{"Orvane Macros", Macropage, kMacroLastPage, 50, 2, 3, Macrocontents,
            "Error reading Macro page from PICT resource. This application may be damaged."};

// The picture of a page; nil when the resource is missing or damaged.
PicHandle pagepicture(const Book& b, SInt16 page) {
  if (page < 1 || page > b.last) return nullptr;
  // With firstPict 50, page 3 is resource 52.
  Handle h = GetPicture(SInt16(b.firstPict + page - 1));
  if (!h || !*h) return nullptr;
  OSErr err = noErr;
  // The caller disposes of this picture with KillPicture once it is drawn.
  return PictureFromBytes(*h, size_t(GetHandleSize(h)), &err);
}

// Draws into the book window's pixels; the book must be the current image.
void Drawhelppage(PicHandle pic) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  // The current port is kept and put back before the window is updated, so the drawing leaves no
  // trace in the caller's port.
  GetGWorld(&port, &device);
  SetGWorld(p->OffscreenPort, Osgdevice);
  Setbackcolour(0);
  EraseRect(&kPageRect);
  DrawPicture(pic, &kPageRect);
  SetGWorld(port, device);
  Updatepicwindow();
}

// Shows page when it exists; false leaves the current page.
bool showpage(Book& b, SInt16 page) {
  PicInfo* p = Findpicinfo(Str255(b.title));
  if (p == NoInfo) return false;
  // Fetched before Info and the page number change, so a missing picture leaves the book where it
  // was.
  PicHandle pic = pagepicture(b, page);
  if (!pic) return false;
  Info = p;
  b.page = page;
  Drawhelppage(pic);
  KillPicture(pic);
  return true;
}

void display(Book& b, SInt16 page) {
  // An open book is only brought forward: it stays on its current page and the page asked for is
  // ignored.
  if (PicInfo* p = Findpicinfo(Str255(b.title)); p != NoInfo) {
    SelectWindow(p->Wptr);
    Info = p;
    return;
  }
  Inithelpcontents();
  ORVwindow = true;
  const bool made = Newpicwindow(Str255(b.title), 530, 400);
  // Lowered before the result is tested, so a window that could not be made does not leave the
  // flag set.
  ORVwindow = false;
  if (!made) return;
  Info->DensityFunction = 10;  // no density calibration
  Info->SpatiallyCalibrated = false;
  Updatetitlebar();
  Resetinfoorvparams();
  b.page = page;
  PicHandle pic = pagepicture(b, page);
  if (!pic) {
    Putmessage(b.missing);
    // The window exists by now, so it has to be closed again when its first page cannot be read.
    Err = OSErr(Closeawindow(Info->Wptr));
    return;
  }
  Drawhelppage(pic);
  KillPicture(pic);
  if (!MakingStack) {
    Movebacktohome();
  } else {
    // While a stack is being made the book goes behind all other windows instead of taking the
    // front.
    SendBehind(Info->Wptr, nullptr);
    MoveWindow(Info->Wptr, Picbaseleft, Picbasetop, false);
  }
}

// Direction 5 goes forward and other values go back. No range check is needed here: page 0 or one
// past the last yields no picture, and showpage then keeps the present page.
void shownext(Book& b, SInt16 direction) { showpage(b, SInt16(b.page + (direction == 5 ? 1 : -1))); }

void firstorlast(Book& b, SInt16 key) { showpage(b, key == 4 ? b.last : 1); }

void click(Book& b, Point pt) {
  if (PtInRect(pt, &kPreviousButton)) {
    shownext(b, 6);
    return;
  }
  if (PtInRect(pt, &kNextButton)) {
    shownext(b, 5);
    return;
  }
  const SInt32 h = pt.h, v = pt.v;
  // Columns are 177 wide and rows 14 high. A click at h 200, v 50 falls in column 1, row 3, at
  // offset 23; on the second contents page that column becomes 4.
  const SInt32 c = h / 177, r = (v - 5) / 14;
  const SInt32 offset = ((h % 177) + 177) % 177;
  // The first 15 and last 14 pixels of a column are a gutter that answers no click.
  if (offset < 15 || offset > 162) return;
  if (c > 5 || r < 0 || r > 40) return;
  // The second contents page has columns 3 to 5 of its own; beyond them a
  // click finds no entry (a magnified window's clicks can reach past the table).
  const SInt32 col = b.page == b.contents2 ? c + 3 : c;
  if (col > 5) return;
  // Read before the back-links below overwrite the first two entries, which may be the very ones
  // clicked.
  const SInt16 target = b.contents[col][r];
  const bool oncontents = b.page == b.contents1 || b.page == b.contents2;
  if (oncontents) {
    // The top two rows of the first column now lead back to this contents page. After a choice on
    // help page 5, a click there on a topic page returns to page 5; on topic pages, targets other
    // than the contents pages are ignored.
    b.contents[0][0] = b.page;
    b.contents[0][1] = b.page;
  } else if (target != b.contents1 && target != b.contents2) {
    return;
  }
  if (target >= 1 && target <= b.last) showpage(b, target);
}

}  // namespace

void Inithelpcontents() {
  for (auto [id, table] : {std::pair<SInt16, SInt16(*)[41]>{128, Helpcontents}, {129, Macrocontents}}) {
    Handle h = GetResource(FOUR_CHAR("Hcnt"), id);
    // A resource of the wrong size is skipped whole, so the table keeps what it had.
    if (!h || !*h || GetHandleSize(h) != Size(6 * 41 * 2)) continue;
    const auto* b = reinterpret_cast<const UInt8*>(*h);
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 41; ++r) {
        // Entries are stored column by column, two bytes each with the low byte first: column 1,
        // row 3 starts at byte 2 * (41 + 3) = 88.
        const size_t at = size_t(2 * (c * 41 + r));
        // The back-links of the top rows are kept once a contents page set them.
        if (c == 0 && r < 2 && table[c][r] != 0) continue;
        table[c][r] = SInt16(UInt16(b[at] | (b[at + 1] << 8)));
      }
  }
}

void Displayhelp(SInt16 page) { display(help, page); }
void Shownexthelp(SInt16 direction) { shownext(help, direction); }
void Showfirstorlasthelp(SInt16 key) { firstorlast(help, key); }
void Clickhelppage(Point pt) { click(help, pt); }
void Displaymacro(SInt16 page) { display(macros, page); }
void Shownextmacro(SInt16 direction) { shownext(macros, direction); }
void Showfirstorlastmacro(SInt16 key) { firstorlast(macros, key); }
void Clickmacropage(Point pt) { click(macros, pt); }

void Listmacrosinwindow() {
  // The font settings are globals borrowed for the new window and are restored below even when it
  // could not be made.
  const SInt16 font = CurrentFontID, size = CurrentSize;
  CurrentFontID = Monaco;
  CurrentSize = 9;
  if (Makenewtextwindow("ORV Macro List", 450, 248)) {
    for (SInt16 n = 1; n <= 36; ++n) {
      Str255 entry;
      GetIndString(entry, 1500, n);
      if (entry.empty() || entry.view() == "No macro templates copied") continue;
      Str255 line = "\r";
      line += entry;
      Inserttext(line, true);
    }
    Inserttext(Str255(), true);
    if (TextInfo && TextInfo->hTE) TESetSelect(0, 0, TextInfo->hTE);
    // Cleared after the last insertion, so that filling the window does not leave it marked as
    // changed.
    if (TextInfo) TextInfo->Changed = false;
  }
  CurrentFontID = font;
  CurrentSize = size;
}

void Viewhistory() {
  const Str255 file = "ORV History", folder = "History Files";
  if (LaunchFSpec.vRefNum != 0 || LaunchFSpec.parID != 0) {
    FSSpec dir = Makefspecinfolder(folder, LaunchFSpec);
    SInt32 created = 0;
    if (!Fileexists(dir)) FSpDirCreate(&dir, 0, &created);
    const FSSpec f = Makefspecinfolder(file, dir);
    // The file is written from the resource strings only when it does not exist, so an existing
    // history is kept.
    if (!Fileexists(f)) {
      std::string text;
      Handle h = GetResource(FOUR_CHAR("STR#"), kHistoryStrings);
      // A string list begins with its count, high byte first: bytes 1 and 4 mean 260. Without the
      // resource the count is 0 and the text stays empty.
      const SInt16 n = h && *h && GetHandleSize(h) >= 2 ? SInt16(UInt8((*h)[0]) << 8 | UInt8((*h)[1])) : 0;
      for (SInt16 i = 1; i <= n; ++i) {
        Str255 line;
        GetIndString(line, kHistoryStrings, i);
        text += line.str();
        text += '\r';
      }
      Writereplacing(f, TextToDisk(text), Textcreatorost, Textost);
    }
  }
  Openfileinfolder(file, folder);
}
