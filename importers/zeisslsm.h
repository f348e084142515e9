// Zeiss LSM confocal files (format code 29): TIFF files whose directories
// alternate between a full image (its channels as samples, one plane after
// another) and a small thumbnail, with the Zeiss parameter block that tag
// 34412 of the first directory points at. Every channel opens as a stack of
// its sections, calibrated from the block.
#pragma once

bool Openzeisslsmimage();
