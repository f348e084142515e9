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
  return round && major / minor < 3.0;
}
