// The macro interpreter's run state as the rest of the program sees it.
#pragma once
#include "platform/types.h"

// True while a macro runs; cleared by Abortmacro so that the macro stops at
// its next statement.
inline bool Macro = false;
// The number of the macro command being run (188 dispose, 189 disposeall).
inline SInt16 Macrocommand = 0;

constexpr SInt16 kMacroDisposeCommand = 188;
constexpr SInt16 kMacroDisposeAllCommand = 189;

// ---------------------------------------------------------------- the loaded macro program
constexpr SInt32 MaxMacroSize = 30000;       // bytes of tokens
constexpr SInt32 MaxMacroFileSize = 32767;   // bytes of macro source
constexpr SInt16 MaxSymbols = 1000;
constexpr SInt16 MaxMacroStackSize = 200;
constexpr SInt16 MaxMacros = 100;

#pragma pack(push, 1)
struct Macrosymbol {
  char Name[12];  // blank-padded; identifiers are significant to 12 characters
  SInt32 Tokentype;
  SInt32 Code;
  SInt16 Loc;
  SInt16 Loc2;
};
struct Macrostackentry {
  SInt16 Symboltableloc;
  double Value;
  SInt32 Extra;
  Handle Str;  // the text of a string value, nil when there is none
};
#pragma pack(pop)

// The tokenized program, its symbol table (entries 1 .. MaxSymbols) and its
// variable stack (entries 1 .. MaxMacroStackSize), in one block for the run.
struct Macrorec {
  UInt8 Macrobuf[MaxMacroSize];
  Macrosymbol Symtab[MaxSymbols + 1];
  Macrostackentry Stack[MaxMacroStackSize + 1];
  UInt8 Spare[16384];
};

inline Macrorec* Macrosp = nullptr;
inline SInt16 Nmacros = 0;
inline char Macrokey[MaxMacros + 1] = {};
inline SInt16 Topofstack = 0;
inline SInt16 Pc = 0;
inline SInt16 Endmacros = 0;
inline SInt16 Token = 0;
// F1 to F4 run their macros instead of Undo, Cut, Copy and Paste (a setting).
inline bool F1F4macros = false;
// Whether the last key looked up had a macro bound to it; while set the
// single-key commands of image windows stay quiet.
inline bool Macrokeyexists = false;
