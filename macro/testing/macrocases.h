// Tables of small macros for the interpreter's tests: a body runs inside one
// macro with a few locals, and its writeln lines or its error are compared.
#pragma once
#include <string>

// The macro the bodies run in: locals x, y, i (real), n (integer), b
// (boolean), s, t (string); the body starts on line 4.
inline std::string Casemacro(const std::string& body, const std::string& before = "") {
  return before + "macro 'T';\nvar x, y, i: real; n: integer; b: boolean; s, t: string;\nbegin\n" + body + "\nend;\n";
}
