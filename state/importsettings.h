// The record that describes the pixel data of a file to the import path
// (Importcontext, fileio/import/importparams.h), and the user's own import
// settings in one of them, which the options dialog edits and the
// preferences keep.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// Kinds of import (WhatToImport).
enum : SInt32 {
  kImportTiff = 0,
  kImportMcid = 1,
  kImportLut = 2,
  kImportText = 3,
  kImportCustom = 4,
  kImportDicom = 5,
};
// Depth codes of a raw pixel (ImportCustomDepth).
enum : SInt32 {
  kDepth8 = 0,
  kDepth12Packed = 1,
  kDepth16Unsigned = 2,
  kDepth16Signed = 3,
  kDepth32 = 4,
  kDepth64Real = 5,
  kDepthText = 6,
};

struct Importcontext {
  SInt32 WhatToImport = kImportTiff;
  SInt32 ImportCustomWidth = 512;
  SInt32 ImportCustomHeight = 512;
  SInt32 ImportCustomOffset = 0;
  SInt32 ImportCustomDepth = kDepth16Signed;
  SInt32 Importcustomslices = 1;
  // Bytes of a frame header before each slice after the first, passed
  // over: the frames of an image sequence each carry their own header.
  SInt32 Sliceheader = 0;
  // Bytes before and after each row in the file, passed over: the binary
  // prefix of a planetary image's lines, the pad of a bitmap's rows, the
  // rows of other images interleaved with this one's.
  SInt32 Rowprefix = 0;
  SInt32 Rowsuffix = 0;
  bool ImportSwapBytes = false;
  bool ImportCalibrate = true;
  bool ImportAutoScale = true;
  double ImportMin = 0;
  double ImportMax = 255;
  bool ImportInvert = false;
  bool ORV32isReal = false;
  bool FITS32isReal = false;
  // 32-bit integers far from 0 (unsigned values stored less 2^31) are taken
  // from a base near their middle, so that their scale need not shrink;
  // Importfile leaves in ValueBase the value of raw unit 0 (else 0).
  bool Offsetintegers = false;
  double ValueBase = 0;
  bool DoLogLUT = false;
  // The reader's format code (Orvtoopen); 0 for a plain custom import,
  // whose scaling runs without background compensation. 36: two byte
  // planes, 45: values as text.
  SInt32 FormatCode = 0;
  // The file's line ends were translated by a text transfer: 13 and 10
  // are exchanged back in every byte of plain 16-bit rows.
  bool FileIsCorrupt = false;
  // 16-bit rows in the delta compression of SBIG cameras.
  bool ComprSBIG = false;
  // The pixels are the compressed strips of a TIFF (slice s its directory
  // s - 1), decoded into the machine's byte order instead of being read at
  // ImportCustomOffset. Set by the TIFF parameters for one import only.
  bool DecodeTiffStrips = false;
  // Where each slice's pixels lie when they do not follow one another (the
  // pages of a TIFF file); empty: slice after slice from the offset. Set by
  // the TIFF parameters for one import only.
  std::vector<SInt64> Sliceoffsets;
  // The slices are scaled as one, from the extremes of them all, so that
  // one calibration serves the stack (the pages of one TIFF file).
  bool Shareslicerange = false;
  // Set by Importfile: the image's raw units per value of the file. 32-bit
  // data and numbers in text reach the pixels in scaled units (integers
  // spread over 4,000 units, reals also multiplied to integers first); 1
  // for 8- and 16-bit integers.
  double UnitsPerValue = 1;
  // The levels of a batch of FITS frames (logarithmic table only): 1, the
  // frame's levels widen Batchminfits .. Batchmaxfits; 2, the curve spans
  // their width from the frame's own low level.
  SInt16 FitsBatch = 0;
};

// The user's import settings (File > Import, the options dialog, the
// preferences), under their own names.
inline Importcontext Importsettings;
inline SInt32& WhatToImport = Importsettings.WhatToImport;
inline SInt32& ImportCustomWidth = Importsettings.ImportCustomWidth;
inline SInt32& ImportCustomHeight = Importsettings.ImportCustomHeight;
inline SInt32& ImportCustomOffset = Importsettings.ImportCustomOffset;
inline SInt32& ImportCustomDepth = Importsettings.ImportCustomDepth;
inline SInt32& Importcustomslices = Importsettings.Importcustomslices;
inline bool& ImportSwapBytes = Importsettings.ImportSwapBytes;
inline bool& ImportCalibrate = Importsettings.ImportCalibrate;
inline bool& ImportAutoScale = Importsettings.ImportAutoScale;
inline double& ImportMin = Importsettings.ImportMin;
inline double& ImportMax = Importsettings.ImportMax;
inline bool& ImportInvert = Importsettings.ImportInvert;
inline bool& ORV32isReal = Importsettings.ORV32isReal;
inline Str255 ImportCustomMenuName;
inline bool SortNavServFiles = false;
inline bool Importasstack = false;
inline bool DoingOpenManyFiles = false;
inline bool ImportMany = false;
inline bool Doingrescale = false;
