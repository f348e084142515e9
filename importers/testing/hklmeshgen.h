// Small synthetic SPEC diffractometer data files, written from the format's
// description: "#F" and "#E" lines, then scans, each a "#S" header line
// (number, kind, two mesh axes and the counting time), some "#" lines, the
// "#L" column labels and data lines whose 10th number is the monitor and
// 11th the detector count. Header only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace hklgen {

struct Scan {
  int number = 7;
  std::string kind = "hklmesh";
  double sx = 1.9, ex = 2.1, sy = 0.9, ey = 1.1;
  int nx = 20, ny = 10;
  int points = -1;  // data lines written; -1: (nx + 1) x (ny + 1)
  double monitor = 1000;
  // The detector count of point i; the default rises along the mesh.
  double (*detector)(int i) = [](int i) { return 10.0 + i; };
};

inline std::string Header(const Scan& s) {
  char b[256];
  std::snprintf(b, sizeof b, "#S %d  %s  H %g %g %d  K %g %g %d  1", s.number, s.kind.c_str(), s.sx, s.ex, s.nx, s.sy,
                s.ey, s.ny);
  return b;
}

inline std::string Text(const Scan& s, const std::string& eol = "\n") {
  std::string t = Header(s) + eol + "#D Mon Mar 03 14:25:10 2008" + eol + "#N 12" + eol;
  t += "#L H  K  L  Epoch  Seconds  A  B  C  D  Monitor  Detector  Extra" + eol;
  const int n = s.points >= 0 ? s.points : (s.nx + 1) * (s.ny + 1);
  for (int i = 0; i < n; ++i) {
    char b[256];
    std::snprintf(b, sizeof b, "%g %g 3 %d 1 0 0 0 0 %g %g 5", 1.9 + 0.01 * (i % (s.nx + 1)), 0.9, 100 + i,
                  s.monitor, s.detector(i));
    t += b + eol;
  }
  return t;
}

// A file of these scans, each followed by an empty line but the last.
inline std::string File(const std::vector<Scan>& scans, const std::string& eol = "\n") {
  std::string t = "#F /data/run3.spec" + eol + "#E 1204551910" + eol + eol;
  for (size_t i = 0; i < scans.size(); ++i) {
    t += Text(scans[i], eol);
    if (i + 1 < scans.size()) t += eol;
  }
  return t;
}

}  // namespace hklgen
