// The preferences dump: every saved setting by name with the value it holds
// in memory, in the order of the preferences record, in a text window.
#pragma once
#include <string>

#include "platform/types.h"

void Dumpprefstotext();

// One row: the label padded or cut to 22, the value in a field of 10.
std::string Prefrowbool(bool value, const std::string& label);
std::string Prefrowint(SInt64 value, const std::string& label);
std::string Prefrowreal(double value, const std::string& label);
std::string Prefrowstr(const std::string& value, const std::string& label);
