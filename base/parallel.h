// The one parallel loop of the program: a command's hot loop may spread its
// rows over several cores when the result is the same as on one core. Each
// worker gets a contiguous part of [0, n) and its own index, for the partial
// results the caller combines afterwards in worker order.
#pragma once
#include <functional>

#include "platform/types.h"

// The cores the process may run on (its affinity mask), at most eight: the
// most workers any loop uses.
SInt32 Usablecores();
// The number of workers Parallelfor uses for n items of `grain` items each at least.
SInt32 Parallelworkers(SInt64 n, SInt64 grain);
// Runs body(first, last, worker) for the parts of [0, n); returns when all are done.
void Parallelfor(SInt64 n, SInt32 workers, const std::function<void(SInt64, SInt64, SInt32)>& body);
