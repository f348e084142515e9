// Numbers from text files, line by line, and the images made of them: text
// matrices (one image row per line) and x-y-z lists laid out row by row.
#pragma once
#include <vector>

#include "fileio/import/importparams.h"
#include "platform/files/files.h"
#include "platform/types.h"

// The number reader: a buffered pass over one file. Every caller has its
// own reader, so two files can be read at once.
struct Textnumberreader {
  std::vector<UInt8> buf;
  size_t index = 0;
  SInt64 pos = 0;
  SInt64 size = 0;
  SInt16 ref = 0;
  bool eol = false;
  bool eof = true;
  bool afterCR = false;  // the line feed of a CR LF pair ends no second line
  // Numbers without a value, as programs write them in tables of numbers
  // (nan, inf, -Inf, NA, #N/A, a lone sign ...), read as NaN or an
  // infinity instead of being passed over (which moves the rest of the
  // line left) or read as 808,080. Set by the images' imports; the
  // readers of kernels and fiducials read every such word as text.
  bool missingWords = false;
  std::vector<UInt8> back;  // bytes read ahead and given back, the next last
  ~Textnumberreader();
};

// Opens the file and reads its first buffer; false when it can't be opened.
// The reader keeps its missingWords.
bool Inittextinput(Textnumberreader& r, const FSSpec& spec);
// The next number of the current line; false at the end of the line (the
// reader's eol, and eof at the end of the text). An empty tab field is 0.
bool Getnumber(Textnumberreader& r, double& value);
// The numbers of the next line (at most 16,382; a longer line goes on in
// the next call). Empty at the end of the text.
void Getlinefromtext(Textnumberreader& r, std::vector<double>& values);
// Closes the file early.
void Closetextinput(Textnumberreader& r);

bool Importtextfile(const FSSpec& spec, Importcontext& ctx);
bool Importxyzfile(const FSSpec& spec, Importcontext& ctx);
// Draws the points of a two- or three-column text file into the current
// image: x, y from the bottom row up, and with three columns the value
// (else the foreground).
void Plotxyz();
