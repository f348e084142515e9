// SPEC diffractometer data files (format code 16): one hklmesh scan, named
// by the user, becomes an image in reciprocal-lattice units.
#pragma once
#include "platform/types.h"

// The scan asked for last (0 at start), offered again by the next request.
inline SInt16 Specscannumber = 0;
