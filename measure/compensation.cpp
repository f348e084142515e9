#include "fileio/import/compensation.h"

#include <algorithm>
#include <string>

#include "fileio/identify/formattable.h"
#include "state/activity.h"
#include "base/messages.h"
#include "base/strings.h"
#include "display/displayglobals.h"
#include "display/titles.h"
#include "text/textwindows.h"
#include "state/settings.h"

namespace {
SInt64 gRowsLeft = 0, gRows = 0;
struct Saved {
  bool tilt, quad, point3, line;
};
Saved gSaved{};
int gDepth = 0;
}  // namespace

void Suppresscompensation() {
  if (gDepth++ > 0) return;
  gSaved = {XYtiltCompensation, QuadraticBgndSub, Point3comp, LineByLineFit};
  XYtiltCompensation = QuadraticBgndSub = Point3comp = LineByLineFit = false;
}

void Restorecompensation() {
  if (gDepth == 0 || --gDepth > 0) return;
  XYtiltCompensation = gSaved.tilt;
  QuadraticBgndSub = gSaved.quad;
  Point3comp = gSaved.point3;
  LineByLineFit = gSaved.line;
}

Str15 Compsuffix(SInt32 compType, SInt16 fitOrder) {
  switch (compType) {
    case 1: return "-T";
    case 2: return "-ST";
    case 3: return "-Q";
    case 4: return "-SQ";
    case 5: return Str15("-L") + char('0' + std::clamp<SInt16>(fitOrder, 0, 9));
    case 6: return Str15("-SL") + char('0' + std::clamp<SInt16>(fitOrder, 0, 9));
    case 7: return "-3pt";
    default: return Str15();
  }
}

Str255 Removecompsuffix(const Str255& title, SInt32 compType) {
  for (SInt16 order = 0; order <= 9; ++order) {
    const Str15 suffix = Compsuffix(compType, order);
    if (suffix.empty()) return title;
    // The suffix stands at the end or before a file-name suffix of the last
    // five characters, where Appendbeforesuffix puts it.
    const std::string t = title.str(), x = suffix.str();
    const int n = int(t.size()), k = int(x.size());
    for (int end = n; end >= k && end >= n - 6; --end) {
      if (t.compare(size_t(end - k), size_t(k), x) != 0) continue;
      const Str255 stem(t.substr(0, size_t(end - k)) + t.substr(size_t(end)));
      if (Appendbeforesuffix(stem, Str255(x)).view() == title.view()) return stem;
    }
    if (compType != 5 && compType != 6) break;
  }
  return title;
}

void Setcomptype() {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  // The type from the compensation switches (the later ones win); a new
  // compensation of an image already compensated has its own types.
  SInt32 type = 0;
  if (XYtiltCompensation) type = ReCompensating ? 2 : 1;
  if (QuadraticBgndSub) type = ReCompensating ? 4 : 3;
  if (Point3comp) type = 7;
  if (LineByLineFit) type = ReCompensating ? 6 : 5;
  // 8-bit raw data and the ordinary and electron-microscope formats are never compensated.
  const bool never = (p->PictureType == 4 && p->RawDataDepth == 0) || Formatdescriptorfor(p->OrvFormat).neverCompensated;
  if (never) type = 0;
  p->CompType = type;
  if (Browsing || Batch || Stacking || !ShowCompSuffix) return;
  const Str15 suffix = Compsuffix(type, LineFitOrder);
  if (suffix.empty()) return;
  p->Title = Appendbeforesuffix(p->Title, suffix);  // cut to 31
  Updatetitlebar();
  Updatewindowsmenuitem();
}

void Logclippedpixels(SInt64 n) {
  if (n <= 0) return;
  // Each line within the 55 characters the log window shows.
  Sessionlog(Str255("+Display range cuts ") + Str255(std::to_string(n)) + " pixels: shown at its ends.");
  Sessionlog("+Shift with the command takes the whole image's range.");
}

void Notelinefitrows(SInt64 left, SInt64 rows) {
  gRowsLeft = left;
  gRows = rows;
}

void Clearlinefitrows() { gRowsLeft = gRows = 0; }

void Saylinefitrows(bool inSelection) {
  if (gRowsLeft <= 0) return;
  // Lines of the width the Info window shows.
  const Str255 counts = Str255(std::to_string(gRowsLeft)) + " of " + Str255(std::to_string(gRows)) + " rows";
  Showmessage(Str255("Line by line: ") + counts + "\rhave fewer than 5 points to fit" +
              (inSelection ? "\rin the selection" : "") + " and are\rleft as they were.");
  // Within the 55 characters the log window shows.
  Sessionlog(Str255("+Line fit left ") + counts + " as they were.");
}
