// The state of one camera raw open, shared by the NEF and PEF readers, the
// corrections, the demosaicing and the titles, and the flags the dark and
// flat loaders and the processing runs set around an open.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// Set around an open by the dark and flat loaders and the processing runs.
inline bool StoreDarkFrame = false;
inline bool StoreFlatFrame = false;
inline bool SubDarkFrame = false;
inline bool DivFlatFrame = false;
// Raw frames added into the dark or flat sums since they were cleared.
inline SInt32 Storedrawframes = 0;
// Set by the astronomy commands while Option is held: the log block lists
// every step.
inline bool Astrodiagnostics = false;
// The EXIF listing: the readers stop once the data are loaded.
inline bool Extractingexif = false;
// The format code of the raw frames being handled (50 NEF, 53 PEF, else 0).
inline SInt32 Astroorv = 0;

inline double Darkexpt = 0;
inline double Flatexpt = 0;
inline Str31 Flatexpdate;
inline SInt32 Isofactor = 1;
inline double Darkfactor = 1;
inline bool Darkexpok = false;
inline bool Doingdarksub = false;
inline bool Doingflatdiv = false;
inline SInt32 Dslrwidth = 0;
inline SInt32 Dslrheight = 0;

// The whole of FileSpec (at most 512 MB); false after a reported failure.
bool Readrawfile(std::vector<UInt8>& bytes);
// The header's frame size: a message and false for none, or one too large.
bool Checkrawsize(const char* kind, SInt32 width, SInt32 height, bool wordsOnly);
// Steps that follow the decoding of one value v of photosite (row, col):
// the accumulators, the dark and flat corrections, the limit and the
// histogram (only where histo is set).
void Storerawvalue(SInt32 v, SInt32 row, SInt32 col, SInt32 limit, bool histo);
// The bookkeeping after the last row of a stored dark or flat frame.
void Endrawframe(const Str31& datestamp);
// "\rDecode NEF... " and the row, every 200 rows.
void Showrawprogress(const char* what, SInt32 row, SInt32 height);
// The dark and flat factors and flags of steps 5 to 7 of a raw open.
void Setdarkandflat();
// Round(iso / 100) within 1 to 8.
SInt32 Isofactorof(SInt32 iso);
// Hot photosites, demosaicing and interpolation of a frame in Mosaic, the
// record filled (format 50 or 53, model text), the window placed; false when
// the stack could not be made.
bool Makerawstack(SInt32 width, SInt32 height, bool halfSize, SInt32 format, const Str31& model, SInt16 reduction);
// The title and the log block of a finished open.
void Setdslrtitle(const Str255& fileName);
void Astrosessionlog();
