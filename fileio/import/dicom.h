// DICOM files: the header's data elements give the image's size, the
// position of its pixels, their depth, the display range and the pixel
// spacing; fields named by the user's "DICOM dictionary" file are listed
// in a text window; the pixels come in through the import path.
#pragma once
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

inline bool DicomInitialized = false;
// True while a DICOM import runs: the scaling then never takes the value
// -32,767 (the background of such images) as the minimum.
inline bool ImportingDicom = false;

struct Dicomentry {
  SInt16 group = 0;
  SInt16 element = 0;
  char vr[2] = {' ', ' '};
  bool listed = false;
  Str63 name;  // at most 50 characters
};

// The dictionary's entries from its text (lines that begin "{"), at most 1,000.
std::vector<Dicomentry> Parsedicomdictionary(const std::vector<UInt8>& text);

// What the header gave; ok when the size and the pixel data were found.
struct Dicomheader {
  bool ok = false;
  SInt32 width = 0, height = 0, offset = 0;
  SInt32 bitsAllocated = 16;
  // 0: unsigned samples, 1: two's complement (the default of older files).
  SInt32 pixelRepresentation = 1;
  SInt32 smallest = 0, largest = 0;
  Str255 pixelSpacing;  // (0028,0030) as written: rows apart, then columns, in mm; empty without one
  double aspect = 1.0, sliceSpacing = 1.0;
  SInt32 samples = 1, planar = 0, frames = 1;
  // The transfer syntax of the meta group (empty when the file has none);
  // the data set is big-endian after it, or compressed (not readable).
  Str255 transferSyntax;
  bool bigEndian = false, compressed = false;
  // What the stored values stand for: slope x stored + intercept, in the
  // rescale type's unit (Hounsfield units in a CT image that names none).
  double rescaleSlope = 1.0, rescaleIntercept = 0.0;
  Str255 rescaleType, modality;
  // (0028,0004): "MONOCHROME1" shows the lowest value white, "MONOCHROME2"
  // (and a file that says neither) the lowest black.
  Str255 photometric;
};
// Walks the data elements of the header bytes (the first 20,001 of the
// file): the meta group little-endian, the data set in the byte order its
// transfer syntax names. Each element the dictionary lists (or every one it names, with
// full) is passed to line.
Dicomheader Readdicomelements(const std::vector<UInt8>& bytes, const std::vector<Dicomentry>& dictionary, bool full,
                              void (*line)(const Str255& text, void* ctx), void* ctx);

// File > Import of a DICOM file; importproc reads the pixels as the import
// settings describe them.
void Importdicomimages(FSSpec spec, bool (*importproc)(const FSSpec&));
