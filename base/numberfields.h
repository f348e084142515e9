// Number fields of dialogs. OK (item 1) is refused, with a message that
// names the entry, and the dialog stays open, until every shown number field
// holds a number (Readtypednumber) in its range. An edit item filled by one
// of the number setters (Setdreal, Setdnum and their twins) is a number
// field of any size, whole for the integer setters; Numberfield gives a
// field its range, and a message to show instead of the usual one;
// Freefield lets it hold any text again. The number getters read a typed
// number as such.
#pragma once
#include "platform/dialogs/dialogs.h"
#include "platform/pstring.h"
#include "platform/types.h"

void Numberfield(DialogPtr d, SInt16 item, double lo, double hi, bool whole = false, const Str255& message = Str255());
// The same, naming what the entry is in its message ("... for the width").
void Namednumberfield(DialogPtr d, SInt16 item, const Str255& name, double lo, double hi, bool whole = false);
// A field that may also be left blank (for "none").
void Optionalnumberfield(DialogPtr d, SInt16 item, double lo, double hi);
// Two fields that must not hold the same number (the two ends of a scale):
// OK is refused with the message while they do, and the first is selected.
void Numberfieldsdiffer(DialogPtr d, SInt16 item, SInt16 other, const Str255& message);
void Freefield(DialogPtr d, SInt16 item);
// Called by the setters.
void Marknumberfield(DialogPtr d, SInt16 item, bool whole);

// A typed number and nothing else: blanks around it, a sign, digits with at
// most one point, an exponent. False for anything else ('1,5', 'O.5', 'NaN',
// 'inf') and for a value beyond a double ('1e309'). Whole numbers take no
// point and no exponent.
bool Readtypednumber(const Str255& s, double& v, bool whole = false);

// The one-field prompts (dialog 3000) with a range: an entry that is not a
// number from lo to hi is refused and the prompt stays open until the user
// gives one or cancels.
SInt16 Getintin(const Str255& prompt, SInt16 defaultValue, bool& cancelled, SInt16 lo, SInt16 hi);
double Getrealin(const Str255& prompt, double defaultValue, SInt16 decimals, bool& cancelled, double lo, double hi);
