// The frame every instrument reader stands in. A reader is a routine
// without arguments that reads FileSpec and answers whether it made an
// image; its file registers it with ORVANE_READER(code, Routine) beside the
// format's descriptor (fileio/identify/formattable.h). The open dispatch
// finds it by format code (Orvreaderfor) and calls it with ORVwindow set,
// so that the windows it makes stay off screen until it places them. The
// steps that every reader takes are the routines below, so that a reader
// says only what is particular to its format (docs/readers.md).
#pragma once
#include "fileio/identify/formattable.h"
#include "fileio/import/importparams.h"
#include "platform/pstring.h"
#include "platform/types.h"
#include "display/picinfo.h"

// The reader of a format code; nullptr for a format without one yet.
Orvreader Orvreaderfor(SInt32 code);

// Step 1: no image yet; the byte order of the file.
void Beginreader(bool bigEndian);
// Steps 2 and 3 for a text header: up to n bytes of FileSpec into
// Charbuffer, split into header lines. The count read (Numbytes), or -1
// when the file could not be opened (Fspopenerr has said so).
SInt32 Readtextheader(SInt32 n, const Str255& context);
// Step 3 failed: "The header of image file ... is corrupt." Answers false.
bool Corruptheader();
// Step 6: the Z scale of the image just imported through ctx. perValue is
// the calibrated value, in unit, of one value of the file (a count of its
// integers, 1 of its reals or of its numbers in text); the import left
// ctx.UnitsPerValue raw units per value, so the scale per raw unit is
// perValue divided by that. Sets the record's ZScaleFactor and ZUnit (unit
// spellings mended as Checkunitchars does) and answers the scale per raw
// unit at full precision.
double Setreaderzscale(double perValue, const Str255& unit, const Importcontext& ctx);
// The context of an image a reader made itself (its own window, the TIFF
// open): one raw unit per value.
inline const Importcontext kOwnimagecontext{};
// Step 5: the import context of one image of the file: raw data of that
// geometry and pixel form, in the reader's byte order, rescaled with the
// compensation in force, with the header's line-end repair.
Importcontext Readercontext(SInt32 offset, SInt32 width, SInt32 height, SInt32 depth);
// Step 5's import: the image ctx describes, read from FileSpec into a new
// window (Importfile), which becomes Info with the context's format code and
// its record started as a reader's (Startreaderrecord). False when no image
// was made.
bool Importreaderimage(Importcontext& ctx);
// A new image's record starts as a copy of the image open before it: a
// reader's image starts its instrument record, channel kind (HeightLabel)
// and Z offset from the defaults instead, so that nothing of another file
// shows as this one's. Importreaderimage does it; a reader that makes its
// window otherwise (Newpicwindow, the TIFF open) calls it.
void Startreaderrecord(PicInfo* p = Info);
// A window of the reader's own making (Newpicwindow) with its record started
// as a reader's; false when none was made.
bool Newreaderwindow(const Str255& title, SInt16 width, SInt16 height);
// The number of bytes from offset that an image of the context occupies
// lies inside the file: the check before Importfile, which also reports.
bool Datainfile(const Importcontext& ctx);
// The same check without a message, for a reader that checks all of a
// file's images before it makes the first.
bool Dataliesinfile(const Importcontext& ctx);
// "File "<name>" is damaged or not in the expected format." Answers false.
bool Damagedfile();
// Whether FileSpec's file holds more bytes than its header accounts for
// (dataEnd, where the data it places end) by a count that is no whole number
// of units (a line of samples, a record): what a text header grown by a
// few bytes leaves, every sample after it pushed along by that count. A
// file longer by whole units (a further image the header does not list)
// is not.
bool Filelongerbypart(SInt64 dataEnd, SInt64 unit);
// The length of FileSpec's file; -1 when it cannot be opened.
SInt64 Readerfilelength();
// A file whose header places its data up to dataEnd is exactly that long:
// true. Otherwise "File "<name>" is damaged or not in the expected format:
// its header describes <dataEnd> bytes and the file holds <length>", and why
// such files come about (a text-mode transfer changes every line end of it,
// and bytes may be lost or inserted); false. A reader whose files may hold
// more behind the data checks `longer` only where that is allowed.
bool Filelengthmatches(SInt64 dataEnd, bool longerAllowed = false);
// A header value that is to be a number: true, with v, when the text is one
// (blanks around it allowed); false when it is none (blank, "abc", "=56",
// cut short), never the dialogs' stand-in for no number.
bool Headernumber(const Str255& text, double& v);
bool Headerwhole(const Str255& text, SInt32& v);
// A required key of the header that is missing or holds no value the
// reader can take: "File "<name>" is damaged or not in the expected format:
// its header's "<key>" ..." (has none / holds "<text>", which is no number /
// no <what>). Answer false.
bool Missingkey(const Str255& key);
bool Unreadablekey(const Str255& key, const Str255& text, const char* what = "number");
// How much of a file shorter than its header places its data is surely
// where the header places it, its bytes from `from` (where the data begin)
// read: all of it (its length) where they hold a CR LF pair or no line
// feed at all, since a text-mode transfer that made line ends one byte
// leaves no pair and changes nothing without a line feed, and such a file
// was cut short; else up to its first line feed, before which no such
// transfer changed a byte (every image after it may have moved).
SInt64 Intactlength(SInt64 from);
// A several-image file cut part-way: "File "<name>" ends early: <n> of its
// images could be read." (one image: "only its first image could be read").
void Fileendsearly(SInt32 read);
// The same for a file that may as well have lost bytes in a text-mode
// transfer (Intactlength stopped at a line feed): "File "<name>" is
// shorter than its header says: it was cut short, or lost bytes in a
// text-mode transfer that made line ends one byte. Only the <n> images
// before the first byte such a transfer changes could be read."
void Fileendsearlyorlost(SInt32 read);
// Step 7 of a one-image file: the window to its home position.
bool Finishoneimage();

// The channel loop of a several-channel file.
constexpr SInt16 kMaxChannels = 10;
void Beginchannels();
// Channel n became the image Info: listed, placed, logged "Load <maker>";
// at the tenth, the caution that images may be lost when more channels
// follow (a file of exactly ten loses nothing).
void Channelloaded(SInt16 n, const Str255& maker, bool more);
// The same for the formats whose files hold more than ten images by
// design (two scan directions of many channels): placed by its count,
// logged also while browsing, and no caution at ten.
void Imageloaded(const Str255& maker);
// Whether channel n is wanted (Oktodisplay). A channel whose file gives
// it no kind name can't be judged by a choice of kind: it is taken, so that
// such a choice does not lose every channel of the file.
bool Oktodisplaychannel(SInt16 n, const Str255& kindName);
// Channel n was not wanted: "Skip Image#<n> <kind name>".
void Channelskipped(SInt16 n, const Str255& kindName);
// After the loop: the message when nothing was made, the stack when asked.
bool Endchannels();
