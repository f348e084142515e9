/*
 * Converts hue, saturation and value to red, green and blue, and runs the modal dialog that asks
 * for a colour. The dialog shows the high byte of each 16-bit component as 0 to 255, and GetColor
 * loops until Cancel, or until OK finds three readable numbers. The entries collect in a local
 * colour, so outColor is written only after an accepted OK.
 */
#include "platform/dialogs/colorpicker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/sound/sound.h"
#include "platform/windows/windows.h"

void HSV2RGB(const HSVColor* hsv, RGBColor* rgb) {
  // Six sectors of the hue circle, each a linear blend between two primaries.
  const double h = hsv->hue / 65536.0 * 6.0, s = hsv->saturation / 65535.0, v = hsv->value / 65535.0;
  // A hue of 32768 gives h = 3.0, so sector 3 with f = 0; at full saturation and value that is red
  // 0, green and blue 65535.
  const int sector = int(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  auto c = [](double x) { return UInt16(std::clamp(x * 65535.0 + 0.5, 0.0, 65535.0)); };
  *rgb = RGBColor{c(r), c(g), c(b)};
}

namespace {
enum : SInt16 { kOK = 1, kCancel = 2, kPrompt = 3, kRed = 5, kGreen = 7, kBlue = 9 };

void setComponent(DialogPtr d, SInt16 item, UInt16 value) { SetItemText(d, item, Str255(std::to_string(value >> 8).c_str())); }

// A component typed as 0..255; false when the text is not such a number.
bool getComponent(DialogPtr d, SInt16 item, UInt16& value) {
  Str255 t;
  GetItemText(d, item, t);
  const std::string s = t.str();
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  // The *end test refuses trailing text such as 12x. Empty text needs its own test, because strtol
  // then leaves end at the terminator and answers 0.
  if (s.empty() || *end || n < 0 || n > 255) return false;
  // Times 257 repeats the byte in both halves, so 255 becomes 65535, and the shift in setComponent
  // gives the typed number back.
  value = UInt16(n * 257);
  return true;
}
}  // namespace

bool GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor) {
  DialogPtr d = GetNewDialog(kColorPickerDialogID, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return false;
  if (where.h >= 0 && where.v >= 0) MoveWindow(d, where.h, where.v, false);
  Str255 p;
  if (prompt) p = Str255::fromPascal(prompt);
  SetItemText(d, kPrompt, p);
  const RGBColor start = inColor ? *inColor : RGBColor{};
  setComponent(d, kRed, start.red);
  setComponent(d, kGreen, start.green);
  setComponent(d, kBlue, start.blue);
  SelectDialogItemText(d, kRed, 0, 255);
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kCancel);
  ShowWindow(d);
  SelectWindow(d);
  DrawDialog(d);
  RGBColor c = start;
  SInt16 hit = 0;
  for (;;) {
    ModalDialog(nullptr, &hit);
    if (hit == kCancel) break;
    if (hit != kOK) continue;
    if (getComponent(d, kRed, c.red) && getComponent(d, kGreen, c.green) && getComponent(d, kBlue, c.blue)) break;
    SysBeep(1);  // each component is a whole number from 0 to 255
  }
  DisposeDialog(d);
  if (hit != kOK) return false;
  if (outColor) *outColor = c;
  return true;
}
