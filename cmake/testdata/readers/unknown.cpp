// Registers kFormatNanoscop3, a spelling that the enum in formats.h lacks.
ORVANE_READER(kFormatNanoscop3, Opendignano3image);
