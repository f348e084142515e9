/*
 * Keeps an image's caption in a text window and moves it from there to the image, its comment or
 * the printed page. Createimagecaption makes or refills the window; the other commands find it by
 * its title and read it through Getcaptiontext. The image is taken from Info and the text window
 * from TextInfo, both shared globals that have to be set before the text routines are called. Two
 * flags on the image link the commands: CommentIsCaption and ImageHasCaption.
 */
#include "text/captions.h"

#include <algorithm>

#include <string>

#include "base/keys.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/picinfo.h"
#include "display/selections.h"
#include "state/settings.h"
#include "text/comments.h"
#include "text/textwindows.h"

namespace {

const Str255 kCaptionTitle = "Image Caption";

// The module remembers the caption window it last found or made.
WindowPtr gCaptionWindow = nullptr;

// The caption built from the image: its file name, the separator and the
// parameter comment (without them when the comment is empty).
Str255 builtCaption() {
  Constructfindercomment();
  Str255 s = Info->SourceFile.name;
  if (!Info->FinderComment.empty()) s = s + ComSepStr + Info->FinderComment;
  return s;
}

}  // namespace

WindowPtr Findcaptionwindow() {
  // Searched afresh on each call, so a window closed in the meantime is not returned. If several
  // have the title, the last one counts.
  gCaptionWindow = nullptr;
  for (SInt16 i = 1; i <= Ntextwindows; ++i) {
    Textinforec* t = Textinfoof(Textwindow[i]);
    if (t && t->Title == kCaptionTitle) gCaptionWindow = Textwindow[i];
  }
  return gCaptionWindow;
}

// Gives an empty string when there is no text record or no text, and otherwise leaves TextInfo on
// the caption window. A text that is too long brings a message, but its first kMaxCaption
// characters are still returned.
Str255 Getcaptiontext(WindowPtr w) {
  Textinforec* t = Textinfoof(w);
  if (!t || !t->hTE || !*t->hTE) return Str255();
  TextInfo = t;
  const TERec& te = **t->hTE;
  if (te.teLength == 0 || !te.hText) return Str255();
  if (te.teLength > kMaxCaption) {
    Messagestr = Str255("The text in the \"") + t->Title + "\" window is more than 224 characters long.";
    Putmessage(Messagestr);
  }
  return Str255(std::string_view(*te.hText, size_t(std::min<SInt32>(te.teLength, kMaxCaption))));
}

void Createimagecaption() {
  PicInfo* image = Info;
  WindowPtr w = Findcaptionwindow();
  if (!w) {
    SPMparWindow = true;
    SOK = Makenewtextwindow(kCaptionTitle, 400, 75);
    SPMparWindow = false;
    if (!SOK) return;
    w = gCaptionWindow = TextInfo->Wptr;
    if (Screenwidth > 639) MoveWindow(w, Hleft, Htop, false);
    else MoveWindow(w, Picbaseleft, Picbasetop, false);
  }
  Textinforec* t = Textinfoof(w);
  if (!t) return;
  TextInfo = t;
  // builtCaption below reads Info, so it must be the image noted on entry.
  Info = image;
  Selectalltext();
  SetPort(GetWindowPort(w));
  // Deletes the selection, here the whole text, so the new caption replaces the old one instead of
  // being added to it.
  TEDelete(t->hTE);
  // A caption stored by Savecaptionascomment comes back as it was saved; otherwise one is built
  // from the file name and parameters.
  const Str255 text = image->CommentIsCaption ? image->FileComment : builtCaption();
  Inserttext(text, false);
  // Text the program filled in itself does not count as an edit.
  t->Changed = false;
}

void Addcaptiontoimage() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Str255 text;
  if (WindowPtr w = Findcaptionwindow()) text = Str255(" ") + Getcaptiontext(w) + " ";
  else text = Str255(" ") + builtCaption() + " ";
  Info = p;
  Textstr = text;
  // The baseline lies two thirds of the font size above the bottom edge: size 12 in an image 300
  // high gives 300 - 8 = 292.
  Textstart.v = SInt16(p->ImageHeight - (2 * CurrentSize) / 3);
  // The start is the left edge, the middle or the last column, by justification: 0, 256 or 511 in
  // an image 512 wide.
  if (TextJust == 0) Textstart.h = 0;
  else if (TextJust == 1) Textstart.h = SInt16(p->ImageWidth / 2);
  else if (TextJust == -1) Textstart.h = SInt16(p->ImageWidth - 1);
  TextBack = 1;
  Isinsertionpoint = true;
  Displaytext(false);
  Isinsertionpoint = false;
  // Keeps Printcaptionbelowimage from printing the caption a second time below the image.
  p->ImageHasCaption = true;
}

void Savecaptionascomment() {
  WindowPtr w = Findcaptionwindow();
  if (!w || Info == NoInfo) return;
  PicInfo* p = Info;
  const Str255 text = Getcaptiontext(w);
  // An empty caption window leaves the existing comment as it is.
  if (text.empty()) return;
  p->FileComment = text;
  p->CommentIsCaption = true;
}

void Printcaptionbelowimage(Rect page, SInt16 whatToPrint) {
  PicInfo* p = Info;
  if (p == NoInfo || p->ImageHasCaption || Ntextwindows == 0) return;
  WindowPtr w = Findcaptionwindow();
  if (!w) return;
  // Image sizes are at most 16382, so they fit a rectangle's coordinates.
  const Rect box = whatToPrint == 2 ? p->RoiRect : Rect{0, 0, SInt16(p->ImageHeight), SInt16(p->ImageWidth)};
  // The image is taken as centred on the page. On a page 576 wide and 720 high starting at 0, 0, a
  // box 300 wide and 200 high has its edges at 138 and 438; at size 12 the baseline starts at 472,
  // and the first line is drawn at 490.
  const SInt32 pw = page.right - page.left, ph = page.bottom - page.top;
  const SInt32 bw = box.right - box.left, bh = box.bottom - box.top;
  const SInt32 left = (pw - bw) / 2, right = (pw + bw) / 2;
  SInt32 baseline = (ph + bh) / 2 + CurrentSize;
  GrafPtr port;
  GetPort(&port);
  const Str255 caption = Getcaptiontext(w);
  // Getcaptiontext may put up a message, so the port is set again before the font is chosen and
  // the text drawn.
  SetPort(port);
  TextFont(CurrentFontID);
  TextFace(Currentstyle);
  TextSize(CurrentSize);
  std::string_view rest = caption.view();
  // Lines break only at returns. An empty line still moves the baseline down, while a return at
  // the very end adds no line.
  while (!rest.empty()) {
    const size_t end = rest.find(cr);
    const Str255 line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    baseline += (3 * CurrentSize) / 2;
    const SInt32 width = StringWidth(line);
    SInt32 h = left;
    if (TextJust == 1) h = (page.left + page.right - width) / 2;
    else if (TextJust == -1) h = right - width;
    MoveTo(SInt16(h), SInt16(baseline));
    DrawString(line);
  }
}
