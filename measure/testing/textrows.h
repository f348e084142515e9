// Reading exported text back in tests: the lines that begin with a number,
// as (first, second) pairs; header and title lines are skipped; lines end
// with CR or LF.
#pragma once
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<double, double>> Numberrows(const std::string& text);
// The data lines of a tab-separated text, read as a table reader does: lines
// end with LF or CR; a line is data when each of its tab-separated fields,
// spaces trimmed, is a whole number literal. Each row holds its fields as written.
std::vector<std::vector<std::string>> Tabfields(const std::string& text);
// The whole of a file as bytes.
std::string Filetext(const std::string& path);
