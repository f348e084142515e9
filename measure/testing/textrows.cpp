#include "measure/testing/textrows.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<std::pair<double, double>> Numberrows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream lines(text);
  std::string l;
  while (std::getline(lines, l, '\r')) {
    char* end = nullptr;
    const double a = std::strtod(l.c_str(), &end);
    if (end == l.c_str()) continue;
    rows.emplace_back(a, std::strtod(end, nullptr));
  }
  return rows;
}

std::string Filetext(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  return got.str();
}
