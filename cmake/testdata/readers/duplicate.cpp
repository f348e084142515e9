// Registers Opensecondreader for kFormatNanoscope3, which nanoscope.cpp gives to
// Opendignano3image.
ORVANE_READER(kFormatNanoscope3, Opensecondreader);
