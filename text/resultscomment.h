// The comment of up to two lines shown above the measurements in the
// Results window and its printout (Commentstr, measure/resultstext.h).
#pragma once
#include "platform/pstring.h"

constexpr SInt16 kResultsCommentDialog = 1800;
enum : SInt16 { kRcImageItem = 3, kRcFirstLine = 5, kRcSecondLine = 6 };

// The comment made of the two lines typed (each cut to 100 characters when
// together they pass 200).
Str255 Resultscomment(Str255 first, Str255 second);
// Dialog 1800; SOK true after OK.
void Entercommentsforresults();
