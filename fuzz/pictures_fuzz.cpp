// Pictures come from PICT files and the clipboard: read, check and draw any bytes.
#include <cstddef>
#include <cstdint>

#include "platform/pictures/pictures.h"
#include "platform/quickdraw/quickdraw.h"

// One parsed handle goes through validation, two draws and writing back to bytes; input that gives
// no picture ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OSErr err = noErr;
  PicHandle pic = PictureFromBytes(data, size, &err);
  if (!pic) return 0;
  ValidatePicture(pic);
  // Made once, on the first input that parses, and kept for later ones.
  static GWorldPtr world = [] {
    GWorldPtr w = nullptr;
    Rect r{0, 0, 64, 64};
    NewGWorld(&w, 8, &r, nullptr, nullptr, 0);
    return w;
  }();
  if (world) {
    CGrafPtr oldPort = nullptr;
    GDHandle oldDevice = nullptr;
    GetGWorld(&oldPort, &oldDevice);
    SetGWorld(world, nullptr);
    Rect dst{0, 0, 64, 64};
    DrawPicture(pic, &dst);
    // Sides of 32 and 16 against 64 and 64 above change the proportions, so the axes scale
    // differently.
    Rect half{8, 8, 40, 24};
    DrawPicture(pic, &half);
    SetGWorld(oldPort, oldDevice);
  }
  PictureToBytes(pic);
  KillPicture(pic);
  return 0;
}
