// The processing record of an astronomical image: where its frames came
// from, the camera's frame size, the light, dark and flat frames that went
// into it with their mean exposures, and one line for each frame. It travels
// with the image (PicInfo::AstroProcData), in its own TIFF file (the
// description tag) and in the calibration data files.
#pragma once
#include <vector>

#include "astro/rawframe.h"
#include "display/picinfo.h"
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt32 kAstroListMax = 128;       // entries of a record and of each frame list
constexpr SInt32 kAstroEntryBytes = 40;     // capacity, length, 32 characters
constexpr SInt32 kAstroRecordBytes = kAstroListMax * kAstroEntryBytes;  // 5,120

// The frames of the current run (1-based; entry 0 unused).
inline SInt32 Numlightsloaded = 0;
inline Str31 Astroidstr[kAstroListMax + 1];
inline double Astroexplist[kAstroListMax + 1] = {};
inline Str31 Darkidstr[kAstroListMax + 1];
inline double Darkexplist[kAstroListMax + 1] = {};
inline Str31 Flatidstr[kAstroListMax + 1];
inline double Flatexplist[kAstroListMax + 1] = {};
// The record the TIFF reader found in the file it is opening, as stored.
inline std::vector<UInt8> Astroprocdatabuffer;
inline SInt32 Astroprocdatafromtiff = 0;

// "1234" of DSC_1234.NEF: the four characters before the first "."; "0000"
// when the point comes at position 4 or earlier or there is none.
Str255 Getastrofilenum(const Str255& filename);
// The mean of list[1..count]; 0 for a count below 1.
double Averageexposure(const double* list, SInt32 count);
// The summary entry of a frame kind: "L 12 x  30s", or "L  - x -" for none.
Str31 Astroframesummary(char letter, SInt32 count, double exposure);

// The byte size of an image's record (entries x 40); 0 when it has none.
SInt32 Astroprocdatasize(const PicInfo* p);
// Builds the current image's record: kind 0 lights, darks and flats, 1 the
// darks only, 2 the flats only. Frames beyond the record's 128 entries are
// counted in the summaries but not listed one by one.
void Fillastroprocdata(SInt32 kind);
// Builds the record of a co-add from the frames that went into it, in
// order: their lights (a frame without a record counts as one light of
// unknown exposure, listed by its title), and the darks and flats of the
// first frame that names any.
void Fillcoaddprocdata(PicInfo* result, const std::vector<const PicInfo*>& frames);
// The record in its stored form: 40-byte entries, integers little-endian.
std::vector<UInt8> Packastroprocdata(const PicInfo* p);
// Installs a stored record into the current image (bytes div 40 entries,
// at most 128); no record when bytes is 0.
void Copyastroprocdatatoinfo(const UInt8* buffer, SInt32 bytes);
// Whether bytes of a description tag are a stored record: whole 40-byte
// entries, at most 128 of them, each of capacity 31 and length 0 to 31.
bool Isastroprocdata(const UInt8* buffer, SInt32 bytes);
// Lists the current image's record in the session log (Astro menu).
void Showastrohistory();
// Lists a record just read from a file in the diagnostic log.
void Displayastroprocdata(const UInt8* buffer, SInt32 bytes);
