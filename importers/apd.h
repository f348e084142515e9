// Philips APD X-ray diffraction scans (format code 41): a 250-byte header,
// then one 16-bit count a point, shown as a line-scan plot copied into an
// image window and kept in the line-scan store.
#pragma once

bool Openphilipsapd();
