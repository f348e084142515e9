#include "base/infowindow.h"

#include "base/messages.h"
#include "display/picinfo.h"

void Showinfo() {
  if (Suppressmessages || !Infowindow) return;
  SInt16 h = Infohstart;
  SInt16 v = SInt16(Infovstart + 4 * Vlocspacing);
  if (Info && Info->ImageClass == 24) v = SInt16(Infovstart + 6 * Vlocspacing);
  if (Info && Info->LEEDIVstack) v = SInt16(v + 4 * Vlocspacing);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(GetWindowPort(Infowindow));
  TextFont(monaco);
  TextSize(9);
  Rect r = HorizontalInfoWindow ? MakeRect(Infovstart - 9, Infohstart + Infocolumnwidth, Rheight, Rwidth)
                                : MakeRect(v, h, Rheight, Rwidth);
  EraseRect(&r);
  if (!Infomessage.empty()) TETextBox(Infomessage.view().data(), Infomessage.length(), &r, teFlushLeft);
  QDFlushPortBuffer(GetWindowPort(Infowindow), nullptr);
  SetPort(saved);
}
