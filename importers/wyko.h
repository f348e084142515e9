// Wyko OPD optical-profiler files (format 23): a directory of named, typed
// entries, one of which is the height array, stored column by column.
#pragma once

bool Openwykoimage();
// Replaces the current image by a copy turned a quarter turn to the left,
// with its title and source.
void Rotateimage();
