// The macro interpreter's program record and run state as the rest of the
// program sees it. The loader fills the record from a macro text; the
// interpreter reads it while a macro runs.
#pragma once
#include "platform/files/files.h"
#include "platform/pstring.h"
#include "platform/types.h"

// True while a macro runs; cleared by Abortmacro so that the macro stops at
// its next statement.
inline bool Macro = false;
// The code of the predefined routine or array now being read or run
// (188 dispose, 189 disposeall).
inline SInt32 Macrocommand = 0;

constexpr SInt16 kMacroDisposeCommand = 188;
constexpr SInt16 kMacroDisposeAllCommand = 189;

// ---------------------------------------------------------------- the loaded macro program
constexpr SInt32 MaxMacroSize = 30000;       // bytes of tokens
constexpr SInt32 MaxMacroFileSize = 32767;   // bytes of macro source
constexpr SInt16 MaxSymbols = 1000;
constexpr SInt16 MaxMacroStackSize = 200;
constexpr SInt16 MaxMacros = 100;
// The token after the last one that fits may still carry a string of 255
// characters, so the buffer has room past the full mark.
constexpr SInt32 kMacroBufBytes = MaxMacroSize + 1024;
constexpr SInt32 kLinebufferBytes = 16384;

#pragma pack(push, 1)
struct Macrosymbol {
  char Name[12];  // blank-padded; identifiers are significant to 12 characters
  SInt32 Tokentype;
  SInt32 Code;
  SInt16 Loc;
  SInt16 Loc2;
};
#pragma pack(pop)
// Not packed: the text handle stays aligned, where the leak checker and the
// machine expect a pointer.
struct Macrostackentry {
  SInt16 Symboltableloc;
  double Value;
  SInt32 Extra;  // 0 integer, 1 real, 2 boolean, 3 string
  Handle Str;    // the text of a string value (a Str255), nil when there is none
};

// The tokenized program, its symbol table (entries 1 .. MaxSymbols) and its
// variable stack (entries 1 .. MaxMacroStackSize), in one block for the run.
struct Macrorec {
  UInt8 Macrobuf[kMacroBufBytes];
  Macrosymbol Symtab[MaxSymbols + 1];
  Macrostackentry Stack[MaxMacroStackSize + 1];
  UInt8 Linebuffer[kLinebufferBytes];
};

inline Macrorec* Macrosp = nullptr;
inline SInt16 Nmacros = 0;
inline SInt32 Macrostart[MaxMacros + 1] = {};
inline char Macrokey[MaxMacros + 1] = {};
inline SInt16 Nsymbols = 0;
inline SInt16 Npredefined = 0;  // symbols of the table before the program's own
inline SInt16 Nprocedures = 0;
inline SInt16 Nglobals = 0;
inline SInt16 Topofstack = 0;
// Positions are held in 32 bits: a source text of 32,767 bytes has positions
// one past its end that a 16-bit position could not hold.
inline SInt32 Pc = 0;
inline SInt32 Savepc = 0;
inline SInt32 Endmacros = 0;
inline SInt32 Token = 0;
inline SInt32 Savetoken = 0;
inline Str255 Tokenstr;
inline char Tokensymbol[12] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
inline SInt16 Symboltableloc = 0;
inline SInt16 Tokenloc = 0;
inline double Tokenvalue = 0;
inline SInt16 Macrolinenumber = 1;
inline SInt32 Loadlinestart = 0;
inline SInt16 Lasthldmacro = 0;
inline SInt16 Lasthldmacroc = 0;
// The source text of a load; it exists only while the load runs.
inline Ptr Macrotext = nullptr;
inline FSSpec Macrosfspec;
// The name of the running user procedure or function; blanks in a macro body.
inline char Macroorprocname[12] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The drawing position and saved drawing state of macro commands; every load
// resets them.
inline SInt16 Currentx = 20;
inline SInt16 Currenty = 20;
inline SInt16 Saveforeground = -1;

// F1 to F4 run their macros instead of Undo, Cut, Copy and Paste (a setting).
inline bool F1F4macros = false;
// Whether the last key looked up had a macro bound to it; while set the
// single-key commands of image windows stay quiet.
inline bool Macrokeyexists = false;
