// DICOM files on any bytes: the dictionary reader and the element walk on
// the bytes themselves, then the whole import of them as a file.
#include "fuzz/fuzzprogram.h"
#include "fileio/import/dicom.h"
#include "fileio/import/import.h"
#include "text/textwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzzprogram program(".dcm");
  const std::vector<UInt8> bytes(data, data + size);
  const std::vector<Dicomentry> dictionary = Parsedicomdictionary(bytes);
  Readdicomelements(bytes, dictionary, true, [](const Str255&, void*) {}, nullptr);
  FSSpec spec;
  if (!program.write(data, size, spec)) return 0;
  Importcontext ctx;
  ctx.WhatToImport = kImportDicom;
  try {
    Importsettings = ctx;
    Importfile(spec);
  } catch (const ScriptExhausted&) {
  }
  // The header windows go too, without a question.
  while (Ntextwindows > 0) {
    const SInt16 before = Ntextwindows;
    if (Textinforec* t = Textinfoof(Textwindow[Ntextwindows])) t->Changed = false;
    Closetextwindow(Textwindow[Ntextwindows]);
    if (Ntextwindows == before) break;
  }
  program.reset();
  return 0;
}
