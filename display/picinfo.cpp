/*
 * Gives image records their starting state, sets up the template that stands for no image, and
 * derives an image's file name and location. Initnoinfo must run before Initnoinfoorvdefaults,
 * because its reset would wipe out those defaults.
 */
#include "display/picinfo.h"

PicInfo::PicInfo() {
  // A plain grey ramp: pixel 0 white, 255 black.
  for (int i = 0; i < 256; ++i) {
    UInt8 g = UInt8(255 - i);
    RedLut[i] = GreenLut[i] = BlueLut[i] = g;
    UInt16 c = UInt16(g * 256);
    CTable[i].value = 0;
    CTable[i].rgb = RGBColor{c, c, c};
  }
  // For pixel 0 the loop reaches only 255 * 256 = 0xFF00, so full white is set separately.
  CTable[0].rgb = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  CTable[255].rgb = RGBColor{0, 0, 0};
}

Str255 Imagefilename(const PicInfo* p) {
  const Str255 whole(p->SourceFile.name);
  if (!whole.empty() && p->Title.view() == whole.view().substr(0, MaxTitle)) return whole;
  return Str255(p->Title);
}

FSSpec Imagefilespec(const PicInfo* p) {
  FSSpec spec = p->SourceFile;
  spec.name = Str63(Imagefilename(p));
  return spec;
}

void Initnoinfo() {
  PicInfo* t = &NoInfoRecord;
  // The reset below clears both handles, so they are kept and reused; calling this again then
  // neither loses nor reallocates the regions.
  RgnHandle r1 = t->RoiRgn, r2 = t->SpsRgn;
  *t = PicInfo();
  t->RoiRgn = r1 ? r1 : NewRgn();
  t->SpsRgn = r2 ? r2 : NewRgn();
  SetEmptyRgn(t->RoiRgn);
  SetEmptyRgn(t->SpsRgn);
  NoInfo = t;
  Info = t;
  Npics = 0;
  Nextpid = -1;
  for (auto& w : Picwindow) w = nullptr;
}

void Initnoinfoorvdefaults() {
  PicInfo* t = NoInfo;
  t->ScanPoints = 400;
  t->ScanLines = 400;
  t->ScanSizeX = 20.0f;
  t->ScanSizeY = 20.0f;
  for (auto& p : t->PlotPrecision) p = 2;
  t->OrvFormat = 75;
  t->isSPM = true;
  t->Instrument.ImageData = "Image";
  t->HeightLabel = "Height";
  t->ZScaleFactor = 0.01f;
  t->RescaleLow = 0;
  t->RescaleHigh = 99;
  t->ModuleInt16a = 999;
  t->ModuleInt32a = 4;
}
