// Text matrices and x-y-z lists on any bytes, with the automatic and the
// fixed range (the first byte chooses).
#include "fuzz/fuzzprogram.h"
#include "fileio/import/textimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".txt");
  if (size < 1) return 0;
  FSSpec spec;
  if (!program.write(data + 1, size - 1, spec)) return 0;
  Importcontext ctx;
  ctx.WhatToImport = kImportText;
  ctx.ImportAutoScale = data[0] & 1;
  if (data[0] & 2) ctx.ImportMax = 0;  // a fixed range that is no range
  try {
    if (data[0] & 4) Importxyzfile(spec, ctx);
    else Importtextfile(spec, ctx);
  } catch (const ScriptExhausted&) {
  }
  program.reset();
  return 0;
}
