// Identifying a foreign file by its size, name and first 64 bytes, and
// handing it to its format's reader.
#pragma once
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kFormatTiff = -1;        // begins "II" or "MM": the TIFF reader's
constexpr SInt32 kFormatForceCurve = -2;  // a NanoScope force-curve file
constexpr SInt32 kFormatNanoscopeOther = -3;  // a NanoScope file of neither kind
constexpr SInt32 kFormatDicom = -4;  // "DICM" after the 128-byte preamble: File > Import reads it
constexpr SInt32 kFormatCompanion = 75;

// The format code of a file: sample holds its first bytes (n of them, the
// rest counting as 0; 132 let a DICOM file be told), size its length,
// name its name. One of the negative
// codes above when the first word ends the identification. *redirect gets
// the name of the image file a companion file stands for (else empty).
// cautions (when given) collects the warnings of formats whose version
// the readers were not made for. spec (when given) is the file itself:
// its companion files are then looked for, by the header of a ".dat" scan
// and by the labels of the scan naming scheme, setting Paramfspec,
// Spectraspec and Frictionspec and redirecting *redirect to the image.
SInt32 Identifyformat(const UInt8* sample, size_t n, SInt32 size, const Str63& name, bool skipCompanions,
                      Str63* redirect, std::vector<Str255>* cautions = nullptr, const FSSpec* spec = nullptr);

// The reader a TIFF file goes to: the JPK, Zeiss LSM or instrument format
// its first directory names (with the parameters that format needs), else
// kFormatTiff.
SInt32 Tiffreadercode(const FSSpec& spec);
// Opens FileSpec as a foreign file (the open dispatch's fallback).
bool Openorvimage();
// A file the dispatch knows but has no reader for: says so, naming the kind.
void Identifiednotbuilt(const Str255& kind);
// "a" or "an" before a name, by its first sound ("an Omicron", "an RHK SM2").
const char* Indefinitearticle(std::string_view name);
