// JPK scanning-probe TIFF files (format code 48): a first directory of the
// file's own parameters (and a preview), then one directory per channel,
// each with its calibration slots in JPK's private tags. Every channel
// opens as a calibrated image.
#pragma once

bool Openjpkimage();
