// The raw import path on any bytes: the first eight choose the import
// context (geometry, depth, byte order, scaling, compensation), the rest
// is the file.
#include "fuzz/fuzzprogram.h"
#include "fileio/import/import.h"
#include "fileio/import/compensation.h"
#include "fileio/import/importcalib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".raw");
  if (size < 8) return 0;
  FSSpec spec;
  if (!program.write(data + 8, size - 8, spec)) return 0;
  Importcontext ctx;
  ctx.WhatToImport = kImportCustom;
  ctx.ImportCustomWidth = 1 + data[0] % 64;
  ctx.ImportCustomHeight = 1 + data[1] % 64;
  ctx.ImportCustomDepth = data[2] % 7;
  ctx.ImportSwapBytes = data[3] & 1;
  ctx.ImportAutoScale = data[3] & 2;
  ctx.ImportCalibrate = data[3] & 4;
  ctx.ORV32isReal = data[3] & 8;
  ctx.FITS32isReal = data[3] & 16;
  ctx.ImportMin = SInt8(data[4]) * 300.0;
  ctx.ImportMax = SInt8(data[5]) * 300.0;
  ctx.ImportCustomOffset = data[6] % 32;  // the top two bits choose a reader layout below
  ctx.Importcustomslices = 1 + (data[7] & 3);
  ctx.FormatCode = (data[7] & 4) ? 45 : (data[7] & 8) ? 74 : (data[7] & 16) ? 1 : 0;
  // The reader layouts: SBIG rows, two byte planes, repaired line ends.
  if ((data[6] & 0xC0) == 0x40) ctx.ComprSBIG = true;
  if ((data[6] & 0xC0) == 0x80) ctx.FormatCode = 36;
  ctx.FileIsCorrupt = (data[6] & 0xC0) == 0xC0;
  XYtiltCompensation = data[7] & 32;
  QuadraticBgndSub = data[7] & 64;
  LineByLineFit = data[7] & 128;
  LineFitOrder = SInt16(data[4] % 4);
  // The three-point plane, its points and margins anywhere (inside the slice or not).
  Point3comp = (data[5] & 1) && size >= 16;
  if (Point3comp) {
    for (int k = 1; k <= 3; ++k) {
      Click[k].h = SInt16(SInt8(data[8 + 2 * k]));
      Click[k].v = SInt16(SInt8(data[9 + 2 * k]));
    }
    Rcleftmargin = SInt8(data[8]);
    Rcrightmargin = SInt8(data[9]);
    Rcbotmargin = SInt8(data[14]);
    Rctopmargin = SInt8(data[15]);
  }
  try {
    Importfile(spec, ctx);
  } catch (const ScriptExhausted&) {
  }
  Point3comp = false;
  program.reset();
  return 0;
}
