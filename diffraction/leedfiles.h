// The text files a LEED I-V analysis leaves: the calibration file, the
// extraction parameter log and summary (in the session-log folder), the I-V
// data files and the tracked stack (in the LEED data folder). Text is Mac OS
// Roman with a carriage return after every line, as the analysis programs
// of the field read it.
#pragma once
#include <string>

#include "diffraction/leed.h"
#include "platform/files/files.h"

// The file being written and the writer state the files share.
inline Str255 Leedivfilename;
inline OSType Leedivcreator = 0;
inline SInt32 Leedfilenum = 0;
inline FSSpec Leedfilespec;
// The folder of the data files and the tracked stack; empty until chosen.
inline FSSpec LEEDfolderSpec;

// Spot counts of the last parameter log.
inline SInt16 Bulkivcount = 0;
inline SInt16 Surfivcount = 0;
inline SInt16 Totalivcount = 0;

struct Surfspotentry {
  SInt16 seq = 0;
  SInt16 hs = 0;
  SInt16 ks = 0;
  SInt32 distance = 0;
};
constexpr int kMaxSurfSpotList = 2048;
inline Surfspotentry Surfspotlist[kMaxSurfSpotList + 1];  // 1-based
inline SInt16 Surfspotcount = 0;

// The counters of the last data write.
struct Leedivcounts {
  SInt16 bulkvisible = 0, surfvisible = 0, allvisible = 0;
  SInt16 bulkzero = 0, surfzero = 0, allzero = 0;
};
inline Leedivcounts Leedcounts;

// What the files and the log say when the extraction's range holds frames
// less than 1 eV apart, of which one an eV is measured; empty otherwise.
std::string Leedframesleftouttext();
// The creator code of a LEEDexpCreator value (1 to 5; any other: ours).
OSType Leedcreatorcode(SInt16 choice);
// A file name made safe for one folder: separators and control characters
// become '-', "." and ".." get a leading '-', at most 63 characters.
std::string Leedsafename(const std::string& name);

// Names (kind + date, numbered when taken), creates and opens a new file
// in the folder; false after a message when it cannot.
bool Openleedivfile(const std::string& kind, const std::string& description, const FSSpec& folder);
void Writeleedivline(const std::string& text);
// Writes the end line and closes; false after a message when any write,
// the close or the flush failed.
bool Closeleedivfile(const std::string& description);

void Writeleedivheader();
void Writeleedivcalibration();
void Writeleedivreconstruction();
void Writeleedivpattern();
void Writeleedivparameters();
void Writeleedivsummarytables();

// A spot whose smoothed intensity stays at 10 or less over the range.
bool Zerointensity(Leedspotrec& (*at)(int e, int h, int k), int h, int k);
// So it is written and summarised as one of zero intensity, unless at some
// energy it was measured with a neighbour's light: then its rows are
// written, marked.
bool Writtenaszero(Leedspotrec& (*at)(int e, int h, int k), int h, int k);
bool Isbulkposition(SInt16 hs, SInt16 ks);
SInt32 Surfspotdistance(SInt16 hs, SInt16 ks);
void Makesurfspotlist();

void Saveleedivcalib();
void Saveleedivexlog();
// False when no data folder was chosen (nothing was written).
bool Saveleedivdata();
void Saveleedivsummary();
void Savetrackedstack();
