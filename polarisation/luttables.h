// The module's look-up-table text files: up to four header lines, then 256
// value lines of one column, or of an index and a value separated by a tab.
#pragma once
#include <string_view>

#include "platform/types.h"
#include "polarisation/kestrasettings.h"

// The value of one line: its second tab field when that lies in 0..255,
// else its first; a field that is not there counts as -9999.
SInt16 Getlutlinevalue(std::string_view line);

struct Lutparse {
  enum Status { Ok, Novalueline, Short } status = Ok;
  SInt16 lines = 0;         // value lines found (at most 256)
  SInt16 firstBad = -1;     // index of the first value outside 0..255, -1 when none
  SInt16 firstBadValue = 0;  // that value as the file gave it
};
// Reads the values of a table text into out[0..255], clamped to 0..255;
// out is left alone unless the status is Ok.
Lutparse Parselut(std::string_view text, SInt16 out[256]);

// Reads the record's file into its values; its loaded flag tells whether it
// worked. A file that cannot be opened, holds no value line among its first
// five or fewer than 256 values is refused with a message.
void Loadlutfromfile(Lutfilerec& r);
