/*
 * Builds a browse window: a stack whose pages hold reduced copies of a folder's images, with one
 * record for each thumbnail so that clicks can find its file later. Browseorv settles the folder
 * and the layout, through the options dialog unless NoBrowseDlog is set, and then opens the files
 * one after another. Each image is scaled into the page and closed again. Info is the shared state
 * to watch: it switches between the browse window, a dummy record and the image just opened, and
 * drawing goes to whichever it names. Once the thumbnail loop has begun, every way out passes
 * through finish, which removes the dummy and resets the drawing settings.
 */
#include "fileio/browse/browser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "state/activity.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/pathnames.h"
#include "base/numbers.h"
#include "base/companion.h"
#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/navservices.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/stacks.h"
#include "fileio/browserecords.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "importers/omicronscala/scala.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"
#include "display/stackservices.h"
#include "text/comments.h"
#include "text/folders.h"
#include "text/logcontext.h"
#include "text/print.h"
#include "text/textwindows.h"

namespace {

void printPage();

// Each cell carries 4 pixels of gap, so 128-pixel thumbnails sit 132 apart. A label below takes 14
// pixels instead of 4 and makes the cell 142 high.
SInt16 cellWidth() { return SInt16(FixedSize + 4); }
SInt16 cellHeight() { return SInt16(FixedSize + (BrowseLabelBelowImage ? 14 : 4)); }

// The thumbnail's outline, lineWidth pixels wide inside r, straight into the
// page's pixels (as a framed rectangle selection is drawn; no selection, undo
// or screen update for each of the thousands of frames of a folder).
void frameRect(PicInfo* p, const Rect& r, SInt16 lineWidth, UInt8 colour) {
  if (!p || !p->PixelBase) return;
  // Only the painting is clipped to the page. The bands below are measured from r itself, so a
  // side lying off the page is not drawn along the page's edge instead.
  const SInt32 top = std::max<SInt32>(r.top, 0), bottom = std::min<SInt32>(r.bottom, p->ImageHeight);
  const SInt32 left = std::max<SInt32>(r.left, 0), right = std::min<SInt32>(r.right, p->ImageWidth);
  if (top >= bottom || left >= right) return;
  const SInt32 w = std::max<SInt16>(lineWidth, 1);
  for (SInt32 y = top; y < bottom; ++y) {
    UInt8* row = reinterpret_cast<UInt8*>(p->PixelBase) + SInt64(y) * p->RowBytes;
    // For rows 10 to 20 and a width of 2, rows 10, 11, 18 and 19 are filled across; the others get
    // only their two ends.
    if (y < r.top + w || y >= r.bottom - w) {
      std::memset(row + left, colour, size_t(right - left));
    } else {
      for (SInt32 x = left; x < std::min<SInt32>(right, r.left + w); ++x) row[x] = colour;
      for (SInt32 x = std::max<SInt32>(left, r.right - w); x < right; ++x) row[x] = colour;
    }
  }
  p->Changes = true;
}

// The record drawn into and cloned from; the windows keep their order until
// the page is done.
void current(PicInfo* p) {
  if (p && p != NoInfo) Info = p;
}

// Unlike current, this also brings the window to the front, so it is kept for the start and end of
// a page.
void activate(PicInfo* p) {
  if (!p || p == NoInfo) return;
  Info = p;
  if (p->Wptr) SelectWindow(p->Wptr);
}

// The comparison is case-sensitive, and a name shorter than the prefix does not match.
bool nameStarts(const Str63& name, const char* prefix) {
  const std::string_view n = name.view(), p(prefix);
  return n.substr(0, p.size()) == p;
}

// Decides from the directory entry, before anything is opened, whether a file gets a thumbnail.
// Names starting with "Browse " or "Data " are left out.
bool candidate(const Dirrec& d) {
  if (d.Isfolder || d.Isinvisible) return false;
  if (nameStarts(d.Fspec.name, "Browse ") || nameStarts(d.Fspec.name, "Data ")) return false;
  if (!Fileisimage(d.Fspec, d.Ftype)) return false;
  if (!BrowsePICTandTIFF && (d.Ftype == Pictost || d.Ftype == Tiffost)) return false;
  bool zero = false, forward = false;
  // The direction and topography options apply only to files with such a suffix; other images
  // pass. With both options on, a file must satisfy both.
  if (Hasomscalasuffix(d.Fspec, zero, forward)) {
    if (BrTopoOmSCALA && !zero) return false;
    if (BrForwOmSCALA && !forward) return false;
  }
  return true;
}

Str255 browseTitle(const Str63& folder) {
  if (BrowseWinWidth <= 350) return "Browse Images";
  std::string t = "Browse in \"" + std::string(folder.view()) + "\"";
  // Titles are held to 31 characters. The fixed text takes 12, so names of up to 19 fit whole;
  // longer ones keep 16 and gain three dots, 11 + 16 + 4 = 31.
  if (t.size() > 31) t = "Browse in \"" + std::string(folder.view().substr(0, 16)) + "...\"";
  return Str255(t);
}

// State of one browse that finish needs as well. entry is the 0-based index of the next file in
// the listing, and x and y are where the next thumbnail goes; 4, 4 is the start of a fresh page.
struct Run {
  PicInfo* browse = nullptr;
  SInt16 startRecords = 0;
  SInt16 entry = 0;
  SInt16 x = 4, y = 4;
  Str63 folderName;
  PicInfo* savedDummy = nullptr;
};

// Ends a run, whether completed or broken off. The dummy goes first, while DummyInfo still names
// it; the browse window is then activated, because Killroi, Deleteslice and printing work on the
// current image.
void finish(Run& r, bool completed, SInt16 savedFont, SInt16 savedSize) {
  if (DummyInfo && DummyInfo != NoInfo && DummyInfo != r.savedDummy) Getridofwindow(DummyInfo);
  DummyInfo = r.savedDummy;  // start-up's own record, which the comments use
  Linewidth = 1;
  ForegroundIndex = 255;
  BackgroundIndex = 0;
  CurrentFontID = savedFont;
  CurrentSize = savedSize;
  // Leaves the place reached as the next skip count, so a browse with SkipFirst on can go on from
  // there.
  Numtoskip = r.entry;
  activate(r.browse);
  Closeprogressbox();
  if (r.browse) {
    r.browse->Changes = false;
    Killroi();
    // An x and y still at the start mean that nothing was placed on the last page, so it is
    // removed. Otherwise the last page is printed here, the earlier ones having been printed as
    // they filled.
    if (completed && r.x == 4 && r.y == 4) Deleteslice();
    else if (completed && PrintAllImages) printPage();
    Info->Changes = false;
  }
  Browsing = false;
  Showmessage(Str255("Browse ") + Long2str(Numbrrecords - r.startRecords) + " images in" + cr + cr + r.folderName);
  Sessionlog("Browse");
}


// Dialog 2300, the browser's options.
constexpr SInt16 kBrowseDialog = 2300;
// In the order of radio buttons 8 to 11, so item - 8 is the index.
const SInt16 kThumbSizes[4] = {64, 128, 256, 512};

// A vRefNum of 0 stands for no folder chosen, and OK stays disabled until there is one.
void showBrowseFolder(DialogPtr d) {
  const bool chosen = BrFolderSpec.vRefNum != 0;
  Setnmdlogtext(d, 33, chosen ? Abbrevpathname(BrFolderSpec, true, 56) : Str255("<< No Folder Selected >>"));
  Setnmdlogcontitle(d, 3, chosen ? "Change Folder" : "Select Folder");
  if (chosen) Enablenmdlogcon(d, 1);
  else Disablenmdlogcon(d, 1);
}

// The window size and the counts with automatic sizing.
void calcBrowseCells() {
  // Only whole cells count. With 1,430 pixels free and cells of 132, 10 fit across and the window
  // becomes 10 * 132 + 4 = 1,324 wide, the last 4 being the margin.
  BrowseWnumZavo = SInt16((Screenwidth - Picbaseleft) / cellWidth());
  BrowseHnumZavo = SInt16((Screenheight - Picbasetop) / cellHeight());
  BrowseWinWidth = SInt16(BrowseWnumZavo * cellWidth() + 4);
  BrowseWinHeight = SInt16(BrowseHnumZavo * cellHeight() + 4);
}

// Runs before each ModalDialog, so a change to one item shows at once in the numbers and buttons
// that depend on it.
void setBrowseControls(DialogPtr d) {
  for (SInt16 i = 0; i < 4; ++i) Setnmdlogcontrol(d, SInt16(8 + i), FixedSize == kThumbSizes[i]);
  Setnmdlogcontrol(d, 13, BrowseWinAutoSize);
  Setnmdlogcontrol(d, 14, !BrowseWinAutoSize);
  // The sizes are only shown while the screen decides them.
  for (SInt16 i = 15; i <= 18; ++i)
    Changenmdlogitemtype(d, i, BrowseWinAutoSize ? kStaticTextDialogItem : kEditTextDialogItem);
  Setnmdlognum(d, 15, BrowseWinWidth);
  Setnmdlognum(d, 16, BrowseWinHeight);
  Setnmdlognum(d, 17, BrowseWnumZavo);
  Setnmdlognum(d, 18, BrowseHnumZavo);
  Setnmdlogcontrol(d, 24, !BrowseLabelComment);
  Setnmdlogcontrol(d, 25, BrowseLabelComment);
  Setnmdlogcontrol(d, 26, !BrowseLabelBelowImage);
  Setnmdlogcontrol(d, 27, BrowseLabelBelowImage);
  Setnmdlogcontrol(d, 29, SkipFirst);
  Setnmdlogcontrol(d, 31, PrintAllImages);
}

// With manual sizing the counts are kept and the window follows them; recount goes the other way.
// With automatic sizing the screen decides both.
void resize() {
  if (BrowseWinAutoSize) calcBrowseCells();
  else Sizebrowsewindow();
}
void recount() {
  if (BrowseWinAutoSize) calcBrowseCells();
  else Countbrowsecells();
}

// One showing of the dialog; the item that closed it (1, 2 or 3).
SInt16 browseOptionsBox() {
  Displaydialog(kBrowseDialog);
  DialogPtr d = Dlogref;
  // A dialog that cannot be shown counts as Cancel.
  if (!d) return 2;
  BrowseFixedSize = true;
  // Kept for Cancel, because the loop writes edits straight into the globals.
  const SInt16 across = BrowseWnumZavo, down = BrowseHnumZavo;
  showBrowseFolder(d);
  HideDialogItem(d, 30);
  if (SkipFirst) {
    ShowDialogItem(d, 30);
    Setnmdlognum(d, 30, Numtoskip);
  }
  resize();
  // Follows resize because the window's size limits can leave room for a different number of cells
  // than was asked for.
  recount();
  SInt16 item = 0;
  for (;;) {
    setBrowseControls(d);
    ModalDialog(Filterproc, &Itemhit);
    item = Itemhit;
    if (item >= 8 && item <= 11) {
      FixedSize = kThumbSizes[item - 8];
      recount();
    } else if (item == 13 || item == 14) {
      BrowseWinAutoSize = item == 13;
      resize();
    } else if ((item == 15 || item == 16) && !BrowseWinAutoSize) {
      const SInt32 v = Limit(Getdnum(d, item), 0, 16382);
      (item == 15 ? BrowseWinWidth : BrowseWinHeight) = SInt16(v);
      // A typed window size changes the counts, while a typed count, below, changes the window
      // size. Each field thus drives the other pair and is not overwritten by it.
      Countbrowsecells();
    } else if ((item == 17 || item == 18) && !BrowseWinAutoSize) {
      const SInt32 v = Limit(Getdnum(d, item), 0, 128);
      (item == 17 ? BrowseWnumZavo : BrowseHnumZavo) = SInt16(v);
      Sizebrowsewindow();
    } else if (item == 24 || item == 25) {
      // Each radio button sets its own choice (a second click on it changes nothing).
      BrowseLabelComment = item == 25;
    } else if (item == 26 || item == 27) {
      BrowseLabelBelowImage = item == 27;
      resize();
    } else if (item == 29) {
      SkipFirst = !SkipFirst;
      if (SkipFirst) {
        ShowDialogItem(d, 30);
        Setnmdlognum(d, 30, Numtoskip);
        SelectDialogItemText(d, 30, 0, 32767);
      } else {
        HideDialogItem(d, 30);
      }
    } else if (item == 30) {
      Numtoskip = SInt16(Limit(Getdnum(d, 30), 0, 32767));
    } else if (item == 31) {
      PrintAllImages = !PrintAllImages;
      if (PrintAllImages) Dopagesetup();
    } else if (item == 33) {
      // A click on the folder's path works like the folder button and leaves the dialog with 3.
      item = 3;
    } else if (item == 39) {
      Dohelpbutton();
    }
    if (item == 1 || item == 2 || item == 3) break;
  }
  // The field is read once more on OK, so the number standing in it is the one used.
  if (item == 1 && SkipFirst) Numtoskip = SInt16(Limit(Getdnum(d, 30), 0, 32767));
  if (item == 2) {
    BrowseWnumZavo = across;
    BrowseHnumZavo = down;
    // Sizes of 0 are below the minimum of 128, which makes the next Browseorv work them out again
    // from the restored counts.
    BrowseWinWidth = BrowseWinHeight = 0;
  }
  // A skip count is a position in one folder's listing, so skipping is turned off when another
  // folder is about to be chosen.
  if (item == 3 || (item == 1 && BrFolderSpec.vRefNum == 0)) SkipFirst = false;
  Dismissdialog();
  return item;
}

void printPage() {
  Whattoprint = 1;
  Print(false);
}

}  // namespace

