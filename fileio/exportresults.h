// Writing the results table to a text file.
#pragma once
#include "platform/files/files.h"

// Writes the table as text (headings with ShowHeadings or Option), 25 rows
// at a time so that Command-period can stop it; the old file is replaced
// only once the new text is complete. Clears UnsavedResults.
void Exportmeasurements(const FSSpec& target);
