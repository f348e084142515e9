// Reading exported text back in tests: the lines that begin with a number,
// as (first, second) pairs; header and title lines are skipped.
#pragma once
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<double, double>> Numberrows(const std::string& text);
// The whole of a file as bytes.
std::string Filetext(const std::string& path);
