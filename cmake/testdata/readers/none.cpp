// Registers a reader for kFormatNone, which is 0 in formats.h.
ORVANE_READER(kFormatNone, Opennothing);
