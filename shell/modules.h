// The specialised modules' start-up state that has no place in the
// settings: the spare image record, the SPM options dialog's maker table,
// the contents tables of the help and macro help pages, the astronomy
// processing state and the text highlight colour.
#pragma once
#include "display/picinfo.h"
#include "platform/pstring.h"
// DummyInfo, the record that belongs to no window (example acquisition
// parameters for the hub's sample texts, a spare record for the browser).
#include "text/comments.h"

// Page numbers of the contents pages of the help and macro help windows, by
// column (0..5) and line (0..40); 0 leads nowhere.
constexpr int kContentsColumns = 6;
constexpr int kContentsLines = 41;
inline SInt16 Helpcontents[kContentsColumns][kContentsLines] = {};
inline SInt16 Macrocontents[kContentsColumns][kContentsLines] = {};
// The column texts the tables were parsed from.
inline Str255 Helpconstr[kContentsColumns];
inline Str255 Macroconstr[kContentsColumns];

// Once at start-up, after the menus, the buffers and the system facts.
void Initorv();
// Lines 3 on of one column from fields of two characters and a blank, up to "xx".
void Parsecontentscolumn(const Str255& text, SInt16 (&column)[kContentsLines]);
