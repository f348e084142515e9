// Declares the reader function, then registers it for kFormatNanoscope3.
bool Opendignano3image();
ORVANE_READER(kFormatNanoscope3, Opendignano3image);
