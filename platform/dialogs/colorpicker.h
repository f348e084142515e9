// The colour picker and the colour-space conversions that come with it.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

struct HSVColor {
  UInt16 hue = 0;         // 0..65535 round the circle from red
  UInt16 saturation = 0;  // 0..65535
  UInt16 value = 0;       // 0..65535
};

void HSV2RGB(const HSVColor* hsv, RGBColor* rgb);

// The dialog (resource kColorPickerDialogID) that asks for red, green and
// blue, 0 to 255 each, starting from inColor. True with outColor set on OK.
// A where of (-1, -1) centres it.
constexpr SInt16 kColorPickerDialogID = 1310;
bool GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor);
