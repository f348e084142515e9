/*
 * Judges one row of the measurement arrays by its shape, only reading the results and settings.
 */
#include "morphology/parasitecriteria.h"

#include "measure/results.h"
#include "state/settings.h"

bool Meetsparasitecriteria() {
  const size_t n = size_t(Mcount);
  // Rows count from 1; one beyond any array's end is refused before it is read.
  if (Mcount < 1 || n >= Marea.size() || n >= Perimlen.size() || n >= Minoraxis.size()) return false;
  const double area = Marea[n], perim = Perimlen[n], minor = Minoraxis[n];
  if (area <= 0 || minor <= 0) return false;
  // A disc of any size gives 4 pi, about 12.6.
  return CellsGreyscale || perim * perim / area < 100.0;
}
