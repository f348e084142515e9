// The table of mounted volumes with their sizes in megabytes, and its
// read-outs: a volume's free space, the dump's lines, the dialog's bars.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

struct Volrec {
  Str255 name;
  SInt32 total = 0;  // megabytes, rounded
  SInt32 free = 0;
  SInt32 used = 0;
  SInt16 vrefnum = 0;
};

constexpr int kVoltableSlots = 10;
constexpr int kShownVolumes = 5;

inline Volrec Voltable[kVoltableSlots + 1];  // 1-based
inline SInt16 Nvols = 0;
inline SInt16 Nshownvols = 0;
// Volumes the last scan met beyond the table's slots; they are left out.
inline SInt16 Nvolsleftout = 0;
inline SInt32 Totaldisksize = 0;  // megabytes
inline SInt16 Numgbvols = 0;      // volumes above 900 MB
inline bool Hfsplus = false;      // the sizes come in 64-bit byte counts
inline SInt32 Biggestdisk = 0;    // megabytes, set when the bars are drawn

// Megabytes of a byte count, to the nearest 100.
SInt32 Bytestomb(UInt64 bytes);
// Megabytes of a count of allocation blocks, to the nearest 50.
SInt32 Blockstomb(UInt16 blocks, SInt32 blocksize);

// Scans the mounted volumes into the table; the total in megabytes,
// rounded to 100.
SInt32 Getvolsizeinfo();
// The free megabytes the table holds for a volume, 0 when none.
SInt32 Freediskspace(SInt16 vrefnum);
// One line per shown volume into the current text window.
void Dodiskdiagnostics();
// The Disks group of the system-configuration dialog (the current dialog).
void Drawdisks();
// The label step of the bars for the largest volume, in megabytes.
SInt32 Diskstepfor(SInt32 biggest);
