// Registers by the bare number 9, which formats.h names kFormatNanoscope3.
ORVANE_READER(9, Opendignano3image);
