// Registers a format reader, not a menu command, among the command files.
ORVANE_READER(kFormatNanoscope3, Opendignano3image);
