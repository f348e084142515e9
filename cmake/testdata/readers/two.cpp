// Registers two readers in one file, for codes 3 and 74.
ORVANE_READER(kFormatBurleigh, Openburleighimage);
ORVANE_READER(kFormatAgilent, Openagilent);
