// Molecular Imaging image files (format code 24): a text header ("UK
// SOFT" first) of key-blanks-value lines with one section per data buffer
// (from its "buffer_id" line), then after "Data_section" the buffers'
// unsigned 16-bit samples one after another. Each wanted buffer, at most
// ten, becomes an image window.
#pragma once
#include "platform/types.h"

bool Openmolecimage();
