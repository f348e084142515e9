// Huffman-coded camera raw data: each code gives the number of bits of the
// difference that follows, the difference changes the last value of the same
// colour in the row. A look-up decoder serves Nikon files, a decode tree
// Pentax files; both read one buffer and never past its end.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// The code tables: counts of codes of length 1 to 16, then the values.
inline constexpr const char* kNef12Counts = "0 1 5 1 1 1 1 1 1 2 0 0 0 0 0 0 ";
inline constexpr const char* kNef12Values = "5 4 3 6 2 7 1 0 8 9 11 10 12 0 0 0 ";
inline constexpr const char* kNef14Counts = "0 1 4 2 2 3 1 2 0 0 0 0 0 0 0 0 ";
inline constexpr const char* kNef14Values = "7 6 8 5 9 4 10 3 11 12 2 0 1 13 14 ";
inline constexpr const char* kPefCounts = "0 2 3 1 1 1 1 1 1 2 0 0 0 0 0 0 ";
inline constexpr const char* kPefValues = "3 4 2 5 1 6 0 7 8 9 10 11 12 0 0 0 ";

inline bool Neferr = false;
inline SInt32 Bytecounter = 0;
inline SInt32 Bitcounter = 0;
inline SInt16 Vpred[4] = {};
inline SInt16 Hpred[2] = {};
inline SInt16 Nefcurve[16385] = {};
inline SInt16 Nefcurvesize = 0;
// The multipliers of red and blue photosites for the frame being read.
inline double Dslrred = 1.0;
inline double Dslrblue = 1.0;

// The compressed bytes the decoders read (the file from the data offset on).
void Setrawdata(const UInt8* data, SInt32 length);
// The decoders wanted bits past the end of the data.
bool Rawdataoverrun();

void Filldecodearrays(const char* counts, const char* values);
void Makedecodetree(SInt16 level);
void Makehuffdecoder();
// NEF: the four predictors and the curve at Nefcurveoff of the file FileSpec
// (read through the file's bytes given); PEF: zero predictors, no curve.
void Setpredandcurvedata(bool isnef, const std::vector<UInt8>& file);
SInt16 Getnextpixvalfromhuff(SInt32 row, SInt32 col);
// The tables the row decoder keeps for the frame about to be read (after
// the code tables, the predictors, the curve and the multipliers are set).
void Preparehuffrows();
// One row of width photosites of the look-up decoder, as many calls of
// Getnextpixvalfromhuff give them, into out.
void Decodehuffrow(SInt32 row, SInt32 width, SInt16* out);
SInt16 Getnextpixval(SInt32 row, SInt32 col);
bool Checkhuffbytecounter();
