// The diagnostic dump: nearly all of the program's global state, by name,
// in a text window of its own, section after section.
#pragma once
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

inline SInt16 Diagflagcount = 0;

// Opens "ORV Diagnostics" and writes every section; with Option held at the
// command the preferences dump comes first.
void Dodiagnostics();

// " • " five characters wide when set, five blanks when clear.
std::string Diagflagmark(bool flag);
// The three-letter code of a kind of data, " - " for none.
std::string Kindofdatacode(SInt32 kind);
// The four-letter code of TempInfo's kind of source.
std::string Sourcekindcode();
// One flag cell of 21 characters; every fourth ends the line.
void Writediagflag(bool flag, const std::string& name);

// The sections, in the order the dump writes them.
void Dumpimagetable();
void Dumpflags();
void Dumplimits();
void Dumpdisks();
void Dumpfspecs();
void Dumpbrowserecords();
void Dumparrays();
void Dumpbuffers();
void Dumpundo();
void Dumpmacrokeys();
void Dumpsortedlists();
void Writeinstrumentformats();
void Dumpwindowrects();
void Dumpinfopointers();

// A real in a cell of 7, as the array tables show it.
std::string Writerealcell(double value);

namespace diag {

// Appends a piece to the current text window. A piece that would take the
// window past what it holds is not written, nor is anything after it; the
// listing then ends with a line that says so (Endlisting).
void Put(const std::string& text, bool addcr);
void Beginlisting();
// True when the listing was cut short.
bool Endlisting();
constexpr const char* kCutShortNote = "The listing stops here: a text window holds at most 32,767 characters.";

}  // namespace diag
