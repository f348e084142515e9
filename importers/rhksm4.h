// RHK XPM SM4 files: a short file header leads through typed object
// records to a page index; each page has a header, a block of text strings
// and a block of 32-bit data. Image pages open as calibrated images; the
// other page kinds are reported. The same walk feeds the parameter dump.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

constexpr SInt16 kMaxRhkPages = 32;

struct Rhkobject {
  SInt32 Id = 0;
  SInt32 Offset = 0;
  SInt32 Size = 0;
};

struct Rhkpagerec {
  bool Valid = false;  // false: a record of the page was wrong, the page is passed over
  SInt32 Datatype = 0, Sourcetype = 0, Objectcount = 0;
  Rhkobject Header, Data;
  SInt32 Stringcount = 0, Pagetype = 0;
  SInt32 Width = 0, Height = 0, Scandirection = 0;
  SInt32 MinZ = 0, MaxZ = 0;
  single Xscale = 0, Yscale = 0, Zscale = 0;
  single Xoffset = 0, Yoffset = 0, Zoffset = 0;
  single Period = 0, Bias = 0, Current = 0, Angle = 0;
  Str15 Label, Xunit, Yunit, Zunit;
};

// The page table of the file read last.
inline Rhkpagerec Rhkpages[kMaxRhkPages + 1];  // 1-based
inline SInt16 Rhkpagecount = 0;
inline SInt16 Rhkversion = 0;

// Reads FileSpec. With Doingparamdump set it lists the pages in a text
// window and answers false; otherwise it makes an image of every image
// page and answers true once it went through all pages.
bool Openrhksm4image();
// The page parameters of the SM4 file FileSpec names, in a text window;
// SOK holds the reader's answer (false after a dump).
void Dorhksm4paramdump();