// Shows the box until it ends in 1 (go) or 2 (cancel). A 3 opens the folder chooser and then the
// box again, whether or not a folder was picked. A 1 without a folder also opens the chooser: a
// choice lets the 1 stand, and backing out turns it into 2.
SInt16 Browseoptions(SInt16 (*box)(), const char* chooserTitle) {
  for (;;) {
    SInt16 result = box();
    if (result == 3 || (result == 1 && BrFolderSpec.vRefNum == 0)) {
      Navservwintitle = chooserTitle;
      FSSpec chosen;
      const bool ok = Navservchoosefolder(chosen);
      Navservwintitle = "";
      if (ok) BrFolderSpec = chosen;
      else if (result == 1) result = 2;
    }
    if (result == 1 || result == 2) return result;
  }
}

// The limits can override the counts: one 64-pixel thumbnail across needs 72 pixels, but the
// window gets 128.
void Sizebrowsewindow() {
  BrowseWinWidth = SInt16(std::clamp(BrowseWnumZavo * cellWidth() + 4, 128, 16382));
  BrowseWinHeight = SInt16(std::clamp(BrowseHnumZavo * cellHeight() + 4, 128, 16382));
}

// The remainder is dropped: a 500-pixel window with cells of 132 holds 496 / 132 = 3 across.
void Countbrowsecells() {
  BrowseWnumZavo = SInt16((BrowseWinWidth - 4) / cellWidth());
  BrowseHnumZavo = SInt16((BrowseWinHeight - 4) / cellHeight());
}

