#include "measure/compensation.h"

#include <algorithm>
#include <string_view>

#include "display/titles.h"
#include "shell/settings.h"

namespace {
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

void Setcomptype() {
  PicInfo* p = Info;
  if (p == NoInfo || !ShowCompSuffix) return;
  const Str15 suffix = Compsuffix(p->CompType, LineFitOrder);
  const std::string_view title = p->Title.view();
  if (suffix.empty() || (title.size() >= suffix.length() && title.substr(title.size() - suffix.length()) == suffix.view()))
    return;
  p->Title = p->Title + suffix;  // cut to 31
  Updatetitlebar();
  Updatewindowsmenuitem();
}
