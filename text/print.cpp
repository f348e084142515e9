/*
 * Sends the current image, results, plot, histogram or text to the platform's printing as one
 * document, with Whattoprint choosing the source. Print opens a printing session, builds the page
 * format and settings, begins a document and its first page, draws into it, then ends and disposes
 * everything in reverse. Pictures stay on that page, while text starts further pages itself. The
 * helpers pass state through globals: Pageformat, Printsettings, Printcontext and Err, plus the
 * shared text buffer. Page Setup leaves a flattened format behind, which each later session picks
 * up.
 */
#include "text/print.h"
#include "text/captions.h"

#include <cmath>

#include "display/closing.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/records.h"
#include "display/selection.h"
#include "fileio/filecommands.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "measure/readouts.h"
#include "base/resultrecords.h"
#include "measure/resultstext.h"
#include "plots/plotwindow.h"
#include "platform/dialogs/dialogs.h"
#include <cstring>
#include "state/settings.h"
#include "text/textwindows.h"

namespace {

// Set while a document is open in Print; Printtextpages needs it to end one page and begin the
// next.
PMPrintContext Printcontext = nullptr;
// The adjusted page rectangle Print obtains for the chosen format, handed to every PMBeginPage of
// the job.
PMRect Printpagerect;
// The port that was current before printing, put back by Endprint.
GrafPtr Rememberedport = nullptr;

// Negative statuses alone beep; zero and positive ones stay silent.
void Beepifprinterror() {
  if (PMError() < 0) Beep();
}

// The number shown is read from Err, so a caller has to store its status there first. Messagestr
// is overwritten.
void Showprinterror(const char* text) {
  Messagestr = "Carbon Printing Manager:\r";
  Messagestr += text;
  Messagestr += "\r\rError = ";
  Messagestr += Long2str(Err);
  Putmessage(Messagestr);
}

// Starts from the platform's defaults and then lets the format kept by the last accepted Page
// Setup take their place. If the defaults fail, the kept format is not tried. Needs an open
// printing session.
void Setuppageformat() {
  Pageformat = nullptr;
  Err = OSErr(SInt16(PMNewPageFormat(&Pageformat) + PMDefaultPageFormat(Pageformat)));
  if (Err != 0) {
    Showprinterror("Error in default Page Format");
    return;
  }
  if (Gflatpageformat) {
    Err = OSErr(PMUnflattenPageFormat(Gflatpageformat, &Pageformat));
    if (Err != 0) Showprinterror("Error unflattening Page Format");
  }
}

// The job is named after what is printed, so a PDF gets a fitting name.
// The window printed, not the one in front: documents printed from outside
// are printed while start-up's splash may still be in front.
std::string jobname() {
  // Results have a fixed name. Plots and the histogram match neither title case below and take the
  // active window's title.
  if (Whattoprint == 3) return "Results";
  Str255 title;
  if ((Whattoprint == 1 || Whattoprint == 2) && Info != NoInfo) title = Info->Title;
  else if ((Whattoprint == 6 || Whattoprint == 7) && TextInfo) title = TextInfo->Title;
  else if (WindowPtr w = Activewindow()) title = Getwindowtitle(w);
  return title.empty() ? std::string("untitled") : MacRomanToUtf8(title.view());
}

void Setupprintsettings() {
  Printsettings = nullptr;
  Err = OSErr(SInt16(PMNewPrintSettings(&Printsettings) + PMSetJobName(Printsettings, jobname()) +
                     PMDefaultPrintSettings(Printsettings)));
  if (Err != 0) Showprinterror("Error in default Print Settings");
}

// Flattens the format into a handle that outlives the session. Pageformat is cleared here, so the
// disposepageformat that follows in Dopagesetup finds nothing to dispose a second time.
void Keeppageformat() {
  if (!Pageformat) return;
  Err = OSErr(SInt16(PMFlattenPageFormat(Pageformat, &Gflatpageformat) + PMDisposePageFormat(Pageformat)));
  Pageformat = nullptr;
  if (Err != 0) Showprinterror("Error saving Page Format");
}

void disposepageformat() {
  if (Pageformat) PMDisposePageFormat(Pageformat);
  Pageformat = nullptr;
}

// An image as large as the page or larger in one direction starts at 0 there. With 100 across on a
// page of 559, x is 459 / 2 = 229.
void Centerimageonpage(SInt32 W, SInt32 H, SInt32 w, SInt32 h, SInt32& x, SInt32& y) {
  x = w < W ? (W - w) / 2 : 0;
  y = h < H ? (H - h) / 2 : 0;
}

// Shrinks by the smaller ratio, which keeps the proportions; a fitting image is left as it is. For
// 1118 x 300 on 559 x 806 the ratios are 0.5 and about 2.69, giving 559 x 150. w and h must be
// above zero.
void Fitimagetopage(SInt32 W, SInt32 H, SInt32& w, SInt32& h) {
  if (W < w || H < h) {
    const double s = std::min(double(W) / w, double(H) / h);
    w = SInt32(std::trunc(w * s));
    h = SInt32(std::trunc(h * s));
  }
}

// The selection of the current image, fitted and centred; the frame goes on
// the page around it, never into the image's pixels.
void Printimage(SInt32 W, SInt32 H) {
  PicInfo* p = Info;
  if (p == NoInfo || !p->OffscreenPort) return;
  Loadlut(p->CTable);
  Syncimagetable(p);
  PixMapHandle pm = GetPortPixMap(p->OffscreenPort);
  LockPixels(pm);
  // The selection may reach outside the image, so it is cut to the image's bounds before its size
  // is taken.
  Rect src = p->RoiRect;
  src.left = SInt16(std::max<SInt32>(src.left, 0));
  src.top = SInt16(std::max<SInt32>(src.top, 0));
  src.right = SInt16(std::min<SInt32>(src.right, p->ImageWidth));
  src.bottom = SInt16(std::min<SInt32>(src.bottom, p->ImageHeight));
  SInt32 w = src.right - src.left, h = src.bottom - src.top;
  // An empty selection or page draws nothing; this also keeps zero out of the divisions in
  // Fitimagetopage.
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  Fitimagetopage(W, H, w, h);
  SInt32 x = 0, y = 0;
  Centerimageonpage(W, H, w, h, x, y);
  const Rect dst = MakeRect(SInt16(y), SInt16(x), SInt16(y + h), SInt16(x + w));
  CGrafPtr page = nullptr;
  GDHandle device = nullptr;
  // The destination is whichever port is current, so this has to run while the page is open for
  // drawing.
  GetGWorld(&page, &device);
  CopyBits(GetPortBitMapForCopyBits(p->OffscreenPort), GetPortBitMapForCopyBits(page), &src, &dst, srcCopy, nullptr);
  PenNormal();
  ForeColor(blackColor);
  PenSize(Linewidth, Linewidth);
  // FrameRect draws inside the rectangle, so the frame covers the outer Linewidth points of the
  // printed picture.
  FrameRect(&dst);
  PenNormal();
}

// Breaks the text already in Textbufp into lines and draws them 13 points apart. A height of 806
// holds 62 lines, so 150 lines make pages of 62, 62 and 26. Print begins the first page and ends
// the last; the page changes between them happen here.
void Printtextpages(SInt32 H) {
  ClipTextInBuffer = false;
  TextFont(Monaco);
  TextSize(9);
  const SInt32 perpage = std::max<SInt32>(H / 13, 1);
  // Ordinary text windows wrap at 85 characters; results and scan parameters get 255, which leaves
  // their long rows whole.
  const SInt32 maxline = Whattoprint == 6 ? 85 : 255;
  const std::vector<std::string> lines = Printtextlines(Textbufp, Textbufsize, maxline);

  SInt32 baseline = 13, count = 0, page = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines outside the chosen range are not drawn but still counted below, so page numbers stay
    // those of the whole text.
    if (page >= Firsttextpage && page <= Lasttextpage) {
      MoveTo(0, SInt16(baseline));
      DrawText(lines[i].data(), 0, SInt16(lines[i].size()));
      baseline += 13;
    }
    if (++count == perpage) {
      count = 0;
      ++page;
      // A new page is begun only when lines remain: exactly 62 lines on a 62-line page add no
      // empty second page.
      if (i + 1 < lines.size()) {
        PMEndPage(Printcontext);
        Beepifprinterror();
        Err = OSErr(PMBeginPage(Printcontext, &Printpagerect));
        baseline = 13;
        if (Err != 0) return;  // no page to draw on
      }
    }
  }
}

