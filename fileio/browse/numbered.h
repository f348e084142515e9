// Browse Omicron Files: a numbered series of scanning-probe files of one
// folder ("ta1", "ta2", ... or, failing that, the friction channel "tb1",
// ...) pasted at full size, labelled with the file number, scan size, bias
// and current, into one browse window, a page at a time.
#pragma once
#include "platform/types.h"

void Browseomicron();
