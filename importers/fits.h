// FITS images (format code 28): the header of 2,880-byte blocks of 80-column
// cards, the image's own unit found (the primary one, or the first image
// extension when the primary unit holds no data), and the sets of three
// single-colour files. The header reader and the key look-ups serve the
// header listing too.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kFitsblock = 2880;
constexpr SInt32 kFitsmaxblocks = 20;  // per header unit

// What the last header read left: the data offset of the image (0 when the
// header could not be read or has no END), the number of header lines kept
// in Strbuffer (the primary unit's, then the image extension's), and where
// the image's own unit begins among them.
inline SInt32 Fitsheadersize = 0;
inline SInt16 Fitsheaderlines = 0;
inline SInt16 Fitsimagefirstline = 1;

// Reads the header of FileSpec into Strbuffer (Err set on a read failure).
void Readfitsheader();
// The key look-ups: the value of the card whose keyword is key, first in the
// image's unit, then (for the descriptive keys) in the primary one.
Str255 Getfitsstring(const Str255& key);
double Getfitsreal(const Str255& key);
SInt32 Getfitsinteger(const Str255& key);
bool Hasfitskey(const Str255& key);

bool Openfitsimage();
bool Openonefits(bool setMember);
bool Findrgbfitsset();
bool Openfitsrgb();
bool Openfitsasstack();
bool Openfitsifred();