// Copies the window's text into the shared buffer, replacing what was there. The length is held to
// the smallest of the recorded length, the handle's size and the buffer's capacity; without text,
// the page stays empty.
void Printtextwindow(SInt32 H) {
  if (!TextInfo || !TextInfo->hTE || !Textbufp) return;
  const TERec& te = **TextInfo->hTE;
  CharsHandle h = te.hText;
  const SInt32 n = h && *h ? std::clamp<SInt32>(te.teLength, 0, std::min<SInt32>(GetHandleSize(Handle(h)), kTextBufCapacity)) : 0;
  if (n > 0) std::memcpy(Textbufp, *h, size_t(n));
  Numbytes = n;
  Textbufsize = n;
  Printtextpages(H);
}

// Common ending of each way out of Print. For the whole image it also removes the selection that
// Print made; a selection printed as kind 2 stays.
void Endprint() {
  if (Rememberedport) SetPort(Rememberedport);
  if (Whattoprint == 1) Killroi();
  Showmessage(" ");
}

}  // namespace

// Maxline must be at least 16, because a line without a usable blank is cut to maxline - 15
// characters and has to keep some. A final return adds no empty line, but two returns in a row
// give one between them.
std::vector<std::string> Printtextlines(const char* text, SInt32 length, SInt32 maxline) {
  std::vector<std::string> lines;
  SInt32 i = 0;
  while (i < length) {
    std::string line;
    bool atmax = false;
    while (true) {
      if (i >= length) break;
      // Tested before the length, so a line of exactly maxline characters followed by a return is
      // not cut.
      if (text[i] == '\r') {
        ++i;  // the line end is consumed
        break;
      }
      if (SInt32(line.size()) == maxline) {
        atmax = true;
        break;
      }
      line += text[i++];
    }
    if (atmax) {
      SInt32 cut = -1;  // 1-based position of the last blank among the last 16
      for (SInt32 k = maxline; k >= maxline - 15 && k >= 1; --k)
        if (line[size_t(k - 1)] == ' ') {
          cut = k;
          break;
        }
      // With maxline 85, 86 letters without a blank split into 70 and 16. With 80 letters, a blank
      // and 10 more letters, the cut falls at 81, and the blank stays at the end of the first
      // line.
      const SInt32 keep = cut > 0 ? cut : maxline - 15;
      // Steps back over the characters cut off, so the next line begins with them.
      i -= SInt32(line.size()) - keep;
      line.resize(size_t(keep));
      if (cut > 0 && i < length && text[i] == ' ') ++i;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The dialog opens on the format kept earlier, if any. Cancelling leaves that one in force, since
// it is replaced only on acceptance.
void Dopagesetup() {
  InitCursor();
  Err = OSErr(PMBegin());
  Setuppageformat();
  Boolean accepted = false;
  if (Pageformat) Err = OSErr(PMPageSetupDialog(Pageformat, &accepted));
  if (accepted) Keeppageformat();
  disposepageformat();
  Err = OSErr(PMEnd());
}

void Sethalftone() {}

void Print(bool showdialog) {
  InitCursor();
  // Printimage reads the selection rectangle for both image kinds, so printing the whole image
  // means selecting all of it first.
  if (Whattoprint == 1 && Info != NoInfo) Selectall(false);
  if ((Whattoprint == 1 || Whattoprint == 2) && Info != NoInfo) {
    if (OpPending) Killroi();
    if (!DriverHalftoning) {
      Drawlabels("Line:", "Total:", "");
      Show2values(0, Info->RoiRect.bottom - Info->RoiRect.top);
    }
  }
  // Must come before the page is begun, as drawing then goes to another port.
  GetPort(&Rememberedport);
  OSStatus r = PMBegin();
  Setuppageformat();
  Setupprintsettings();
  if (!Pageformat || !Printsettings) {
    if (Printsettings) PMDisposePrintSettings(Printsettings);
    Printsettings = nullptr;
    disposepageformat();
    PMEnd();
    Endprint();
    return;
  }
  if (showdialog) {
    Boolean accepted = false;
    r = PMPrintDialog(Printsettings, Pageformat, &accepted);
    // No document has been begun yet, so cancelling only has to release the settings and format
    // and close the session.
    if (!accepted) {
      PMDisposePrintSettings(Printsettings);
      Printsettings = nullptr;
      disposepageformat();
      PMEnd();
      Endprint();
      return;
    }
  }
  UInt32 first = 1, last = kPMPrintAllPages;
  r = SInt16(r + PMGetAdjustedPageRect(Pageformat, &Printpagerect) + PMGetFirstPage(Printsettings, &first) +
             PMGetLastPage(Printsettings, &last));
  if (r != 0) {
    Err = OSErr(r);
    Showprinterror("Error handling paper and page parameters");
  }
  Firsttextpage = SInt32(std::min<UInt32>(first, kPMPrintAllPages));
  Lasttextpage = SInt32(std::min<UInt32>(last, kPMPrintAllPages));
  Printcontext = nullptr;
  r = PMBeginDocument(Printsettings, Pageformat, &Printcontext);
  if (r == 0 && Printcontext) {
    const OSStatus p = PMBeginPage(Printcontext, &Printpagerect);
    if (p == 0 && PMError() == 0) {
      // The right and bottom edges serve as width and height, which takes the page rectangle to
      // start at 0, 0.
      const SInt32 W = Roundaway(Printpagerect.right), H = Roundaway(Printpagerect.bottom);
      Isprinting = true;
      switch (Whattoprint) {
        case 1:
        case 2: {
          Printimage(W, H);
          // The caption of the caption window, when there is one, below the image.
          const Rect page{SInt16(Roundaway(Printpagerect.top)), SInt16(Roundaway(Printpagerect.left)), SInt16(H),
                          SInt16(W)};
          Printcaptionbelowimage(page, SInt16(Whattoprint));
          break;
        }
        case 3:
          // Unlike the original, printing leaves UnsavedResults alone: a
          // printout is no saved file, and quitting must still warn.
          Copyresultstobuffer(1, Mcount, true);
          Printtextpages(H);
          break;
        case 4:
          if (Plotwindow) Drawplot(true);
          break;
        case 5: Drawhistogram(); break;
        case 6:
        case 7: Printtextwindow(H); break;
        default: break;
      }
      Isprinting = false;
    }
    // A page that was begun is ended even if a pending error kept it from being drawn, and the
    // document is ended whether or not its page began.
    if (p == 0) PMEndPage(Printcontext);
    r = PMEndDocument(Printcontext);
    Printcontext = nullptr;
  }
  Beepifprinterror();
  if (r != 0) {
    Messagestr = "PMError = ";
    Messagestr += Long2str(r);
    Err = OSErr(r);
    Showprinterror(Messagestr.str().c_str());
  }
  if (Printsettings) PMDisposePrintSettings(Printsettings);
  Printsettings = nullptr;
  disposepageformat();
  PMEnd();
  Endprint();
}

// The count rises once for each window sent to Print, not for each file: a file opening three
// channel windows adds 3. Files that fail to open are skipped.
SInt32 Printfiles(const std::vector<FSSpec>& files, const std::string& pdfFolder) {
  if (!pdfFolder.empty()) PMSetDefaultPDFFolder(pdfFolder);
  SInt32 printed = 0;
  for (const FSSpec& f : files) {
    const SInt16 before = Npics;
    const SInt16 textsBefore = Ntextwindows;
    if (!Doopen(f)) continue;
    // Every window the file opened is printed (each channel of a
    // multi-channel file has its own), then closed.
    std::vector<WindowPtr> images, texts;
    // New windows are those numbered above the counts taken before opening. Their pointers are
    // gathered first, so the later loops do not depend on window numbers while windows close.
    for (SInt16 k = SInt16(before + 1); k <= Npics; ++k) images.push_back(Picwindow[k]);
    for (SInt16 k = SInt16(textsBefore + 1); k <= Ntextwindows; ++k) texts.push_back(Textwindow[k]);
    for (WindowPtr w : images) {
      PicInfo* p = Getinfoforwin(w);
      if (!p) continue;
      // Print works on Info, so each image has to be made current before its turn.
      Info = p;
      SelectWindow(w);
      Updatepicwindow();
      Whattoprint = 1;
      Print(false);
      ++printed;
    }
    for (WindowPtr w : texts) {
      SelectWindow(w);
      Currentwindow();  // makes the text window's record the current one
      Whattoprint = 6;
      Print(false);
      ++printed;
    }
    for (WindowPtr w : images) Closeawindow(w);
    for (WindowPtr w : texts) Closeawindow(w);
  }
  // The folder applies to this batch only; later prints go back to having none set.
  if (!pdfFolder.empty()) PMSetDefaultPDFFolder(std::string());
  return printed;
}
