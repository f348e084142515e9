/*
 * Turns exported text back into values: Numberrows takes the two leading numbers of a line,
 * Tabfields keeps whole rows as trimmed strings, and Filetext supplies the raw bytes, line ends
 * untranslated.
 */
#include "measure/testing/textrows.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<std::pair<double, double>> Numberrows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::string crs = text;
  std::replace(crs.begin(), crs.end(), '\n', '\r');
  std::istringstream lines(crs);
  std::string l;
  while (std::getline(lines, l, '\r')) {
    char* end = nullptr;
    const double a = std::strtod(l.c_str(), &end);
    if (end == l.c_str()) continue;
    // The second strtod goes on where the first stopped and skips the tab, so 3, tab, 7.5 gives
    // (3, 7.5); a missing second number gives 0.
    rows.emplace_back(a, std::strtod(end, nullptr));
  }
  return rows;
}

std::vector<std::vector<std::string>> Tabfields(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::string l;
  auto take = [&] {
    std::vector<std::string> fields;
    bool numbers = !l.empty();
    // The test is <= so that a trailing tab yields an empty last field, which rejects the line.
    for (size_t start = 0; numbers && start <= l.size();) {
      const size_t tab = std::min(l.find('\t', start), l.size());
      std::string f = l.substr(start, tab - start);
      f.erase(0, f.find_first_not_of(' '));
      f.erase(f.find_last_not_of(' ') + 1);
      char* end = nullptr;
      std::strtod(f.c_str(), &end);
      numbers = !f.empty() && end == f.c_str() + f.size();
      fields.push_back(f);
      start = tab + 1;
    }
    if (numbers) rows.push_back(fields);
    l.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r') take();
    else l += c;
  }
  take();
  return rows;
}

std::string Filetext(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  return got.str();
}
