#include "morphology/parasitecriteria.h"

#include "measure/results.h"
#include "state/settings.h"

bool Meetsparasitecriteria() {
  const size_t n = size_t(Mcount);
  if (Mcount < 1 || n >= Marea.size() || n >= Perimlen.size() || n >= Majoraxis.size() || n >= Minoraxis.size())
    return false;
  const double area = Marea[n], perim = Perimlen[n], major = Majoraxis[n], minor = Minoraxis[n];
  if (area <= 0 || minor <= 0) return false;
  const bool round = CellsGreyscale || perim * perim / area < 100.0;
  // Past 3: a row of three touching parasites is 3.4 times as long as it
  // is wide (rows counted 0 for 48); the classification tells a row from a
  // thin object by its area.
  return round && major / minor < kParasitemaxaxisratio;
}
