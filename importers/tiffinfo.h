// Instrument TIFF files: the pixels come in through the one TIFF open
// (Openfile), then the instrument's information setter completes the
// record. Leica TCS (37), LEO SEM (25), Noran Vantage (27) and JEOL 7001F
// SEM (72) live in tiffinfo.cpp, JEOL SPM (22) in jeolspm.cpp.
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/types.h"

struct PicInfo;

// Opens FileSpec through the TIFF open; true when the image is in (Info).
bool Openinstrumenttiff();
// The fields every setter writes: class, format, the scanned size, the
// date from the file, acquisition values and channel label cleared.
void Setinstrumentbase(PicInfo* p, SInt16 imageClass, SInt16 formatCode, bool heightData);
// Up to n bytes of the file from offset (fewer at its end); false when the
// file does not open (Fspopenerr has said why, naming context).
bool Readinstrumentbytes(const FSSpec& spec, SInt64 offset, SInt32 n, const char* context, std::vector<UInt8>& out);
// The characters up to the first control character, at most 255.
std::string Firsttextline(const std::vector<UInt8>& bytes);
// Whether the parameter text at Leicaparamoffset of this TIFF holds the
// scan size keys: a TIFF whose long document name is other text stays a
// plain TIFF.
bool Isleicatcstiff(const FSSpec& spec);

// The setters, on the image just opened (Info).
void Setleicainfo();
void Setleoinfo();
void Setnorantiffinfo();
void Setj7001finfo();
// The scale bar of a JEOL 7001F data bar from the column means of the
// measuring rectangle (448 of them); false when its marks can't be read.
// bar (µm or nm) and pixels are the bar's value and length.
bool Measurej7001fbar(const single* profile, SInt32 count, SInt32& pixels, SInt32& bar, bool& micrometres);

// The readers of the four formats (File > Open).
bool Openleicatcsimage();
bool Openleosemimage();
bool Opennorantiffimage();
bool Openj7001fimage();
