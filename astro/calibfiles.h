// The data files that keep an averaged dark or flat frame for later nights
// ("…-Darks.data", "…-Flats.data"): the rows of the camera-sized array block
// as held in memory, as many as the frame has (files of earlier versions
// hold all of them), then the calibration image's processing record. And the small
// pieces of arithmetic of the calibration images.
#pragma once
#include <vector>

#include "astro/procrecord.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kMosaicRows = 7001;
constexpr SInt32 kMosaicCols = 9001;
constexpr SInt64 kMosaicElements = SInt64(kMosaicRows) * kMosaicCols;
constexpr SInt64 kCalibBlockBytes = kMosaicElements * 2;  // 126,032,002
constexpr SInt64 kCalibRowBytes = SInt64(kMosaicCols) * 2;

// What the record of a calibration file says of its frames.
struct Calibrecord {
  SInt32 count = 0;
  double exposure = 0;  // seconds
  std::vector<Str31> ids;  // without their letter
  SInt16 width = 0;   // the frame size of entry 3
  SInt16 height = 0;
  Str31 expdate;  // flats: the date stamp of the first flat
  std::vector<UInt8> record;  // the stored record itself
};

// A frame summary of the record ("D  5 x  60s") read back: the count from
// characters 2 to 4, the exposure from characters 8 to 11 ("ms" thousandths).
void Readframesummary(const Str31& entry, SInt32& count, double& exposure);
// The record part of a data file: false unless it is a stored record of at
// most 128 entries with its summary (kind 0 darks: entry 5, 1 flats: entry
// 6); the frame count is held to the frame lines the record really has.
bool Parsecalibrecord(const UInt8* bytes, SInt32 n, SInt32 kind, Calibrecord& out);

// Writes the first `rows` rows of block (kMosaicElements values; rows held
// to 1 .. kMosaicRows) and the record to spec; false with the message shown
// when it fails.
bool Writecalibfile(const FSSpec& spec, const Str255& errorWord, OSType fileType, const SInt16* block,
                    SInt32 rows, const std::vector<UInt8>& record);
// Reads a data file into block (the rows it holds; the rows after them
// become 0) and out. The rows are the whole rows the file's length holds
// (a record is shorter than a row); a file without a whole row, with a
// record part that is no record, or with fewer rows than the record's frame
// height is refused ("Error reading CCD pixel values from data file.").
bool Readcalibfile(const FSSpec& spec, SInt32 kind, SInt16* block, Calibrecord& out);

// A sum of n frames divided by n, rounded half away from zero.
SInt16 Averagesum(SInt32 sum, SInt32 n);
// The grey step of the flat calibration image: (max - min) div 240, at
// least 1 so that a flat of a narrow range is still shown.
SInt32 Flatimagescale(SInt32 greymin, SInt32 greymax);
// The dark image's step: mean div 64, held to 1 .. 10.
SInt32 Darkimagescale(SInt32 darkmean);
