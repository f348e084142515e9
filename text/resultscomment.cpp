/*
 * Lets the user enter a comment of two lines, joins them into Commentstr and, after OK, redraws
 * the Results window with it. The image's title and file comment are offered as the starting text
 * when an image is open.
 */
#include "text/resultscomment.h"

#include "base/dialogs.h"
#include "base/keys.h"
#include "base/resultrecords.h"
#include "base/strings.h"
#include "display/picinfo.h"
#include "measure/resultstext.h"
#include "state/init.h"

Str255 Resultscomment(Str255 first, Str255 second) {
  // Lengths of 150 and 60 make 210, so the first is cut to 100 and the second stays whole; 150 and
  // 40 make 190, and nothing is cut.
  if (first.length() + second.length() > 200) {
    if (first.length() > 100) first = first.view().substr(0, 100);
    if (second.length() > 100) second = second.view().substr(0, 100);
  }
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + cr + second;  // cut to 255
}

void Entercommentsforresults() {
  Displaydialog(kResultsCommentDialog);
  SOK = false;
  DialogPtr d = Dlogref;
  if (!d) return;
  auto fromImage = [&] {
    Setnmdlogtext(d, kRcFirstLine, Info->Title);
    Setnmdlogtext(d, kRcSecondLine, Info->FileComment);
  };
  if (Info == NoInfo) {
    Disablenmdlogcon(d, kRcImageItem);
    Setnmdlogtext(d, kRcFirstLine, "No comment");
    Setnmdlogtext(d, kRcSecondLine, "No comment");
  } else {
    fromImage();
  }
  SelectDialogItemText(d, kRcFirstLine, 0, 32767);
  do {
    ModalDialog(Filterproc, &Itemhit);
    // The image button overwrites both fields, typed text included, and the dialog stays open.
    if (Itemhit == kRcImageItem && Info != NoInfo) fromImage();
  } while (Itemhit != 1 && Itemhit != 2);
  if (Itemhit == 1) {
    // The fields are read here because Dismissdialog comes later.
    Commentstr = Resultscomment(Getnmdlogstr(d, kRcFirstLine), Getnmdlogstr(d, kRcSecondLine));
    SOK = true;
    if (Resultswindow) {
      SelectWindow(Resultswindow);
      SetPort(GetWindowPort(Resultswindow));
      Rect r;
      GetWindowPortBounds(Resultswindow, &r);
      InvalWindowRect(Resultswindow, &r);
      if (Listte) {
        TERec& te = **Listte;
        te.viewRect.right = SInt16(te.viewRect.left + Resultswidth - 19);
        te.viewRect.bottom = SInt16(te.viewRect.top + Resultsheight - 15);
      }
      Updateresultsscrollbars();
      Scrollresultstext();
    }
  }
  Dismissdialog();
}
