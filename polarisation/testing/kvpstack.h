// A KVP stack of given azimuths and inclinations as a user gets one: a
// five-slice stack saved, made a KVP stack from the Kestra menu with Option,
// and opened again from its file.
#pragma once
#include <string>
#include <vector>

#include "polarisation/testing/kestrafixture.h"

class Kvptest : public Kestratest {
 protected:
  // w x h pixels, row by row; the other slices are 0.
  PicInfo* openKvp(SInt32 w, SInt32 h, const std::vector<UInt8>& az, const std::vector<UInt8>& inc,
                   const std::string& stem = "g1");
  // The same of five slices of w x h bytes each, saved as stem.tif.
  PicInfo* openKvp(SInt32 w, SInt32 h, const std::vector<std::vector<UInt8>>& slices, const std::string& stem);
};

// Runs a Python script with the arguments and gives what it printed; empty
// when Python or its modules are missing.
std::string Runpython(const std::string& script, const std::string& args);
// Writes bytes to a file (for the scripts to read).
void Writebytes(const std::string& path, const std::vector<UInt8>& bytes);
