// Numbers from text files, line by line, and the images made of them: text
// matrices (one image row per line) and x-y-z lists laid out row by row.
#pragma once
#include <string>
#include <vector>

#include "fileio/import/importparams.h"
#include "platform/files/files.h"
#include "platform/types.h"

// How the fields of a file's lines are told apart (Findtextlayout). Left
// undecided, the number grammar alone reads them: blanks and commas
// between numbers are passed over, and a tab met before a number is an
// empty field of value 0.
struct Textlayout {
  bool decided = false;
  // A table: every line holds the same number of fields between single
  // separators (a comma, a tab or a semicolon), and each field is one
  // sample, a field of nothing but blanks one without a value. 0: no table,
  // and a run of blanks, tabs, commas or semicolons is one gap.
  char separator = 0;
  bool leading = false, trailing = false;  // a separator begins, ends every line: no field
  SInt32 fields = 0;                        // the fields of each line
  // No table, and some line holds a field with nothing in it (two
  // separators side by side, a comma that begins it), which is passed over.
  bool emptyGaps = false;
  // The comma is the decimal mark (1,5 is 1.5): the numbers are separated by
  // semicolons, tabs or blanks, and each comma stands between the digits of
  // one number that holds no point.
  bool decimalComma = false;
  // Some line is a line of numbers (no word in it), before which the lines
  // that hold words are headings.
  bool numbersLine = false;
  // Every comma stands between digits, as a decimal mark would (1,5), no
  // number holds a point, but no other separator stands between the numbers
  // of a line: read as a separator, which a caution says. (A point in a
  // number, or a comma that is no decimal mark, shows the commas to be
  // separators.)
  bool commaUnclear = false;
  // The comma parts the numbers, and some line of numbers holds a number
  // of a decimal comma between quotes ("1,5","2,5"), which it cuts in two:
  // a caution says so.
  bool quotedCommas = false;
};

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
  Textlayout layout;  // set by the images' imports
  std::vector<UInt8> back;  // bytes read ahead and given back, the next last
  // The current line of a table: its field so far holds nothing but blanks;
  // a separator stands before that field; the line held text, a number;
  // the value just read is that of an empty field.
  bool fieldEmpty = true, afterSeparator = false, lineText = false, lineNumber = false, gotEmpty = false;
  // The bytes of the current line are kept (once the layout is decided, or
  // for the look at the layout): those of earlier buffers in lineHead (at
  // most 16 MB), those of this buffer from lineFrom on.
  bool keepLine = false;
  std::string lineHead;
  size_t lineFrom = 0;
  // The data have begun; the line just read was a heading.
  bool begun = false, heading = false;
  ~Textnumberreader();
};

// Opens the file and reads its first buffer; false when it can't be opened.
// The reader keeps its missingWords, keepLine and layout, by which it reads
// the file.
bool Inittextinput(Textnumberreader& r, const FSSpec& spec);
// Looks at the lines of the file that hold a digit and decides how their
// fields are told apart; false when it can't be read or the user stopped.
bool Findtextlayout(const FSSpec& spec, Textlayout& layout);
// The next number of the current line; false at the end of the line (the
// reader's eol, and eof at the end of the text). Without a layout an empty
// tab field is 0; in a table an empty field is NaN.
bool Getnumber(Textnumberreader& r, double& value);
// The numbers of the next line (at most 16,382; a longer line goes on in
// the next call). Empty at the end of the text. Once the layout is decided
// a heading is empty and sets heading: a line that holds a word before the
// data begin, or one that holds a word and no number. In a table a line of
// empty fields is empty unless it holds the table's number of them (a row
// without values).
void Getlinefromtext(Textnumberreader& r, std::vector<double>& values);
// Closes the file early.
void Closetextinput(Textnumberreader& r);

bool Importtextfile(const FSSpec& spec, Importcontext& ctx);
bool Importxyzfile(const FSSpec& spec, Importcontext& ctx);
// Draws the points of a two- or three-column text file into the current
// image: x, y from the bottom row up, and with three columns the value
// (else the foreground).
void Plotxyz();
