// The kinds of tokens of the macro language: one number per kind, written as
// one byte into the token buffer and held in Token while reading.
#pragma once
#include "platform/types.h"

enum : SInt32 {
  NullT = 0, MacroT = 1, NewLineT = 2, BeginT = 3, EndT = 4, Identifier = 5, UnknownID = 6, DoneT = 7,
  LeftParen = 8, RightBracket = 9, comma = 10, colon = 11, SemiColon = 12, StringLiteral = 13,
  NumericLiteral = 14, VarT = 15, IntegerT = 16, RealT = 17, BooleanT = 18, CommandT = 19, FunctionT = 20,
  ArrayT = 21, AssignOp = 22, ForT = 23, ToT = 24, DoT = 25, IfT = 26, ThenT = 27, ElseT = 28, WhileT = 29,
  RepeatT = 30, UntilT = 31, NumericVariable = 32, PlusOp = 33, MinusOp = 34, MulOp = 35, SlashOp = 36,
  EqOp = 37, LtOp = 38, GtOp = 39, NeOp = 40, LeOp = 41, GeOp = 42, OrOp = 43, DivOp = 44, ModOp = 45,
  AndOp = 46, NotOp = 47, ProcedureT = 48, ProcIdT = 49, TrueT = 50, FalseT = 51, RightParen = 52,
  LeftBracket = 53, StringT = 54, StringVariable = 55, StringFunctionT = 56, UserFunctionT = 57,
  UserFuncIDT = 58, ORVcommandT = 59, ORVfunctionT = 60, ORVstrFunctionT = 61,
};
constexpr SInt32 kLastTokenKind = ORVstrFunctionT;

// The name of a kind as the tokenizer's trace writes it.
const char* Tokenkindname(SInt32 kind);
// Predefined routines and arrays: names a user may not declare.
inline bool Ispredefinedkind(SInt32 kind) {
  return kind == CommandT || kind == FunctionT || kind == ArrayT || kind == StringFunctionT ||
         kind == ORVcommandT || kind == ORVfunctionT || kind == ORVstrFunctionT;
}