void Browseorv() {
  PrintAllImages = false;
  const bool reselect = OptionKeyWasDown;
  // The flag is used up here, so that a later browse does not start as a reselection by accident.
  OptionKeyWasDown = false;
  SInt32 oldPos = -1;  // 0-based index of the old record the next thumbnail follows
  if (reselect) {
    // Records keep the window's id in 16 bits, so the image's id is cut to the same width before
    // comparing.
    const SInt16 id = SInt16(Info ? Info->PicID : 0);
    for (SInt32 i = 0; i < Numbrrecords; ++i)
      if (Info != NoInfo && Browseorvh[size_t(i)].Windowid == id) { oldPos = i; break; }
    if (oldPos < 0) {
      Putmessage("To browse selected images, a browse window must first be selected.");
      return;
    }
    BrFolderSpec = Getfolderspec(Browseorvh[size_t(oldPos)].Fspec);
  }
  if (!NoBrowseDlog && Browseoptions(browseOptionsBox, "Select Browse Folder") != 1) return;
  if (BrFolderSpec.vRefNum == 0) return;
  if (BrowseWinAutoSize) calcBrowseCells();
  // Also catches the zero sizes that Cancel leaves behind.
  if (BrowseWinWidth < 128 || BrowseWinHeight < 128) Sizebrowsewindow();

  Run r;
  r.startRecords = Numbrrecords;
  r.folderName = BrFolderSpec.name;
  if (FixedSize == 64 || FixedSize == 96) Linewidth = 1;
  else if (FixedSize == 128 || FixedSize == 256) Linewidth = 2;

  // Fills Sortdirrec, whose entries are counted from 1; the copy is counted from 0.
  Sortdiralphanum(BrFolderSpec);
  // Doopen may list folders of its own, so the run keeps its own copy.
  const std::vector<Dirrec> listing(Sortdirrec.begin() + 1, Sortdirrec.begin() + 1 + std::max<SInt16>(0, Numfilesinsortdir));
  const SInt16 count = SInt16(listing.size());
  if (count == 0) {
    Putmessage(Str255("There are no files in the folder") + cr + "\"" + r.folderName + "\".");
    return;
  }

  if (!Newpicwindow(browseTitle(r.folderName), BrowseWinWidth, BrowseWinHeight)) return;
  r.browse = Info;
  r.browse->Changes = false;
  if (Picbaseleft + BrowseWinWidth > Screenwidth) Info->ScaleToFitWindow = true;
  // The window must be a stack before further pages can be added. If that fails, it is removed
  // again.
  if (!Makestackfromwindow()) {
    Getridofwindow(r.browse);
    return;
  }
  ORVwindow = true;
  const bool dummyMade = Newpicwindow("Dummy", 100, 100);
  ORVwindow = false;
  if (!dummyMade) {
    activate(r.browse);
    return;
  }
  // The earlier record is kept aside, and finish puts it back after disposing of the temporary one
  // made here.
  r.savedDummy = DummyInfo;
  DummyInfo = Info;

  // The frame takes the opposite end of the index range from the background: 0 gives a frame of
  // 255, and 200 gives 0.
  const SInt16 frameColour = BackgroundIndex <= 64 ? 255 : 0;
  ForegroundIndex = frameColour;
  const SInt16 savedFont = CurrentFontID, savedSize = CurrentSize;
  CurrentSize = 10;
  CurrentFontID = geneva;

  // The skip count never passes the listing's end.
  r.entry = SkipFirst ? std::clamp<SInt16>(Numtoskip, 0, count) : 0;
  Browsing = true;
  // The first pass raises this to 1 and uses the page the window already has; only later passes
  // add one.
  Numbrslices = 0;
  Openprogressbox("Making thumbnails", true);

  // Set 6 ticks back so that the first file's name is shown without waiting.
  UInt32 shownAt = TickCount() - 6;
  bool done = false;
  while (!done) {
    ++Numbrslices;
    if (Numbrslices > 1) {
      activate(r.browse);
      // Addslice works on the current image, hence the activation before it. If it fails, the
      // pages made so far are kept.
      if (!Addslice(false)) {
        finish(r, false, savedFont, savedSize);
        return;
      }
    }
    current(DummyInfo);
    r.x = 4;
    r.y = 4;
    SInt16 rowHeight = 0;
    bool full = false;
    while (!full && r.entry < count) {
      const Dirrec& d = listing[size_t(r.entry)];
      // Moved on before the file is opened, so one that cannot be read is passed over and not
      // tried again.
      ++r.entry;
      Updateprogressbar(r.entry, count);
      if (candidate(d)) {
        FileSpec = d.Fspec;
        Messagestr = Str255("Browsing image") + cr + "\"" + d.Fspec.name + "\"";
        // The name is shown about ten times a second: more is more than anyone reads.
        if (TickCount() - shownAt >= 6) {
          Showmessage(Messagestr);
          shownAt = TickCount();
        }
        const SInt16 before = Npics;
        ImageIsLoaded = false;
        ORVwindow = true;
        SOK = Doopen(d.Fspec);
        ORVwindow = false;
        // Doopen's result alone is not enough: a new image must also have been loaded, and Info
        // must not still be the dummy or the page, or the wrong window would be closed below.
        const bool made = ImageIsLoaded && Npics > before && Info != DummyInfo && Info != r.browse;
        if (made && !SOK) Getridofwindow(Info);
        if (made && SOK) {
          PicInfo* img = Info;
          img->Changes = false;
          // With a fixed size the width alone sets the scale. At 128, an image of 1024 x 768
          // becomes 128 x 96, while one of 512 x 1024 becomes 128 x 256, taller than its cell.
          const single scale = BrowseFixedSize ? single(FixedSize) / single(img->ImageWidth) : single(1.0f / Reductionfactor);
          const SInt16 w = Roundaway(img->ImageWidth * double(scale));
          const SInt16 h = Roundaway(img->ImageHeight * double(scale));
          // A new row starts below the tallest thumbnail of the last one, plus the gap and any
          // label line.
          if (r.x + w > BrowseWinWidth) {
            r.x = 4;
            r.y = SInt16(r.y + rowHeight + 4 + (BrowseLabelBelowImage ? CurrentSize : 0));
            rowHeight = 0;
          }
          if (r.y + h > BrowseWinHeight) {
            full = true;
            // Going back one entry gives the image to the next page. One too tall even for an
            // empty page is not put back, since it would fill page after page without being
            // placed: in a window 400 high, 300 is put back and 500 is passed over.
            if (h + 4 < BrowseWinHeight) --r.entry;  // first of the next page
          }
          // In a reselection the old record's mark decides whether the thumbnail is drawn. oldPos
          // moves on only when a record is written, so an image held over for the next page still
          // meets its own old record.
          bool selected = true;
          if (oldPos >= 0) selected = oldPos < Numbrrecords ? !Browseorvh[size_t(oldPos)].Ignore : false;
          Rect thumb{0, 0, 0, 0};
          if (!full && selected) Copyimageintowindow(img, r.browse, scale, r.x, r.y, thumb);
          // Cuts the label to about the thumbnail's width: at 128 pixels and size 10, 1.6 * 128 /
          // 10 = 20.48 gives 20 characters.
          const SInt16 n = Roundaway(1.6 * FixedSize / CurrentSize);
          // Taken before the image is closed, because the comment is part of its record.
          const Str255 label = BrowseLabelComment ? img->FileComment : Str255(d.Fspec.name);
          Textstr = Str255(std::string(label.view().substr(0, size_t(std::max<SInt16>(0, n)))));
          Getridofwindow(img);
          current(r.browse);
          if (!full) {
            if (selected) {
              if (BrowseLabelBelowImage) {
                Drawtextstring(Textstr, Point{SInt16(thumb.bottom + CurrentSize), SInt16((thumb.left + thumb.right) / 2)}, 1);
              } else {
                // A label inside the thumbnail is drawn with index 0, and the frame's colour is
                // put back afterwards.
                const SInt16 keep = ForegroundIndex;
                ForegroundIndex = 0;
                Drawtextstring(Textstr, Point{SInt16(thumb.top + CurrentSize + 5), SInt16(thumb.left + 7)}, 0);
                ForegroundIndex = keep;
              }
            }
            Browserec& rec = Browseorvh[size_t(Numbrrecords)];
            rec = Browserec{};
            ++Numbrrecords;
            rec.Windowid = SInt16(r.browse->PicID);
            rec.Slice = Numbrslices;
            rec.Fspec = d.Fspec;
            if (selected) {
              rec.Ignore = false;
              frameRect(r.browse, thumb, Linewidth, UInt8(frameColour));
              rec.R = thumb;
              // Widened by 2 on each side so that the border answers clicks too. A thumbnail
              // spanning 4 to 132 answers from 2 up to 134, and a neighbour starting at 136 begins
              // at 134, so the two do not overlap.
              InsetRect(&rec.R, -2, -2);
              r.x = SInt16(r.x + w + 4);
              rowHeight = std::max(rowHeight, h);
            } else {
              // An image left out still gets a record, which keeps the order of the files for a
              // later reselection. Its empty rectangle cannot be clicked.
              rec.Ignore = true;
              rec.R = Rect{0, 0, 0, 0};
            }
            if (oldPos >= 0) ++oldPos;
            if (Numbrrecords > kBrowseRecordLimit) {
              --Numbrrecords;
              Putmessage(Str255("The maximum number of images that can be handled by the browser (") + Long2str(MaxBrowseRecords) +
                         ") has been reached.");
              finish(r, false, savedFont, savedSize);
              // Shown after finish, whose own closing message would otherwise replace it.
              Showmessage(Str255("Browse limit exceeded") + cr + cr + "Browse aborted");
              return;
            }
          }
          current(DummyInfo);
        }
      }
      // Tested after each directory entry, including those that are not images, so a long folder
      // without pictures can be stopped too.
      if (Commandperiod()) {
        // The pages made so far stay as they are.
        finish(r, false, savedFont, savedSize);
        Showmessage("Browse aborted");
        return;
      }
    }
    activate(r.browse);
    // The page reaches the screen once, when it is done.
    Updatepicwindow();
    // The last page is left for finish to print, because it may turn out empty and be deleted.
    if (r.entry >= count) done = true;
    else if (PrintAllImages) printPage();
  }
  finish(r, true, savedFont, savedSize);
}
