// Asylum Research images: Igor binary waves of version 5 holding a
// three-dimensional wave of 32-bit reals, one layer per channel, with the
// scan's note and the layers' labels behind the data. Every wanted layer,
// at most sixteen, becomes a calibrated image window.
#pragma once
#include "platform/pstring.h"
#include "platform/types.h"

bool Openasylumimage();

// The name of the file whose note lines the header buffer holds, for the
// parameter listing of Asylum images.
inline Str63 Asylumfilename;

// A layer label's data kind: the text before "Trace", else before
// "Retrace"; empty for a label with neither.
Str31 Asylumkindname(const Str31& label);
// The note's date and time as the image record keeps them: "12 Jun 12  10:35".
Str31 Asylumdate(const Str255& date, const Str255& time);
